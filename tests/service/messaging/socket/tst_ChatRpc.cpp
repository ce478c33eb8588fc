// JSON-RPC calls on a real socket to the fake's messaging endpoint: replies, failures, time-outs, frames that answer
// no call, and the calls a lost socket fails or a sign-out drops.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/socket/ChatRpc.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// Kept short because several tests wait for it to pass. The 20000 ms given to TestWait are
// ceilings that a passing test does not use up.
constexpr int kTimeoutMs = 300;
const QString kNotConnected = QStringLiteral("Messaging is disconnected.");
const QString kCallFailed = QStringLiteral("Tolvar could not complete the request.");
const QString kCallTimedOut = QStringLiteral("The message request timed out. Check the conversation before retrying.");

// The completions of one call: how often it ran and with what.
struct Outcome {
    int runs = 0;
    bool ok = false;
    QJsonValue result;
    // The callback points at this object, so an Outcome has to outlive the call it is given to.
    // Counting the runs shows a completion that came twice, which a plain flag would hide.
    ChatRpc::Completion completion() {
        return [this](bool success, const QJsonValue &value) {
            ++runs;
            ok = success;
            result = value;
        };
    }
};
} // namespace

// The fake server is started once, and each test gets a new socket and a new ChatRpc. Calls go out
// through ChatRpc, but frames come back by way of the connection made in init(), which passes them
// to answer(). Tests that need an open socket call connectSocket() first, and those that need
// silence withhold the method "slow".
class TestChatRpc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failsAtOnceWhileNotConnected_data();
    void failsAtOnceWhileNotConnected();
    void repliesCompleteTheirCall_data();
    void repliesCompleteTheirCall();
    void unansweredCallTimesOut_data();
    void unansweredCallTimesOut();
    void framesOfNoCallAreLeft();
    void lostSocketFailsEveryCallOnce();
    void droppedCallsNeverComplete();

private:
    [[nodiscard]] bool connectSocket();
    // The id of the call of `method` the fake received last, once it arrived.
    [[nodiscard]] QString receivedId(const QString &method);
    // Waits until one more call, left unanswered, has timed out: every timer started before it has fired by then.
    [[nodiscard]] bool outlastTimers();

    BusinessFake m_fake;
    // Declared before the ChatRpc that holds a plain pointer to it, so it is also destroyed after
    // it.
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
};

void TestChatRpc::initTestCase() {
    QVERIFY(m_fake.start());
}

// The reset clears what an earlier test left in the fake, such as withheld methods and recorded
// frames, which receivedId() would otherwise find.
void TestChatRpc::init() {
    m_fake.messaging().reset();
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), kTimeoutMs);
    // ChatRpc is the context object of the connection, so the lambda is not run once m_rpc is
    // gone. The result of answer() is ignored because a frame that belongs to no call needs no
    // handling here.
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
}

// ChatRpc goes first: it points at the socket, and the abort must not reach it with signals.
void TestChatRpc::cleanup() {
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestChatRpc::connectSocket() {
    return openFakeMessagingSocket(*m_socket, m_fake);
}

// Keeps the last match among the frames, so with several calls of one method it returns the newest
// id. Frames the fake sent itself are passed over. If nothing arrives in time the result is empty,
// which callers have to check.
QString TestChatRpc::receivedId(const QString &method) {
    QString id;
    (void)TestWait::until(
        [&] {
            for (const BusinessFakeMessaging::Frame &frame : m_fake.messaging().frames())
                if (frame.incoming && frame.method() == method)
                    id = frame.object().value("id").toString();
            return !id.isEmpty();
        },
        20000);
    return id;
}

// The caller must have connected the socket and withheld "slow". Otherwise the call would end
// early and prove nothing about the older timers. It is made quietly, so it adds nothing to a spy
// on failed().
bool TestChatRpc::outlastTimers() {
    Outcome last;
    m_rpc->call("slow", {}, last.completion(), false);
    return TestWait::until([&] { return last.runs > 0; }, 20000);
}

void TestChatRpc::failsAtOnceWhileNotConnected_data() {
    QTest::addColumn<bool>("report");
    QTest::newRow("reported") << true;
    QTest::newRow("quiet") << false;
}

// The socket is left closed on purpose. The completion runs inside call() itself, so the checks
// follow without waiting.
void TestChatRpc::failsAtOnceWhileNotConnected() {
    QFETCH(bool, report);
    QSignalSpy failures(m_rpc.get(), &ChatRpc::failed);
    Outcome outcome;
    m_rpc->call("getUsers", {}, outcome.completion(), report);
    QCOMPARE(outcome.runs, 1);
    QVERIFY(!outcome.ok);
    // A call that was not sent completes with Null, unlike an error reply, which completes with
    // Undefined.
    QVERIFY(outcome.result.isNull());
    QCOMPARE(m_rpc->pendingCount(), 0);
    QCOMPARE(failures.count(), report ? 1 : 0);
    if (report) {
        QCOMPARE(failures.first().at(0).toString(), kNotConnected);
        // The second argument is true for this text and for the time-out, and false for a request
        // that simply failed.
        QVERIFY(failures.first().at(1).toBool());
    }
    // No completion is fine too.
    m_rpc->call("getUsers", {}, {}, report);
}

// The failures are counted per call. The test makes two calls, so the row with 1 expects two
// signals.
void TestChatRpc::repliesCompleteTheirCall_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("report");
    QTest::addColumn<int>("failures");
    QTest::newRow("result") << false << true << 0;
    QTest::newRow("error reported") << true << true << 1;
    QTest::newRow("error quiet") << true << false << 0;
}

void TestChatRpc::repliesCompleteTheirCall() {
    QFETCH(bool, error);
    QFETCH(bool, report);
    QFETCH(int, failures);
    QVERIFY(connectSocket());
    // The fake returns the parameters as the result, so each reply shows which call it belongs to.
    m_fake.messaging().setMethod("echo", [error](const QJsonArray &params) -> std::optional<QJsonObject> {
        if (error)
            return QJsonObject{{"error", QJsonObject{{"code", 1}}}};
        return QJsonObject{{"result", params}};
    });
    QSignalSpy failed(m_rpc.get(), &ChatRpc::failed);
    Outcome first;
    Outcome second;
    // Both calls are pending before either is answered, so the replies have to be matched by id:
    // the first must get [1, "one"] and the second [2].
    m_rpc->call("echo", {1, "one"}, first.completion(), report);
    m_rpc->call("echo", {2}, second.completion(), report);
    QCOMPARE(m_rpc->pendingCount(), 2);
    QVERIFY(TestWait::until([&] { return first.runs && second.runs; }, 20000));
    QCOMPARE(m_rpc->pendingCount(), 0);
    QCOMPARE(first.ok, !error);
    // QJsonValue tells Undefined from Null when comparing, so a default-made value, which is Null,
    // would not match here.
    const QJsonValue none(QJsonValue::Undefined);
    QCOMPARE(first.result, error ? none : QJsonValue(QJsonArray{1, "one"}));
    QCOMPARE(second.result, error ? none : QJsonValue(QJsonArray{2}));
    QCOMPARE(failed.count(), failures * 2);
    if (failures) {
        QCOMPARE(failed.first().at(0).toString(), kCallFailed);
        QVERIFY(!failed.first().at(1).toBool());
    }

    // Each call went out under its own id, as JSON-RPC 2.0.
    QStringList ids;
    // The fake records the frames of both directions, so its own replies have to be filtered out
    // before the ids are counted.
    for (const BusinessFakeMessaging::Frame &frame : m_fake.messaging().frames())
        if (frame.incoming && frame.method() == "echo") {
            QCOMPARE(frame.object().value("jsonrpc").toString(), QString("2.0"));
            ids.append(frame.object().value("id").toString());
        }
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.first() != ids.last());
}

void TestChatRpc::unansweredCallTimesOut_data() {
    QTest::addColumn<bool>("report");
    QTest::newRow("reported") << true;
    QTest::newRow("quiet") << false;
}

void TestChatRpc::unansweredCallTimesOut() {
    QFETCH(bool, report);
    QVERIFY(connectSocket());
    // The fake takes the call but sends no reply, which leaves the timer as the one thing that can
    // end it.
    m_fake.messaging().withhold("slow");
    QSignalSpy failed(m_rpc.get(), &ChatRpc::failed);
    Outcome outcome;
    m_rpc->call("slow", {}, outcome.completion(), report);
    QVERIFY(TestWait::until([&] { return outcome.runs > 0; }, 20000));
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.result.isNull());
    QCOMPARE(m_rpc->pendingCount(), 0);
    // The time-out's text replaces any other; the completion's own failure follows it.
    QCOMPARE(failed.count(), report ? 2 : 0);
    if (report) {
        // The order matters: the time-out's own text comes first and the general failure second,
        // so index 0 and index 1 must not be swapped.
        QCOMPARE(failed.at(0).at(0).toString(), kCallTimedOut);
        QVERIFY(failed.at(0).at(1).toBool());
        QCOMPARE(failed.at(1).at(0).toString(), kCallFailed);
    }
    QCOMPARE(outcome.runs, 1);
}

void TestChatRpc::framesOfNoCallAreLeft() {
    QVERIFY(connectSocket());
    m_fake.messaging().withhold("slow");
    Outcome outcome;
    m_rpc->call("slow", {}, outcome.completion(), false);
    // Three frames that must not touch the pending call: a notification with no id, a string id
    // that was not given out, and a number where the ids are strings.
    QVERIFY(!m_rpc->answer(QJsonObject{{"method", "updatePresence"}, {"params", QJsonArray()}}));
    QVERIFY(!m_rpc->answer(QJsonObject{{"id", "another"}, {"result", 1}}));
    QVERIFY(!m_rpc->answer(QJsonObject{{"id", 1}, {"result", 1}}));
    QCOMPARE(m_rpc->pendingCount(), 1);
    QCOMPARE(outcome.runs, 0);

    // The reply to a call, however late, counts once.
    const QString id = receivedId("slow");
    QVERIFY(!id.isEmpty());
    QVERIFY(m_rpc->answer(QJsonObject{{"id", id}, {"result", "late"}}));
    // The first answer removed the call, so the same id is now unknown and the recorded result
    // stays "late".
    QVERIFY(!m_rpc->answer(QJsonObject{{"id", id}, {"result", "again"}}));
    QCOMPARE(outcome.runs, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.result.toString(), QString("late"));
}

void TestChatRpc::lostSocketFailsEveryCallOnce() {
    QVERIFY(connectSocket());
    m_fake.messaging().withhold("slow");
    QSignalSpy failed(m_rpc.get(), &ChatRpc::failed);
    Outcome reported;
    Outcome quiet;
    m_rpc->call("slow", {}, reported.completion(), true);
    m_rpc->call("slow", {}, quiet.completion(), false);
    // Called directly, with the socket still open, so that outlastTimers() can make its call
    // afterwards. The completions run before failAll() returns.
    m_rpc->failAll();
    QCOMPARE(m_rpc->pendingCount(), 0);
    QCOMPARE(reported.runs, 1);
    QCOMPARE(quiet.runs, 1);
    QVERIFY(!reported.ok);
    // Two calls failed but one signal came: the quiet call completes without reporting.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), kCallFailed);
    // Their timers are gone with them.
    QVERIFY(outlastTimers());
    QCOMPARE(reported.runs, 1);
    QCOMPARE(quiet.runs, 1);
    QCOMPARE(failed.count(), 1);
}

void TestChatRpc::droppedCallsNeverComplete() {
    QVERIFY(connectSocket());
    m_fake.messaging().withhold("slow");
    Outcome outcome;
    m_rpc->call("slow", {}, outcome.completion(), true);
    // Waiting for the frame makes sure the call is really under way and gives the id needed for
    // the late reply below.
    const QString id = receivedId("slow");
    QVERIFY(!id.isEmpty());
    // Unlike failAll(), this forgets the calls without running their completions, so even a call
    // made with reporting stays silent.
    m_rpc->dropAll();
    QCOMPARE(m_rpc->pendingCount(), 0);
    QVERIFY(!m_rpc->answer(QJsonObject{{"id", id}, {"result", 1}}));
    QVERIFY(outlastTimers());
    QCOMPARE(outcome.runs, 0);
}

TOLVAR_TEST_MAIN(TestChatRpc)
#include "tst_ChatRpc.moc"
