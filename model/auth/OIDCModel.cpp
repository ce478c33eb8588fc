/*
 * Signs a user in through OpenID Connect and hands the resulting tokens to the library. The
 * constructor opens a loopback listener, sets up the flow and requests the provider's discovery
 * document; readOpenIdConfiguration takes both endpoints from it and starts the grant, openBrowser
 * sends the user to the provider, and a Granted status leads to applyTokens. One timer bounds
 * discovery and is restarted for the browser step. Once the listener is up, finished() ends the
 * sign-in and schedules the object's deletion. The browser opener and the timeout are shared by
 * all sign-ins in the process.
 */
#include "model/auth/OIDCModel.hpp"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/auth/OAuthHttpServerReplyHandler.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/AuthInfo.hpp>
#include <vorlane/BearerToken.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {
constexpr const char *kAppSection = "app";
constexpr const char *kDefaultScope = "offline_access";

// In milliseconds, so 120000 gives two minutes. A model copies it into its timer while being
// constructed, so a later change leaves a running sign-in alone.
int g_timeoutInterval = 120000;
OIDCModel::BrowserOpener g_browserOpener;

std::shared_ptr<vorlane::Core> currentCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

std::shared_ptr<vorlane::Config> currentConfig() {
    auto core = currentCore();
    return core ? core->getConfig() : nullptr;
}

// Same scheme, host and port.
bool sameOrigin(const QUrl &a, const QUrl &b) {
    // port(-1) yields -1 for an address that names no port, so two such addresses match on it. An
    // invalid address matches nothing, which covers a token endpoint that is not known yet.
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}
} // namespace

// An empty function brings back the desktop's default browser, since openBrowser tests the opener
// before calling it.
void OIDCModel::setBrowserOpener(BrowserOpener opener) {
    g_browserOpener = std::move(opener);
}
void OIDCModel::setTimeoutInterval(int ms) {
    g_timeoutInterval = ms;
}
int OIDCModel::getTimeoutInterval() {
    return g_timeoutInterval;
}

// Must run on the library thread. The parent argument is ignored, so no parent owns the object;
// after a successful setup it lives until finished() triggers deleteLater, and a raw pointer kept
// beyond that goes stale.
OIDCModel::OIDCModel(const std::shared_ptr<vorlane::AuthInfo> &authInfo, QObject *)
    : QObject(nullptr) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto config = currentConfig();
    // Port 0, the default, lets the system pick a free port. A provider that accepts only a fixed
    // redirect address needs the port configured.
    const int port = config ? config->getInt(kAppSection, "oidc_redirect_uri_port", 0) : 0;
    qDebug().noquote() << logFormat().arg(QStringLiteral("OIDC Redirect URI Port set to [%1]").arg(port));

    // The redirect carries the authorization code: listen on the loopback interface only.
    m_replyHandler = new OAuthHttpServerReplyHandler(QHostAddress::LocalHost, quint16(port), this);
    if (!m_replyHandler->isListening()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("OAuthHttpServerReplyHandler is not listening on port ") + QString::number(port));
        // Receivers cannot connect before the constructor returns, so the text is also kept for
        // the creator to read afterwards through getConstructionError.
        m_constructionError = tr("OAuthHttpServerReplyHandler is not listening");
        emit requestFailed(m_constructionError);
        emit finished();
        return;
    }

    m_authInfo = authInfo;
    m_oidc.setReplyHandler(m_replyHandler);
    const QUrl serverUrl(Utils::fromCoreString(authInfo->getAuthorizationServer()));
    m_oidc.setAuthorizationUrl(serverUrl);
    m_oidc.setNetworkAccessManager(new QNetworkAccessManager(&m_oidc));

    const QUrlQuery serverQuery(serverUrl);
    // The client id starts as the application name, gives way to oidc_client_id from the
    // configuration, and then to a client_id in the server address. With abc configured and
    // client_id=xyz in the address, xyz is used.
    QString clientId =
        config ? Utils::fromCoreString(config->getString(kAppSection, "oidc_client_id",
                                                         Utils::toCoreString(QCoreApplication::applicationName())))
               : QCoreApplication::applicationName();
    if (serverQuery.hasQueryItem(QStringLiteral("client_id")))
        clientId = serverQuery.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded);
    m_oidc.setClientIdentifier(clientId);
    m_authInfo->setClientId(Utils::toCoreString(clientId));
    qInfo().noquote() << logFormat().arg(QStringLiteral("OIDC Client ID set to [%1]").arg(clientId));

    if (auto core = currentCore()) {
        const std::string coreClientId = Utils::toCoreString(clientId);
        // The secret comes from the first AuthInfo the core already holds for this client id.
        // Without a match the shared key stays unset, and onAuthenticationRequired then gives no
        // credentials.
        for (const auto &info : core->getAuthInfoList()) {
            if (info->getClientId() != coreClientId)
                continue;
            qInfo().noquote() << logFormat().arg(QStringLiteral("AuthInfo found for client id [%1]").arg(clientId));
            qInfo().noquote() << logFormat().arg(
                QStringLiteral("client secret found for client id [%1]").arg(clientId));
            m_oidc.setClientIdentifierSharedKey(Utils::fromCoreString(info->getClientSecret()));
            break;
        }
    }

    // Scope tokens, each once, in the order given; Qt 6.4 takes them as one space-separated text.
    QStringList scopes;
    // For example, a decoded scope of "openid email openid" is reduced to "openid email" before it
    // reaches the flow.
    if (serverQuery.hasQueryItem(QStringLiteral("scope"))) {
        const QString value = serverQuery.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded);
        for (const QString &token : value.split(QLatin1Char(' ')))
            if (!scopes.contains(token))
                scopes << token;
    }
    if (scopes.isEmpty()) {
        // In OpenID Connect, offline_access asks for a refresh token, which applyTokens stores if
        // the provider grants one.
        scopes << QString::fromLatin1(kDefaultScope);
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("No scope found in authorization URL, using default scope [%1]").arg(kDefaultScope));
    }
    m_oidc.setScope(scopes.join(QLatin1Char(' ')));

    m_timer.setInterval(g_timeoutInterval);
    connect(&m_timer, &QTimer::timeout, this, &OIDCModel::onTimeout);

    // A direct connection is required here because Qt reads the authenticator as soon as the
    // signal returns; a queued slot would fill it in too late.
    connect(m_oidc.networkAccessManager(), &QNetworkAccessManager::authenticationRequired, this,
            &OIDCModel::onAuthenticationRequired, Qt::DirectConnection);
    connect(&m_oidc, &QAbstractOAuth::statusChanged, this, &OIDCModel::onStatusChanged, Qt::DirectConnection);
    connect(&m_oidc, &QAbstractOAuth::requestFailed, this, &OIDCModel::onRequestFailed, Qt::DirectConnection);
    connect(&m_oidc, &QAbstractOAuth::authorizeWithBrowser, this, &OIDCModel::openBrowser, Qt::DirectConnection);

    m_timer.start();
    emit timeoutTimerStarted();

    connect(
        &m_oidc, &QAbstractOAuth::finished, this,
        [this](QNetworkReply *reply) {
            connect(reply, &QNetworkReply::errorOccurred, this, [this, reply](QNetworkReply::NetworkError) {
                qDebug().noquote() << logFormat().arg(reply->errorString());
            });
        },
        Qt::DirectConnection);

    // Connected ahead of receivers that attach after construction, so the tokens are already in
    // the AuthInfo when those receivers hear authenticated().
    connect(this, &OIDCModel::authenticated, this, &OIDCModel::applyTokens);

    // Qt calls this function before the request of a stage goes out, so it serves two ends: adding
    // application_type to the parameters and reporting progress through statusChanged.
    m_oidc.setModifyParametersFunction([this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
        parameters->insert(QStringLiteral("application_type"), QStringLiteral("native"));
        switch (stage) {
        case QAbstractOAuth::Stage::RequestingTemporaryCredentials:
            emit statusChanged(tr("oidc_authentication_request_temporary_credentials_message"));
            break;
        case QAbstractOAuth::Stage::RequestingAuthorization:
            emit statusChanged(tr("oidc_authentication_request_authorization_message"));
            break;
        case QAbstractOAuth::Stage::RequestingAccessToken:
            emit statusChanged(tr("oidc_authentication_request_token_message"));
            break;
        case QAbstractOAuth::Stage::RefreshingAccessToken:
            emit statusChanged(tr("oidc_authentication_refresh_token_message"));
            break;
        }
    });

    // Deletion is deferred because finished() can be emitted from handlers running inside m_oidc's
    // own signals; destroying the object at once would remove the flow while it is still
    // executing.
    connect(this, &OIDCModel::finished, this, &OIDCModel::deleteLater);

    QUrl discovery(Utils::fromCoreString(authInfo->getAuthorizationServer()));
    // The suffix is appended to the existing path, so /realms/demo becomes
    // /realms/demo/.well-known/openid-configuration, and the query of the server address stays in
    // place. Reading decoded and writing in decoded mode keeps escapes from being encoded twice.
    discovery.setPath(discovery.path(QUrl::FullyDecoded) + QStringLiteral("/.well-known/openid-configuration"),
                      QUrl::DecodedMode);
    QNetworkReply *reply = m_oidc.networkAccessManager()->get(QNetworkRequest(discovery));
    connect(reply, &QNetworkReply::finished, this, &OIDCModel::readOpenIdConfiguration);
}

OIDCModel::~OIDCModel() = default;

bool OIDCModel::isListening() const {
    return m_replyHandler && m_replyHandler->isListening();
}
QString OIDCModel::getConstructionError() const {
    return m_constructionError;
}
// QTimer gives -1 when it is not running, so the result is a duration only while isTimerActive()
// is true.
int OIDCModel::getRemainingTime() const {
    return m_timer.remainingTime();
}
bool OIDCModel::isTimerActive() const {
    return m_timer.isActive();
}

// Works only as a slot of the reply's finished signal, because it finds the reply through
// sender(); a direct call returns without effect. A missing endpoint ends the sign-in with
// requestFailed, then finished, before grant() is reached.
void OIDCModel::readOpenIdConfiguration() {
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QByteArray body = reply->readAll();
    qDebug().noquote() << logFormat().arg(QStringLiteral("Reply :") + QString::fromUtf8(body));
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // isNull also holds for a body that is not valid JSON, so an HTML error page ends up here just
    // like an empty reply.
    if (document.isNull()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Reply is empty"));
        emit requestFailed(tr("oidc_authentication_empty_reply_error"));
        emit finished();
        return;
    }
    const QVariantMap map = document.toVariant().toMap();
    if (!map.contains(QStringLiteral("authorization_endpoint"))) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("No authorization endpoint found in OpenID configuration"));
        emit requestFailed(tr("oidc_authentication_no_auth_found_in_config_error"));
        emit finished();
        return;
    }
    m_oidc.setAuthorizationUrl(QUrl(map.value(QStringLiteral("authorization_endpoint")).toString()));
    if (!map.contains(QStringLiteral("token_endpoint"))) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("No token endpoint found in OpenID configuration"));
        emit requestFailed(tr("oidc_authentication_no_token_found_in_config_error"));
        emit finished();
        return;
    }
    const QUrl tokenUrl(map.value(QStringLiteral("token_endpoint")).toString());
    // From here on onAuthenticationRequired can match a challenge to the token endpoint. Until
    // then the address is invalid and challenges are refused.
    m_oidc.setAccessTokenUrl(tokenUrl);
    m_authInfo->setTokenEndpointUri(Utils::toCoreString(tokenUrl.toString()));
    // Needs both addresses in place, as it leads to authorizeWithBrowser and so to openBrowser.
    m_oidc.grant();
    reply->deleteLater();
}

// Granted and NotAuthenticated stop the timer because the user has nothing left to do.
// NotAuthenticated finishes at once, while Granted emits authenticated() and leaves finished() to
// applyTokens, so the AuthInfo is filled before deletion is scheduled.
void OIDCModel::onStatusChanged(QAbstractOAuth::Status status) {
    switch (status) {
    case QAbstractOAuth::Status::NotAuthenticated:
        m_timer.stop();
        emit timeoutTimerStopped();
        emit statusChanged(tr("oidc_authentication_not_authenticated_message"));
        emit finished();
        break;
    case QAbstractOAuth::Status::TemporaryCredentialsReceived:
        emit statusChanged(tr("oidc_authentication_temporary_credentials_message"));
        break;
    case QAbstractOAuth::Status::Granted:
        m_timer.stop();
        emit timeoutTimerStopped();
        emit statusChanged(tr("oidc_authentication_granted_message"));
        emit authenticated();
        break;
    case QAbstractOAuth::Status::RefreshingToken:
        emit statusChanged(tr("oidc_authentication_refresh_message"));
        break;
    }
}

void OIDCModel::onRequestFailed(QAbstractOAuth::Error error) {
    m_timer.stop();
    emit timeoutTimerStopped();
    // The enumerator's name is looked up for the log only; valueToKey returns null for a value it
    // does not know, hence the fallback to an empty text.
    const QMetaObject &meta = QAbstractOAuth::staticMetaObject;
    const char *name = meta.enumerator(meta.indexOfEnumerator("Error")).valueToKey(int(error));
    qWarning().noquote() << logFormat().arg(QStringLiteral("RequestFailed:") + QLatin1String(name ? name : ""));
    switch (error) {
    case QAbstractOAuth::Error::NetworkError:
        emit requestFailed(tr("oidc_authentication_network_error"));
        break;
    case QAbstractOAuth::Error::ServerError:
        emit requestFailed(tr("oidc_authentication_server_error"));
        break;
    case QAbstractOAuth::Error::OAuthTokenNotFoundError:
        emit requestFailed(tr("oidc_authentication_token_not_found_error"));
        break;
    case QAbstractOAuth::Error::OAuthTokenSecretNotFoundError:
        emit requestFailed(tr("oidc_authentication_token_secret_not_found_error"));
        break;
    case QAbstractOAuth::Error::OAuthCallbackNotVerified:
        emit requestFailed(tr("oidc_authentication_callback_not_verified_error"));
        break;
    default:
        break;
    }
    emit finished();
}

// Answers a server's authentication challenge with the client id and secret. The early returns
// leave the authenticator untouched, so this object then contributes no credentials.
void OIDCModel::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator) {
    qInfo().noquote() << logFormat().arg(QStringLiteral("authenticationRequired  url [%1]")
                                             .arg(reply->url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    // The client secret goes to the provider's own token endpoint only, never to another server that asks.
    if (!sameOrigin(reply->url(), m_oidc.accessTokenUrl())) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Credentials refused to a server other than the token endpoint"));
        return;
    }
    if (m_oidc.clientIdentifierSharedKey().isEmpty()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("client secret not found for client id [%1]").arg(m_oidc.clientIdentifier()));
        return;
    }
    authenticator->setUser(m_oidc.clientIdentifier());
    authenticator->setPassword(m_oidc.clientIdentifierSharedKey());
    // Qt's flow answers the token endpoint's challenge after us with an empty password: keep our answer only.
    auto *network = m_oidc.networkAccessManager();
    // This drops all receivers, this object included, so the slot is connected again for later
    // challenges. A connection made during an emission is not called for that emission, so the
    // slot does not run twice for one challenge.
    disconnect(network, &QNetworkAccessManager::authenticationRequired, nullptr, nullptr);
    connect(network, &QNetworkAccessManager::authenticationRequired, this, &OIDCModel::onAuthenticationRequired,
            Qt::DirectConnection);
}

// The listener is closed first, so a late browser redirect is no longer accepted once the core
// gives up the request. m_authInfo is null when the listener never started, hence the check.
void OIDCModel::abortAuthentication() {
    if (m_replyHandler)
        m_replyHandler->close();
    if (auto core = currentCore(); core && m_authInfo)
        core->abortAuthentication(m_authInfo);
}

void OIDCModel::onTimeout() {
    qWarning().noquote() << logFormat().arg(QStringLiteral("Timeout reached for OpenID connection."));
    // A QTimer repeats by default, so without this stop the timeout could fire again before the
    // deferred deletion takes place.
    m_timer.stop();
    abortAuthentication();
    emit timeoutTimerStopped();
    emit statusChanged(tr("oidc_authentication_timeout_message"));
    emit finished();
}

void OIDCModel::forceTimeout() {
    qInfo().noquote() << logFormat().arg(QStringLiteral("Froce timeout for OpenID connection."));
    m_timer.stop();
    emit timeoutTimerStopped();
    abortAuthentication();
    emit statusChanged(tr("oidc_authentication_timeout_message"));
    emit finished();
}

// The ID token is used only when oidc_use_id_token is on and the provider sent one; otherwise the
// access token is returned. applyTokens reads the user name from the same token, so the setting
// affects both.
QString OIDCModel::getBearerToken() const {
    auto config = currentConfig();
    if (config && config->getBool(kAppSection, "oidc_use_id_token", false)) {
        const QString idToken = m_oidc.extraTokens().value(QStringLiteral("id_token")).toString();
        if (!idToken.isEmpty())
            return idToken;
    }
    return m_oidc.token();
}

// Fills the AuthInfo before addAuthInfo, so the core receives tokens and user name together.
// bearerAccountAdded follows once the core has them, and finished() comes last because it
// schedules the deletion.
void OIDCModel::applyTokens() {
    const QDateTime expiration = m_oidc.expirationAt();
    // A provider that gives no lifetime leaves the expiry unknown (0) rather than a meaningless date.
    const time_t expiry = expiration.isValid() ? time_t(expiration.toSecsSinceEpoch()) : 0;
    qDebug().noquote() << logFormat().arg(
        QStringLiteral("Authenticated for %1s").arg(expiration.isValid() ? WallClock::now().secsTo(expiration) : 0));

    const QString bearer = getBearerToken();
    auto factory = vorlane::Factory::get();
    m_authInfo->setAccessToken(factory->createBearerToken(Utils::toCoreString(bearer), expiry));

    const QJsonObject payload = Utils::decodeJwtPayload(bearer);
    // preferred_username is the standard OpenID Connect claim; username is tried when that is
    // absent or empty. With neither, the AuthInfo keeps the user name it had.
    QString username = payload.value(QStringLiteral("preferred_username")).toString();
    if (username.isEmpty())
        username = payload.value(QStringLiteral("username")).toString();
    if (username.isEmpty()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Username not found in bearer access token, account removal could failed"));
    } else {
        qDebug().noquote() << logFormat().arg(
            QStringLiteral("Username found in bearer access token, set in authInfo ") + username);
        m_authInfo->setUsername(Utils::toCoreString(username));
    }

    const QString refresh = m_oidc.refreshToken();
    if (refresh.isEmpty())
        qWarning().noquote() << logFormat().arg(QStringLiteral("No refresh token found"));
    else
        m_authInfo->setRefreshToken(factory->createBearerToken(Utils::toCoreString(refresh), expiry));

    if (auto core = currentCore())
        core->addAuthInfo(m_authInfo);
    if (auto coreModel = CoreModel::getInstance())
        emit coreModel->bearerAccountAdded();
    emit finished();
}

void OIDCModel::openBrowser(const QUrl &url) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    qDebug().noquote() << logFormat().arg(QStringLiteral("Browser authentication url : ") + url.toString());
    emit statusChanged(tr("oidc_authentication_request_auth_message"));
    // Starting a running timer restarts it, so discovery does not eat into the user's time: after
    // 5 s of discovery, an interval of 120000 ms still leaves the full two minutes.
    m_timer.start();
    emit timeoutTimerStarted();
    if (g_browserOpener)
        g_browserOpener(url);
    else
        QDesktopServices::openUrl(url);
}
