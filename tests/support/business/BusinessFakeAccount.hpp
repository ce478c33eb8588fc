#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include "service/TolvarServiceConfig.hpp"

class BusinessFakeServer;

// The demo account of the fake servers: password and e-mail code sign-in, the phone provisioning
// document, the CRM's tokens with their refresh, and the SIP line the CRM provisions.
class BusinessFakeAccount {
public:
    static constexpr auto kUser = "demo@zarnith.example";
    static constexpr auto kPassword = "demo-password";
    static constexpr auto kCode = "246810";
    static constexpr auto kAccessToken = "demo-access-token";

    // The SIP line, as the CRM's "provisioning" resource describes it.
    struct SipLine {
        QString username;
        QString realm;
        QString domain;
        QString identity;
        QString ha1;
        QString password;
    };

    explicit BusinessFakeAccount(const TolvarServiceConfig &config);

    // Routes the account's requests of the server to this account.
    void install(BusinessFakeServer &server);
    // Forgets revoked and issued tokens.
    void reset();
    // CRM requests with this bearer are refused with 401 from now on.
    void revokeAccessToken(const QString &token) { m_revoked.insert(token); }
    // Sign-ins of the demo account (password or code) answer as the client's owner, for whom the AI assistant
    // is offered; wrong credentials are refused as before.
    void setOwnerSignIn(bool owner) { m_ownerSignIn = owner; }
    [[nodiscard]] int refreshCount() const { return m_refreshes; }
    [[nodiscard]] static SipLine sipLine();
    // The network description of the VoIP stand-in's switchboard that serves the line.
    [[nodiscard]] QByteArray switchboardDescription() const;
    // Serves the line on the process's own switchboard.
    void serveOnSwitchboard() const;

private:
    [[nodiscard]] bool isCrmRequest(const QString &host, const QString &path) const;

    TolvarServiceConfig m_config;
    QSet<QString> m_revoked;
    bool m_ownerSignIn = false;
    QSet<QString> m_refreshTokens{QStringLiteral("demo-refresh-token")};
    int m_refreshes = 0;
};
