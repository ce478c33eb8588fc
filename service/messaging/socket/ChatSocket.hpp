#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/messaging/socket/ChatRpc.hpp"
#include "service/messaging/socket/ZarnithChatSocketHealth.hpp"

class CrmSession;
class TolvarServiceConfig;

// The messaging socket and the chat API: the socket's bootstrap through the CRM with the messaging token and chat
// user it brings, its health, the reconnection after a loss with a growing delay, the JSON-RPC calls carried on it,
// and the chat API's HTTPS calls with the same token.
class ChatSocket : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatSocket)
public:
    // What the socket reads of the business service: whether it is signed in, and the device id.
    struct Access {
        std::function<bool()> signedIn;
        std::function<QString()> deviceId;
    };

    ChatSocket(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
               QObject *parent = nullptr);
    ~ChatSocket() override;

    // The socket, made on the first opening; null before it.
    [[nodiscard]] QWebSocket *socket() { return m_socket.get(); }
    [[nodiscard]] ZarnithChatSocketHealth &health() { return m_health; }
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] int reconnectDelay() const { return m_reconnectDelay; }
    [[nodiscard]] bool isReconnectScheduled() const { return m_reconnectTimer.isActive(); }
    // The chat user of the last bootstrap; empty before it.
    [[nodiscard]] const QString &userId() const { return m_userId; }
    bool setUserId(const QString &id) { return std::exchange(m_userId, id) != id; }

    // Asks the CRM for the socket's address and token and opens it, unless signed out or connected.
    void bootstrap();
    // Sends one call, failing at once while the socket is not connected.
    void call(const QString &method, const QJsonArray &params, ChatRpc::Completion done, bool report) {
        m_rpc.call(method, params, std::move(done), report);
    }
    // Sends a frame that answers none of this side's calls.
    void send(const QJsonObject &frame);
    // How long a call awaits its reply (the configuration's `rpcTimeout`); a change applies to the calls that follow.
    [[nodiscard]] int rpcTimeout() const { return m_rpc.timeoutMs(); }
    void setRpcTimeout(int timeoutMs) { m_rpc.setTimeoutMs(timeoutMs); }
    // Fails every call under way, as a lost socket does while signed in.
    void failCalls() { m_rpc.failAll(); }
    // Starts the reconnection after a loss and doubles the delay of the next one, up to its ceiling.
    void scheduleReconnect();
    // Sign-out: no reconnection, no health checks, the socket aborted.
    void stop();
    // Drops the calls under way without their completions and forgets the token.
    void dropCalls() { m_rpc.dropAll(); }
    void forgetToken() { m_token.clear(); }

    // The prefix of the settings keys of this account's chat data: a digest of the SIP line, the chat user and the
    // session's "crm" and "services" sections.
    [[nodiscard]] QString settingsPrefix(const QString &lineIdentity) const;
    // The chat API base of the session joined with a path below it.
    [[nodiscard]] QUrl apiUrl(const QString &path) const;
    // One chat API request with the messaging token, fetching a token first when there is none; with `retry`, a 401
    // renews the token and repeats the request once. `method` is "GET", "POST" or "PUT".
    void chatHttp(const QString &path, const QJsonObject &body, const QByteArray &method, BusinessHttp::Completion done,
                  bool retry);

signals:
    // The bootstrap brought a usable address: the chat user is set, the socket about to open.
    void opening();
    // The bootstrap failed; a retry is scheduled while signed in.
    void unavailable();
    void connected();
    void disconnected();
    // A frame that answers no call.
    void notification(QJsonObject frame);
    // A call failed with a text for the user; `overriding` replaces any failure shown.
    void failed(QString text, bool overriding);

private:
    void open(bool ok, const QJsonObject &answer);
    void onError();
    void onText(const QString &text);
    QWebSocket &webSocket();

    const TolvarServiceConfig &m_config;
    BusinessHttp &m_http;
    CrmSession &m_crm;
    Access m_access;
    std::unique_ptr<QWebSocket> m_socket;
    ZarnithChatSocketHealth m_health;
    // The calls on the socket, a child so that their timers are this object's.
    ChatRpc m_rpc;
    QTimer m_reconnectTimer;
    int m_reconnectDelay;
    // The messaging token of the last bootstrap, sent only in the socket's subprotocol.
    QString m_token;
    QString m_userId;
};
