#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

#include "service/TolvarServiceConfig.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/account/AccountSession.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include "service/account/SipLine.hpp"
#include "service/messaging/socket/ChatSocket.hpp"
#include "service/owned/OwnedServices.hpp"

class ZarnithSessionStore;

// The signed-in session of the business service: its configuration, HTTPS and CRM access, the account, the SIP
// line, the messaging socket, the owned services and the secure store. It follows the application (the VoIP core's
// start, its activation, calls under way) and runs the reset at sign-out and before every new sign-in.
class MessagingSession : public QObject {
    Q_OBJECT
public:
    // The steps of the sign-out reset that belong to the messaging parts, in the order they run: the sends of this
    // sign-in voided, the parts' state forgotten (`beforeSignIn` when a new sign-in follows), the directory's
    // replies dropped once the socket is closed, and the open conversation and lists cleared last.
    struct Access {
        std::function<void()> dropSends;
        std::function<void(bool beforeSignIn)> resetParts;
        std::function<void()> dropReplies;
        std::function<void()> clearParts;
    };

    MessagingSession(const TolvarServiceConfig &config, Access access, QObject *parent);

    [[nodiscard]] const TolvarServiceConfig &config() const { return m_config; }
    // The owned services' request time-outs for what they send from now on; see TolvarService::setChannelTimeouts.
    void setChannelTimeouts(const TolvarServiceConfig::Timing &timing);
    [[nodiscard]] ZarnithConversationBatch &batch() { return m_batch; }
    [[nodiscard]] const ZarnithConversationBatch &batch() const { return m_batch; }
    [[nodiscard]] BusinessHttp &http() { return m_http; }
    [[nodiscard]] const BusinessHttp &http() const { return m_http; }
    [[nodiscard]] CrmSession &crm() { return m_crm; }
    [[nodiscard]] const CrmSession &crm() const { return m_crm; }
    [[nodiscard]] AccountSession &account() { return m_account; }
    [[nodiscard]] const AccountSession &account() const { return m_account; }
    [[nodiscard]] OwnedServices &owned() { return m_owned; }
    [[nodiscard]] const OwnedServices &owned() const { return m_owned; }
    [[nodiscard]] SipLine &line() { return m_line; }
    [[nodiscard]] const SipLine &line() const { return m_line; }
    [[nodiscard]] ChatSocket &chat() { return m_chat; }
    [[nodiscard]] const ChatSocket &chat() const { return m_chat; }
    [[nodiscard]] ZarnithSessionStore *store() const { return m_store; }

    // Makes the secure store and the owned services, children of `owner`, and starts following the application.
    void start(QObject *owner);
    // Wires the VoIP core's call activity and the line's registration, then restores the saved session.
    void onCoreStarted();
    // Clears the error, then pings the connected socket (true) or connects it again (false).
    bool refresh();
    // Resets the session and, through the access, the messaging parts; announced by `signedOut`.
    void signOut(bool beforeSignIn);
    // The prefix of the settings keys of the signed-in account's chat data.
    [[nodiscard]] QString chatSettingsPrefix() const { return m_chat.settingsPrefix(m_line.identity()); }
    // The last steps before `receiver` goes: no socket signal reaches it, and requests and socket are ended.
    void shutDown(QObject *receiver);

signals:
    // The sign-out reset has run.
    void signedOut();
    // The application came to the front with the socket connected, which has been pinged.
    void resumed();

private slots:
    void onApplicationCoreStartedChanged();

private:
    void watchApplication();
    void relayCallActivity();

    Access m_access;
    TolvarServiceConfig m_config;
    ZarnithConversationBatch m_batch;
    BusinessHttp m_http;
    CrmSession m_crm;
    AccountSession m_account;
    OwnedServices m_owned;
    SipLine m_line;
    ChatSocket m_chat;
    ZarnithSessionStore *m_store = nullptr;
    QMetaObject::Connection m_coreStartedConnection;
};
