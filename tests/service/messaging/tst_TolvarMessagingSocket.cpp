// The messaging socket against the fake's WebSocket endpoint: bootstrap, subprotocol, keep-alive,
// reconnection and JSON-RPC calls.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "service/TolvarService.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// The override in the refused-bootstrap test and its request count are both looked up by this
// path, so it must equal the one the service requests.
const QString kBootstrapPath = QStringLiteral("/app/api/v2/mobile/chat/bootstrap");
const QString kApp = QStringLiteral("app.zarnith.example");
// These texts are compared in full with the service's error property, so a change of wording or
// punctuation in the service has to be repeated here.
const QString kUnavailable = QStringLiteral("Messaging is unavailable. Retrying…");
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
const QString kNotConnected = QStringLiteral("Messaging is disconnected.");
const QString kCallFailed = QStringLiteral("Tolvar could not complete the request.");
const QString kTimedOut = QStringLiteral("The message request timed out. Check the conversation before retrying.");

// The completions one call received.
struct Outcome {
    // Each entry holds the ok flag and the result of one invocation, so the size tells a call that
    // never completed (0) from one completed twice (2).
    QList<QPair<bool, QJsonValue>> calls;
    // The closure keeps a pointer to this Outcome, which must therefore stay in place while the
    // service can still call it.
    TolvarService::RpcCompletion completion() {
        return [this](bool ok, const QJsonValue &result) { calls.append({ok, result}); };
    }
};

// The property name must be spelled exactly: an unknown one gives an invalid QVariant, which reads
// as an empty string.
QString text(const TolvarService &service, const char *name) {
    return service.property(name).toString();
}

// The answer is complete apart from what the caller varies, so a refusal can be put down to the
// URL or the token alone.
QByteArray bootstrapAnswer(const QString &url, const QString &token) {
    return QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("websocket_url"), url},
                                                                          {QStringLiteral("token"), token},
                                                                          {QStringLiteral("user_id"), 17}}}})
        .toJson(QJsonDocument::Compact);
}

// Every message logged while it lives.
} // namespace

// Each test builds its own service against one bench shared by the whole run. Signing in leads to
// the bootstrap request, then the socket, then five opening calls; a test steers the fake
// (withhold, drop, freeze, refuse) and reads the effect from the service's properties and the
// fake's records. Where a test depends on a time-out, ping or retry, it shortens that time in the
// config.
class TestTolvarMessagingSocket : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signInOpensTheSocket();
    void refusedBootstrapOpensNothing_data();
    void refusedBootstrapOpensNothing();
    void callWhileConnectingFailsAtOnce();
    void replies_data();
    void replies();
    void unmatchedIdsTimeOut();
    void disconnectionFailsEveryPendingCall();
    void answeredPingsKeepTheSocket();
    void withheldPongAbortsAndReconnects();
    void reconnectDelayDoublesToTheCap();
    void signOutDropsCallsAndStops();

private:
    // The result is null when the sign-in or the connection fails, so a caller checks it before
    // use.
    [[nodiscard]] std::unique_ptr<TolvarService>
    connectedService(const std::function<void(TolvarServiceConfig &)> &tune = {});
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }

    std::unique_ptr<ServiceBench> m_bench;
};

// Runs once, before the tests; Qt Test runs none of them if a check fails here.
void TestTolvarMessagingSocket::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// Runs before each test and each data row. The tests compare absolute counts, such as one
// handshake or five calls, so records left by the previous one would break them.
void TestTolvarMessagingSocket::init() {
    m_bench->reset();
    messaging().reset();
    m_bench->fake().proxy().clearConnects();
}

// By now the test function has returned and its local service is gone. Dropping the connection on
// the fake's side as well keeps it from reaching into the next test.
void TestTolvarMessagingSocket::cleanup() {
    m_bench->fake().messaging().drop();
}

// Returns as soon as the service reports a connection, or null after 20 seconds. The opening calls
// may still be on their way then, so a test that needs a quiet socket first waits until the fake
// has seen all five.
std::unique_ptr<TolvarService>
TestTolvarMessagingSocket::connectedService(const std::function<void(TolvarServiceConfig &)> &tune) {
    auto service = m_bench->makeService(tune);
    if (!ServiceBench::signInDemo(*service))
        return nullptr;
    if (!TestWait::until([&service] { return service->isConnected(); }, 20000))
        return nullptr;
    return service;
}

void TestTolvarMessagingSocket::signInOpensTheSocket() {
    // Created before the service, so that it also covers sign-in, bootstrap and handshake, the
    // steps that handle the token.
    LogCapture log;
    auto service = connectedService();
    QVERIFY(service);
    QVERIFY(service->property("connected").toBool());
    // The fake records a handshake as token, '#' and device id. Comparing the whole list shows
    // both what was presented and that there was only one connection.
    QCOMPARE(messaging().handshakes(),
             QStringList{QLatin1String(BusinessFakeMessaging::kToken) + QLatin1Char('#') + service->deviceId()});
    QCOMPARE(text(*service, "currentUserId"), QStringLiteral("17"));
    // The calls arrive after the connection is reported, so their number is waited for before
    // their order is compared.
    QTRY_COMPARE(messaging().calls().size(), 5);
    QCOMPARE(messaging().calls(), (QStringList{QStringLiteral("getAllUsers"), QStringLiteral("getAllRooms"),
                                               QStringLiteral("getUserSmsPartiesV2"), QStringLiteral("getSmsSenders"),
                                               QStringLiteral("getPresence")}));
    // The fake records frames in both directions; the incoming ones are the service's calls.
    for (const BusinessFakeMessaging::Frame &frame : messaging().frames()) {
        if (!frame.incoming)
            continue;
        const QJsonObject call = frame.object();
        QCOMPARE(call.value(QLatin1String("jsonrpc")).toString(), QStringLiteral("2.0"));
        // The id has to be a UUID in lower case and without braces: 8, three times 4, then 12
        // hexadecimal digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                    .match(call.value(QLatin1String("id")).toString())
                    .hasMatch());
        // An empty params array must really be sent: a missing member would read as undefined and
        // compare unequal.
        QCOMPARE(call.value(QLatin1String("params")), QJsonValue(QJsonArray()));
    }
    QTRY_VERIFY(!service->property("rooms").toList().isEmpty());
    QCOMPARE(text(*service, "error"), QString());
    QVERIFY(!log.all().contains(QLatin1String(BusinessFakeMessaging::kToken)));
}

// Each row is an answer that must not lead to a socket. The first five are successful requests
// that differ from a usable answer in a single point of the URL or token; the last two lack a
// successful status or the success member.
void TestTolvarMessagingSocket::refusedBootstrapOpensNothing_data() {
    QTest::addColumn<HttpResponse>("answer");
    QTest::newRow("ws scheme") << ServiceBench::json(
        200, bootstrapAnswer(QStringLiteral("ws://chat.zarnith.example/ws"), QStringLiteral("t")));
    QTest::newRow("foreign host") << ServiceBench::json(
        200, bootstrapAnswer(QStringLiteral("wss://chat.elsewhere.example/ws"), QStringLiteral("t")));
    // This host ends in "zarnith.example" without being a subdomain of it, so a suffix comparison
    // that leaves out the dot would accept it.
    QTest::newRow("look-alike host") << ServiceBench::json(
        200, bootstrapAnswer(QStringLiteral("wss://evilzarnith.example/ws"), QStringLiteral("t")));
    QTest::newRow("other port") << ServiceBench::json(
        200, bootstrapAnswer(QStringLiteral("wss://chat.zarnith.example:8443/ws"), QStringLiteral("t")));
    QTest::newRow("empty token") << ServiceBench::json(
        200, bootstrapAnswer(QStringLiteral("wss://chat.zarnith.example/ws"), QString()));
    QTest::newRow("failed request") << ServiceBench::json(500, R"({"success":false})");
    // URL and token are usable here, so the missing success member alone has to cause the refusal.
    QTest::newRow("no success") << ServiceBench::json(
        200, R"({"data":{"websocket_url":"wss://chat.zarnith.example/ws","token":"t","user_id":1}})");
}

// The override stays in force for every attempt, and the retry time of 30 lets several of them
// happen quickly.
void TestTolvarMessagingSocket::refusedBootstrapOpensNothing() {
    QFETCH(HttpResponse, answer);
    m_bench->server().setOverride(kApp, kBootstrapPath, answer);
    auto service = m_bench->makeService([](TolvarServiceConfig &config) { config.timing.bootstrapRetry = 30; });
    QVERIFY(ServiceBench::signInDemo(*service));

    // A third request means that earlier answers have already been refused, so the checks below
    // see the state between retries, with the error set and busy cleared.
    QTRY_VERIFY(m_bench->server().requests(kBootstrapPath).size() >= 3);
    QCOMPARE(text(*service, "error"), kUnavailable);
    QVERIFY(!service->property("busy").toBool());
    QVERIFY(!service->isConnected());
    QVERIFY(messaging().handshakes().isEmpty());
    // The proxy's record would also show a connection to the chat host that was begun but never
    // got as far as a handshake.
    QVERIFY(!m_bench->fake().proxy().connects().contains(QStringLiteral("chat.zarnith.example:443")));

    // A working answer then opens the socket.
    m_bench->server().clearOverrides();
    // Nothing signs in again here: the running retry has to pick up the working answer by itself
    // and clear the error.
    QTRY_VERIFY(service->isConnected());
    QCOMPARE(text(*service, "error"), QString());
}

// Holding the handshake keeps the service between bootstrap and open socket, a state that
// otherwise passes too quickly to test.
void TestTolvarMessagingSocket::callWhileConnectingFailsAtOnce() {
    messaging().holdHandshakes(true);
    // The spy has to exist before the sign-in, or the signal could be missed.
    QSignalSpy handshake(&messaging(), &BusinessFakeMessaging::handshakeReceived);
    auto service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*service));
    QVERIFY(handshake.wait(20000));
    QVERIFY(!service->isConnected());

    Outcome reported;
    Outcome silent;
    // The last argument decides whether a failure is shown in the error property. The completion
    // is called either way, before rpc returns, hence the comparison without a wait. The silent
    // call goes first, while the error is still empty.
    service->rpc(QStringLiteral("getAllRooms"), {}, silent.completion(), false);
    QCOMPARE(silent.calls.size(), 1);
    QCOMPARE(text(*service, "error"), QString());
    // Started after the silent call, so the single change counted below belongs to the reported
    // one.
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->rpc(QStringLiteral("getAllRooms"), {}, reported.completion(), true);
    QCOMPARE(reported.calls.size(), 1);
    QCOMPARE(reported.calls.first().first, false);
    QVERIFY(reported.calls.first().second.isNull());
    QCOMPARE(text(*service, "error"), kNotConnected);
    QCOMPARE(changed.count(), 1);
    QVERIFY(messaging().frames().isEmpty());
}

// An error member makes the reply a failure even when it is null, and the result is still handed
// on: an error together with "partial" completes with false and "partial". An empty reply is a
// success whose result is undefined, not null.
void TestTolvarMessagingSocket::replies_data() {
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("error");
    const QJsonObject failure{{QStringLiteral("code"), 1}, {QStringLiteral("message"), QStringLiteral("no")}};
    QTest::newRow("result") << QJsonObject{{QStringLiteral("result"), QJsonArray{1, 2}}} << true
                            << QJsonValue(QJsonArray{1, 2}) << QString();
    QTest::newRow("no result is undefined") << QJsonObject() << true << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("error and result") << QJsonObject{{QStringLiteral("error"), failure},
                                                     {QStringLiteral("result"), QStringLiteral("partial")}}
                                      << false << QJsonValue(QStringLiteral("partial")) << kCallFailed;
    QTest::newRow("null error still fails") << QJsonObject{{QStringLiteral("error"), QJsonValue::Null}} << false
                                            << QJsonValue(QJsonValue::Undefined) << kCallFailed;
}

void TestTolvarMessagingSocket::replies() {
    QFETCH(QJsonObject, reply);
    QFETCH(bool, ok);
    QFETCH(QJsonValue, result);
    QFETCH(QString, error);
    auto service = connectedService();
    QVERIFY(service);
    QJsonArray received;
    // The handler writes to the local variable by reference, so it must not be called after this
    // test has returned.
    messaging().setMethod(QStringLiteral("probe"), [&received, reply](const QJsonArray &params) {
        received = params;
        return reply;
    });

    Outcome outcome;
    // A text that looks like a number and a zero, so a conversion of types or a dropped falsy
    // value would show in the comparison.
    const QJsonArray params{QStringLiteral("42"), 0};
    service->rpc(QStringLiteral("probe"), params, outcome.completion(), true);
    QTRY_COMPARE(outcome.calls.size(), 1);
    QCOMPARE(received, params);
    QCOMPARE(outcome.calls.first().first, ok);
    QCOMPARE(outcome.calls.first().second, result);
    QCOMPARE(text(*service, "error"), error);
}

// Only the time-out, shortened to 300, may complete the call. A withheld method reaches the fake
// but gets no answer, which leaves the test free to send its own.
void TestTolvarMessagingSocket::unmatchedIdsTimeOut() {
    auto service = connectedService([](TolvarServiceConfig &config) { config.timing.rpcTimeout = 300; });
    QVERIFY(service);
    messaging().withhold(QStringLiteral("slow"));
    QSignalSpy frames(&messaging(), &BusinessFakeMessaging::frameReceived);
    Outcome outcome;
    service->rpc(QStringLiteral("slow"), {}, outcome.completion(), true);
    QVERIFY(frames.wait(20000));
    const QString id = QJsonDocument::fromJson(frames.last().first().toString().toUtf8())
                           .object()
                           .value(QLatin1String("id"))
                           .toString();

    // Neither a number nor another spelling of the id answers the call.
    messaging().send(QStringLiteral(R"({"jsonrpc":"2.0","id":0,"result":1})"));
    // The first eight hexadecimal digits sent as a number: an id that begins with 0000002a would
    // go out as 42.
    messaging().send(QStringLiteral(R"({"jsonrpc":"2.0","id":%1,"result":1})").arg(id.left(8).toUInt(nullptr, 16)));
    messaging().send(QStringLiteral(R"({"jsonrpc":"2.0","id":"%1","result":1})").arg(id.toUpper()));
    QTRY_COMPARE(outcome.calls.size(), 1);
    QCOMPARE(outcome.calls.first().first, false);
    // A timed-out call hands over null, which differs from the undefined result of a reply without
    // a result member.
    QVERIFY(outcome.calls.first().second.isNull());
    QCOMPARE(text(*service, "error"), kTimedOut);

    // A reply after the time-out finds no call.
    messaging().send(QStringLiteral(R"({"jsonrpc":"2.0","id":"%1","result":1})").arg(id));
    Outcome later;
    // Frames of one connection arrive in order, so when this later call has its reply, the late
    // one before it has been handled too. That replaces a fixed delay.
    service->rpc(QStringLiteral("getSmsSenders"), {}, later.completion(), false);
    QTRY_COMPARE(later.calls.size(), 1);
    QCOMPARE(outcome.calls.size(), 1);
}

// A lost connection must complete every waiting call once, whether or not it reports errors, and
// the reconnection must not complete it again.
void TestTolvarMessagingSocket::disconnectionFailsEveryPendingCall() {
    auto service = connectedService([](TolvarServiceConfig &config) { config.timing.reconnectDelay = 20; });
    QVERIFY(service);
    // Waiting for the opening calls keeps them out of the spy below, which has to count the two
    // slow calls alone.
    QTRY_COMPARE(messaging().calls().size(), 5);
    messaging().withhold(QStringLiteral("slow"));
    QSignalSpy frames(&messaging(), &BusinessFakeMessaging::frameReceived);
    Outcome first;
    Outcome second;
    service->rpc(QStringLiteral("slow"), {}, first.completion(), true);
    service->rpc(QStringLiteral("slow"), {}, second.completion(), false);
    QTRY_COMPARE(frames.count(), 2);

    messaging().drop();
    QTRY_COMPARE(first.calls.size(), 1);
    // No wait is needed for the second call, because both are failed in the same pass.
    QCOMPARE(second.calls.size(), 1);
    for (const Outcome *outcome : {&first, &second}) {
        QCOMPARE(outcome->calls.first().first, false);
        QVERIFY(outcome->calls.first().second.isNull());
    }
    // The connection's own message stands here, although the first call was made with error
    // reporting on.
    QCOMPARE(text(*service, "error"), kReconnecting);
    QVERIFY(!service->isConnected());

    QTRY_VERIFY(service->isConnected());
    QCOMPARE(messaging().handshakes().size(), 2);
    QCOMPARE(text(*service, "error"), QString());
    // Counted again after the reconnection, to show that neither call was completed a second time.
    QCOMPARE(first.calls.size(), 1);
    QCOMPARE(second.calls.size(), 1);
}

// Pings follow each other quickly, while the deadline of 5000 is generous enough that a slow
// machine does not lose the socket. Five pings and still one handshake mean that the pongs were
// taken into account.
void TestTolvarMessagingSocket::answeredPingsKeepTheSocket() {
    auto service = connectedService([](TolvarServiceConfig &config) {
        config.timing.pingInterval = 30;
        config.timing.pongDeadline = 5000;
    });
    QVERIFY(service);
    QSignalSpy pings(&service->socketHealth(), &ZarnithChatSocketHealth::pingSent);
    QTRY_VERIFY_WITH_TIMEOUT(pings.count() >= 5, 20000);
    QVERIFY(service->isConnected());
    QCOMPARE(messaging().handshakes().size(), 1);

    // Never a second ping while one is outstanding.
    const bool outstanding = service->socketHealth().isPingOutstanding();
    // The interval timer may already have a ping under way, so the expected count depends on it:
    // from 5 it stays 5 if one is outstanding and becomes 6 if not, however often ping is called.
    // No event loop runs between these lines, so no pong can arrive in between.
    const qsizetype before = pings.count();
    service->socketHealth().ping();
    service->socketHealth().ping();
    service->socketHealth().ping();
    QCOMPARE(pings.count(), before + (outstanding ? 0 : 1));
    QVERIFY(service->socketHealth().isPingOutstanding());
}

// The socket is given up when a pong has been missing for the deadline of 200, and the usual
// reconnection follows.
void TestTolvarMessagingSocket::withheldPongAbortsAndReconnects() {
    auto service = connectedService([](TolvarServiceConfig &config) {
        config.timing.pingInterval = 30;
        config.timing.pongDeadline = 200;
        config.timing.reconnectDelay = 20;
    });
    QVERIFY(service);
    QTRY_COMPARE(messaging().calls().size(), 5);
    QSignalSpy pings(&service->socketHealth(), &ZarnithChatSocketHealth::pingSent);
    messaging().freeze();
    QVERIFY(pings.wait(20000));
    QElapsedTimer sincePing;
    sincePing.start();
    QTRY_VERIFY(!service->isConnected());
    // The clock starts a little after the ping was sent, so 150 rather than 200 is required. A
    // much earlier end would mean that something other than the deadline closed the socket.
    QVERIFY(sincePing.elapsed() >= 150);
    QCOMPARE(text(*service, "error"), kReconnecting);
    QTRY_VERIFY(service->isConnected());
    QCOMPARE(messaging().handshakes().size(), 2);
}

// Each refused handshake doubles the delay up to the maximum: 20, 40, 80, and then 100 in place of
// 160.
void TestTolvarMessagingSocket::reconnectDelayDoublesToTheCap() {
    messaging().refuseHandshakes(true);
    auto service = m_bench->makeService([](TolvarServiceConfig &config) {
        config.timing.reconnectDelay = 20;
        config.timing.reconnectDelayMax = 100;
    });
    // The starting value is entered by hand, since the signal only tells of later changes. The
    // signal also comes for other reasons, so a value is added only when it differs from the last.
    QList<int> delays{service->reconnectDelay()};
    connect(service.get(), &TolvarService::changed, service.get(), [&delays, &service] {
        if (service->reconnectDelay() != delays.last())
            delays.append(service->reconnectDelay());
    });
    QVERIFY(ServiceBench::signInDemo(*service));
    // Six refusals go beyond the step that reaches the maximum, so growth past 100 would still
    // show in the list.
    QTRY_VERIFY_WITH_TIMEOUT(messaging().refusedHandshakes() >= 6, 20000);
    QCOMPARE(delays, (QList<int>{20, 40, 80, 100}));

    messaging().refuseHandshakes(false);
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 20000);
    // A successful connection puts the delay back, so the next loss starts again from 20.
    QCOMPARE(service->reconnectDelay(), 20);
}

// Signing out differs from losing the connection: waiting calls are dropped without a completion,
// and no reconnection follows.
void TestTolvarMessagingSocket::signOutDropsCallsAndStops() {
    auto service = connectedService([](TolvarServiceConfig &config) {
        config.timing.reconnectDelay = 20;
        config.timing.rpcTimeout = 100;
    });
    QVERIFY(service);
    QTRY_COMPARE(messaging().calls().size(), 5);
    // Other requests of the sign-in may still hold their timers here; follow the slow call's own.
    const QList<QTimer *> before = service->findChildren<QTimer *>();
    messaging().withhold(QStringLiteral("slow"));
    Outcome outcome;
    service->rpc(QStringLiteral("slow"), {}, outcome.completion(), true);
    // A QPointer becomes null when its timer is deleted, so the deletion can be observed without
    // touching a dead object.
    QList<QPointer<QTimer>> added;
    for (QTimer *timer : service->findChildren<QTimer *>())
        if (!before.contains(timer))
            added.append(timer);
    // The call's time-out timer is a child of the service, so it is the one timer that was not in
    // the earlier list.
    QCOMPARE(added.size(), 1);

    service->signOut();
    // These three must hold as soon as signOut returns; the deletion of the timer and the closing
    // at the fake's end are waited for below.
    QVERIFY(!service->isConnected());
    QVERIFY(!service->isReconnectScheduled());
    QVERIFY(!service->socketHealth().isPingOutstanding());
    QTRY_VERIFY(added.constFirst().isNull());
    // Not an exact comparison, because timers of the sign-in's own requests may have ended in the
    // meantime.
    QVERIFY(service->findChildren<QTimer *>().size() <= before.size());
    QTRY_COMPARE(messaging().connectionCount(), 0);
    QVERIFY(outcome.calls.isEmpty());
    QCOMPARE(service->property("rooms").toList(), QVariantList());
    QCOMPARE(service->property("users").toList(), QVariantList());
    QCOMPARE(service->property("senders").toList(), QVariantList());
    QCOMPARE(text(*service, "error"), QString());
    QCOMPARE(messaging().handshakes().size(), 1);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
TOLVAR_TEST_MAIN(TestTolvarMessagingSocket)
#include "tst_TolvarMessagingSocket.moc"
