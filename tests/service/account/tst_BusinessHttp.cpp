// The business service's one HTTPS function on its own, against the local fake of the maker's servers: refused
// addresses, the generation step, and which requests outlive the sign-out's abort.
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarServiceConfig.hpp"
#include "service/account/BusinessHttp.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// Used both for the request addresses and as the key of the fake's overrides; the two have to
// agree for slowDown() to take effect.
const QString kApp = QStringLiteral("app.zarnith.example");

// Host and path are joined as they are, so the path has to begin with a slash.
QUrl appUrl(const QString &path) {
    return QUrl(QStringLiteral("https://") + kApp + path);
}

// What one request's completion reported. A status of -1 means that it never ran, which keeps that
// case apart from 0, the status the tests expect for a refused or aborted request.
struct Outcome {
    int runs = 0;
    int status = -1;
};
} // namespace

// Each test sends through a new BusinessHttp and counts how often the completion ran. The tests
// that step the generation or abort first slow the answer down and wait until the fake has
// recorded the request, so that the step or the abort meets a request that is really under way.
class TestBusinessHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedAddressNeverLeaves_data();
    void refusedAddressNeverLeaves();
    void generationStepDropsCompletions();
    void lastWordsOutliveTheAbort_data();
    void lastWordsOutliveTheAbort();
    void abortAllRunsNoCompletion();

private:
    std::shared_ptr<Outcome> send(const QString &path, const QJsonObject &body = {});
    void slowDown(const QString &path);

    std::unique_ptr<TestEnvironment> m_env;
    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    std::unique_ptr<BusinessHttp> m_http;
};

void TestBusinessHttp::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_fake.start());
    // Copied once after the start; each test's BusinessHttp is built from it.
    m_config = m_fake.config();
}

void TestBusinessHttp::init() {
    m_fake.server().clearOverrides();
    m_fake.server().clearRequests();
    m_http = std::make_unique<BusinessHttp>(m_config);
}

// Ends the client with whatever it still has running, so that no request reaches into the next
// test.
void TestBusinessHttp::cleanup() {
    m_http.reset();
}

// Sends without waiting and returns the outcome to watch. The third argument follows the body: {}
// gives false, {{"status", "away"}} gives true. The completion holds its own share of the outcome,
// so a late run still writes to a living object after the test function has returned.
std::shared_ptr<Outcome> TestBusinessHttp::send(const QString &path, const QJsonObject &body) {
    auto outcome = std::make_shared<Outcome>();
    m_http->request(
        appUrl(path), body, !body.isEmpty(), QString(),
        [outcome](int status, const QByteArray &) {
            ++outcome->runs;
            outcome->status = status;
        },
        QByteArray(), m_config.timing.request);
    return outcome;
}

// Overrides the answer for one path on kApp, whatever the body. init() clears it before the next
// test.
void TestBusinessHttp::slowDown(const QString &path) {
    HttpResponse slow;
    slow.status = 200;
    slow.body = R"({"success":true})";
    // The 300 ms are the gap in which a test can act after the fake has recorded the request and
    // before its answer is back.
    slow.delayMs = 300;
    m_fake.server().setOverride(kApp, path, slow);
}

void TestBusinessHttp::refusedAddressNeverLeaves_data() {
    QTest::addColumn<QUrl>("url");
    // The name ends in the text "zarnith.example" but has no dot before it, so a plain comparison
    // of the ending would take it for a host of the domain.
    QTest::newRow("foreign host") << QUrl("https://evilzarnith.example/app/api/v2/mobile/status");
    QTest::newRow("socket scheme") << QUrl("wss://app.zarnith.example/app/api/v2/mobile/status");
    // Scheme and host are right; the port alone has to cause the refusal.
    QTest::newRow("other port") << QUrl("https://app.zarnith.example:8443/app/api/v2/mobile/status");
}

// The completion captures locals by reference, which is sound only because a refused address runs
// it before request() returns. The checks rely on the same and do not wait.
void TestBusinessHttp::refusedAddressNeverLeaves() {
    QFETCH(QUrl, url);
    int runs = 0;
    int status = -1;
    m_http->request(
        url, {}, false, QStringLiteral("token"),
        [&](int code, const QByteArray &) {
            ++runs;
            status = code;
        },
        QByteArray(), m_config.timing.request);
    QCOMPARE(runs, 1);
    QCOMPARE(status, 0);
    // QNetworkAccessManager is the parent of its replies, so finding none shows that no network
    // request was even created.
    QVERIFY(m_http->network()->findChildren<QNetworkReply *>().isEmpty());
    QVERIFY(m_fake.server().requests().isEmpty());
}

void TestBusinessHttp::generationStepDropsCompletions() {
    const QString path = QStringLiteral("/app/api/v2/mobile/slow");
    slowDown(path);
    // Taken before the step; the comparison below then shows that it follows the live counter and
    // is not a snapshot.
    const BusinessHttp::Generation shared = m_http->generationRef();
    const auto early = send(path);
    // The step has to come while the early request is running, so the test waits until the fake
    // has it.
    QVERIFY(TestWait::until([&] { return m_fake.server().requests(path).size() == 1; }));
    m_http->advanceGeneration();
    QCOMPARE(shared->load(), m_http->generation());
    // Sent under the new generation, so its completion runs: the step drops what was sent before
    // it and does not block what follows.
    const auto late = send(path);
    QVERIFY(TestWait::until([&] { return late->runs == 1; }, 10000));
    QCOMPARE(late->status, 200);
    QVERIFY(TestWait::until([&] { return m_http->network()->findChildren<QNetworkReply *>().isEmpty(); }));
    // Checked only once no reply is left under the manager. Earlier, 0 runs could just mean that
    // the answer was still on its way.
    QCOMPARE(early->runs, 0);
}

// The path alone does not decide what is kept. The same presence address is kept for "away" and
// aborted for "online", and a heartbeat is kept only with "active" set to false.
void TestBusinessHttp::lastWordsOutliveTheAbort_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("kept");
    const QString presence = QStringLiteral("/app/api/v2/mobile/livechat/presence");
    const QString pass = QStringLiteral("/api/mobile/assistant/pass");
    QTest::newRow("live chat away") << presence << QJsonObject{{"status", "away"}} << true;
    QTest::newRow("live chat online") << presence << QJsonObject{{"status", "online"}} << false;
    QTest::newRow("pass end") << pass + "/end" << QJsonObject{{"device", "d"}} << true;
    QTest::newRow("last heartbeat") << pass << QJsonObject{{"action", "heartbeat"}, {"active", false}} << true;
    QTest::newRow("live heartbeat") << pass << QJsonObject{{"action", "heartbeat"}, {"active", true}} << false;
    QTest::newRow("pass request") << pass << QJsonObject{{"device", "d"}} << false;
}

void TestBusinessHttp::lastWordsOutliveTheAbort() {
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(bool, kept);
    slowDown(path);
    const auto outcome = send(path, body);
    QVERIFY(TestWait::until([&] { return m_fake.server().requests(path).size() == 1; }));
    // Both outcomes start here. A request that is not kept has its completion run with status 0
    // before this call returns; a kept one has not completed yet and does so later with the
    // server's answer.
    m_http->abortRunning();
    if (!kept) {
        QCOMPARE(outcome->runs, 1);
        QCOMPARE(outcome->status, 0);
        return;
    }
    QCOMPARE(outcome->runs, 0);
    QVERIFY(TestWait::until([&] { return outcome->runs == 1; }, 10000));
    QVERIFY(outcome->status != 0);
}

// Unlike abortRunning(), abortAll() also ends the "away" message, and neither request gets its
// completion, not even with status 0.
void TestBusinessHttp::abortAllRunsNoCompletion() {
    const QString presence = QStringLiteral("/app/api/v2/mobile/livechat/presence");
    slowDown(presence);
    const auto away = send(presence, {{"status", "away"}});
    const auto online = send(presence, {{"status", "online"}});
    // Both have to be at the fake first, or the abort might meet a request that had not left yet.
    QVERIFY(TestWait::until([&] { return m_fake.server().requests(presence).size() == 2; }));
    m_http->abortAll();
    // A request sent afterwards completes: by then the aborted ones had every chance to.
    const auto after = send(QStringLiteral("/app/api/v2/mobile/status"));
    QVERIFY(TestWait::until([&] { return after->runs == 1; }, 10000));
    // The same object goes on serving requests after abortAll().
    QCOMPARE(after->status, 200);
    QCOMPARE(away->runs, 0);
    QCOMPARE(online->runs, 0);
}

TOLVAR_TEST_MAIN(TestBusinessHttp)
#include "tst_BusinessHttp.moc"
