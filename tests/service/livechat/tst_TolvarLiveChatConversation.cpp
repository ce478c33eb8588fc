// The open live-chat conversation against the local fake of the portal: history pages and refreshes,
// read marks, typing, visitor details, and replies that wait in the outbox until the portal confirms them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kOpen = LiveChatBench::kOpen;
const QString kOther = LiveChatBench::kOther;
const QString kNoService = QStringLiteral("Could not connect to Live Chat. Your draft is still saved.");
const QString kUnconfirmed =
    QStringLiteral("Delivery is unconfirmed. Retry uses the same saved reply and cannot create a second copy.");
const QString kRejected =
    QStringLiteral("The reply was rejected. Review the text and attachment before sending again.");
const QString kConflict =
    QStringLiteral("This reply needs review. The saved request was already used with different content.");
// The send time-out the bench configures.
constexpr int kSendTimeoutMs = 2000;
// The time-out of a send the portal leaves unanswered on purpose.
constexpr int kUnansweredSendMs = 300;
} // namespace

Q_DECLARE_METATYPE(HttpResponse)

namespace {

QJsonObject row(const QString &id, const QJsonObject &members = {}) {
    return LiveChatBench::conversation(id, members);
}

QJsonObject message(const QJsonValue &id, const QJsonObject &members = {}) {
    return LiveChatBench::message(id, members);
}

QJsonArray messages(int from, int to) {
    QJsonArray made;
    for (int id = from; id <= to; ++id)
        made.append(message(id));
    return made;
}

HttpResponse success(const QJsonObject &data) {
    return ServiceBench::json(200, QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson());
}

HttpResponse failure(int status, const QString &code) {
    return ServiceBench::json(
        status, QJsonDocument(QJsonObject{{"success", false}, {"error", QJsonObject{{"code", code}}}}).toJson());
}

HttpResponse silent() {
    HttpResponse response;
    response.silent = true;
    return response;
}

QList<qint64> shownIds(const QVariantMap &state) {
    QList<qint64> ids;
    for (const QVariant &shown : state.value("messages").toList())
        ids.append(shown.toMap().value("id").toLongLong());
    return ids;
}

QList<qint64> range(qint64 from, qint64 to) {
    QList<qint64> ids;
    for (qint64 id = from; id <= to; ++id)
        ids.append(id);
    return ids;
}

QString writePng(const QString &path, Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG") ? path : QString();
}
} // namespace

class TestTolvarLiveChatConversation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void historyMerges();
    void historyPagesAndRefresh();
    void refreshCursorThatStallsStops();
    void historyFailures();
    void readMarks();
    void typingPosts();
    void visitorTime_data();
    void visitorTime();
    void visitorRows();
    void contextLine();

    void replyConfirmed();
    void messageTimes_data();
    void messageTimes();
    void replyTimes();
    void unconfirmedAnswers_data();
    void unconfirmedAnswers();
    void rejectedAnswers_data();
    void rejectedAnswers();
    void savedReplyAfterRestart();
    void filesSentInOrder();
    void draftLimits();
    void outboxFilesIgnored_data();
    void outboxFilesIgnored();
    void lockKeepsDraftsSignOutDropsOutbox();

private:
    bool signIn() { return m_bench->signIn(); }
    bool openConversation() { return m_bench->open(kOpen); }
    bool onScreen() { return m_bench->onScreen(); }
    [[nodiscard]] bool settled() const { return m_bench->settled(); }
    [[nodiscard]] TolvarLiveChatService *liveChat() const { return m_bench->liveChat(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->portal(); }
    [[nodiscard]] QString outboxFile(const QString &id = kOpen) const;
    [[nodiscard]] QJsonObject savedReply() const;

    std::unique_ptr<LiveChatBench> m_bench;
    QTemporaryDir m_files;
};

void TestTolvarLiveChatConversation::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
    QVERIFY(m_files.isValid());
}

void TestTolvarLiveChatConversation::init() {
    m_bench->reset();
}

void TestTolvarLiveChatConversation::cleanup() {
    m_bench->tearDown();
}

QString TestTolvarLiveChatConversation::outboxFile(const QString &id) const {
    return liveChat()->dataFolder() + '/' + liveChat()->scope() + "/outbox/" + id + ".json";
}

QJsonObject TestTolvarLiveChatConversation::savedReply() const {
    QFile file(outboxFile());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// --- History ------------------------------------------------------------------------------------------

void TestTolvarLiveChatConversation::historyMerges() {
    QVERIFY(signIn());
    QJsonArray page{message(5, {{"content", "first five"}}),
                    message(3),
                    message("7"),
                    message(0),
                    message(-2),
                    message(5, {{"content", "second five"}}),
                    message(9, {{"direction", "activity"}}),
                    message(8, {{"hiddenForMe", true}}),
                    message(6, {{"conversation_id", kOther}}),
                    message(4)};
    portal().answerNext("messages", success({{"conversation", row(kOpen)},
                                             {"messages", page},
                                             {"hiddenMessageIds", QJsonArray{4}},
                                             {"nextBefore", 3},
                                             {"hasMore", false}}));
    // Any case opens the conversation under its lower-case id.
    liveChat()->openThread(kOpen.toUpper());
    QTRY_COMPARE(shownIds(state()), (QList<qint64>{3, 5, 7}));
    QCOMPARE(liveChat()->threadId(), kOpen);
    QCOMPARE(state().value("messages").toList().at(1).toMap().value("content").toString(), QString("second five"));
    QCOMPARE(portal().calls("messages").first().query, (QList<QPair<QString, QString>>{{"id", kOpen}}));

    // Opening it again only refreshes from the newest message, the activity entry included.
    QTRY_VERIFY(settled());
    liveChat()->openThread(kOpen);
    QTRY_COMPARE(portal().calls("messages").size(), 2);
    QCOMPARE(portal().calls("messages").last().item("after"), QString("8"));
    QTRY_VERIFY(state().value("historyReady").toBool());
    QCOMPARE(shownIds(state()), (QList<qint64>{3, 5, 7}));
}

void TestTolvarLiveChatConversation::historyPagesAndRefresh() {
    QVERIFY(signIn());
    portal().setMessages(kOpen, messages(1, 75));
    QVERIFY(openConversation());
    QCOMPARE(shownIds(state()), range(46, 75));
    QVERIFY(state().value("moreMessages").toBool());

    liveChat()->moreMessages();
    QTRY_COMPARE(shownIds(state()), range(16, 75));
    QCOMPARE(portal().calls("messages").last().item("before"), QString("46"));
    liveChat()->moreMessages();
    QTRY_COMPARE(shownIds(state()), range(1, 75));
    QVERIFY(!state().value("moreMessages").toBool());
    const int asked = portal().calls("messages").size();
    liveChat()->moreMessages();
    QCOMPARE(portal().calls("messages").size(), asked);

    // Forty new messages: the refresh walks back from the newest page to the loaded ones.
    portal().setMessages(kOpen, messages(1, 115));
    liveChat()->openThread(kOpen);
    QTRY_COMPARE(shownIds(state()), range(1, 115));
    QTRY_VERIFY(state().value("historyReady").toBool());
    const auto calls = portal().calls("messages").mid(asked);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).item("after"), QString("74"));
    QCOMPARE(calls.at(0).item("before"), QString());
    QCOMPARE(calls.at(1).item("after"), QString("74"));
    QCOMPARE(calls.at(1).item("before"), QString("86"));
    // The older-history cursor stays where the older pages left it.
    QVERIFY(!state().value("moreMessages").toBool());
}

void TestTolvarLiveChatConversation::refreshCursorThatStallsStops() {
    QVERIFY(signIn());
    portal().setMessages(kOpen, messages(1, 10));
    QVERIFY(openConversation());
    // Newer messages remain, but the cursor points below the refresh point.
    portal().answerNext(
        "messages",
        success({{"conversation", row(kOpen)}, {"messages", messages(20, 21)}, {"nextBefore", 9}, {"hasMore", true}}));
    liveChat()->openThread(kOpen);
    QTRY_COMPARE(state().value("error").toString(), kNoService);
    QVERIFY(state().value("historyReady").toBool());
    QTRY_VERIFY(settled());
    QCOMPARE(portal().calls("messages").size(), 2);
    QCOMPARE(shownIds(state()), range(1, 10));
    QCOMPARE(liveChat()->threadId(), kOpen);
}

void TestTolvarLiveChatConversation::historyFailures() {
    QVERIFY(signIn());
    // An answer about another conversation changes nothing but the error.
    portal().answerNext("messages", success({{"conversation", row(kOther)}, {"messages", messages(1, 3)}}));
    liveChat()->openThread(kOpen);
    QTRY_COMPARE(state().value("error").toString(), kNoService);
    QCOMPARE(shownIds(state()), QList<qint64>());
    QCOMPARE(liveChat()->threadId(), kOpen);

    // A 404 makes the conversation gone for this scope.
    portal().failNext("messages", 404);
    liveChat()->openThread(kOpen);
    QTRY_VERIFY(liveChat()->threadId().isEmpty());
    QCOMPARE(state().value("threads").toList().size(), 1);
    const int asked = portal().calls("messages").size();
    liveChat()->openThread(kOpen);
    QVERIFY(liveChat()->threadId().isEmpty());
    QCOMPARE(portal().calls("messages").size(), asked);
}

// --- Read marks and typing ----------------------------------------------------------------------------

void TestTolvarLiveChatConversation::readMarks() {
    portal().updateConversation(kOpen, {{"last_message_id", 12}});
    QVERIFY(signIn());
    portal().setMessages(kOpen, messages(1, 12));
    QVERIFY(openConversation());

    // Off screen nothing is marked.
    liveChat()->markDisplayed("12");
    QVERIFY(!settled() || portal().calls("read").isEmpty());
    QVERIFY(onScreen());

    // A failed mark is tried again on the next scan.
    portal().failNext("read", 500);
    liveChat()->markDisplayed("11");
    QTRY_COMPARE(portal().calls("read").size(), 1);
    QTRY_VERIFY(settled());
    QVERIFY(state().value("thread").toMap().value("unread").toBool());

    // The list answers that follow a mark are held: the flags drop on the mark alone.
    portal().answerNext("list", silent());
    portal().answerNext("list", silent());
    liveChat()->markDisplayed("12");
    liveChat()->markDisplayed("12");
    QTRY_COMPARE(portal().calls("read").size(), 2);
    QCOMPARE(portal().calls("read").last().body, (QJsonObject{{"id", kOpen}, {"messageId", 12}}));
    QTRY_VERIFY(!state().value("thread").toMap().value("unread").toBool());
    QCOMPARE(state().value("thread").toMap().value("unreadCount").toInt(), 0);
    const QVariantMap listed = state().value("threads").toList().first().toMap();
    QCOMPARE(listed.value("id").toString(), kOpen);
    QVERIFY(!listed.value("unread").toBool());

    // Nothing at or below the confirmed mark, nothing not loaded, nothing not numeric.
    for (const QString &id : {QString("12"), QString("5"), QString("99"), QString("abc")})
        liveChat()->markDisplayed(id);
    QTest::qWait(0);
    QCOMPARE(portal().calls("read").size(), 2);
}

void TestTolvarLiveChatConversation::typingPosts() {
    QVERIFY(signIn());
    QVERIFY(openConversation());
    liveChat()->draft("Hello");
    QVERIFY(portal().calls("typing").isEmpty());
    QVERIFY(onScreen());
    liveChat()->draft("   ");
    liveChat()->draft("Hello");
    liveChat()->draft("Hello there");
    QTRY_COMPARE(portal().calls("typing").size(), 1);
    QCOMPARE(portal().calls("typing").first().body, (QJsonObject{{"id", kOpen}}));
    QTRY_VERIFY(settled());
    QCOMPARE(portal().calls("typing").size(), 1);

    // Another conversation posts at once; a site without typing indicators never does.
    portal().updateConversation(kOther,
                                {{"site", QJsonObject{{"settings", QJsonObject{{"typingIndicators", false}}}}}});
    liveChat()->refresh();
    QTRY_VERIFY(settled());
    liveChat()->openThread(kOther);
    QTRY_VERIFY(state().value("historyReady").toBool());
    liveChat()->draft("Hi");
    QTRY_VERIFY(settled());
    QCOMPARE(portal().calls("typing").size(), 1);
}

// --- Visitor details ----------------------------------------------------------------------------------

void TestTolvarLiveChatConversation::visitorTime_data() {
    QTest::addColumn<QJsonValue>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("59") << QJsonValue(59) << "59 sec";
    QTest::newRow("60") << QJsonValue(60) << "1 min 0 sec";
    QTest::newRow("3599") << QJsonValue(3599) << "59 min 59 sec";
    QTest::newRow("3600") << QJsonValue(3600) << "1 hr 0 min";
    QTest::newRow("86400") << QJsonValue(86400) << "24 hr 0 min";
    QTest::newRow("86401 gives no row") << QJsonValue(86401) << QString();
    QTest::newRow("12.5 gives no row") << QJsonValue(12.5) << QString();
    QTest::newRow("negative gives no row") << QJsonValue(-1) << QString();
    QTest::newRow("text gives no row") << QJsonValue("60") << QString();
}

void TestTolvarLiveChatConversation::visitorTime() {
    QFETCH(QJsonValue, seconds);
    QFETCH(QString, shown);
    const QVariantList rows =
        liveChat()->visitorDetails(QJsonObject{{"timeBeforeFirstMessageSeconds", seconds}}.toVariantMap(), QString());
    if (shown.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows, (QVariantList{QVariantMap{{"label", "Time on site before first message"}, {"value", shown}}}));
}

void TestTolvarLiveChatConversation::visitorRows() {
    portal().updateConversation(kOpen, {{"name", "Website visitor"}});
    QVERIFY(signIn());
    QVERIFY(openConversation());
    const QJsonObject context{
        {"ipAddress", "203.0.113.9"},
        {"country", QJsonObject{{"code", "DE"}, {"name", "Germany"}, {"city", "Berlin"}, {"region", "Berlin"}}},
        {"website", "https://user:secret@harbour.example/shop?q=1#top"},
        {"entryPage", "ftp://harbour.example/"},
        {"referrerUrl", "not a web address"},
        {"referrerOrigin", "https://search.example/"},
        {"timezone", "Europe/Berlin"},
        {"language", 7},
        {"device", QJsonObject{{"browser", "Firefox"}}}};
    QVariantList expected;
    const auto add = [&expected](const QString &label, const QString &value) {
        expected.append(QVariantMap{{"label", label}, {"value", value}});
    };
    add("Email (visitor supplied)", "ada@visitors.example");
    add("IP address", "203.0.113.9");
    add("City (approximate)", "Berlin");
    add("State / region", "Berlin");
    add("Country", "Germany");
    add("Website", "https://harbour.example/shop");
    add("Browser", "Firefox");
    add("Timezone", "Europe/Berlin");
    add("Visitor's time", "03/05/2026 · 10:15 AM CET");
    QCOMPARE(liveChat()->visitorDetails(context.toVariantMap(), "2026-03-05T09:15:00Z"), expected);

    // Without a referring page its origin stands in.
    QJsonObject origin = context;
    origin.remove("referrerUrl");
    const QVariantList rows = liveChat()->visitorDetails(origin.toVariantMap(), QString());
    QVERIFY(rows.contains(QVariantMap{{"label", "Referring page"}, {"value", "https://search.example/"}}));
}

void TestTolvarLiveChatConversation::contextLine() {
    const QJsonObject context{{"mode", "live_chat"},
                              {"country", QJsonObject{{"code", "DE"}, {"name", "Germany"}}},
                              {"device", QJsonObject{{"browser", "Firefox"}}}};
    QCOMPARE(TolvarLiveChatService::visitorContextLine(context, "Ada Lind", "ada@visitors.example"),
             QString("Live chat · Ada Lind · ada@visitors.example (unverified) · DE · Germany (approx.) · "
                     "Firefox (browser-reported)"));
}

// --- Replies and the outbox ---------------------------------------------------------------------------

void TestTolvarLiveChatConversation::replyConfirmed() {
    QVERIFY(signIn());
    portal().setMessages(kOpen, messages(1, 3));
    QVERIFY(openConversation());
    liveChat()->draft("Your parcel left today.");
    QVERIFY(state().value("canSend").toBool());

    // The reply is on disk, owner-only, before the post reaches the portal.
    QJsonObject onDisk;
    QFileDevice::Permissions permissions;
    portal().observe("send", [&](const BusinessFakeLiveChat::Call &) {
        onDisk = savedReply();
        permissions = QFile::permissions(outboxFile());
    });
    liveChat()->send();
    QVERIFY(state().value("sending").toBool());
    QVERIFY(state().value("pending").toBool());
    QTRY_VERIFY(!state().value("sending").toBool());
    QCOMPARE(portal().calls("send").size(), 1);
    const QJsonObject posted = portal().calls("send").first().body;
    QCOMPARE(posted.keys(), (QStringList{"id", "requestId", "text"}));
    QCOMPARE(posted.value("text").toString(), QString("Your parcel left today."));
    QCOMPARE(posted.value("requestId").toString().size(), 36);
    QCOMPARE(onDisk, posted);
    QCOMPARE(permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QVERIFY(!QFile::exists(outboxFile()));
    QVERIFY(!state().value("pending").toBool());
    QCOMPARE(state().value("draft").toString(), QString());
    QCOMPARE(shownIds(state()), (QList<qint64>{1, 2, 3, 4}));
    QVERIFY(state().value("error").toString().isEmpty());
}

void TestTolvarLiveChatConversation::messageTimes_data() {
    QTest::addColumn<QJsonObject>("members");
    QTest::addColumn<QString>("createdAt");
    QTest::newRow("a time as text is kept")
        << QJsonObject{{"createdAt", "2026-12-19T10:00:00Z"}} << QString("2026-12-19T10:00:00Z");
    QTest::newRow("seconds become text") << QJsonObject{{"created_at", 1766138400}} << QString("2025-12-19T10:00:00Z");
    QTest::newRow("no time has none") << QJsonObject{} << QString();
    QTest::newRow("zero seconds are no time") << QJsonObject{{"created_at", 0}} << QString();
}

void TestTolvarLiveChatConversation::messageTimes() {
    QFETCH(QJsonObject, members);
    QFETCH(QString, createdAt);
    QVERIFY(signIn());
    portal().setMessages(kOpen, {message(1, members)});
    QVERIFY(openConversation());
    const QVariantList rows = state().value("messages").toList();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toMap().value("createdAt").toString(), createdAt);
}

// A reply shows the time it was stored at, and the conversation's row follows it once the list is read again.
void TestTolvarLiveChatConversation::replyTimes() {
    QVERIFY(signIn());
    portal().setMessages(kOpen, messages(1, 3));
    QVERIFY(openConversation());
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    liveChat()->draft("Your parcel left today.");
    liveChat()->send();
    QTRY_VERIFY(!state().value("sending").toBool());
    const QVariantMap reply = state().value("messages").toList().last().toMap();
    QCOMPARE(reply.value("content").toString(), QString("Your parcel left today."));
    const QDateTime at = QDateTime::fromString(reply.value("createdAt").toString(), Qt::ISODate);
    QVERIFY2(at.isValid() && at >= before && at <= QDateTime::currentDateTimeUtc().addSecs(1),
             qPrintable(reply.value("createdAt").toString()));
    const auto openRow = [this] {
        for (const QVariant &row : state().value("threads").toList())
            if (row.toMap().value("id").toString() == kOpen)
                return row.toMap();
        return QVariantMap();
    };
    QTRY_COMPARE(openRow().value("summary").toString(), QString("Your parcel left today."));
    QVERIFY(QDateTime::fromString(openRow().value("updated_at").toString(), Qt::ISODateWithMs) >= before);
}

void TestTolvarLiveChatConversation::unconfirmedAnswers_data() {
    QTest::addColumn<HttpResponse>("answer");
    QTest::addColumn<bool>("stored");
    const QJsonObject foreign{{"id", 40}, {"conversation_id", kOther}};
    QTest::newRow("200 without success") << ServiceBench::json(200, R"({"success": false})") << false;
    QTest::newRow("200 naming another conversation") << success({{"message", foreign}}) << false;
    QTest::newRow("200 with message id 0")
        << success({{"message", QJsonObject{{"id", 0}, {"conversation_id", kOpen}}}}) << false;
    QTest::newRow("409") << failure(409, "busy") << false;
    QTest::newRow("429") << failure(429, "slow_down") << false;
    QTest::newRow("500 after storing") << failure(500, "oops") << true;
    QTest::newRow("no answer after storing") << silent() << true;
}

void TestTolvarLiveChatConversation::unconfirmedAnswers() {
    QFETCH(HttpResponse, answer);
    QFETCH(bool, stored);
    QVERIFY(signIn());
    QVERIFY(openConversation());
    liveChat()->draft("Is this the right size?");
    portal().answerNext("send", answer, stored);
    // An unanswered send fails after a shorter time; the retry below gets the bench's.
    TolvarServiceConfig::Timing timing = m_bench->service().config().timing;
    if (answer.silent) {
        timing.liveChatSend = kUnansweredSendMs;
        m_bench->service().setChannelTimeouts(timing);
    }
    liveChat()->send();
    QTRY_COMPARE_WITH_TIMEOUT(portal().calls("send").size(), 1, 20000);
    timing.liveChatSend = kSendTimeoutMs;
    m_bench->service().setChannelTimeouts(timing);
    QTRY_COMPARE_WITH_TIMEOUT(state().value("error").toString(), kUnconfirmed, kSendTimeoutMs + 20000);
    QVERIFY(!state().value("sending").toBool());
    QVERIFY(state().value("pending").toBool());
    QVERIFY(!state().value("composerEnabled").toBool());
    const QJsonObject first = portal().calls("send").first().body;
    QCOMPARE(savedReply(), first);
    // Edits wait while the reply is saved.
    liveChat()->draft("Something else");
    QCOMPARE(state().value("draft").toString(), QString("Is this the right size?"));

    liveChat()->retrySend();
    QTRY_VERIFY(!state().value("pending").toBool());
    QCOMPARE(portal().calls("send").size(), 2);
    QCOMPARE(portal().calls("send").last().body, first);
    const QJsonArray held = portal().messages(kOpen);
    QCOMPARE(std::count_if(held.begin(), held.end(),
                           [&first](const QJsonValue &kept) {
                               return kept.toObject().value("requestId") == first.value("requestId");
                           }),
             1);
    QVERIFY(!QFile::exists(outboxFile()));
    QVERIFY(state().value("error").toString().isEmpty());
}

void TestTolvarLiveChatConversation::rejectedAnswers_data() {
    QTest::addColumn<HttpResponse>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("422") << failure(422, "invalid") << kRejected << false;
    QTest::newRow("409 request conflict") << failure(409, "request_conflict") << kConflict << false;
    QTest::newRow("read-only validation") << HttpResponse() << kRejected << true;
}

void TestTolvarLiveChatConversation::rejectedAnswers() {
    QFETCH(HttpResponse, answer);
    QFETCH(QString, error);
    QFETCH(bool, readOnly);
    QVERIFY(signIn());
    QVERIFY(openConversation());
    liveChat()->draft("Wrong words");
    if (readOnly)
        qputenv(TolvarLiveChatService::kReadOnlyVariable, "1");
    else
        portal().answerNext("send", answer);
    liveChat()->send();
    QTRY_COMPARE(state().value("error").toString(), error);
    QVERIFY(!QFile::exists(outboxFile()));
    QVERIFY(!state().value("pending").toBool());
    QCOMPARE(state().value("draft").toString(), QString("Wrong words"));
    QCOMPARE(portal().calls("send").size(), readOnly ? 0 : 1);

    // The draft goes again under a new request id.
    if (readOnly)
        return;
    const QString firstRequest = portal().calls("send").first().body.value("requestId").toString();
    liveChat()->draft("Right words");
    liveChat()->send();
    QTRY_COMPARE(portal().calls("send").size(), 2);
    QVERIFY(portal().calls("send").last().body.value("requestId").toString() != firstRequest);
    QTRY_VERIFY(state().value("draft").toString().isEmpty());
}

void TestTolvarLiveChatConversation::savedReplyAfterRestart() {
    QVERIFY(signIn());
    QVERIFY(openConversation());
    const QString png = writePng(m_files.filePath("photo.png"), Qt::red);
    liveChat()->chooseFile(QUrl::fromLocalFile(png));
    liveChat()->draft("See the photo");
    portal().answerNext("send", silent());
    liveChat()->send();
    QTRY_COMPARE(portal().calls("send").size(), 1);
    const QJsonObject first = portal().calls("send").first().body;
    QCOMPARE(first.value("file").toObject().value("name").toString(), QString("photo.png"));
    QCOMPARE(first.value("file").toObject().value("mime").toString(), QString("image/png"));
    QVERIFY(!first.contains("_draftFile"));

    // The application ends while the post waits.
    m_bench->restart();
    QVERIFY(signIn());
    liveChat()->openThread(kOpen);
    QVERIFY(state().value("pending").toBool());
    QVERIFY(!state().value("sending").toBool());
    QCOMPARE(state().value("draft").toString(), QString("See the photo"));
    QCOMPARE(state().value("fileName").toString(), QString("photo.png"));
    QTRY_VERIFY(settled());
    QCOMPARE(portal().calls("send").size(), 1);

    liveChat()->retrySend();
    QTRY_VERIFY(!state().value("pending").toBool());
    QCOMPARE(portal().calls("send").last().body, first);
    // Confirmed, the restored name that belongs to no draft file goes too.
    QCOMPARE(state().value("fileName").toString(), QString());
    QCOMPARE(state().value("draft").toString(), QString());
}

void TestTolvarLiveChatConversation::filesSentInOrder() {
    QVERIFY(signIn());
    QVERIFY(openConversation());
    QList<QUrl> files;
    for (const auto &[name, colour] : {std::pair{"a.png", Qt::red}, {"b.png", Qt::green}, {"c.png", Qt::blue}})
        files.append(QUrl::fromLocalFile(writePng(m_files.filePath(name), colour)));
    liveChat()->chooseFiles(files);
    QCOMPARE(state().value("draftFiles").toList().size(), 3);
    liveChat()->chooseFile(files.first());
    QCOMPARE(state().value("error").toString(), QString("This file is already selected."));
    QCOMPARE(state().value("draftFiles").toList().size(), 3);
    liveChat()->draft("Three photos");
    liveChat()->send();
    QTRY_COMPARE(portal().calls("send").size(), 3);
    QTRY_VERIFY(!state().value("sending").toBool());
    QStringList names;
    QStringList texts;
    QSet<QString> requests;
    for (const auto &call : portal().calls("send")) {
        names.append(call.body.value("file").toObject().value("name").toString());
        texts.append(call.body.value("text").toString());
        requests.insert(call.body.value("requestId").toString());
    }
    QCOMPARE(names, (QStringList{"a.png", "b.png", "c.png"}));
    QCOMPARE(texts, (QStringList{"Three photos", "", ""}));
    QCOMPARE(requests.size(), 3);
    QVERIFY(state().value("draftFiles").toList().isEmpty());
    QCOMPARE(state().value("draft").toString(), QString());
    QCOMPARE(state().value("messages").toList().size(), 3);
}

void TestTolvarLiveChatConversation::draftLimits() {
    QVERIFY(signIn());
    liveChat()->draft("no conversation");
    QCOMPARE(state().value("draft").toString(), QString());
    QVERIFY(openConversation());
    liveChat()->draft(QString(12000, 'x'));
    QCOMPARE(state().value("draft").toString().size(), 10000);

    // A file that changed after it was chosen is refused, and so is an emptied one.
    const QString path = writePng(m_files.filePath("changing.png"), Qt::red);
    liveChat()->chooseFile(QUrl::fromLocalFile(path));
    QFile changed(path);
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("%PDF-1.4\n%%EOF\n");
    changed.close();
    liveChat()->send();
    QCOMPARE(state().value("error").toString(), QString("The file changed. Choose it again."));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.close();
    liveChat()->send();
    QCOMPARE(state().value("error").toString(), QString("The file changed. Choose it again."));
    QVERIFY(QFile::remove(path));
    liveChat()->send();
    QCOMPARE(state().value("error").toString(), QString("The attachment is unavailable. Choose it again."));
    QVERIFY(!QFile::exists(outboxFile()));
    QVERIFY(portal().calls("send").isEmpty());
}

void TestTolvarLiveChatConversation::outboxFilesIgnored_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray good =
        R"({"id": ")" + kOpen.toLatin1() + R"(", "text": "hi", "requestId": "0b0e8f4e-1c1d-4b6a-9d55-3e2f6a7b8c01"})";
    QTest::newRow("not JSON") << QByteArray("{\"id\": ");
    QTest::newRow("another conversation") << QByteArray(good).replace(kOpen.toLatin1(), kOther.toLatin1());
    QTest::newRow("request id not a UUID") << QByteArray(good).replace("0b0e8f4e-1c1d", "0b0e8f4e_1c1d");
    QTest::newRow("larger than 8 MiB") << good + QByteArray(8388608, ' ');
}

void TestTolvarLiveChatConversation::outboxFilesIgnored() {
    QFETCH(QByteArray, content);
    QVERIFY(signIn());
    QVERIFY(QDir().mkpath(QFileInfo(outboxFile()).path()));
    QFile file(outboxFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(openConversation());
    QVERIFY(!state().value("pending").toBool());
    QVERIFY(state().value("draft").toString().isEmpty());
    // The next saved reply replaces it.
    liveChat()->draft("fresh");
    liveChat()->send();
    QTRY_VERIFY(!QFile::exists(outboxFile()));
    QCOMPARE(portal().calls("send").size(), 1);
}

void TestTolvarLiveChatConversation::lockKeepsDraftsSignOutDropsOutbox() {
    QVERIFY(signIn());
    QVERIFY(openConversation());
    liveChat()->draft("Half a thought");
    // A 401 is answered by one token renewal and one repeat; both fail.
    portal().failNext("send", 401, 2);
    liveChat()->send();
    QTRY_VERIFY(!state().value("ready").toBool());
    QVERIFY(liveChat()->threadId().isEmpty());
    QVERIFY(QFile::exists(outboxFile()));

    liveChat()->refresh();
    QTRY_VERIFY(state().value("ready").toBool());
    liveChat()->openThread(kOpen);
    QCOMPARE(state().value("draft").toString(), QString("Half a thought"));
    QVERIFY(state().value("pending").toBool());

    // A sign-out deletes the scope's saved replies and nothing else of the folder.
    const QString folder = QFileInfo(outboxFile()).path();
    for (const QString &name : {QString("notes.txt"), QString("not-a-uuid.json"), kOther + ".json"}) {
        QFile other(folder + '/' + name);
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    m_bench->service().signOut();
    QTRY_VERIFY(liveChat()->scope().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"not-a-uuid.json", "notes.txt"}));
}

TOLVAR_TEST_MAIN(TestTolvarLiveChatConversation)
#include "tst_TolvarLiveChatConversation.moc"
