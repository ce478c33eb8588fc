#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

// An OpenID Connect provider on 127.0.0.1: discovery document, authorization endpoint (redirects at once
// with a code) and token endpoint, under the issuer path "/realms/tolvar".
class OidcTestProvider : public QObject {
    Q_OBJECT
public:
    explicit OidcTestProvider(QObject *parent = nullptr);

    bool listen();
    // The issuer address; the discovery document is below it.
    [[nodiscard]] QUrl issuerUrl() const;
    [[nodiscard]] QUrl endpointUrl(const QString &name) const;

    // Discovery document answered as given (an empty body removes nothing; set it to break the document).
    void setDiscoveryBody(const QByteArray &body) { m_discoveryBody = body; }
    [[nodiscard]] QByteArray defaultDiscoveryBody() const;
    // The token endpoint asks for HTTP Basic client credentials first.
    void setRequireClientCredentials(bool require) { m_requireClientCredentials = require; }
    void setIdToken(const QByteArray &token) { m_idToken = token; }

    // A JSON Web Token (unsigned) whose payload holds the given user name.
    [[nodiscard]] static QByteArray makeJwt(const QString &preferredUsername);
    [[nodiscard]] QByteArray accessToken() const { return m_accessToken; }
    [[nodiscard]] QByteArray refreshToken() const { return m_refreshToken; }

    // What the provider saw.
    [[nodiscard]] int discoveryRequests() const { return m_discoveryRequests; }
    [[nodiscard]] QUrlQuery lastDiscoveryQuery() const { return m_discoveryQuery; }
    [[nodiscard]] QUrlQuery lastAuthorizationQuery() const { return m_authorizationQuery; }
    [[nodiscard]] QUrlQuery lastTokenForm() const { return m_tokenForm; }
    [[nodiscard]] QByteArray lastTokenAuthorization() const { return m_tokenAuthorization; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_discoveryBody;
    QByteArray m_accessToken, m_refreshToken, m_idToken;
    bool m_requireClientCredentials = false;
    int m_discoveryRequests = 0;
    QUrlQuery m_discoveryQuery, m_authorizationQuery, m_tokenForm;
    QByteArray m_tokenAuthorization;
};
