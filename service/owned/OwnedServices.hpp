#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class BusinessHttp;
class CrmSession;
class TolvarAssistant;
class TolvarLiveChatService;
class TolvarSocialService;
class ZarnithSessionStore;
class ZarnithSupervisor;
class TolvarServiceConfig;

// The services the business service owns (social inbox, live chat, supervisor, local AI runner) and the contexts
// through which they reach the maker's servers with the signed-in user's bearer.
class OwnedServices : public QObject {
    Q_OBJECT
public:
    // What the contexts read of the business service: whether it is signed in, the line's identity, the
    // device id, the secure store, and what runs when the session object changed.
    struct Access {
        std::function<bool()> signedIn;
        std::function<QString()> lineIdentity;
        std::function<QString()> deviceId;
        std::function<ZarnithSessionStore *()> store;
        std::function<void()> sessionChanged;
    };

    OwnedServices(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
                  QObject *parent = nullptr);
    // Makes the four services as children of `owner`, which outlives this object's use of them.
    void create(QObject *owner);

    [[nodiscard]] TolvarSocialService *social() const;
    [[nodiscard]] TolvarLiveChatService *liveChat() const;
    [[nodiscard]] ZarnithSupervisor *supervisor() const;
    [[nodiscard]] TolvarAssistant *assistant() const;

    // Hands the social inbox and live chat their scope, folder and transport; empty ones when signed out.
    void syncSocialContext();
    // Hands the supervisor its API base, identity, owner flag, transport and secure-store functions, and
    // asks once per sign-in for the profile when the session names no role.
    void syncSupervisorContext();
    // SHA-256, in lower-case hex, of the compact JSON of the session's "crm" and "user" and the line.
    [[nodiscard]] QString socialScope() const;
    // "base_url" of the session's "crm", or "api_base_url" when that is empty.
    [[nodiscard]] QUrl portalAddress() const;
    // Fresh callables over the server access; they do nothing once this object is gone.
    [[nodiscard]] ChannelTransport liveChatTransport();
    [[nodiscard]] ChannelTransport socialTransport();
    [[nodiscard]] SupervisorTransport supervisorTransport();
    [[nodiscard]] SecureReadFunction secureReadFunction();
    [[nodiscard]] SecureWriteFunction secureWriteFunction();
    // The voice stream's ticket for the client's owner; with `retry`, a 401 is repeated once after a refresh.
    void supervisorVoiceTicket(const QJsonObject &body, VoiceTicketCompletion done, bool retry);
    // The local AI runner's listening pass, its end and its listeners' heartbeats.
    void requestAssistantPass(PassCompletion done);
    void endAssistantPass();
    void sendListenerHeartbeat(const QString &listenerId, bool active);
    // Whether a call runs, for the supervisor.
    void setCallActive(bool active);
    // At sign-out: the supervisor's context emptied, the runner stopped and its pass forgotten, live chat's last
    // presence sent while the session is still whole; the profile is asked for again at the next sign-in.
    void signOut();
    // The runner goes first at the end: its last listener reports use these functions.
    void endAssistant();

private:
    // One call of a channel API below `prefix` on the portal address.
    void channelRequest(const QUrl &portal, const QString &prefix, const QString &operation, const QUrlQuery &query,
                        const QJsonObject &body, bool post, int timeoutMs, JsonCompletion done);
    void fetchSupervisorProfile(const QString &identity);
    [[nodiscard]] bool isAssistantPassAllowed() const;

    const TolvarServiceConfig &m_config;
    BusinessHttp &m_http;
    CrmSession &m_crm;
    Access m_access;
    QPointer<TolvarSocialService> m_social;
    QPointer<TolvarLiveChatService> m_liveChat;
    QPointer<ZarnithSupervisor> m_supervisor;
    QPointer<TolvarAssistant> m_assistant;
    QString m_liveChatFolder;
    QString m_socialFolder;
    // The supervisor's profile was asked for in this sign-in.
    bool m_profileRequested = false;
};
