// CRM calls with the session's bearer and the shared token refresh, against the local fake servers.
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>
#include <algorithm>

#include "service/TolvarService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
// Ends in a slash, so the paths appended to it carry none: kApi + "one" is /app/api/v2/one.
const QString kApi = QStringLiteral("/app/api/v2/");
const QString kRefreshPath = QStringLiteral("/app/api/v2/auth/refresh");
const QByteArray kOldBearer = QByteArray("Bearer ") + BusinessFakeAccount::kAccessToken;

// What one call's callback reported. crm() fills status and body, api() fills ok and data; both
// count calls, so a callback that runs twice shows up as 2. A status of -1 means that none has
// been reported.
struct Outcome {
    int calls = 0;
    int status = -1;
    QByteArray body;
    bool ok = false;
    QJsonValue data;
};

// Reads the session anew on each call, so a test sees the tokens as they are after a refresh.
// Without a tokens object the result is empty, and its values then read as empty text or 0.
QJsonObject tokensOf(const TolvarService &service) {
    return service.session().value("tokens").toObject();
}

// The requests the fake received, less those of the live chat, which handshakes by itself after a sign-in.
QList<BusinessFakeServer::Request> crmRequests(const BusinessFakeServer &server) {
    // A copy, so the filtering leaves the server's own log as it is.
    auto requests = server.requests();
    requests.removeIf([](const BusinessFakeServer::Request &request) {
        return request.path.startsWith(QLatin1String(BusinessFakeServices::kLiveChatPrefix)) ||
               request.path.startsWith(QLatin1String(BusinessFakeServices::kSocialPrefix));
    });
    return requests;
}
} // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies the rows for its
// namesake, and init() and cleanup() run around every row. The bench is shared by all tests, while
// each row gets a service of its own.
class TestTolvarCrm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedTogetherShareOneRefresh();
    void refreshAnswers_data();
    void refreshAnswers();
    void secondRefusalPassesThrough();
    void noRetryPassesTheRefusal();
    void tokenReplacedMeanwhileRepeatsWithoutRefresh();
    void apiJoinsOneSlash_data();
    void apiJoinsOneSlash();
    void apiEnvelope_data();
    void apiEnvelope();

private:
    std::shared_ptr<Outcome> crm(const QString &path, bool retry = true);
    std::shared_ptr<Outcome> api(const QString &path);

    std::unique_ptr<ServiceBench> m_bench;
    // Declared after m_bench so that it is destroyed first, while the bench is still there.
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarCrm::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure here makes Qt Test skip all the test functions, as none can run without the bench.
    QVERIFY(m_bench->isReady());
}

// The order matters: the bench is reset before the new service is made, then the sign-in and its
// follow-up requests must finish, and only then is the request log cleared. A late request would
// otherwise land in the log or meet a token the test has just revoked.
void TestTolvarCrm::init() {
    m_bench->reset();
    m_service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The line number the sign-in asks for is in.
    QTRY_VERIFY(!m_service->property("activeNumber").toString().isEmpty());
    // The social inbox has counted the unread conversations of the sign-in, and nothing is under way.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            // The whole lambda runs again at each poll, so the count and the idle network must
            // hold at the same moment. Finished replies can remain as children of the manager
            // until they are deleted, hence the test for running ones instead of an empty list.
            const auto *social = qobject_cast<TolvarSocialService *>(m_service->getSocial());
            const auto replies = m_service->networkAccessManager()->findChildren<QNetworkReply *>();
            return social->getState().value("unreadCount").toInt() == 4 &&
                   std::none_of(replies.begin(), replies.end(),
                                [](QNetworkReply *reply) { return reply->isRunning(); });
        }(),
        20000);
    m_bench->server().clearRequests();
}

void TestTolvarCrm::cleanup() {
    // Ends the service before the next init() resets the bench. Left to the assignment there, the
    // old service would still be alive during the reset.
    m_service.reset();
}

// Returns at once with calls at 0; the caller waits until the callback has counted up. The
// callback shares ownership of the outcome, so a late answer still has a place to write after a
// failed check has ended the test.
std::shared_ptr<Outcome> TestTolvarCrm::crm(const QString &path, bool retry) {
    auto outcome = std::make_shared<Outcome>();
    m_service->crmRequest(
        QUrl(QStringLiteral("https://app.zarnith.example") + kApi + path), QJsonObject(), false,
        [outcome](int status, const QByteArray &body) {
            ++outcome->calls;
            outcome->status = status;
            outcome->body = body;
        },
        retry, 10000, QByteArray());
    return outcome;
}

// Works like crm(), but passes only the relative path: the service builds the address from the
// session's api_base_url.
std::shared_ptr<Outcome> TestTolvarCrm::api(const QString &path) {
    auto outcome = std::make_shared<Outcome>();
    m_service->api(
        path,
        [outcome](bool ok, const QJsonValue &data) {
            ++outcome->calls;
            outcome->ok = ok;
            outcome->data = data;
        },
        true);
    return outcome;
}

void TestTolvarCrm::refusedTogetherShareOneRefresh() {
    const QStringList paths{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // Each path answers with its own index, for example "two" with n = 1, so an answer handed to
    // the wrong caller is noticed.
    for (int i = 0; i < paths.size(); ++i)
        m_bench->server().setOverride(
            kApp, kApi + paths[i],
            ServiceBench::json(200, QStringLiteral(R"({"success":true,"data":{"n":%1}})").arg(i).toUtf8()));
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    QList<std::shared_ptr<Outcome>> outcomes;
    // All three calls start before the test waits, so that their refusals fall together.
    for (const QString &path : paths)
        outcomes.append(api(path));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->calls; }),
                             20000);

    QCOMPARE(m_bench->server().requests(kRefreshPath).size(), 1);
    QCOMPARE(m_bench->fake().account().refreshCount(), 1);
    const QByteArray newBearer = "Bearer " + tokensOf(*m_service).value("access_token").toString().toUtf8();
    QCOMPARE(newBearer, QByteArray("Bearer demo-access-token-2"));
    QCOMPARE(tokensOf(*m_service).value("refresh_token").toString(), QStringLiteral("demo-refresh-token-2"));
    for (int i = 0; i < paths.size(); ++i) {
        const auto requests = m_bench->server().requests(kApi + paths[i]);
        // The refused request and its repeat, in the order received: the first with the old
        // bearer, the second with the new one.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].header("Authorization"), kOldBearer);
        QCOMPARE(requests[1].header("Authorization"), newBearer);
        QCOMPARE(outcomes[i]->calls, 1);
        QVERIFY(outcomes[i]->ok);
        QCOMPARE(outcomes[i]->data.toObject().value("n").toInt(), i);
    }
    // The refresh sends the stored refresh token and no bearer.
    const auto refresh = m_bench->server().requests(kRefreshPath).first();
    QCOMPARE(refresh.header("Authorization"), QByteArray());
    // Compares the whole object, so an additional field in the refresh body fails too.
    QCOMPARE(QJsonDocument::fromJson(refresh.body).object(), QJsonObject({{"refresh_token", "demo-refresh-token"}}));
}

// The answer column is the body of the refresh, which is sent with status 200 in every row. The
// status column is what the two waiting calls must report, and the last two columns are the tokens
// the session must hold afterwards.
void TestTolvarCrm::refreshAnswers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("refresh");
    QTest::newRow("no refresh token keeps the old one")
        << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"fresh","expires_in":60}}})") << 200
        << "fresh"
        << "demo-refresh-token";
    QTest::newRow("a new refresh token replaces it")
        << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"fresh","refresh_token":"r9"}}})") << 200
        << "fresh"
        << "r9";
    // Three spaces count as no token: the session keeps both old tokens, although the refresh
    // itself answered 200.
    QTest::newRow("blank access token fails every waiter with 502")
        << QByteArray(R"({"success":true,"data":{"tokens":{"access_token":"   "}}})") << 502
        << BusinessFakeAccount::kAccessToken << "demo-refresh-token";
}

void TestTolvarCrm::refreshAnswers() {
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, access);
    QFETCH(QString, refresh);
    m_bench->server().setOverride(kApp, kRefreshPath, ServiceBench::json(200, answer));
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    const QList<std::shared_ptr<Outcome>> outcomes{crm(QStringLiteral("provisioning")),
                                                   crm(QStringLiteral("mobile/status"))};
    QTRY_VERIFY_WITH_TIMEOUT(outcomes[0]->calls && outcomes[1]->calls, 20000);
    for (const auto &outcome : outcomes) {
        QCOMPARE(outcome->calls, 1);
        QCOMPARE(outcome->status, status);
        // The 502 comes from the service and not from a server, so there is no body to pass on.
        if (status == 502)
            QCOMPARE(outcome->body, QByteArray());
    }
    QCOMPARE(tokensOf(*m_service).value("access_token").toString(), access);
    QCOMPARE(tokensOf(*m_service).value("refresh_token").toString(), refresh);
    // The row without expires_in expects 0, which is what a missing value reads as. A lifetime
    // left over from the earlier tokens would fail here.
    if (status == 200)
        QCOMPARE(tokensOf(*m_service).value("expires_in").toInt(), answer.contains("expires_in") ? 60 : 0);
}

void TestTolvarCrm::secondRefusalPassesThrough() {
    const QByteArray refused(R"({"success":false,"error":{"code":"denied"}})");
    // Refuses whatever the bearer is, so a fresh token does not help. The expected course is 401,
    // one refresh, one repeat, 401 again, and then the caller gets that refusal with its body
    // unchanged; a further round would raise the counts below.
    m_bench->server().setOverride(kApp, kApi + "always", ServiceBench::json(401, refused));
    const auto outcome = crm(QStringLiteral("always"));
    QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
    QCOMPARE(outcome->status, 401);
    QCOMPARE(outcome->body, refused);
    QCOMPARE(m_bench->server().requests(kApi + "always").size(), 2);
    QCOMPARE(m_bench->server().requests(kRefreshPath).size(), 1);
}

void TestTolvarCrm::noRetryPassesTheRefusal() {
    // A path of its own: the service's background requests are refused and retried too.
    const QString path = QStringLiteral("no-retry-probe");
    // The override would answer 200, yet 401 is expected: the fake checks for the revoked token
    // first. A 200 here would mean that the call was repeated with a new token.
    m_bench->server().setOverride(kApp, kApi + path, ServiceBench::json(200, R"({"success":true,"data":{}})"));
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    const auto outcome = crm(path, false);
    QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
    QCOMPARE(outcome->status, 401);
    // Only this path is counted. The number of refreshes is left unchecked, since background
    // requests may cause one.
    QCOMPARE(m_bench->server().requests(kApi + path).size(), 1);
}

// The request leaves with the old bearer, and the session changes before the test waits for the
// answer. When the refusal arrives, the session's token differs from the one sent, so the service
// repeats with "replaced" at once.
void TestTolvarCrm::tokenReplacedMeanwhileRepeatsWithoutRefresh() {
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    const auto outcome = crm(QStringLiteral("provisioning"));
    // Another refresh has replaced the token before the refusal arrives.
    QJsonObject session = m_service->session();
    // JSON objects are copied by value, so the changed tokens must be inserted back into the
    // session, and the session set again, to take effect.
    QJsonObject tokens = session.value("tokens").toObject();
    tokens.insert("access_token", "replaced");
    session.insert("tokens", tokens);
    m_service->setSession(session);
    QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
    QCOMPARE(outcome->status, 200);
    const auto requests = m_bench->server().requests(QStringLiteral("/app/api/v2/provisioning"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].header("Authorization"), QByteArray("Bearer replaced"));
    QVERIFY(m_bench->server().requests(kRefreshPath).isEmpty());
}

void TestTolvarCrm::apiJoinsOneSlash_data() {
    QTest::addColumn<QString>("base");
    QTest::newRow("base without the final slash") << "https://app.zarnith.example/app/api/v2";
    QTest::newRow("base with the final slash") << "https://app.zarnith.example/app/api/v2/";
}

void TestTolvarCrm::apiJoinsOneSlash() {
    QFETCH(QString, base);
    QJsonObject session = m_service->session();
    // This local hides the helper crm() for the rest of the test.
    QJsonObject crm = session.value("crm").toObject();
    crm.insert("api_base_url", base);
    session.insert("crm", crm);
    m_service->setSession(session);
    // A path of its own: the new session makes the service refresh its line number on the same API.
    m_bench->server().setOverride(kApp, QStringLiteral("/app/api/v2/slash-probe"),
                                  ServiceBench::json(200, R"({"success":true,"data":{}})"));
    const auto outcome = api(QStringLiteral("slash-probe"));
    QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
    QVERIFY(outcome->ok);
    auto requests = crmRequests(m_bench->server());
    // A badly joined path such as /app/api/v2//slash-probe still ends this way, so it stays in the
    // list and fails the path comparison below.
    requests.removeIf([](const BusinessFakeServer::Request &request) { return !request.path.endsWith("slash-probe"); });
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QStringLiteral("/app/api/v2/slash-probe"));
    QCOMPARE(requests.first().method, QByteArray("GET"));
}

// A call is ok only with a good HTTP status and a success field that is the boolean true; the text
// "true" and the number 1 do not count. The data is handed over in either case, so a caller can
// read the details of a failure.
void TestTolvarCrm::apiEnvelope_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QJsonValue>("data");
    QTest::newRow("success") << 200 << QByteArray(R"({"success":true,"data":[1]})") << true
                             << QJsonValue(QJsonArray{1});
    QTest::newRow("success false keeps its data") << 200 << QByteArray(R"({"success":false,"data":{"why":"no"}})")
                                                  << false << QJsonValue(QJsonObject{{"why", "no"}});
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","data":1})") << false << QJsonValue(1);
    QTest::newRow("success as 1") << 200 << QByteArray(R"({"success":1,"data":1})") << false << QJsonValue(1);
    QTest::newRow("error status with data")
        << 500 << QByteArray(R"({"success":true,"data":2})") << false << QJsonValue(2);
    // Undefined differs from null, which is what Outcome starts with, so this row also shows that
    // the callback wrote the value.
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false << QJsonValue(QJsonValue::Undefined);
}

void TestTolvarCrm::apiEnvelope() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(QJsonValue, data);
    m_bench->server().setOverride(kApp, kApi + "envelope", ServiceBench::json(status, answer));
    const auto outcome = api(QStringLiteral("envelope"));
    QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
    QCOMPARE(outcome->ok, ok);
    QCOMPARE(outcome->data, data);
}

TOLVAR_TEST_MAIN(TestTolvarCrm)
#include "tst_TolvarCrm.moc"
