#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include "service/TolvarServiceConfig.hpp"

class BusinessFakeMessaging;
class BusinessFakeServer;
struct HttpResponse;

// The owner's assistant chat as local AI tools meet it. On the first portal host, "mobile/assistant/pass" grants
// and renews listening passes and takes the listeners' heartbeats, and ".../pass/end" ends the device's passes. The
// owner's messages wait in a queue; each new one asks the app "assistantWanted" over the messaging socket. The
// maker's tool server answers MCP (JSON-RPC over HTTPS POST) on "<toolServerHost>/mcp": its tools
// "crm-app-chat-take" and "crm-app-chat-reply" accept only credentials it issued, a pass or the token that
// "<toolServerHost>/login" hands a tool's own "mcp login".
class BusinessFakeToolServer : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPassPath = "/app/api/v2/mobile/assistant/pass";
    static constexpr auto kPassEndPath = "/app/api/v2/mobile/assistant/pass/end";

    struct Heartbeat {
        QString listenerId;
        bool active = false;
    };

    BusinessFakeToolServer(const TolvarServiceConfig &config, BusinessFakeMessaging &messaging,
                           QObject *parent = nullptr);

    void install(BusinessFakeServer &server);
    // Passes are refused with this status and error code from now on; 0 grants them again.
    void refusePasses(int status, const QString &code = {});
    // Queues an owner message and asks the app whether it answers; the id of that "assistantWanted" request.
    QString queueOwnerMessage(const QString &text);

    [[nodiscard]] QString toolServerUrl() const { return m_url; }
    [[nodiscard]] QStringList replies() const { return m_replies; }
    [[nodiscard]] int waitingMessages() const { return int(m_queue.size()); }
    [[nodiscard]] QStringList issuedPasses() const { return m_passes; }
    [[nodiscard]] QList<Heartbeat> heartbeats() const { return m_heartbeats; }
    [[nodiscard]] int passEnds() const { return m_passEnds; }
    // Every tool call as "<tool> <credential kind>" ("pass", "login" or "refused"), in arrival order.
    [[nodiscard]] QStringList toolCalls() const { return m_toolCalls; }
    // Forgets passes, logins, messages and the logs; grants passes again.
    void reset();

private:
    HttpResponse pass(const QJsonObject &body);
    HttpResponse mcp(const QByteArray &authorization, const QJsonObject &request);
    QJsonObject callTool(const QString &name, const QJsonObject &arguments);
    [[nodiscard]] static QString newToken();

    QString m_url;
    QString m_portalHost;
    QString m_toolHost;
    BusinessFakeMessaging &m_messaging;
    int m_refusalStatus = 0;
    QString m_refusalCode;
    QStringList m_passes;
    QSet<QString> m_logins;
    struct Message {
        QString id;
        QString text;
    };
    QList<Message> m_queue;
    QHash<QString, Message> m_leases;
    QStringList m_replies;
    QList<Heartbeat> m_heartbeats;
    QStringList m_toolCalls;
    int m_passEnds = 0;
    int m_asked = 0;
};
