// Links of replies opened only on the portal or a safe https address, the unread state and the
// notification setting kept in step with the server through one queue, and reports of a reply.
#include <QDesktopServices>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Generous: eight builds and test runs share the machine.
constexpr int kWait = 20000;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("5a1d3c7e-2b4f-4e6a-8d0c-9f1e2a3b4c5d");
// An assistant's message in the first conversation, which can be reported.
const QString kReply = QStringLiteral("b2d5f8a1-3c4e-4f60-9b0c-1d2e3f4a5b62");
// The user's own message in the same conversation, which cannot be reported.
const QString kQuestion = QStringLiteral("a1c4e7f0-2b3d-4e5f-8a9b-0c1d2e3f4a51");
const QString kNotLink = QStringLiteral("This link is not a valid HTTPS website address.");
const QString kReceived = QStringLiteral("Report received.");

// A message id made from a number.
QString messageId(int number) {
    // Padded with zeros to twelve decimal digits, the length of a UUID's last group: messageId(51)
    // ends in "000000000051".
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

// Both ends are included, so messageIds(51, 170) has 120 entries.
QJsonArray messageIds(int first, int last) {
    QJsonArray ids;
    for (int number = first; number <= last; ++number)
        ids.append(messageId(number));
    return ids;
}

// Built in the form the history uses, with a single text part, so that the length of the reply is
// the length of the given text.
QJsonObject assistantMessage(const QString &id, const QString &text) {
    return {{"id", id},
            {"role", "assistant"},
            {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}},
            {"metadata", QJsonObject{{"createdAt", "2026-12-13T16:50:00.000Z"}}}};
}

// Opened addresses, in place of the desktop's browser.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by its name as a string, so it has to stay a slot called
    // "open" that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};
} // namespace

class TestZarnithSupervisorReplies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void openLink_data();
    void openLink();
    void unreadCountsConversations();
    void unacceptableStatusChangesNothing_data();
    void unacceptableStatusChangesNothing();
    void deletedConversationIsNeverUnread();
    void queuedRequestsMerge();
    void refusedSettingShowsTheServersSetting();
    void reportKeepsItsId();
    void reportRefusals();
    void reportedTextIsCut_data();
    void reportedTextIsCut();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    // Sends a status request and waits until its answer was taken.
    bool askStatus();
    // The "reports" requests the fake received after `before` of them.
    QList<QJsonObject> reportsSince(qsizetype before);

    // Shared by the tests and started in each one that needs the server; openLink() works without
    // it.
    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorReplies::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Runs after every test and data row, including openLink(), which never starts the bench. Held
// calls are released first, as a failed test may have left some.
void TestZarnithSupervisorReplies::cleanup() {
    assistant().release();
    m_bench->stop();
}

// The number of calls is noted before asking, so an earlier status call cannot pass for this one.
// Waiting for settled() as well makes sure the answer was handled; the result is false on a
// time-out.
bool TestZarnithSupervisorReplies::askStatus() {
    const qsizetype before = assistant().calls("notifications").size();
    supervisor()->notificationRequest({{"action", "status"}});
    return TestWait::until([&] { return assistant().calls("notifications").size() > before && m_bench->settled(); },
                           kWait);
}

QList<QJsonObject> TestZarnithSupervisorReplies::reportsSince(qsizetype before) {
    QList<QJsonObject> bodies;
    const auto calls = assistant().calls("reports");
    for (qsizetype index = before; index < calls.size(); ++index)
        bodies.append(calls.at(index).body);
    return bodies;
}

void TestZarnithSupervisorReplies::openLink_data() {
    QTest::addColumn<QString>("link");
    // The address expected to reach the browser, or an empty string when the link must be refused.
    QTest::addColumn<QString>("opened");
    const QString portal = QStringLiteral("https://app.zarnith.example");
    const QString longLink = QStringLiteral("https://docs.example/");

    QTest::newRow("portal page") << portal + "/app/deals/7" << portal + "/app/deals/7";
    // A relative link is completed with the portal's address, and its query is kept.
    QTest::newRow("relative portal page") << "/app/deals/7?tab=notes" << portal + "/app/deals/7?tab=notes";
    QTest::newRow("relative with a space") << "/app/deals/new deal" << portal + "/app/deals/new%20deal";
    // The default port may be written out, and the address opened still contains it.
    QTest::newRow("portal page with port 443") << portal + ":443/app/x" << portal + ":443/app/x";
    QTest::newRow("portal outside the application") << portal + "/pricing" << portal + "/pricing";
    // Interface addresses are refused even on the portal itself, where other pages are allowed.
    QTest::newRow("api on the portal") << portal + "/app/api/v2/deals"
                                       << "";
    // The dots lead to /api/v2, so a check of the unresolved start "/app/" would be misled.
    QTest::newRow("relative api") << "/app/../api/v2"
                                  << "";
    QTest::newRow("api elsewhere") << "https://docs.example/api"
                                   << "";
    // The path is compared without regard to case.
    QTest::newRow("api in capitals") << "https://docs.example/API/x"
                                     << "";
    // The whole path segment has to be "api"; one that merely begins with these letters passes,
    // here and on the portal.
    QTest::newRow("apis elsewhere") << "https://docs.example/apis/x"
                                    << "https://docs.example/apis/x";
    QTest::newRow("apis on the portal") << portal + "/app/apis" << portal + "/app/apis";
    QTest::newRow("http") << "http://docs.example/"
                          << "";
    QTest::newRow("http portal") << "http://app.zarnith.example/app/x"
                                 << "";
    QTest::newRow("user info") << "https://user@docs.example/"
                               << "";
    QTest::newRow("user info on the portal") << "https://user@app.zarnith.example/app/x"
                                             << "";
    // Begins like a relative link, but two slashes name another host and take over just the
    // scheme.
    QTest::newRow("other host's application") << "//evil.example/app/x"
                                              << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    // The prefix has 21 characters, so 11,979 letters fill the link up to exactly 12,000, the
    // longest length accepted. The next row is one longer.
    QTest::newRow("12000 characters") << longLink + QString(12000 - longLink.size(), 'a')
                                      << longLink + QString(12000 - longLink.size(), 'a');
    QTest::newRow("12001 characters") << longLink + QString(12001 - longLink.size(), 'a') << "";
}

void TestZarnithSupervisorReplies::openLink() {
    QFETCH(QString, link);
    QFETCH(QString, opened);
    // A context whose requests are never answered: nothing but the link is tried.
    ZarnithSupervisor supervisor;
    supervisor.portalHosts = {QStringLiteral("app.zarnith.example")};
    // The request function ignores its completion, so no answer can change the error or the state
    // while the link is checked.
    supervisor.context(QUrl("https://app.zarnith.example/app/api/v2"), QStringLiteral("42"), true,
                       [](const QString &, const QJsonObject &, bool, JsonCompletion) {}, {}, {});
    QVERIFY(supervisor.isAvailable());
    OpenedLinks links;
    QDesktopServices::setUrlHandler("https", &links, "open");
    // Plain http is caught too. A link wrongly let through would then be recorded here and fail
    // the test instead of starting a browser.
    QDesktopServices::setUrlHandler("http", &links, "open");
    supervisor.openLink(link);
    // Unset before the checks, because a failed check returns at once and would leave a handler
    // pointing at the destroyed local object.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    if (opened.isEmpty()) {
        QVERIFY(links.urls.isEmpty());
        QCOMPARE(supervisor.getError(), kNotLink);
        QCOMPARE(supervisor.errorKind(), int(ZarnithSupervisor::GeneralError));
    } else {
        QCOMPARE(links.urls.size(), 1);
        // Compared in encoded form, so that the space in a link shows as %20.
        QCOMPARE(links.urls.first().toString(QUrl::FullyEncoded), opened);
        QCOMPARE(supervisor.getError(), QString());
    }
}

void TestZarnithSupervisorReplies::unreadCountsConversations() {
    m_bench->start();
    // Set between start and enter, so that the state is there when the supervisor first asks for
    // it.
    assistant().setUnread({{kFirst, 3}, {kSecond, 1}});
    QVERIFY(m_bench->enter());
    // Counts conversations, not messages: 3 and 1 unread messages give 2. The counts of messages
    // are in the map checked below.
    QCOMPARE(supervisor()->property("unread").toInt(), 2);
    const QVariantMap map = supervisor()->property("unreadConversations").toMap();
    QCOMPARE(map.value(kFirst).toInt(), 3);
    QCOMPARE(map.value(kSecond).toInt(), 1);
    QVERIFY(supervisor()->property("notificationsEnabled").toBool());
}

void TestZarnithSupervisorReplies::unacceptableStatusChangesNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    // The counts add up to 5, so a reply with unread 5 is consistent. Each row below spoils one
    // thing and leaves the others valid.
    const QJsonObject counts{{kFirst, 3}, {kSecond, 2}};
    // The setting is false here while the test starts with true, so a reply taken by mistake would
    // show in the setting as well.
    const auto reply = [&counts](const QJsonValue &revision, const QJsonValue &unread) {
        return QJsonObject{{"enabled", false}, {"revision", revision}, {"unread", unread}, {"conversations", counts}};
    };
    QTest::newRow("counts do not add up") << 200 << reply("11", 4);
    // Older than revision 10, which the test gives the server before entering.
    QTest::newRow("older revision") << 200 << reply("9", 5);
    // The revision has to be a string; the same value as a number is refused.
    QTest::newRow("revision as a number") << 200 << reply(11, 5);
    // This value would still fit into a signed 64-bit integer, so it is the number of digits that
    // gets it refused.
    QTest::newRow("revision of 19 digits") << 200 << reply("1000000000000000000", 5);
    QTest::newRow("fractional unread") << 200 << reply("11", 5.5);
    QJsonObject badKey = reply("11", 5);
    // The sum stays 5, so the key alone is wrong.
    badKey.insert("conversations", QJsonObject{{"not-a-uuid", 5}});
    QTest::newRow("conversation id") << 200 << badKey;
    // The sum of 0 agrees with unread 0; the fault is the entry itself, since a conversation
    // without unread messages must not be listed.
    QJsonObject zero = reply("11", 0);
    zero.insert("conversations", QJsonObject{{kFirst, 0}});
    QTest::newRow("zero count") << 200 << zero;
    QJsonObject noSetting = reply("11", 5);
    noSetting.remove("enabled");
    QTest::newRow("no setting") << 200 << noSetting;
    // The body would be acceptable, but the status rules it out.
    QTest::newRow("server error") << 500 << reply("11", 5);
}

void TestZarnithSupervisorReplies::unacceptableStatusChangesNothing() {
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    m_bench->start();
    assistant().setUnread({{kFirst, 3}, {kSecond, 1}});
    assistant().setNotificationSetting(true, 10);
    QVERIFY(m_bench->enter());
    QCOMPARE(supervisor()->property("unread").toInt(), 2);
    // Created after entering, so that the signals of the first load do not count.
    QSignalSpy changed(supervisor(), &ZarnithSupervisor::changed);
    assistant().script("notifications:status", status, reply);
    QVERIFY(askStatus());
    QCOMPARE(supervisor()->property("unread").toInt(), 2);
    QVERIFY(supervisor()->property("notificationsEnabled").toBool());
    QCOMPARE(supervisor()->property("unreadConversations").toMap().value(kFirst).toInt(), 3);
    // A refused reply must not even announce a change, or the interface would redraw for nothing.
    QVERIFY(changed.isEmpty());
    // The same revision again is accepted.
    assistant().setUnread({{kSecond, 4}});
    QVERIFY(askStatus());
    // The new map replaces the old one whole: the first conversation is gone, and one conversation
    // with 4 messages counts as 1.
    QCOMPARE(supervisor()->property("unread").toInt(), 1);
}

void TestZarnithSupervisorReplies::deletedConversationIsNeverUnread() {
    m_bench->start();
    assistant().setUnread({{kFirst, 3}, {kSecond, 1}});
    QVERIFY(m_bench->enter());
    QCOMPARE(supervisor()->property("unread").toInt(), 2);
    // Given in capitals on purpose: the id must match the lower-case one in the unread map.
    supervisor()->rememberDeleted(kFirst.toUpper());
    // Takes effect at once, without asking the server.
    QCOMPARE(supervisor()->property("unread").toInt(), 1);
    // The server still counts it.
    QVERIFY(askStatus());
    // The answer still lists both conversations, so the deleted one has to be left out each time a
    // status is taken.
    QCOMPARE(supervisor()->property("unread").toInt(), 1);
    QVERIFY(!supervisor()->property("unreadConversations").toMap().contains(kFirst));
}

void TestZarnithSupervisorReplies::queuedRequestsMerge() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    // Drops the calls made while entering, so that the positions below start at 0.
    assistant().clearCalls();
    assistant().hold("notifications");
    supervisor()->notificationRequest({{"action", "status"}});
    // The first status request must be in flight before the others come, so that they queue up
    // behind it.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("notifications"), 1, kWait);
    // The five requests from here become three: the second read of the first conversation joins
    // this one, and the last status joins the one already waiting. The read of the second
    // conversation stays on its own. With the held call that makes four.
    supervisor()->notificationRequest(
        {{"action", "read"}, {"conversationId", kFirst}, {"messageIds", messageIds(1, 100)}});
    supervisor()->notificationRequest({{"action", "status"}});
    supervisor()->notificationRequest(
        {{"action", "read"}, {"conversationId", kFirst}, {"messageIds", messageIds(51, 170)}});
    supervisor()->notificationRequest(
        {{"action", "read"}, {"conversationId", kSecond}, {"messageIds", messageIds(1, 2)}});
    supervisor()->notificationRequest({{"action", "status"}});
    assistant().release("notifications");
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls("notifications").size(), 4, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    const auto calls = assistant().calls("notifications");
    // Counted again once everything has settled, because the wait above would also end if a fifth
    // call were still to come.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.at(0).route, QStringLiteral("notifications:status"));
    QCOMPARE(calls.at(1).route, QStringLiteral("notifications:read"));
    QCOMPARE(calls.at(1).body.value("conversationId").toString(), kFirst);
    // The union of both, the latest 120.
    QCOMPARE(calls.at(1).body.value("messageIds").toArray(), messageIds(51, 170));
    // The merged status keeps its earlier place, between the two reads.
    QCOMPARE(calls.at(2).route, QStringLiteral("notifications:status"));
    QCOMPARE(calls.at(3).body.value("conversationId").toString(), kSecond);
    // Even with several requests waiting, the next one leaves only after the one before it was
    // answered.
    QCOMPARE(assistant().mostInFlight("notifications"), 1);
}

void TestZarnithSupervisorReplies::refusedSettingShowsTheServersSetting() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    // This local name hides the method assistant(), so the fake is reached through this-> in the
    // rest of the test.
    ZarnithSupervisor *assistant = supervisor();
    assistant->setNotifications(false);
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->property("notificationsEnabled").toBool(), kWait);
    // The client sends the revision it knows, 1, and the accepted change raises the server's to 2.
    QCOMPARE(this->assistant().calls("notifications:settings").last().body.value("revision").toString(), "1");
    QCOMPARE(this->assistant().notificationRevision(), 2u);
    // Changed elsewhere: the client's revision is old, the server refuses and its state shows.
    this->assistant().setNotificationSetting(false, 5);
    this->assistant().setUnread({{kSecond, 2}});
    this->assistant().clearCalls();
    assistant->setNotifications(true);
    // Two calls: the refused setting, and the status request that fetches the server's state after
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(this->assistant().calls("notifications").size(), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(assistant->property("unread").toInt(), 1, kWait);
    // The client still believes in revision 2 while the server is at 5, which is the reason for
    // the refusal.
    QCOMPARE(this->assistant().calls("notifications").at(0).body.value("revision").toString(), "2");
    QCOMPARE(this->assistant().calls("notifications").at(1).route, "notifications:status");
    // The client asked for true, but the server's false is what shows.
    QVERIFY(!assistant->property("notificationsEnabled").toBool());
    // Equal to the server's: nothing is sent.
    assistant->setNotifications(false);
    QCOMPARE(this->assistant().calls("notifications").size(), 2);
}

void TestZarnithSupervisorReplies::reportKeepsItsId() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->open(kFirst));
    supervisor()->report(kReply, "incorrect", "  The renewal was signed. ");
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kReceived, kWait);
    supervisor()->report(kReply, "incorrect", "  The renewal was signed. ");
    // The message from the first report is still showing, so the number of calls is awaited
    // instead of the text.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls("reports").size(), 2, kWait);
    // Differs from the reports before just by the missing spaces around the text, yet it counts as
    // a new report with an id of its own.
    supervisor()->report(kReply, "incorrect", "The renewal was signed.");
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls("reports").size(), 3, kWait);
    const QList<QJsonObject> reports = reportsSince(0);
    const QString first = reports.at(0).value("reportId").toString();
    // A random UUID in lower case: version digit 4 opens the third group, and one of 8, 9, a or b
    // the fourth.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(first)
                .hasMatch());
    // Repeating the same report keeps its id, so the server can tell it from a second complaint.
    QCOMPARE(reports.at(1).value("reportId").toString(), first);
    QVERIFY(reports.at(2).value("reportId").toString() != first);
    QCOMPARE(reports.at(0).value("details").toString(), QStringLiteral("The renewal was signed."));
    QCOMPARE(reports.at(0).value("conversationId").toString(), kFirst);
    QCOMPARE(reports.at(0).value("messageId").toString(), kReply);
    QCOMPARE(reports.at(0).value("reason").toString(), QStringLiteral("incorrect"));
    // The supervisor adds the text of the reply itself; the caller passes only the message id.
    QVERIFY(reports.at(0).value("text").toString().startsWith("Two deals wait"));
    // A reply that does not confirm the report id.
    assistant().script("reports", 200, {{"accepted", true}, {"reportId", messageId(1)}});
    supervisor()->report(kReply, "other", QString());
    // "accepted" alone is not enough: the answer must also repeat the id of the report that was
    // sent.
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), QStringLiteral("The report was not confirmed. Try again."),
                              kWait);
}

void TestZarnithSupervisorReplies::reportRefusals() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->open(kFirst));
    // The first three attempts have an unknown reason, a message that is no reply and an id
    // missing from the conversation. Their errors are not compared; the number of calls at the end
    // shows that none was sent.
    supervisor()->report(kReply, "spam", "x");
    supervisor()->report(kQuestion, "other", "a user's own message");
    supervisor()->report(messageId(9), "other", "not in this conversation");
    // Two bytes each in UTF-8, so 1001 characters make 2002 bytes, just over the limit.
    supervisor()->report(kReply, "other", QString(1001, QChar(0xe9)));
    QCOMPARE(supervisor()->getError(), QStringLiteral("Please shorten the report details to 2,000 bytes."));
    // 2,000 bytes, and spaces around them, pass.
    supervisor()->report(kReply, "other", " " + QString(1000, QChar(0xe9)) + "\n");
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kReceived, kWait);
    // Of the five attempts, the last one alone reached the server.
    QCOMPARE(assistant().calls("reports").size(), 1);
}

void TestZarnithSupervisorReplies::reportedTextIsCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("10000 ASCII characters") << QString(10000, 'a') << QString(8000, 'a');
    // The text has 24,000 bytes. 5000 characters of three bytes are 15,000 bytes, so a limit in
    // bytes cuts this text before the limit of 8000 characters does.
    QTest::newRow("8000 three-byte characters") << QString(8000, QChar(0x20ac)) << QString(5000, QChar(0x20ac));
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units, which makes 8001 in all. Cutting at 8000 would leave half
    // of it, so it is dropped whole and 7999 letters remain.
    QTest::newRow("emoji split at the cut") << QString(7999, 'a') + emoji << QString(7999, 'a');
    QTest::newRow("short") << QStringLiteral("Done.") << QStringLiteral("Done.");
}

void TestZarnithSupervisorReplies::reportedTextIsCut() {
    QFETCH(QString, text);
    QFETCH(QString, sent);
    m_bench->start();
    const QString id = messageId(77);
    // Added before the conversation is opened, since the report takes its text from the messages
    // loaded there.
    assistant().appendMessage(kFirst, assistantMessage(id, text));
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->open(kFirst));
    // Empty details are allowed.
    supervisor()->report(id, "unsafe", QString());
    QTRY_COMPARE_WITH_TIMEOUT(assistant().calls("reports").size(), 1, kWait);
    QCOMPARE(reportsSince(0).first().value("text").toString(), sent);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorReplies)
#include "tst_ZarnithSupervisorReplies.moc"
