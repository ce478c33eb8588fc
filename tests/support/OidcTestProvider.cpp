/*
 * Plays the provider's side of an authorization code login over plain HTTP and keeps the latest
 * request to each endpoint for the test to inspect. The constructor registers the routes; listen()
 * then obtains the port from which issuerUrl(), endpointUrl() and the default discovery document
 * are built, so addresses are usable only after it. The code sent out in the authorization
 * redirect is the one the token route accepts.
 */
#include "support/OidcTestProvider.hpp"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr const char *kIssuerPath = "/realms/tolvar";
constexpr const char *kCode = "code-42";
} // namespace

OidcTestProvider::OidcTestProvider(QObject *parent)
    : QObject(parent)
    , m_accessToken(makeJwt(QStringLiteral("alice")))
    , m_refreshToken("refresh-token-1") {
    const QString issuer = QString::fromLatin1(kIssuerPath);
    m_server.route(issuer + QStringLiteral("/.well-known/openid-configuration"),
                   [this](const QHttpServerRequest &request) {
                       ++m_discoveryRequests;
                       m_discoveryQuery = request.query();
                       // Only a null body selects the default document; an empty but non-null one
                       // is served as it is. The default is built per request because the port is
                       // unknown while the routes are registered.
                       return QHttpServerResponse(QByteArrayLiteral("application/json"),
                                                  m_discoveryBody.isNull() ? defaultDiscoveryBody() : m_discoveryBody);
                   });
    m_server.route(issuer + QStringLiteral("/auth"), [this](const QHttpServerRequest &request) {
        m_authorizationQuery = request.query();
        QUrl redirect(m_authorizationQuery.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery answer;
        answer.addQueryItem(QStringLiteral("code"), QString::fromLatin1(kCode));
        answer.addQueryItem(QStringLiteral("state"),
                            m_authorizationQuery.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        // Replaces any query the redirect address already had: a redirect to /cb with state xyz
        // becomes /cb?code=code-42&state=xyz.
        redirect.setQuery(answer);
        QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
        response.setHeader(QByteArrayLiteral("Location"), redirect.toEncoded());
        return response;
    });
    m_server.route(issuer + QStringLiteral("/token"), [this](const QHttpServerRequest &request) {
        // Recorded before any check, so refused requests can be inspected too; a retry after the
        // 401 overwrites both values.
        m_tokenForm = QUrlQuery(QString::fromUtf8(request.body()));
        m_tokenAuthorization = request.value(QByteArrayLiteral("Authorization"));
        // Only the presence of the header counts here; its value is left for the test to compare.
        if (m_requireClientCredentials && m_tokenAuthorization.isEmpty()) {
            QHttpServerResponse response(QHttpServerResponder::StatusCode::Unauthorized);
            response.setHeader(QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"tolvar\""));
            return response;
        }
        // A missing code reads as an empty string and is refused the same way.
        if (m_tokenForm.queryItemValue(QStringLiteral("code")) != QLatin1String(kCode))
            return QHttpServerResponse(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}},
                                       QHttpServerResponder::StatusCode::BadRequest);
        QJsonObject tokens{{QStringLiteral("access_token"), QString::fromLatin1(m_accessToken)},
                           {QStringLiteral("refresh_token"), QString::fromLatin1(m_refreshToken)},
                           {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                           {QStringLiteral("expires_in"), 300}};
        if (!m_idToken.isEmpty())
            tokens.insert(QStringLiteral("id_token"), QString::fromLatin1(m_idToken));
        return QHttpServerResponse(tokens);
    });
}

bool OidcTestProvider::listen() {
    // Without a port argument the system picks a free one; 0 means that listening failed.
    m_port = m_server.listen(QHostAddress::LocalHost);
    return m_port != 0;
}

QUrl OidcTestProvider::issuerUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(kIssuerPath)));
}

QUrl OidcTestProvider::endpointUrl(const QString &name) const {
    QUrl url = issuerUrl();
    // The name "auth" gives /realms/tolvar/auth, which must stay equal to the path routed in the
    // constructor.
    url.setPath(url.path() + QLatin1Char('/') + name);
    return url;
}

QByteArray OidcTestProvider::defaultDiscoveryBody() const {
    const QJsonObject document{
        {QStringLiteral("issuer"), issuerUrl().toString()},
        {QStringLiteral("authorization_endpoint"), endpointUrl(QStringLiteral("auth")).toString()},
        {QStringLiteral("token_endpoint"), endpointUrl(QStringLiteral("token")).toString()}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QByteArray OidcTestProvider::makeJwt(const QString &preferredUsername) {
    const auto encode = [](const QJsonObject &object) {
        return QJsonDocument(object)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The final dot leaves the third part, the signature, empty, as an unsigned token requires.
    return encode({{QStringLiteral("alg"), QStringLiteral("none")}}) + '.' +
           encode({{QStringLiteral("preferred_username"), preferredUsername}}) + '.';
}
