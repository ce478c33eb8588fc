// "Delete for me" on messages of the open team room or SMS conversation, and the walk that asks the server
// which messages of a loaded history are hidden before the history is shown.
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

using MessagingProbe::changeData;
using MessagingProbe::column;

namespace {
// Both texts are compared word for word with the service's error property: this one after a hide
// whose answer does not fit the request, the next one after a walk with an unusable answer.
const QString kNotConfirmed =
    QStringLiteral("Message deletion was not confirmed. Refresh your history before trying again.");
const QString kWalkFailed =
    QStringLiteral("Could not refresh your saved message history. Select Refresh to try again.");

// Rows m1.. of room 301, newest first as the server sends them.
QJsonArray manyMessages(int count) {
    // The time is made from the number as minutes and seconds, so it rises with the id: m1 is at
    // 09:00:01 and m450 at 09:07:30. It would start again from 09:00:00 at 3600 rows.
    QJsonArray rows;
    for (int i = count; i >= 1; --i)
        rows.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                                {"room", 301},
                                {"from", 21},
                                {"msg", QStringLiteral("Message %1").arg(i)},
                                {"files", QJsonArray()},
                                {"time", QStringLiteral("2026-12-01T09:%1:%2.000Z")
                                             .arg(i / 60 % 60, 2, 10, QChar('0'))
                                             .arg(i % 60, 2, 10, QChar('0'))},
                                {"status", 2},
                                {"unread", false}});
    return rows;
}
} // namespace

// Each test and each data row gets a new service, made in init() and ended in cleanup(). The bench
// stays the same, so whatever a test changes on the fake has to be undone between tests.
class TestTolvarHiddenMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedHideSendsNothing_data();
    void refusedHideSendsNothing();
    void confirmedHideRemovesRows();
    void unconfirmedHideKeepsRows_data();
    void unconfirmedHideKeepsRows();
    void confirmationAfterAnotherConversationOpened();
    void walkInBlocksOf200();
    void emptyHistoryPublishesAtOnce();
    void invalidWalkAnswerKeepsLoadedRows();
    void walkAnswerAfterSwitchIsDropped();
    void messageNoLongerHiddenShowsAgain();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    // This is the part of the fake that deals with single messages. It is not the same call as
    // chatApi().visibility(), which init() uses to wait for the first walks.
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() {
        return m_bench->fake().chatApi().messageVisibility();
    }
    // The hide requests, and the walk's requests, the fake received.
    [[nodiscard]] QList<BusinessFakeConversationVisibility::Received> requests(bool hide);
    // Ids in the order the service shows them, oldest first.
    [[nodiscard]] QStringList messageIds() const { return column(m_service->property("messages").toList(), "id"); }

    // Declared before the service and so destroyed after it, which keeps the fake alive for as
    // long as a service might use it.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarHiddenMessages::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// The walks that follow sign-in are waited for here. Otherwise their traffic could still be
// running while a test counts requests or holds answers back.
void TestTolvarHiddenMessages::init() {
    m_bench->reset();
    messaging().reset();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    QVERIFY(MessagingProbe::settleFirstWalks(*m_service, m_bench->fake().chatApi().visibility()));
}

// The service goes first, so it does not try to reconnect when the socket is dropped. The
// disconnected row leaves handshakes refused, and they have to be allowed again for the next test.
void TestTolvarHiddenMessages::cleanup() {
    if (m_service)
        m_service->signOut();
    m_service.reset();
    messaging().refuseHandshakes(false);
    messaging().drop();
}

// Keeps the order of received(), on which walkInBlocksOf200() relies when it looks at the first
// and the last block.
QList<BusinessFakeConversationVisibility::Received> TestTolvarHiddenMessages::requests(bool hide) {
    QList<BusinessFakeConversationVisibility::Received> found;
    for (const auto &request : visibility().received())
        if (request.hide() == hide)
            found.append(request);
    return found;
}

void TestTolvarHiddenMessages::refusedHideSendsNothing_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QString>("condition");
    // 201 entries but only two different ids, both loaded in room 301. The refusal therefore
    // depends on the length of the list as given, before repeated ids are dropped.
    QVariantList many;
    for (int i = 0; i < 201; ++i)
        many.append(i % 2 ? "t1" : "t2");
    QTest::newRow("no ids") << QVariantList() << QString();
    QTest::newRow("201 ids") << many << QString();
    QTest::newRow("one id not loaded") << QVariantList{"t1", "t9"} << QString();
    QTest::newRow("another message action") << QVariantList{"t1"} << "busy";
    QTest::newRow("socket disconnected") << QVariantList{"t1"} << "disconnected";
}

// These refusals are silent: no changed signal, no request, and the error stays as it was.
void TestTolvarHiddenMessages::refusedHideSendsNothing() {
    QFETCH(QVariantList, ids);
    QFETCH(QString, condition);
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    if (condition == "busy")
        service.setProperty("messageActionBusy", true);
    if (condition == "disconnected") {
        messaging().refuseHandshakes(true);
        messaging().drop();
        QTRY_VERIFY(!service.isConnected());
    }
    // Error and spy are taken after the condition is set up, since going offline or setting the
    // busy state may itself change them.
    const QString error = service.property("error").toString();
    QSignalSpy changed(&service, &TolvarService::changed);
    service.hideMessages(ids);
    QVERIFY(changed.isEmpty());
    QVERIFY(MessagingProbe::settleChatApi(service));
    QVERIFY(requests(true).isEmpty());
    QCOMPARE(service.property("error").toString(), error);
}

// Follows a confirmed hide from the request to the rows on screen, and then checks through a
// reload and a change of rooms that the messages stay away.
void TestTolvarHiddenMessages::confirmedHideRemovesRows() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    const QStringList before = messageIds();
    // Makes sure both messages are there to begin with; otherwise their absence later would prove
    // nothing.
    QVERIFY(before.contains("t2") && before.contains("t4"));
    QSignalSpy hidden(&service, &TolvarService::messagesHidden);
    const qsizetype walks = requests(false).size();

    service.hideMessages({"t4", "t2", "t4"});
    QVERIFY(service.property("messageActionBusy").toBool());
    QTRY_COMPARE(hidden.size(), 1);
    QCOMPARE(requests(true).size(), 1);
    // The repeated t4 is sent once, and the order of first appearance is kept.
    QCOMPARE(requests(true).at(0).ids(), (QJsonArray{"t4", "t2"}));
    QStringList expected = before;
    expected.removeAll("t2");
    expected.removeAll("t4");
    // The rows leave as soon as the hide is confirmed, and all other rows stay in place and in
    // order.
    QCOMPARE(messageIds(), expected);
    QVERIFY(!service.property("messageActionBusy").toBool());

    // The hide reloads the history, whose walk keeps both out, as does opening the room again.
    QTRY_VERIFY(requests(false).size() > walks);
    QVERIFY(MessagingProbe::settleChatApi(service));
    QCOMPARE(messageIds(), expected);
    QCOMPARE(service.property("error").toString(), QString());
    QVERIFY(MessagingProbe::openLoaded(service, "302", false));
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QCOMPARE(messageIds(), expected);
}

// Each row spoils one part of the answer to a hide of t1 and t3. Any one of them must be enough
// for the service not to take the hide as confirmed.
void TestTolvarHiddenMessages::unconfirmedHideKeepsRows_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("one id missing") << "missing";
    QTest::newRow("one id more") << "extra";
    QTest::newRow("other channel") << "channel";
    QTest::newRow("state not succeeded") << "state";
    QTest::newRow("server error") << "status";
}

void TestTolvarHiddenMessages::unconfirmedHideKeepsRows() {
    QFETCH(QString, answer);
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    const QStringList before = messageIds();
    QSignalSpy hidden(&service, &TolvarService::messagesHidden);
    const qsizetype loads = MessagingProbe::calls(messaging(), "getChatMessagesV2").size();
    // Only the answer is changed; the fake has still hidden both messages. Just the next answer is
    // affected, so the walk after the reload gets a correct one.
    visibility().alterNext([answer](QJsonObject &reply) {
        if (answer == "status") {
            reply = QJsonObject{{"success", false}};
            return;
        }
        changeData(reply, [answer](QJsonObject &data) {
            // The confirmed ids must be exactly those asked for: t1 alone is too few, and t1, t3
            // and t4 is too many.
            if (answer == "missing")
                data.insert("hiddenIds", QJsonArray{"t1"});
            else if (answer == "extra")
                data.insert("hiddenIds", QJsonArray{"t1", "t3", "t4"});
            else if (answer == "channel")
                data.insert("channel", "sms");
            else
                data.insert("state", "pending");
        });
    });

    service.hideMessages({"t1", "t3"});
    QTRY_COMPARE(service.property("error").toString(), kNotConfirmed);
    // An unconfirmed hide loads the history again, because only the server can tell what was
    // really hidden.
    QTRY_VERIFY(MessagingProbe::calls(messaging(), "getChatMessagesV2").size() > loads);
    QVERIFY(MessagingProbe::settle(service));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QVERIFY(hidden.isEmpty());
    QVERIFY(!service.property("messageActionBusy").toBool());
    // The server did hide them, so the reload's walk leaves them out; nothing else is gone.
    QStringList expected = before;
    expected.removeAll("t1");
    expected.removeAll("t3");
    QTRY_COMPARE(messageIds(), expected);
}

// The hide belongs to room 301, but its answer comes when 302 is open. The busy state must end,
// while the rows of 302 stay untouched, nothing is reloaded and messagesHidden is not emitted.
void TestTolvarHiddenMessages::confirmationAfterAnotherConversationOpened() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QSignalSpy hidden(&service, &TolvarService::messagesHidden);
    // Earlier requests were waited for above, so the one held back is the hide. The walk of room
    // 302 is not held.
    visibility().holdNext();
    service.hideMessages({"t1"});
    QTRY_COMPARE(visibility().heldCount(), 1);
    QVERIFY(MessagingProbe::openLoaded(service, "302", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    const QStringList other = messageIds();
    QVERIFY(!other.isEmpty());
    const qsizetype loads = MessagingProbe::calls(messaging(), "getChatMessagesV2").size();

    QSignalSpy changed(&service, &TolvarService::changed);
    QCOMPARE(visibility().releaseHeld(), 1);
    QTRY_VERIFY(!service.property("messageActionBusy").toBool());
    QVERIFY(!changed.isEmpty());
    QVERIFY(hidden.isEmpty());
    QCOMPARE(messageIds(), other);
    QCOMPARE(service.property("error").toString(), QString());
    // Lets a reload started by mistake reach the fake before the loads are counted.
    QVERIFY(MessagingProbe::settle(service));
    QCOMPARE(MessagingProbe::calls(messaging(), "getChatMessagesV2").size(), loads);
}

// 450 messages are asked about in blocks of 200, 200 and 50. The hidden ones lie in different
// blocks, m7 in the first and m333 in the second, so the answers of several blocks have to be put
// together.
void TestTolvarHiddenMessages::walkInBlocksOf200() {
    TolvarService &service = *m_service;
    messaging().history().setHistory("team", "301", manyMessages(450));
    visibility().setHidden("team", {"m7", "m333"});
    for (int i = 0; i < 3; ++i)
        visibility().holdNext();
    service.openRoom("301", "Room 301");
    // Just one request is held in each round, so the next block is sent only after the previous
    // answer. Until the third answer the history is not ready and no rows are shown, not even
    // those already cleared.
    for (int i = 0; i < 3; ++i) {
        QTRY_COMPARE(visibility().heldCount(), 1);
        QVERIFY(!service.property("historyReady").toBool());
        QVERIFY(service.property("messages").toList().isEmpty());
        QCOMPARE(visibility().releaseHeld(), 1);
    }
    QTRY_VERIFY(service.property("historyReady").toBool());
    const auto walk = requests(false);
    QCOMPARE(walk.size(), 3);
    QCOMPARE(walk.at(0).ids().size(), 200);
    QCOMPARE(walk.at(1).ids().size(), 200);
    QCOMPARE(walk.at(2).ids().size(), 50);
    // Oldest first, as published.
    QCOMPARE(walk.at(0).ids().first().toString(), "m1");
    QCOMPARE(walk.at(2).ids().last().toString(), "m450");
    const QStringList ids = messageIds();
    // 450 loaded rows less the two hidden ones.
    QCOMPARE(ids.size(), 448);
    QVERIFY(!ids.contains("m7") && !ids.contains("m333"));
    QCOMPARE(ids.first(), "m1");
}

// Without messages there are no ids to ask about, so the history is published without a single
// walk request.
void TestTolvarHiddenMessages::emptyHistoryPublishesAtOnce() {
    TolvarService &service = *m_service;
    messaging().history().setHistory("team", "301", {});
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QVERIFY(service.property("messages").toList().isEmpty());
    QVERIFY(visibility().received().isEmpty());
}

// t1 is really hidden on the server, but the answer also names t9, which is not among the loaded
// messages. The whole answer is rejected, so t1 stays visible too and the earlier rows remain.
void TestTolvarHiddenMessages::invalidWalkAnswerKeepsLoadedRows() {
    TolvarService &service = *m_service;
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    QVERIFY(MessagingProbe::settleChatApi(service));
    const QStringList before = messageIds();
    visibility().setHidden("team", {"t1"});
    visibility().alterNext([](QJsonObject &reply) {
        changeData(reply, [](QJsonObject &data) { data.insert("hiddenIds", QJsonArray{"t1", "t9"}); });
    });
    service.refresh();
    QTRY_COMPARE(service.property("error").toString(), kWalkFailed);
    // What was shown stays shown.
    QVERIFY(service.property("historyReady").toBool());
    QCOMPARE(messageIds(), before);
}

// The walk of the team room is still open when an SMS conversation is opened. Its late answer must
// not replace or filter the SMS rows, or change which kind of conversation is active.
void TestTolvarHiddenMessages::walkAnswerAfterSwitchIsDropped() {
    TolvarService &service = *m_service;
    visibility().holdNext();
    service.openRoom("301", "Room 301");
    QTRY_COMPARE(visibility().heldCount(), 1);
    QVERIFY(MessagingProbe::openLoaded(service, "15552013344", true));
    QVERIFY(MessagingProbe::settleChatApi(service));
    // Whole rows are kept for the comparison, not just ids, so any change within a row would show
    // as well.
    const QVariantList sms = service.property("messages").toList();
    QVERIFY(!sms.isEmpty());
    QCOMPARE(requests(false).last().channel, "sms");

    QCOMPARE(visibility().releaseHeld(), 1);
    QVERIFY(MessagingProbe::settleChatApi(service));
    QCOMPARE(service.property("messages").toList(), sms);
    QVERIFY(service.property("activeSms").toBool());
    QVERIFY(service.property("historyReady").toBool());
}

// What is hidden is decided anew by each walk and not remembered from the last one, so a message
// the server no longer hides comes back with a refresh.
void TestTolvarHiddenMessages::messageNoLongerHiddenShowsAgain() {
    TolvarService &service = *m_service;
    visibility().setHidden("sms", {"s2"});
    QVERIFY(MessagingProbe::openLoaded(service, "15552013344", true));
    QVERIFY(MessagingProbe::settleChatApi(service));
    QVERIFY(!messageIds().contains("s2"));
    // Shows that the history did load; in an empty list s2 would be missing too.
    QVERIFY(messageIds().contains("s3"));

    visibility().setHidden("sms", {});
    const qsizetype walks = requests(false).size();
    service.refresh();
    QTRY_VERIFY(requests(false).size() > walks);
    QTRY_VERIFY(messageIds().contains("s2"));
}

// As the Q_OBJECT class is declared in this source file, its moc file has to be included here.
TOLVAR_TEST_MAIN(TestTolvarHiddenMessages)
#include "tst_TolvarHiddenMessages.moc"
