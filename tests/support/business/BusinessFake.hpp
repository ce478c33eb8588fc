#pragma once

#include <QJsonObject>

#include <QObject>

#include "service/TolvarServiceConfig.hpp"
#include "support/business/BusinessFakeAccount.hpp"
#include "support/business/BusinessFakeAssistant.hpp"
#include "support/business/BusinessFakeChatApi.hpp"
#include "support/business/BusinessFakeCrmPages.hpp"
#include "support/business/BusinessFakeLiveChat.hpp"
#include "support/business/BusinessFakeMessaging.hpp"
#include "support/business/BusinessFakeServer.hpp"
#include "support/business/BusinessFakeServices.hpp"
#include "support/business/BusinessFakeSocial.hpp"
#include "support/business/BusinessFakeStorage.hpp"
#include "support/business/BusinessFakeTemplates.hpp"
#include "support/business/BusinessFakeToolServer.hpp"
#include "support/business/BusinessFakeVoice.hpp"
#include "support/business/ConnectProxy.hpp"

// The local fake of the maker's servers as tests and developers use it: the HTTPS server behind a
// CONNECT proxy, and the business configuration that reaches it.
class BusinessFake : public QObject {
    Q_OBJECT
public:
    // The demo account the fake's fixtures describe.
    static constexpr auto kDemoUser = BusinessFakeAccount::kUser;
    static constexpr auto kDemoPassword = BusinessFakeAccount::kPassword;

    explicit BusinessFake(QObject *parent = nullptr);

    bool start();
    // What a developer's fake shows beyond the fixtures: the full social inbox, a live chat, a few message templates,
    // and the demo account signing in as the client's owner, for whom the AI assistant is offered.
    void seedForDevelopment();
    // What users did on the fake's team chat and SMS (the histories, read marks, created rooms, reactions and the
    // object store), on its live chat and in its social inbox written to `path`, and read back from it at a next start.
    // A missing file restores nothing and succeeds; a damaged one restores nothing and fails.
    bool saveState(const QString &path);
    bool restoreState(const QString &path);
    // The demo sign-in answer with the CRM role of the client's owner.
    [[nodiscard]] static QJsonObject ownerLoginAnswer();
    // Every sign-in is answered with `answer`.
    void answerSignIn(const QJsonObject &answer);
    // Default host names with the proxy, the CA and short request time-outs of this fake.
    [[nodiscard]] TolvarServiceConfig config() const;
    // Writes the development file read through TOLVAR_BUSINESS_ENV.
    bool writeDevelopmentFile(const QString &path) const;
    // Writes the switchboard's network description that serves the demo account's SIP line.
    bool writeSwitchboardDescription(const QString &path) const;
    // A started fake owned by `owner` that the application of this process uses: its development file named by
    // TOLVAR_BUSINESS_ENV and its SIP line served on the switchboard; null on failure.
    static BusinessFake *startForApplication(QObject *owner);
    [[nodiscard]] BusinessFakeServer &server() { return m_server; }
    [[nodiscard]] ConnectProxy &proxy() { return m_proxy; }
    [[nodiscard]] BusinessFakeAccount &account() { return m_account; }
    // The messaging socket's endpoint on the messaging host.
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_messaging; }
    // The chat API of the messaging host and the object store its uploads go to.
    [[nodiscard]] BusinessFakeChatApi &chatApi() { return m_chatApi; }
    [[nodiscard]] BusinessFakeStorage &storage() { return m_storage; }
    // The live-chat portal's conversation routes.
    [[nodiscard]] BusinessFakeLiveChat &liveChat() { return m_liveChat; }
    // The CRM's assistant on the first portal host.
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_assistant; }
    // The assistant's voice ticket and voice stream on the first portal host.
    [[nodiscard]] BusinessFakeVoice &voice() { return m_voice; }
    // The social inbox operations of the portal hosts.
    [[nodiscard]] BusinessFakeSocial &social() { return m_social; }
    // The CRM's web pages and the plan review of the builder window.
    [[nodiscard]] BusinessFakeCrmPages &crmPages() { return m_crmPages; }
    // The CRM's message templates.
    [[nodiscard]] BusinessFakeTemplates &templates() { return m_templates; }
    // The listening passes, the owner's assistant chat queue and the tool server that local AI tools reach.
    [[nodiscard]] BusinessFakeToolServer &toolServer() { return m_toolServer; }
    // Every host name the certificate names.
    [[nodiscard]] static QStringList hostNames(const TolvarServiceConfig &config);

private:
    BusinessFakeServer m_server;
    ConnectProxy m_proxy;
    BusinessFakeAccount m_account;
    BusinessFakeMessaging m_messaging;
    BusinessFakeChatApi m_chatApi;
    BusinessFakeStorage m_storage;
    BusinessFakeLiveChat m_liveChat;
    BusinessFakeAssistant m_assistant;
    BusinessFakeVoice m_voice;
    BusinessFakeSocial m_social;
    BusinessFakeCrmPages m_crmPages;
    BusinessFakeTemplates m_templates;
    BusinessFakeToolServer m_toolServer;
};
