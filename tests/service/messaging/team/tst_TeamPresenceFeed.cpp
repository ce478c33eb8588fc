// Presence kept current over a real socket to the fake's messaging endpoint: snapshots asked for once at a time and
// on the timer, a lost socket that drops the one under way, typing ticks, the throttled typing notice and the reset.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/team/TeamPresenceFeed.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// Runs a TeamPresenceFeed against the fake's messaging endpoint over a real QWebSocket, with a
// ChatRpc that sends the calls and takes the answers. For each test the fake's messaging part is
// reset and the socket and ChatRpc are made anew, but the socket is opened only by tests that need
// it. The tests act on the feed and then check its store, its changed signal and the calls the
// fake has counted. Records built here carry the current time, so they are fresh in any snapshot.
QJsonObject online(const QString &user) {
    return {{"user", user}, {"stat", 2}, {"seen", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}
} // namespace

class TestTeamPresenceFeed : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void snapshotOneAtATime();
    void nothingAskedWhileNotConnected();
    void lostSocketDropsTheSnapshot();
    void snapshotTimerRunsWhileConnected();
    void typingTicksWhileAnyoneTypes();
    void typingNoticeIsThrottled();

private:
    [[nodiscard]] bool connectSocket();
    // The default intervals of a minute are longer than the 20-second waits, so a test that counts
    // calls or signals is not disturbed by a timer. Timer tests pass a short interval.
    [[nodiscard]] std::unique_ptr<TeamPresenceFeed> make(int snapshotMs = 60000, int typingMs = 60000);
    [[nodiscard]] int calls(const QString &method) { return int(m_fake.messaging().calls().count(method)); }

    BusinessFake m_fake;
    // Declared before the ChatRpc, which holds a plain pointer to it, so that the socket is
    // destroyed last.
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
};

void TestTeamPresenceFeed::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestTeamPresenceFeed::init() {
    m_fake.messaging().reset();
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    // The ChatRpc is the context object of this connection. Once it is destroyed the lambda no
    // longer runs, so no answer reaches an empty m_rpc.
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
}

void TestTeamPresenceFeed::cleanup() {
    // The ChatRpc goes first, while the socket it points to still exists; aborting the socket
    // after that reaches no pending call.
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestTeamPresenceFeed::connectSocket() {
    return openFakeMessagingSocket(*m_socket, m_fake);
}

std::unique_ptr<TeamPresenceFeed> TestTeamPresenceFeed::make(int snapshotMs, int typingMs) {
    TeamPresenceFeed::Access access;
    // Both functions look up the fixture's members when called. A feed must therefore not outlive
    // the test's socket and ChatRpc, which holds because each test keeps its feed in a local
    // variable.
    access.rpc = [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
        m_rpc->call(method, params, std::move(done), false);
    };
    access.connected = [this] { return m_socket->state() == QAbstractSocket::ConnectedState; };
    return std::make_unique<TeamPresenceFeed>(std::move(access), snapshotMs, typingMs);
}

void TestTeamPresenceFeed::snapshotOneAtATime() {
    QVERIFY(connectSocket());
    m_fake.messaging().setResult("getPresence", QJsonArray{online("2"), online("3")});
    const auto feed = make();
    QSignalSpy changed(feed.get(), &TeamPresenceFeed::changed);
    feed->refresh();
    QVERIFY(feed->store().isLoading());
    // The second request falls into the loading of the first and sends nothing; the count of one
    // call below proves it.
    feed->refresh();
    QVERIFY(changed.wait(20000));
    QVERIFY(!feed->store().isLoading());
    QVERIFY(feed->store().isLoaded());
    QCOMPARE(feed->store().fields("2", true).value("presence").toString(), QString("online"));
    QCOMPARE(calls("getPresence"), 1);

    // A failed answer ends the loading and keeps the records.
    m_fake.messaging().setMethod("getPresence", [](const QJsonArray &) -> std::optional<QJsonObject> {
        return QJsonObject{{"error", QJsonObject{{"code", 1}}}};
    });
    feed->refresh();
    // The changed signal also follows a failed answer, since the end of the loading is itself a
    // change.
    QVERIFY(changed.wait(20000));
    QCOMPARE(feed->store().records().size(), 2);
}

void TestTeamPresenceFeed::nothingAskedWhileNotConnected() {
    const auto feed = make();
    feed->refresh();
    feed->notifyTyping("40");
    // The request must not even start loading, because without a connection no answer would come
    // to end it.
    QVERIFY(!feed->store().isLoading());
    QCOMPARE(m_rpc->pendingCount(), 0);
}

void TestTeamPresenceFeed::lostSocketDropsTheSnapshot() {
    QVERIFY(connectSocket());
    // The fake keeps its answer back, so the snapshot stays under way until the feed is told that
    // the socket is lost.
    m_fake.messaging().withhold("getPresence");
    const auto feed = make();
    feed->refresh();
    QVERIFY(feed->store().isLoading());
    // Only the feed is told; the real socket stays open. That is why the refresh below can send a
    // second call.
    feed->disconnected();
    QVERIFY(!feed->store().isLoading());
    // The answer of the dropped snapshot would count for nothing; a new one is asked for at once.
    feed->refresh();
    QVERIFY(feed->store().isLoading());
    QVERIFY(TestWait::until([this] { return calls("getPresence") == 2; }, 20000));
}

void TestTeamPresenceFeed::snapshotTimerRunsWhileConnected() {
    QVERIFY(connectSocket());
    m_fake.messaging().setResult("getPresence", QJsonArray{online("2")});
    const auto feed = make(30);
    // Starts the snapshot timer. Two or more calls at 30 ms show that it repeats, as the test
    // itself asks for none here.
    feed->connected();
    QVERIFY(TestWait::until([this] { return calls("getPresence") >= 2; }, 20000));
    feed->disconnected();
    // Stopped: a snapshot asked for now is the only one that follows.
    QVERIFY(TestWait::until([&] { return !feed->store().isLoading(); }, 20000));
    // Counted only after the loading has ended, so that exactly one more call can be expected from
    // the refresh.
    const int before = calls("getPresence");
    feed->refresh();
    QVERIFY(TestWait::until([&] { return !feed->store().isLoading(); }, 20000));
    QCOMPARE(calls("getPresence"), before + 1);
    feed->reset();
    QVERIFY(feed->store().records().isEmpty());
}

void TestTeamPresenceFeed::typingTicksWhileAnyoneTypes() {
    // Ticks come every 20 ms. No socket is opened, because typing records are handed to the feed
    // directly.
    const auto feed = make(60000, 20);
    QSignalSpy changed(feed.get(), &TeamPresenceFeed::changed);
    feed->apply({QJsonObject{{"user", "2"}, {"typing", "40"}}});
    // This one signal comes from apply itself, so the further ones waited for below must come from
    // ticks.
    QCOMPARE(changed.count(), 1);
    QVERIFY(feed->store().anyoneTyping());
    // The typists are read again on every tick while anyone types.
    QVERIFY(TestWait::until([&] { return changed.count() >= 3; }, 20000));
    feed->apply({QJsonObject{{"user", "2"}, {"typing", "0"}}});
    QVERIFY(!feed->store().anyoneTyping());
    feed->reset();
    QVERIFY(!feed->store().anyoneTyping());
}

void TestTeamPresenceFeed::typingNoticeIsThrottled() {
    QVERIFY(connectSocket());
    m_fake.messaging().setResult("notifyTyping", true);
    const auto feed = make();
    feed->notifyTyping("40");
    // A repeat for the same room is held back by the throttle, and the null room after it sends
    // nothing.
    feed->notifyTyping("40");
    feed->notifyTyping(QString());
    QVERIFY(TestWait::until([this] { return calls("notifyTyping") == 1; }, 20000));
    // Clears what the throttle remembers, so that the next notice goes out at once.
    feed->forgetTypingNotice();
    feed->notifyTyping("41");
    QVERIFY(TestWait::until([this] { return calls("notifyTyping") == 2; }, 20000));
    QStringList rooms;
    // The frames run in both directions, so only incoming ones count. The list shows which rooms
    // were sent and in what order, which the number of calls alone does not.
    for (const BusinessFakeMessaging::Frame &frame : m_fake.messaging().frames())
        if (frame.incoming && frame.method() == "notifyTyping")
            rooms.append(frame.object().value("params").toArray().at(0).toString());
    QCOMPARE(rooms, (QStringList{"40", "41"}));
}

TOLVAR_TEST_MAIN(TestTeamPresenceFeed)
#include "tst_TeamPresenceFeed.moc"
