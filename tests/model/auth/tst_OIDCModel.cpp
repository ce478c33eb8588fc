/*
 * Exercises the application's bearer sign-in: adding an account leads the library to ask for
 * credentials, an OIDCModel looks up the provider's endpoints and opens the browser, and the
 * tokens end up in the core's auth info. One core model serves the whole run, while init gives
 * each test a new provider, fresh Switchboard entries and a browser opener that follows the
 * address by itself. Some tests go through registration and watch the core model's signals; others
 * build an OIDCModel directly to reach its flow object and its early failures. Sign-ins delete
 * themselves, so cleanup waits for them before it drops the provider they talk to.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "model/auth/OIDCModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/HttpTestServer.hpp"
#include "support/OidcTestProvider.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/core/CoreIterations.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/BearerToken.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// The account's addresses, the Switchboard entries and the hand-made auth info all use this one
// domain, so that a token entered for it fits the account that registers.
constexpr const char *kDomain = "sso.example.test";

// The core pointer is tested before its state, so this can be polled while the model has no core
// yet.
bool isOn(const std::shared_ptr<CoreModel> &model) {
    return model->getCore() && model->getCore()->getGlobalState() == vorlane::GlobalState::On;
}

// Builds the request that the tests pass on by hand, without a registration. The server's query
// travels inside the address, and an empty QUrl yields an empty server string, which is the case
// where no sign-in may start.
std::shared_ptr<vorlane::AuthInfo> bearerRequest(const QUrl &server) {
    auto info = vorlane::Factory::get()->createAuthInfo("alice", "", "", "", kDomain, kDomain);
    info->setAuthorizationServer(server.toString().toStdString());
    return info;
}

} // namespace

// The core model runs on the test's own thread; the test plays the user's browser.
class TestOIDCModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: the two TestCase slots run once around the whole run,
    // init and cleanup around each data row, and a slot ending in _data fills the table for the
    // slot it is named after.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void bearerSignInHandsTokensToTheLibrary_data();
    void bearerSignInHandsTokensToTheLibrary();
    void noAnswerTimesOutAndAborts();
    void forcedTimeoutReachesRunningSignIns();
    void clientIdentifierAndScopes_data();
    void clientIdentifierAndScopes();
    void discoveryFailures_data();
    void discoveryFailures();
    void clientSecretOnlyForTheTokenEndpoint();
    void busyRedirectPortFails();

private:
    // The core's callback, as the library calls it.
    [[nodiscard]] vorlane::CoreListener *listener() const { return m_model.get(); }
    // Returns null if the core refuses the account. Registration has only been asked for when this
    // returns, so callers poll the account's state.
    std::shared_ptr<vorlane::Account> addAccount(const std::string &user);
    // Follows the authorization address like a browser: the provider redirects to the local listener.
    void followInBrowser(const QUrl &url);

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // core model.
    std::unique_ptr<TestEnvironment> m_env;
    std::shared_ptr<CoreModel> m_model;
    // Made in init and dropped in cleanup, so its request counters start anew for each row.
    std::unique_ptr<OidcTestProvider> m_provider;
    // Owned by the test object through its Qt parent.
    QNetworkAccessManager *m_browser = nullptr;
    // The addresses handed to the browser opener in the current test; the size tells how often a
    // browser would have opened.
    QList<QUrl> m_opened;
};

// Waits for the core to be on, because the tests and cleanup use getCore() without a null check.
void TestOIDCModel::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    m_model = CoreModel::create(QString(), QThread::currentThread());
    m_model->start();
    QTRY_VERIFY_WITH_TIMEOUT(isOn(m_model), 5000);
    m_browser = new QNetworkAccessManager(this);
}

// The timeout and the browser opener are static settings of OIDCModel, so a value set by one test
// would carry over to the next. Setting both here lets tests change them without putting them
// back.
void TestOIDCModel::init() {
    m_provider = std::make_unique<OidcTestProvider>();
    QVERIFY(m_provider->listen());
    m_opened.clear();
    // Far longer than the waits in these tests: only a test that shortens or forces the timeout
    // gets to see one.
    OIDCModel::setTimeoutInterval(120000);
    // Records the address first and then starts the request without waiting for it; returning true
    // says that a browser was opened.
    OIDCModel::setBrowserOpener([this](const QUrl &url) {
        m_opened << url;
        followInBrowser(url);
        return true;
    });
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addDomain(kDomain);
    QUrl server = m_provider->issuerUrl();
    // Client and scopes are given in the server address itself. The %20 is an encoded space, so
    // the scope reads "openid offline_access" once decoded, which is what the sign-in test looks
    // for at the provider.
    server.setQuery(QStringLiteral("client_id=tolvar-desktop&scope=openid%20offline_access"));
    board.setBearerDomain(kDomain, server.toString().toStdString());
    // The registrar has to accept the very token this provider will issue, so the entry is made
    // again for each new provider.
    board.addBearerToken(kDomain, "alice", m_provider->accessToken().toStdString());
}

// Puts the shared core back to having no accounts, no auth infos and no test settings. The
// provider goes last, so that a sign-in still winding down does not lose its server halfway.
void TestOIDCModel::cleanup() {
    auto core = m_model->getCore();
    for (const auto &account : core->getAccountList())
        core->removeAccount(account);
    core->clearAllAuthInfo();
    // These entries are removed rather than set to a default, since a later row may depend on
    // their absence: the application name is used as client only if no client is configured.
    core->getConfig()->cleanEntry("app", "oidc_use_id_token");
    core->getConfig()->cleanEntry("app", "oidc_client_id");
    core->getConfig()->cleanEntry("app", "oidc_redirect_uri_port");
    // The registrar's answers to the unregistrations are taken: a core that stops drops what it has not taken yet,
    // and would wait for them until its time runs out.
    QVERIFY(flushIterations(*core));
    // Let finished sign-ins delete themselves.
    QTRY_VERIFY(m_model->getOidcModels().isEmpty());
    // deleteLater only posts an event. Sending the deferred deletions here, with nullptr standing
    // for all receivers, carries them out before the provider is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_provider.reset();
}

// The opener set in init captures the test object, so it is cleared before that object goes away.
void TestOIDCModel::cleanupTestCase() {
    OIDCModel::setBrowserOpener({});
    m_model->getCore()->stop();
}

std::shared_ptr<vorlane::Account> TestOIDCModel::addAccount(const std::string &user) {
    auto core = m_model->getCore();
    auto params = core->createAccountParams();
    // The identity carries the user, while the server address is the bare domain. Registration is
    // switched on below, and it is what makes the library ask for credentials.
    params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + kDomain));
    params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
    params->enableRegister(true);
    auto account = core->createAccount(params);
    if (core->addAccount(account) != 0)
        return nullptr;
    return account;
}

// Returns at once; the answer comes in through the event loop. The reply's content is not looked
// at, because the sign-in is told through the redirect, and the reply deletes itself when done.
void TestOIDCModel::followInBrowser(const QUrl &url) {
    QNetworkReply *reply = m_browser->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// An empty idToken means that the provider gives none. The last row shows the fallback: asked for
// an ID token that is absent, the sign-in still succeeds with the access token.
void TestOIDCModel::bearerSignInHandsTokensToTheLibrary_data() {
    QTest::addColumn<bool>("useIdToken");
    QTest::addColumn<QByteArray>("idToken");
    QTest::addColumn<bool>("expectIdToken");
    QTest::newRow("access token") << false << QByteArray() << false;
    QTest::newRow("id token when asked for")
        << true << OidcTestProvider::makeJwt(QStringLiteral("alice")) + "id" << true;
    QTest::newRow("id token asked for but absent") << true << QByteArray() << false;
}

// Walks the whole path once per row. The provider's token and the setting must be in place before
// the account is added, because that starts the sign-in.
void TestOIDCModel::bearerSignInHandsTokensToTheLibrary() {
    QFETCH(bool, useIdToken);
    QFETCH(QByteArray, idToken);
    QFETCH(bool, expectIdToken);
    m_provider->setIdToken(idToken);
    // init entered only the access token at the registrar. Where the ID token is to be presented,
    // it must be accepted as well, or the account would not reach Ok.
    if (expectIdToken)
        vorlane::Switchboard::instance().addBearerToken(kDomain, "alice", idToken.toStdString());
    m_model->getCore()->getConfig()->setBool("app", "oidc_use_id_token", useIdToken);

    // The spies are set up before the account exists, so that signals sent during addAccount are
    // counted too.
    QSignalSpy requested(m_model.get(), &CoreModel::authenticationRequested);
    QSignalSpy started(m_model.get(), &CoreModel::timeoutTimerStarted);
    QSignalSpy stopped(m_model.get(), &CoreModel::timeoutTimerStopped);
    QSignalSpy added(m_model.get(), &CoreModel::bearerAccountAdded);
    QSignalSpy failed(m_model.get(), &CoreModel::oidcRequestFailed);

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto account = addAccount("alice");
    QVERIFY(account);
    // The wait runs the event loop, which the core, the provider and the simulated browser all
    // share on this thread.
    QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Ok, 10000);

    // A single request means that the tokens were accepted the first time and the library did not
    // have to ask again.
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(2).value<vorlane::AuthMethod>(), vorlane::AuthMethod::Bearer);
    QCOMPARE(started.count(), 2); // at construction, and again when the browser opened
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(added.count(), 1);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_provider->discoveryRequests(), 1);

    // The provider saw the client identifier and scopes of the server address, and the native application type.
    const QUrlQuery authorization = m_provider->lastAuthorizationQuery();
    QCOMPARE(authorization.queryItemValue("client_id"), QStringLiteral("tolvar-desktop"));
    // Decoded fully, so that an encoded space compares equal to a plain one.
    QCOMPARE(authorization.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("openid offline_access"));
    QCOMPARE(authorization.queryItemValue("application_type"), QStringLiteral("native"));
    QCOMPARE(m_provider->lastTokenForm().queryItemValue("application_type"), QStringLiteral("native"));

    std::shared_ptr<vorlane::AuthInfo> info;
    // The list may hold entries without tokens; the one that carries an access token is the one
    // the sign-in filled.
    for (const auto &candidate : m_model->getCore()->getAuthInfoList())
        if (candidate->getAccessToken())
            info = candidate;
    QVERIFY(info);
    const QByteArray expected = expectIdToken ? idToken : m_provider->accessToken();
    QCOMPARE(QByteArray::fromStdString(info->getAccessToken()->getToken()), expected);
    QVERIFY(info->getRefreshToken());
    QCOMPARE(QByteArray::fromStdString(info->getRefreshToken()->getToken()), m_provider->refreshToken());
    // The refresh token is given the same expiry as the access token.
    QCOMPARE(info->getRefreshToken()->getExpirationTime(), info->getAccessToken()->getExpirationTime());
    // Both bounds allow five seconds around a lifetime of 300: the lower one counts from before
    // the sign-in, the upper one from now, so the time the sign-in itself took cannot fail the
    // check.
    QVERIFY(info->getAccessToken()->getExpirationTime() >= before + 295);
    QVERIFY(info->getAccessToken()->getExpirationTime() <= QDateTime::currentSecsSinceEpoch() + 305);
    QCOMPARE(info->getUsername(), std::string("alice"));
    QCOMPARE(info->getClientId(), std::string("tolvar-desktop"));
    QCOMPARE(QString::fromStdString(info->getTokenEndpointUri()),
             m_provider->endpointUrl(QStringLiteral("token")).toString());
}

// A browser that opens but never answers must end in a failed registration, not in an account that
// waits for good.
void TestOIDCModel::noAnswerTimesOutAndAborts() {
    OIDCModel::setTimeoutInterval(300);
    OIDCModel::setBrowserOpener([this](const QUrl &url) {
        m_opened << url; // the user never signs in
        return true;
    });
    QStringList statuses;
    // The sign-in model does not exist before the request, so its status signal is connected from
    // within the request's own signal, by way of the list of running models.
    connect(m_model.get(), &CoreModel::authenticationRequested, this, [&] {
        for (OIDCModel *oidc : m_model->getOidcModels())
            connect(oidc, &OIDCModel::statusChanged, this, [&](const QString &status) { statuses << status; });
    });
    QSignalSpy stopped(m_model.get(), &CoreModel::timeoutTimerStopped);

    auto account = addAccount("alice");
    QVERIFY(account);
    QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Failed, 5000);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(stopped.count(), 1);
    QVERIFY(!statuses.isEmpty());
    QCOMPARE(statuses.last(), QStringLiteral("oidc_authentication_timeout_message"));
    QTRY_VERIFY(m_model->getOidcModels().isEmpty());
    // A sign-in that ran out must leave no token behind.
    for (const auto &info : m_model->getCore()->getAuthInfoList())
        QVERIFY(!info->getAccessToken());
    // The slot writes to a list local to this function, while its context, the test object, lives
    // on; left connected, a later test's request would reach a dead list.
    disconnect(m_model.get(), &CoreModel::authenticationRequested, this, nullptr);
}

void TestOIDCModel::forcedTimeoutReachesRunningSignIns() {
    // Claims success but follows nothing, which keeps the sign-ins running until they are forced
    // to end.
    OIDCModel::setBrowserOpener([](const QUrl &) { return true; });
    auto core = m_model->getCore();
    QUrl server = m_provider->issuerUrl();
    QSignalSpy started(m_model.get(), &CoreModel::timeoutTimerStarted);
    QSignalSpy remaining(m_model.get(), &CoreModel::oidcRemainingTimeBeforeTimeoutChanged);

    // No running sign-in: nothing to refresh.
    m_model->refreshOidcRemainingTime();
    QCOMPARE(remaining.count(), 0);

    // Two requests with the same key: one entry (the second model), both still forced.
    listener()->onAuthenticationRequested(core, bearerRequest(server), vorlane::AuthMethod::Bearer);
    // value(0) gives null for an empty list and QPointer turns null on deletion, so the check
    // below covers both a missing and a deleted model.
    QPointer<OIDCModel> first = m_model->getOidcModels().value(0);
    listener()->onAuthenticationRequested(core, bearerRequest(server), vorlane::AuthMethod::Bearer);
    QCOMPARE(m_model->getOidcModels().size(), 1);
    QPointer<OIDCModel> second = m_model->getOidcModels().value(0);
    QVERIFY(first && second && first != second);
    QCOMPARE(started.count(), 2); // once each: the timer already runs when the creator connects

    m_model->refreshOidcRemainingTime();
    // One signal although two sign-ins run: only the model that is still in the list is heard.
    QCOMPARE(remaining.count(), 1);
    QVERIFY(remaining.at(0).at(0).toInt() > 0);

    QSignalSpy firstFinished(first.data(), &OIDCModel::finished);
    QSignalSpy secondFinished(second.data(), &OIDCModel::finished);
    // The finished counts are compared right after this without a wait, so both models must end
    // during the emission. Their deletion comes later, which is why that check does wait.
    emit m_model->forceOidcTimeout();
    QCOMPARE(firstFinished.count(), 1);
    QCOMPARE(secondFinished.count(), 1);
    QVERIFY(m_model->getOidcModels().isEmpty());
    QTRY_VERIFY(!first && !second);

    // A non-bearer request, or one without a server, starts nothing.
    listener()->onAuthenticationRequested(core, bearerRequest(QUrl()), vorlane::AuthMethod::Bearer);
    listener()->onAuthenticationRequested(core, bearerRequest(server), vorlane::AuthMethod::HttpDigest);
    QVERIFY(m_model->getOidcModels().isEmpty());
}

// The rows set out the order of choice: a client in the query wins over the configured one, which
// wins over the application name. Without a scope in the query, "offline_access" is used.
void TestOIDCModel::clientIdentifierAndScopes_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("configuredClientId");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("scope");

    QTest::newRow("query names client and scopes") << "client_id=from-query&scope=openid%20profile"
                                                   << "configured"
                                                   << "from-query"
                                                   << "openid profile";
    QTest::newRow("no query, configured client") << QString() << "configured"
                                                 << "configured"
                                                 << "offline_access";
    QTest::newRow("no query, application name")
        << QString() << QString() << QCoreApplication::applicationName() << "offline_access";
    // Split at spaces, "openid  email" gives "openid", an empty part and "email"; joined again,
    // both spaces are back.
    QTest::newRow("two spaces keep an empty scope")
        << "scope=openid%20%20email" << QString() << QCoreApplication::applicationName() << "openid  email";
}

void TestOIDCModel::clientIdentifierAndScopes() {
    QFETCH(QString, query);
    QFETCH(QString, configuredClientId);
    QFETCH(QString, clientId);
    QFETCH(QString, scope);
    if (!configuredClientId.isEmpty())
        m_model->getCore()->getConfig()->setString("app", "oidc_client_id", configuredClientId.toStdString());
    OIDCModel::setBrowserOpener([](const QUrl &) { return true; });

    QUrl server = m_provider->issuerUrl();
    server.setQuery(query);
    auto info = bearerRequest(server);
    // Nothing here owns the model, since it deletes itself when finished; the QPointer only
    // observes that.
    QPointer<OIDCModel> oidc = new OIDCModel(info);
    QCOMPARE(oidc->getFlow().clientIdentifier(), clientId);
    QCOMPARE(oidc->getFlow().scope(), scope);
    // The constructor also writes the chosen client into the auth info it was given.
    QCOMPARE(QString::fromStdString(info->getClientId()), clientId);
    QVERIFY(oidc->isTimerActive());
    QTRY_COMPARE(m_provider->discoveryRequests(), 1);
    // The discovery request carries the server address's own query along. Both sides are decoded,
    // so only the content counts, not how it was encoded.
    QCOMPARE(m_provider->lastDiscoveryQuery().toString(QUrl::FullyDecoded),
             QUrlQuery(query).toString(QUrl::FullyDecoded));
    // Ends the sign-in now instead of leaving it to the long interval from init.
    oidc->forceTimeout();
    QTRY_VERIFY(!oidc);
}

// authorizationChanged tells how far the reply was used. With only the token endpoint missing, the
// authorization address has already been taken over when the error is found, hence true in the
// last row.
void TestOIDCModel::discoveryFailures_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("authorizationChanged");
    QTest::newRow("not json") << QByteArray("") << "oidc_authentication_empty_reply_error" << false;
    QTest::newRow("no authorization endpoint") << QByteArray("{\"token_endpoint\":\"http://127.0.0.1:1/t\"}")
                                               << "oidc_authentication_no_auth_found_in_config_error" << false;
    QTest::newRow("no token endpoint") << QByteArray("{\"authorization_endpoint\":\"http://127.0.0.1:1/a\"}")
                                       << "oidc_authentication_no_token_found_in_config_error" << true;
}

void TestOIDCModel::discoveryFailures() {
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(bool, authorizationChanged);
    m_provider->setDiscoveryBody(body);
    // Has to be announced before the warning appears. It also works as a check, since Qt Test
    // fails a test whose expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OIDCModel\\]: (Reply is empty|No )")));

    QPointer<OIDCModel> oidc = new OIDCModel(bearerRequest(m_provider->issuerUrl()));
    QStringList errors;
    QUrl authorization;
    // The flow is read while the failure is being reported, because the model deletes itself
    // afterwards.
    connect(oidc, &OIDCModel::requestFailed, this, [&](const QString &text) {
        errors << text;
        authorization = oidc->getFlow().authorizationUrl();
    });
    // Connecting after construction is early enough because the failure arrives through the event
    // loop.
    QSignalSpy finished(oidc.data(), &OIDCModel::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(errors, QStringList{error});
    QCOMPARE(authorization == QUrl("http://127.0.0.1:1/a"), authorizationChanged);
    QTRY_VERIFY(!oidc);
}

void TestOIDCModel::clientSecretOnlyForTheTokenEndpoint() {
    // The library knows a secret for this client; the token endpoint asks for it as HTTP Basic credentials.
    auto core = m_model->getCore();
    // The entry has another user and another domain, so only the client identifier can lead to the
    // secret.
    auto stored = vorlane::Factory::get()->createAuthInfo("other", "", "", "", "", "elsewhere.test");
    stored->setClientId("tolvar-desktop");
    stored->setClientSecret("s3cret");
    core->addAuthInfo(stored);
    m_provider->setRequireClientCredentials(true);

    // A discovery server that asks for credentials gets none.
    HttpTestServer stranger;
    QVERIFY(stranger.listen());
    // A 401 with a Basic challenge makes Qt's network access ask the application for credentials,
    // which is the moment when the secret could leak out.
    stranger.setResponse(QStringLiteral("*"), {401, QByteArray(), {{"WWW-Authenticate", "Basic realm=\"x\""}}});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Credentials refused"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reply is empty"));
    QUrl strangerServer = stranger.url(QStringLiteral("/sso"));
    strangerServer.setQuery(QStringLiteral("client_id=tolvar-desktop"));
    QPointer<OIDCModel> refused = new OIDCModel(bearerRequest(strangerServer));
    // Shows that the flow does hold the secret, so the refusal that follows is a choice and not a
    // lack of credentials.
    QCOMPARE(refused->getFlow().clientIdentifierSharedKey(), QStringLiteral("s3cret"));
    QSignalSpy refusedFinished(refused.data(), &OIDCModel::finished);
    QVERIFY(refusedFinished.wait(5000));

    auto account = addAccount("alice");
    QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Ok, 10000);
    // HTTP Basic credentials are the client identifier, a colon and the secret, encoded in Base64.
    QCOMPARE(m_provider->lastTokenAuthorization(), "Basic " + QByteArray("tolvar-desktop:s3cret").toBase64());
}

void TestOIDCModel::busyRedirectPortFails() {
    HttpTestServer busy;
    QVERIFY(busy.listen());
    // Fixes the redirect port to one that another server already holds; it must be set before the
    // account is added and the sign-in tries to listen.
    m_model->getCore()->getConfig()->setInt("app", "oidc_redirect_uri_port", busy.url(QString()).port());
    QSignalSpy failed(m_model.get(), &CoreModel::oidcRequestFailed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not listening on port"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Request failed"));

    auto account = addAccount("alice");
    QTRY_COMPARE_WITH_TIMEOUT(account->getState(), vorlane::RegistrationState::Failed, 5000);
    // The failure is passed on once through the core model, and the account fails too instead of
    // waiting for a browser that has nowhere to return to.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("OAuthHttpServerReplyHandler is not listening"));
    QVERIFY(m_model->getOidcModels().isEmpty());
}

// A class with Q_OBJECT in a source file needs the code that moc generates, so it is included
// after the class.
TOLVAR_TEST_GUILESS_MAIN(TestOIDCModel)
#include "tst_OIDCModel.moc"
