// Deleting the open team or SMS conversation, and the walk that keeps the hidden-conversation set in
// step with the server after every load of the rooms and SMS parties.
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "service/TolvarService.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

using MessagingProbe::changeData;
using MessagingProbe::column;

namespace {
// Compared as a whole with the service's error property after a deletion answered with success
// false and after one whose answer is lost, so the text has to match the service's own exactly.
const QString kUnconfirmed =
    QStringLiteral("Conversation deletion was not confirmed. Retry checks the same saved request.");

// Rooms 1001.. with one unread message each, listed in that order (one time of the latest message).
QJsonArray manyRooms(int count) {
    // Ids run without gaps, so a room's place in the walk follows from its id: with blocks of 200,
    // 1010 is in the first block (1001 to 1200), 1201 opens the second and 1440 is in the third
    // (1401 to 1450).
    QJsonArray rooms;
    for (int i = 1; i <= count; ++i)
        rooms.append(QJsonObject{{"id", 1000 + i},
                                 {"name", QStringLiteral("Room %1").arg(i)},
                                 {"latest", "2026-12-01T09:00:00.000Z"},
                                 {"unreadCount", 1}});
    return rooms;
}
} // namespace

// One bench serves all the tests, while init() builds a new service for each and cleanup() signs
// it out. A test may therefore leave requests, held answers or a refused handshake behind only as
// far as these two undo it.
class TestTolvarConversationVisibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedDeletionSendsNothing_data();
    void refusedDeletionSendsNothing();
    void retryRepeatsTheSavedRequest();
    void confirmationWithoutHiddenList();
    void anotherOpenConversationStaysOpen();
    void walkOfManyRooms();
    void invalidAnswerIsIgnored_data();
    void invalidAnswerIsIgnored();
    void deletionDropsTheWalkUnderWay();
    void signOutForgetsBatchSetAndWalk();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() { return m_bench->fake().chatApi().visibility(); }
    // The ids of the received requests that hide conversations, in order of arrival. The walk's
    // requests have hide() false and are left out.
    [[nodiscard]] QStringList requestIds() const;
    // Loads the lists again and waits until the rooms' walk has sent `requests` and every answer is applied.
    [[nodiscard]] bool reloadAndWalk(int requests);

    // Declared before the service so that it is destroyed after it: the service talks to the
    // bench's fake server.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarConversationVisibility::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// The fakes are reset before the service exists, so it loads its first lists from a fresh state.
// The walks that follow sign-in are settled here because the tests count requests from zero; a
// late one would break checks such as the empty log in refusedDeletionSendsNothing.
void TestTolvarConversationVisibility::init() {
    m_bench->reset();
    messaging().reset();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    QVERIFY(MessagingProbe::settleFirstWalks(*m_service, visibility()));
}

void TestTolvarConversationVisibility::cleanup() {
    // Null when init() got no service.
    if (m_service) {
        // The stored set outlives signOut(), so it has to be removed by hand or the next test
        // would start with hidden rooms. The prefix is read while the account is still signed in.
        QSettings().remove(m_service->chatSettingsPrefix() + "hiddenConversations");
        m_service->signOut();
    }
    m_service.reset();
    // Undoes the "socket disconnected" row, after which the next service could not connect.
    messaging().refuseHandshakes(false);
    messaging().drop();
}

QStringList TestTolvarConversationVisibility::requestIds() const {
    QStringList ids;
    for (const auto &request : m_bench->fake().chatApi().visibility().received())
        if (request.hide())
            ids.append(request.requestId());
    return ids;
}

bool TestTolvarConversationVisibility::reloadAndWalk(int requests) {
    // The log may already hold requests, so the walk is measured as growth from this count. Only
    // team requests are counted; the tests that use this helper set an empty SMS party list.
    const qsizetype before = visibility().received("team").size();
    m_service->refresh();
    // Waits for at least the expected number, lets the answers be handled, then asks for the exact
    // number. The last comparison catches a request too many, which the wait alone would let
    // through.
    return TestWait::until([&] { return visibility().received("team").size() >= before + requests; }, 20000) &&
           MessagingProbe::settleChatApi(*m_service) && visibility().received("team").size() == before + requests;
}

void TestTolvarConversationVisibility::refusedDeletionSendsNothing_data() {
    QTest::addColumn<QString>("condition");
    QTest::newRow("no open conversation") << "none";
    QTest::newRow("socket disconnected") << "disconnected";
    QTest::newRow("another message action") << "busy";
}

void TestTolvarConversationVisibility::refusedDeletionSendsNothing() {
    QFETCH(QString, condition);
    TolvarService &service = *m_service;
    if (condition != "none")
        QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    if (condition == "disconnected") {
        // Handshakes are refused before the socket is dropped; in the other order the service
        // could reconnect before the check.
        messaging().refuseHandshakes(true);
        messaging().drop();
        QTRY_VERIFY(!service.isConnected());
    }
    if (condition == "busy")
        service.setProperty("messageActionBusy", true);
    const QString error = service.property("error").toString();
    // Created after the set-up, so signals from opening the conversation or losing the socket are
    // not counted.
    QSignalSpy changed(&service, &TolvarService::changed);
    service.deleteConversation();
    QVERIFY(changed.isEmpty());
    QCOMPARE(service.property("error").toString(), error);
    // A request sent late would still reach the log during this wait, so the count of zero below
    // also covers work deferred past the call.
    QVERIFY(MessagingProbe::settleChatApi(*m_service));
    QCOMPARE(visibility().received().size(), 0);
}

void TestTolvarConversationVisibility::retryRepeatsTheSavedRequest() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "15552013344", true));
    QVERIFY(!service.conversationDeletePending());

    // A batch deletion of the same number that is not confirmed leaves the saved command.
    auto *batch = qobject_cast<ZarnithConversationBatch *>(service.getConversationBatch());
    QSignalSpy finished(batch, &ZarnithConversationBatch::finished);
    visibility().loseNext();
    // The batch gets the formatted number and the open conversation has plain digits. Both must
    // lead to the same saved command, or the pending check below fails.
    service.conversationAction({"+1 (555) 201-3344"}, "delete", true);
    QVERIFY(finished.wait(20000));
    QVERIFY(service.conversationDeletePending());

    // The second attempt gets an answer, but one that reports no success. The command has to stay
    // saved and the conversation open, just as when the answer is lost.
    visibility().alterNext([](QJsonObject &answer) { answer.insert("success", false); });
    service.deleteConversation();
    // Checked without waiting: the busy flag must be set before deleteConversation() returns. Its
    // fall then marks the end of the attempt.
    QVERIFY(service.property("messageActionBusy").toBool());
    QTRY_VERIFY(!service.property("messageActionBusy").toBool());
    QCOMPARE(service.property("error").toString(), kUnconfirmed);
    QVERIFY(service.conversationDeletePending());
    QCOMPARE(service.property("activeTarget").toString(), QStringLiteral("15552013344"));

    QSignalSpy deleted(&service, &TolvarService::conversationDeleted);
    service.deleteConversation();
    QTRY_COMPARE(deleted.size(), 1);
    const QStringList ids = requestIds();
    // Three sends, the batch's lost one, the refused one and the confirmed one, share a single
    // request id. A new id for a retry would make the set larger than one.
    QCOMPARE(ids.size(), 3);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 1);
    QCOMPARE(service.property("activeTarget").toString(), QString());
    QCOMPARE(service.property("activeTitle").toString(), QString());
    QCOMPARE(service.property("messages").toList(), QVariantList());
    QVERIFY(!service.conversationDeletePending());
    // Confirmation also removes the stored command, so a later deletion of this number does not
    // repeat the old request.
    QVERIFY(!QSettings().contains(service.conversationDeleteKey("15552013344", true)));
    QCOMPARE(service.property("smsParties").toList(), QVariantList());
}

void TestTolvarConversationVisibility::confirmationWithoutHiddenList() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    // The answer still confirms the deletion but no longer lists what is hidden, so the service
    // must not add team:301 on its own.
    visibility().alterNext([](QJsonObject &answer) {
        changeData(answer, [](QJsonObject &data) { data.remove("hiddenConversationIds"); });
    });
    // Read when the deletion is confirmed: the walk after the reload follows the server's own set.
    std::optional<bool> hidden;
    connect(&service, &TolvarService::conversationDeleted, this,
            [&] { hidden = service.hiddenConversations().contains("team:301"); });
    service.deleteConversation();
    // The optional tells "signal not yet seen" from "seen, and 301 not in the set"; a plain bool
    // starting at false would pass without any signal.
    QTRY_VERIFY(hidden.has_value());
    QCOMPARE(*hidden, false);
    QCOMPARE(service.property("error").toString(), QString());
    QCOMPARE(service.property("activeTarget").toString(), QString());
    QVERIFY(!QSettings().contains(service.conversationDeleteKey("301", false)));
}

void TestTolvarConversationVisibility::anotherOpenConversationStaysOpen() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    // Holding the answer gives time to open 302 while the deletion of 301 is still under way. The
    // confirmation must then remove 301 from the list without closing 302 or clearing its
    // messages.
    visibility().holdNext();
    service.deleteConversation();
    QTRY_COMPARE(visibility().heldCount(), 1);
    QVERIFY(MessagingProbe::openLoaded(service, "302", false));
    QSignalSpy deleted(&service, &TolvarService::conversationDeleted);
    QCOMPARE(visibility().releaseHeld(), 1);
    QTRY_COMPARE(deleted.size(), 1);
    QCOMPARE(service.property("activeTarget").toString(), QStringLiteral("302"));
    QVERIFY(!service.property("messages").toList().isEmpty());
    QTRY_COMPARE(column(service.property("rooms").toList(), "id"), QStringList{"302"});
}

void TestTolvarConversationVisibility::walkOfManyRooms() {
    TolvarService &service = *m_service;
    messaging().setResult("getAllRooms", manyRooms(450));
    messaging().setResult("getUserSmsPartiesV2", QJsonArray());
    visibility().setHidden("team", {"1010", "1440"});
    // 450 rooms in blocks of 200 make three requests: 200, 200 and 50.
    QVERIFY(reloadAndWalk(3));
    QCOMPARE(service.hiddenConversations(), (QSet<QString>{"team:1010", "team:1440"}));
    // 450 rooms less the two hidden ones. Each room has one unread message, so the unread total is
    // also 448: hidden rooms do not count towards it.
    QCOMPARE(service.property("rooms").toList().size(), 448);
    QCOMPARE(service.property("teamUnread").toInt(), 448);
    const auto blocks = visibility().received("team");
    QCOMPARE(blocks.at(0).ids().size(), 200);
    QCOMPARE(blocks.at(0).ids().at(0), QJsonValue("1001"));
    QCOMPARE(blocks.at(0).hide(), false);
    QCOMPARE(blocks.at(1).ids().at(0), QJsonValue("1201"));
    QCOMPARE(blocks.at(2).ids().size(), 50);

    // Now the server hides 1005 and neither 1010 nor 1440 (which lies in the last block).
    visibility().reset();
    visibility().setHidden("team", {"1005"});
    visibility().holdNext();
    service.refresh();
    QTRY_COMPARE(visibility().heldCount(), 1);
    QCOMPARE(visibility().received("team").size(), 1);
    // Each block is asked for once the one before has answered (the second is held); the third answer is not valid.
    visibility().holdNext();
    visibility().alterNext(
        [](QJsonObject &answer) { changeData(answer, [](QJsonObject &data) { data.insert("scope", "account"); }); });
    QCOMPARE(visibility().releaseHeld(), 1);
    QTRY_COMPARE(visibility().heldCount(), 1);
    QCOMPARE(visibility().received("team").size(), 2);
    // Only the first block's answer is in. It covers 1001 to 1200, so 1010 leaves the set and 1005
    // joins it, while 1440 stays until its own block is answered. Two rooms are hidden, as before,
    // hence 448 again.
    QCOMPARE(service.hiddenConversations(), (QSet<QString>{"team:1005", "team:1440"}));
    QCOMPARE(service.property("rooms").toList().size(), 448);

    QCOMPARE(visibility().releaseHeld(), 1);
    QTRY_COMPARE(visibility().received("team").size(), 3);
    QVERIFY(MessagingProbe::repliesHandled(*m_service));
    // The invalid third answer is neither applied nor asked for again: the count stays at three
    // and 1440 keeps its old state.
    QCOMPARE(visibility().received("team").size(), 3);
    QCOMPARE(service.hiddenConversations(), (QSet<QString>{"team:1005", "team:1440"}));
    QCOMPARE(QSettings().value(service.chatSettingsPrefix() + "hiddenConversations").toStringList().size(), 2);

    // The next load walks all three blocks: 1440 is visible again.
    visibility().reset();
    visibility().setHidden("team", {"1005"});
    QVERIFY(reloadAndWalk(3));
    QCOMPARE(service.hiddenConversations(), QSet<QString>{"team:1005"});
    QCOMPARE(service.property("rooms").toList().size(), 449);
}

void TestTolvarConversationVisibility::invalidAnswerIsIgnored_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("hidden but not cleared") << "hidden";
    QTest::newRow("cleared but not sent") << "cleared";
    QTest::newRow("other ids listed") << "listed";
    QTest::newRow("other channel") << "channel";
    QTest::newRow("not succeeded") << "state";
    QTest::newRow("no success") << "success";
}

void TestTolvarConversationVisibility::invalidAnswerIsIgnored() {
    QFETCH(QString, change);
    TolvarService &service = *m_service;
    messaging().setResult("getUserSmsPartiesV2", QJsonArray());
    visibility().setHidden("team", {"301"});
    // Starts from a known set, {301}, that differs from what the server reports next, {302}. If
    // any part of the altered answer were applied, the comparison after the next walk would show
    // it.
    QVERIFY(reloadAndWalk(1));
    QCOMPARE(service.hiddenConversations(), QSet<QString>{"team:301"});

    visibility().reset();
    visibility().setHidden("team", {"302"});
    visibility().alterNext([change](QJsonObject &answer) {
        if (change == "success")
            answer.insert("success", false);
        // The success flag is in the outer answer, the other fields in its data. Each row spoils
        // one thing: for example, 999 is listed as cleared though the walk never sent it, and
        // "listed" names 302 alone though 301 was asked about too.
        changeData(answer, [change](QJsonObject &data) {
            if (change == "hidden")
                data.insert("hiddenConversationIds", QJsonArray{"301", "302"});
            if (change == "cleared")
                data.insert("clearedConversationIds", QJsonArray{"302", "999"});
            if (change == "listed")
                data.insert("conversationIds", QJsonArray{"302"});
            if (change == "channel")
                data.insert("channel", "sms");
            if (change == "state")
                data.insert("state", "queued");
        });
    });
    QVERIFY(reloadAndWalk(1));
    QCOMPARE(service.hiddenConversations(), QSet<QString>{"team:301"});
    // The next load's valid answer shows 301 and hides 302.
    visibility().reset();
    visibility().setHidden("team", {"302"});
    QVERIFY(reloadAndWalk(1));
    QCOMPARE(service.hiddenConversations(), QSet<QString>{"team:302"});
    QCOMPARE(column(service.property("rooms").toList(), "id"), QStringList{"301"});
}

void TestTolvarConversationVisibility::deletionDropsTheWalkUnderWay() {
    TolvarService &service = *m_service;
    messaging().setResult("getUserSmsPartiesV2", QJsonArray());
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    visibility().setHidden("team", {"302"});
    // The walk's request must be the one held, so the deletion starts only after it has arrived;
    // loseNext() then applies to the deletion.
    visibility().holdNext();
    service.refresh();
    QTRY_COMPARE(visibility().heldCount(), 1);
    // A deletion attempt, even one that is not confirmed, makes the walk's answer stale.
    visibility().loseNext();
    service.deleteConversation();
    QTRY_COMPARE(service.property("error").toString(), kUnconfirmed);
    QCOMPARE(visibility().releaseHeld(), 1);
    QVERIFY(MessagingProbe::settleChatApi(*m_service));
    // The released answer would have hidden 302. Because the deletion came after its request, it
    // is dropped and both rooms stay listed.
    QVERIFY(service.hiddenConversations().isEmpty());
    QCOMPARE(column(service.property("rooms").toList(), "id"), (QStringList{"302", "301"}));
}

void TestTolvarConversationVisibility::signOutForgetsBatchSetAndWalk() {
    TolvarService &service = *m_service;
    messaging().setResult("getUserSmsPartiesV2", QJsonArray());
    visibility().setHidden("team", {"302"});
    QVERIFY(reloadAndWalk(1));
    QCOMPARE(service.hiddenConversations(), QSet<QString>{"team:302"});
    visibility().holdNext();
    service.refresh();
    QTRY_COMPARE(visibility().heldCount(), 1);
    // Without an answer to this call the "read" batch cannot finish, so it is still busy when the
    // sign-out comes.
    messaging().withhold("getChatMessagesV2");
    service.conversationAction({"301"}, "read", false);
    auto *batch = qobject_cast<ZarnithConversationBatch *>(service.getConversationBatch());
    QVERIFY(batch->isBusy());
    QSignalSpy finished(batch, &ZarnithConversationBatch::finished);

    const QString prefix = service.chatSettingsPrefix();
    service.signOut();
    QVERIFY(!batch->isBusy());
    QCOMPARE(batch->getState().value("total").toInt(), 0);
    QVERIFY(service.hiddenConversations().isEmpty());
    QVERIFY(!service.property("messageActionBusy").toBool());
    // Sign-out ends the batch without the finished signal; its state is simply cleared.
    QVERIFY(finished.isEmpty());
    visibility().releaseHeld();
    // The stored set stays for the next sign-in of this account.
    QCOMPARE(QSettings().value(prefix + "hiddenConversations").toStringList(), QStringList{"team:302"});
    // cleanup() asks for the prefix only after this sign-out, so the entry is removed here with
    // the prefix saved before it.
    QSettings().remove(prefix + "hiddenConversations");
}

TOLVAR_TEST_MAIN(TestTolvarConversationVisibility)
#include "tst_TolvarConversationVisibility.moc"
