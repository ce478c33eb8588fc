// The HTTPS layer of the business service against the local fake of the maker's servers.
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// Serves as the host key for overrides, as the host expected in recorded requests and, with ":443"
// appended, as the entry expected in the proxy's connect list.
const QString kApp = QStringLiteral("app.zarnith.example");

// The path is joined to the host as it stands, so it has to begin with a slash.
QUrl appUrl(const QString &path) {
    return QUrl(QStringLiteral("https://app.zarnith.example") + path);
}

// What a completion delivered. The status starts at -1 because 0 is a real result here: the
// service reports 0 for a refused or aborted request, so -1 can only mean that no completion has
// run.
struct Outcome {
    bool called = false;
    int status = -1;
    QByteArray body;
};

// Builds a response for setOverride. Fields not set here, such as delayMs, keep their defaults,
// and a test that needs a slow answer changes them on the returned object.
HttpResponse answer(int status, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}
} // namespace

// Qt Test runs init and cleanup around each row of a data-driven test, not just around each
// function. Every row therefore starts with a new service, while the environment and the fake from
// initTestCase serve the whole run.
class TestTolvarServiceHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostRule_data();
    void hostRule();
    void refusedUrlCompletesAtOnce_data();
    void refusedUrlCompletesAtOnce();
    void fixedHeaders_data();
    void fixedHeaders();
    void redirectIsDelivered();
    void cookieRules_data();
    void cookieRules();
    void verbsAndBodies_data();
    void verbsAndBodies();
    void assistantReplyCap_data();
    void assistantReplyCap();
    void replyAfterGenerationMovedCallsNothing();
    void finalPresenceSurvivesAbort();

private:
    // Sends through httpJson; the outcome fills in when the completion runs.
    std::shared_ptr<Outcome> send(const QUrl &url, const QJsonObject &body = {}, bool post = false,
                                  const QString &bearer = {}, const QByteArray &method = {});
    // Sends and waits for the completion.
    Outcome call(const QUrl &url, const QJsonObject &body = {}, bool post = false, const QString &bearer = {},
                 const QByteArray &method = {});

    // Members are destroyed in reverse order, so this folder, declared first, is removed after the
    // service, the fake and the environment are gone.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BusinessFake> m_fake;
    // Created in init and released in cleanup. It is built from the fake's configuration, so the
    // fake must be running before it and must outlive it.
    std::unique_ptr<TolvarService> m_service;
};

// The settings format and path come first because QSettings applies them only to objects created
// later. Set after the environment or the service, they could leave settings objects pointing at
// the user's real folder.
void TestTolvarServiceHttp::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    // This version appears again in the User-Agent that fixedHeaders expects, so the two have to
    // change together.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    m_env = std::make_unique<TestEnvironment>();
    m_fake = std::make_unique<BusinessFake>();
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
    // against a fake that did not start.
    QVERIFY(m_fake->start());
}

// The fake outlives the single tests, so its overrides and records are emptied here. Tests that
// compare request counts or the list of proxy connects with exact values depend on this.
void TestTolvarServiceHttp::init() {
    m_fake->server().clearOverrides();
    m_fake->server().clearRequests();
    m_fake->proxy().clearConnects();
    // A fresh service per test: its own cookie store and connections.
    m_service = std::make_unique<TolvarService>(m_fake->config(), nullptr);
}

void TestTolvarServiceHttp::cleanup() {
    m_service.reset();
}

// Starts a request and returns without waiting. The outcome is shared between the caller and the
// completion because the completion may run inside httpJson, as for a refused URL, or much later,
// even after a failed test function has returned.
std::shared_ptr<Outcome> TestTolvarServiceHttp::send(const QUrl &url, const QJsonObject &body, bool post,
                                                     const QString &bearer, const QByteArray &method) {
    auto outcome = std::make_shared<Outcome>();
    m_service->httpJson(
        url, body, post, bearer,
        [outcome](int status, const QByteArray &bytes) {
            // A second completion for the same request fails the test, and the return inside
            // QVERIFY keeps the first outcome from being overwritten.
            QVERIFY(!outcome->called);
            outcome->called = true;
            outcome->status = status;
            outcome->body = bytes;
        },
        method, m_service->config().timing.request);
    return outcome;
}

// Runs send and waits until the outcome is filled, then returns a copy. Running out of time only
// logs a warning; the status then stays -1, so the caller's comparison with 200 or 302 is what
// fails the test.
Outcome TestTolvarServiceHttp::call(const QUrl &url, const QJsonObject &body, bool post, const QString &bearer,
                                    const QByteArray &method) {
    const auto outcome = send(url, body, post, bearer, method);
    if (!TestWait::until([outcome] { return outcome->called; }, 10000))
        qWarning("The request did not complete");
    return *outcome;
}

// Each row pairs a URL with the scheme the caller demands. Together they fix the rule: the scheme
// must match, the host must be the domain or end in a dot plus the domain, the port must be absent
// or 443, and no user information may be present.
void TestTolvarServiceHttp::hostRule_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("the domain itself") << QUrl("https://zarnith.example/x") << "https" << true;
    QTest::newRow("a subdomain two levels deep") << QUrl("https://eu.api.zarnith.example/x") << "https" << true;
    // Host names ignore case, so capitals must not turn an allowed host into a refused one.
    QTest::newRow("capitals") << QUrl("https://APP.Zarnith.EXAMPLE/x") << "https" << true;
    // The host ends with the letters of the domain, but the character before them is "l" and not a
    // dot. A plain suffix comparison would accept it.
    QTest::newRow("domain letters without the dot") << QUrl("https://evilzarnith.example/x") << "https" << false;
    // The domain stands at the start of the host here, so a prefix or substring comparison would
    // wrongly match.
    QTest::newRow("domain as a left part") << QUrl("https://zarnith.example.evil.example/") << "https" << false;
    QTest::newRow("http") << QUrl("http://app.zarnith.example/x") << "https" << false;
    QTest::newRow("wss under the socket rule") << QUrl("wss://chat.zarnith.example/ws") << "wss" << true;
    // The same URL passes in the row above. Only the demanded scheme differs, which shows that the
    // rule compares with its argument and does not hold a list of good schemes.
    QTest::newRow("wss under the https rule") << QUrl("wss://chat.zarnith.example/ws") << "https" << false;
    QTest::newRow("https under the socket rule") << QUrl("https://chat.zarnith.example/ws") << "wss" << false;
    // QUrl reports -1 when no port is written and 443 when it is written out, so the rule has to
    // accept both values.
    QTest::newRow("port 443 written out") << QUrl("https://app.zarnith.example:443/x") << "https" << true;
    QTest::newRow("port 8443") << QUrl("https://app.zarnith.example:8443/x") << "https" << false;
    QTest::newRow("user name") << QUrl("https://agent@app.zarnith.example/x") << "https" << false;
    QTest::newRow("user name and password") << QUrl("https://agent:pw@app.zarnith.example/x") << "https" << false;
    // A default-constructed QUrl has neither scheme nor host and must be refused like any foreign
    // URL.
    QTest::newRow("not a URL") << QUrl() << "https" << false;
}

void TestTolvarServiceHttp::hostRule() {
    QFETCH(QUrl, url);
    QFETCH(QString, scheme);
    QFETCH(bool, allowed);
    QCOMPARE(m_service->isTolvarHost(url, scheme), allowed);
}

// One row for each kind of refusal from the host rule, this time sent through httpJson to show
// that the request path applies the rule itself.
void TestTolvarServiceHttp::refusedUrlCompletesAtOnce_data() {
    QTest::addColumn<QUrl>("url");
    QTest::newRow("foreign host") << QUrl("https://evilzarnith.example/app/api/v2/mobile/status");
    QTest::newRow("http") << QUrl("http://app.zarnith.example/app/api/v2/mobile/status");
    QTest::newRow("port 8443") << QUrl("https://app.zarnith.example:8443/app/api/v2/mobile/status");
    QTest::newRow("user information") << QUrl("https://agent:pw@app.zarnith.example/app/api/v2/mobile/status");
}

// The refused request is a POST with a body and a bearer token, that is, with content that must
// not leave the process.
void TestTolvarServiceHttp::refusedUrlCompletesAtOnce() {
    QFETCH(QUrl, url);
    const auto refused = send(url, {{"secret", "x"}}, true, QStringLiteral("token"));
    // There is no wait before this check: the completion must already have run when httpJson
    // returns. Callers therefore have to be ready for a completion that runs inside their own
    // call.
    QVERIFY(refused->called);
    QCOMPARE(refused->status, 0);
    QVERIFY(refused->body.isEmpty());

    // A request that is allowed afterwards is the only one the proxy and the server ever saw.
    QCOMPARE(call(appUrl("/app/api/v2/mobile/status")).status, 200);
    // The proxy notes host and port of each tunnel, so a connection opened for the refused URL
    // would show up here even if no request followed on it.
    QCOMPARE(m_fake->proxy().connects(), QStringList{kApp + ":443"});
    QCOMPARE(m_fake->server().requests().size(), 1);
}

void TestTolvarServiceHttp::fixedHeaders_data() {
    QTest::addColumn<QString>("bearer");
    QTest::addColumn<QByteArray>("authorization");
    QTest::newRow("bearer token") << "abc.def" << QByteArray("Bearer abc.def");
    // Comparing the value is not enough for this row, since an absent header and an empty one both
    // compare equal to an empty byte array. The test also looks for the header's name.
    QTest::newRow("empty token sends no header") << "" << QByteArray();
}

// No override is set, so the fake's own status answer is used. Reading "ok" out of it shows that
// the reply body reaches the completion.
void TestTolvarServiceHttp::fixedHeaders() {
    QFETCH(QString, bearer);
    QFETCH(QByteArray, authorization);
    const Outcome outcome = call(appUrl("/app/api/v2/mobile/status"), {}, false, bearer);
    QCOMPARE(outcome.status, 200);
    QCOMPARE(QJsonDocument::fromJson(outcome.body)["data"]["status"].toString(), QStringLiteral("ok"));

    const auto requests = m_fake->server().requests();
    QCOMPARE(requests.size(), 1);
    const BusinessFakeServer::Request &request = requests.first();
    QCOMPARE(request.host, kApp);
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Zarnith-Windows/9.8.7"));
    QCOMPARE(request.header("Authorization"), authorization);
    // Searches the raw header list by name, ignoring case as HTTP does, to tell a header that was
    // not sent from one sent with an empty value.
    const bool hasAuthorization = std::any_of(request.headers.cbegin(), request.headers.cend(), [](const auto &h) {
        return h.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    });
    QCOMPARE(hasAuthorization, !authorization.isEmpty());
}

// The redirect points to another host of the same domain, one that the host rule would accept.
// That it is not contacted therefore shows that redirects are not followed, rather than that the
// target was refused.
void TestTolvarServiceHttp::redirectIsDelivered() {
    m_fake->server().setOverride(kApp, QStringLiteral("/app/api/v2/mobile/moved"),
                                 answer(302, "moved", {{"Location", "https://crm.zarnith.example/elsewhere"}}));
    const Outcome outcome = call(appUrl("/app/api/v2/mobile/moved"));
    QCOMPARE(outcome.status, 302);
    QCOMPARE(outcome.body, QByteArray("moved"));
    QCOMPARE(m_fake->server().requests().size(), 1);
    QVERIFY(!m_fake->proxy().connects().contains(QStringLiteral("crm.zarnith.example:443")));
}

// usesStore covers both directions: whether stored cookies go out with the request and whether a
// cookie from its reply is kept.
void TestTolvarServiceHttp::cookieRules_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("usesStore");
    QTest::newRow("live chat path") << "/app/api/v2/mobile/livechat/threads" << false;
    QTest::newRow("assistant path") << "/app/api/v2/mobile/assistant/conversations" << false;
    // The path comparison respects case. "/App" does not count as the live chat path, so this
    // request is treated like an ordinary one and uses the store.
    QTest::newRow("capital in the first segment") << "/App/api/v2/mobile/livechat/threads" << true;
    QTest::newRow("ordinary path") << "/app/api/v2/mobile/profile" << true;
}

// Works with three requests in a fixed order: the first puts sid into the store, the second goes
// to the path under test, and the third, an ordinary one, reveals what the store holds afterwards.
void TestTolvarServiceHttp::cookieRules() {
    QFETCH(QString, path);
    QFETCH(bool, usesStore);
    BusinessFakeServer &server = m_fake->server();
    server.setOverride(kApp, QStringLiteral("/app/api/v2/mobile/session"),
                       answer(200, "{}", {{"Set-Cookie", "sid=stored; Path=/"}}));
    server.setOverride(kApp, path, answer(200, "{}", {{"Set-Cookie", "late=fromreply; Path=/"}}));
    QCOMPARE(call(appUrl("/app/api/v2/mobile/session")).status, 200);
    QCOMPARE(call(appUrl(path)).status, 200);
    QCOMPARE(call(appUrl("/app/api/v2/mobile/status")).status, 200);

    // value(0) yields a default request when nothing was recorded, so a missing request reads as
    // one without cookies. The status check on the call above rules that case out.
    const QByteArray sent = server.requests(path).value(0).header("Cookie");
    QCOMPARE(sent.contains("sid=stored"), usesStore);
    const QByteArray after = server.requests(QStringLiteral("/app/api/v2/mobile/status")).value(0).header("Cookie");
    // The earlier cookie must still be there in every row: a request that bypasses the store must
    // not empty it either.
    QVERIFY(after.contains("sid=stored"));
    QCOMPARE(after.contains("late=fromreply"), usesStore);
}

// A recognised method decides the verb and always carries the body. Without one, the post flag
// chooses between POST with a body and GET without.
void TestTolvarServiceHttp::verbsAndBodies_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<bool>("withBody");
    QTest::newRow("GET carries no body") << QByteArray() << false << QByteArray("GET") << false;
    QTest::newRow("POST") << QByteArray() << true << QByteArray("POST") << true;
    QTest::newRow("PUT ignores the post flag") << QByteArray("PUT") << false << QByteArray("PUT") << true;
    QTest::newRow("PATCH") << QByteArray("PATCH") << false << QByteArray("PATCH") << true;
    QTest::newRow("DELETE carries the body") << QByteArray("DELETE") << false << QByteArray("DELETE") << true;
    // Method names are compared with case, so "delete" is ignored and the post flag, true in this
    // row, makes it a POST.
    QTest::newRow("lower-case delete is no method") << QByteArray("delete") << true << QByteArray("POST") << true;
}

void TestTolvarServiceHttp::verbsAndBodies() {
    QFETCH(QByteArray, method);
    QFETCH(bool, post);
    QFETCH(QByteArray, verb);
    QFETCH(bool, withBody);
    const QString path = QStringLiteral("/app/api/v2/mobile/items/7");
    m_fake->server().setOverride(kApp, path, answer(200, R"({"success":true})"));
    // The keys are given out of order on purpose of the comparison below: QJsonObject keeps them
    // sorted, so the compact text starts with alpha, then nested with a before b, then zeta. The
    // same body is passed for GET, where it must not be sent.
    const QJsonObject body{{"zeta", "last"}, {"alpha", 1}, {"nested", QJsonObject{{"b", true}, {"a", "x y"}}}};
    QCOMPARE(call(appUrl(path), body, post, QString(), method).status, 200);
    const auto request = m_fake->server().requests(path).value(0);
    QCOMPARE(request.method, verb);
    QCOMPARE(request.body,
             withBody ? QByteArray(R"({"alpha":1,"nested":{"a":"x y","b":true},"zeta":"last"})") : QByteArray());
}

// The limit is inclusive: 4 * 1024 * 1024 = 4194304 bytes pass, 4194305 do not.
void TestTolvarServiceHttp::assistantReplyCap_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("complete");
    QTest::newRow("exactly 4 MiB completes") << 4 * 1024 * 1024 << true;
    QTest::newRow("one byte more aborts") << 4 * 1024 * 1024 + 1 << false;
}

// The completion carries only status and bytes, so the network error is read from the reply that
// the manager's finished signal hands over. The spy has to exist before the request is sent.
void TestTolvarServiceHttp::assistantReplyCap() {
    QFETCH(int, size);
    QFETCH(bool, complete);
    const QString path = QStringLiteral("/app/api/v2/mobile/assistant/media");
    m_fake->server().setOverride(kApp, path, answer(200, QByteArray(size, 'x')));
    QSignalSpy finished(m_service->networkAccessManager(), &QNetworkAccessManager::finished);
    const auto outcome = send(appUrl(path));
    QVERIFY(finished.wait(10000));
    const auto *reply = finished.first().first().value<QNetworkReply *>();
    QCOMPARE(reply->error() == QNetworkReply::NoError, complete);
    QTRY_VERIFY(outcome->called);
    // Holds for both rows. The status line arrives before the body, so a reply cut off at the
    // limit still reports 200; a caller cannot detect the abort from the status alone.
    QCOMPARE(outcome->status, 200);
    if (complete)
        QCOMPARE(outcome->body.size(), size);
    else
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
}

// Moves the generation on while a request is under way. The reply then arrives normally, but its
// completion belongs to the old generation and is dropped without a call, not even one with status
// 0.
void TestTolvarServiceHttp::replyAfterGenerationMovedCallsNothing() {
    const QString path = QStringLiteral("/app/api/v2/mobile/slow");
    HttpResponse slow = answer(200, R"({"success":true})");
    slow.delayMs = 200;
    m_fake->server().setOverride(kApp, path, slow);
    QSignalSpy finished(m_service->networkAccessManager(), &QNetworkAccessManager::finished);
    const auto outcome = send(appUrl(path));
    // The generation may only move once the server has the request. The delay of 200 ms keeps the
    // answer back long enough for that.
    QTRY_COMPARE(m_fake->server().requests(path).size(), 1);
    m_service->advanceRequestGeneration();
    QVERIFY(finished.wait(10000));
    // Shows that the request was not aborted, so the missing completion is due to the generation
    // change alone.
    QCOMPARE(finished.first().first().value<QNetworkReply *>()->error(), QNetworkReply::NoError);
    QVERIFY(!outcome->called);
}

// Three slow requests run together and just one may outlive the abort. The second has the same
// path as the first but another status; the third has the same body but another path. So both path
// and body decide which request is spared.
void TestTolvarServiceHttp::finalPresenceSurvivesAbort() {
    const QString presence = QStringLiteral("/app/api/v2/mobile/livechat/presence");
    const QString threads = QStringLiteral("/app/api/v2/mobile/livechat/threads");
    HttpResponse slow = answer(200, R"({"success":true})");
    slow.delayMs = 300;
    m_fake->server().setOverride(kApp, presence, slow);
    m_fake->server().setOverride(kApp, threads, slow);
    const auto away = send(appUrl(presence), {{"status", "away"}}, true);
    const auto online = send(appUrl(presence), {{"status", "online"}}, true);
    const auto list = send(appUrl(threads), {{"status", "away"}}, true);
    // The abort has to hit requests that are already at the server, so the test waits for all
    // three before it goes on.
    QTRY_COMPARE(m_fake->server().requests().size(), 3);

    m_service->abortRunningRequests();
    // Checked without waiting: abortRunningRequests runs the completions of the aborted requests,
    // with status 0, before it returns.
    QVERIFY(online->called);
    QCOMPARE(online->status, 0);
    QVERIFY(list->called);
    QCOMPARE(list->status, 0);
    QVERIFY(!away->called);
    // The spared request is still open after the abort and completes later with the server's real
    // answer.
    QTRY_VERIFY(away->called);
    QCOMPARE(away->status, 200);
}

TOLVAR_TEST_MAIN(TestTolvarServiceHttp)
#include "tst_TolvarServiceHttp.moc"
