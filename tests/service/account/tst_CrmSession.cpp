// The session object's CRM calls on their own, against the local fake servers: the address below the CRM base, the
// one shared token refresh behind refused calls, and a refresh the server refuses.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarServiceConfig.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// Ends in a slash on purpose: the address rows cut it off with chopped(1) to get the other form.
const QString kBase = QStringLiteral("https://app.zarnith.example/app/api/v2/");

// A session holding the fake's own access token. The tests vary the base to check addresses and
// the refresh token to have a refresh accepted or refused.
QJsonObject demoSession(const QString &base, const QString &refreshToken) {
    return {
        {"tokens", QJsonObject{{"access_token", BusinessFakeAccount::kAccessToken}, {"refresh_token", refreshToken}}},
        {"crm", QJsonObject{{"api_base_url", base}}}};
}

// Runs are counted, not just noted, so that a call completed twice, say once on the refusal and
// again after the refresh, would show.
struct Outcome {
    int runs = 0;
    bool ok = false;
};
} // namespace

// Each test starts with a signed-in session at a fake account that has been reset. The refresh
// tests then revoke the access token on the server only, so the client learns of it through a
// refused call.
class TestCrmSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressJoinsOneSlash_data();
    void addressJoinsOneSlash();
    void refusedCallsShareOneRefresh();
    void refusedRefreshKeepsTheTokens();

private:
    std::shared_ptr<Outcome> provisioning();

    std::unique_ptr<TestEnvironment> m_env;
    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    std::unique_ptr<BusinessHttp> m_http;
    // Built on *m_http, hence declared after it and destroyed before it.
    std::unique_ptr<CrmSession> m_crm;
};

void TestCrmSession::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_fake.start());
    m_config = m_fake.config();
}

// The account on the fake outlives a test, and the tests revoke its token and have new ones
// issued. Without the reset, the token set below would no longer be accepted in the next test.
void TestCrmSession::init() {
    m_fake.account().reset();
    m_fake.server().clearRequests();
    m_http = std::make_unique<BusinessHttp>(m_config);
    m_crm = std::make_unique<CrmSession>(*m_http, m_config.timing.request);
    m_crm->setSession(demoSession(kBase, QStringLiteral("demo-refresh-token")));
}

void TestCrmSession::cleanup() {
    m_crm.reset();
    m_http.reset();
}

// Starts one call that needs a valid access token and returns before its answer. The outcome is
// shared with the completion, so it outlives whichever of the two ends first.
std::shared_ptr<Outcome> TestCrmSession::provisioning() {
    auto outcome = std::make_shared<Outcome>();
    m_crm->api(
        QStringLiteral("provisioning"),
        [outcome](bool ok, const QJsonValue &) {
            ++outcome->runs;
            outcome->ok = ok;
        },
        true);
    return outcome;
}

void TestCrmSession::addressJoinsOneSlash_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("base with slash") << kBase << "profile" << QUrl(kBase + "profile");
    // Without the last slash the join has to add one: ".../api/v2" and "profile" give
    // ".../api/v2/profile", the same address as in the row before.
    QTest::newRow("base without slash") << kBase.chopped(1) << "profile" << QUrl(kBase + "profile");
    QTest::newRow("empty path") << kBase << "" << QUrl(kBase);
    // With no base only the path is left, as a relative address without a host.
    QTest::newRow("no base") << ""
                             << "profile" << QUrl("/profile");
}

void TestCrmSession::addressJoinsOneSlash() {
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QUrl, url);
    // Replaces the session of init(), because the base is read from the session's "crm" section.
    m_crm->setSession(demoSession(base, QString()));
    QCOMPARE(m_crm->crmUrl(path), url);
}

void TestCrmSession::refusedCallsShareOneRefresh() {
    QSignalSpy refreshed(m_crm.get(), &CrmSession::tokensRefreshed);
    m_fake.account().revokeAccessToken(QLatin1String(BusinessFakeAccount::kAccessToken));
    const auto first = provisioning();
    // Sent before the event loop can deliver the first answer, so both calls carry the revoked
    // token and both are refused.
    const auto second = provisioning();
    QVERIFY(TestWait::until([&] { return first->runs == 1 && second->runs == 1; }, 10000));
    QVERIFY(first->ok);
    QVERIFY(second->ok);
    // Two refusals lead to one refresh, and both calls then succeed with its result. A second
    // refresh would count 2 here.
    QCOMPARE(m_fake.account().refreshCount(), 1);
    QCOMPARE(refreshed.count(), 1);
    // The fake's first refresh appends "-2" to the token. The refresh token is replaced along with
    // it, so the next refresh has to send the new one.
    QCOMPARE(m_crm->accessToken(), QStringLiteral("%1-2").arg(QLatin1String(BusinessFakeAccount::kAccessToken)));
    QCOMPARE(m_crm->section(QStringLiteral("tokens")).value("refresh_token").toString(),
             QStringLiteral("demo-refresh-token-2"));
}

void TestCrmSession::refusedRefreshKeepsTheTokens() {
    // A refresh token the fake does not know, so the refresh that follows the refused call fails
    // too.
    m_crm->setSession(demoSession(kBase, QStringLiteral("unknown-refresh-token")));
    const QJsonObject before = m_crm->session();
    QSignalSpy refreshed(m_crm.get(), &CrmSession::tokensRefreshed);
    m_fake.account().revokeAccessToken(QLatin1String(BusinessFakeAccount::kAccessToken));
    const auto outcome = provisioning();
    QVERIFY(TestWait::until([&] { return outcome->runs == 1; }, 10000));
    QVERIFY(!outcome->ok);
    QCOMPARE(refreshed.count(), 0);
    // The whole session is compared: a failed refresh changes nothing in it, and the call itself
    // ends once, with ok false.
    QCOMPARE(m_crm->session(), before);
}

TOLVAR_TEST_MAIN(TestCrmSession)
#include "tst_CrmSession.moc"
