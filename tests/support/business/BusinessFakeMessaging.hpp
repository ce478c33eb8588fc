#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebSocketServer>
#include <functional>
#include <optional>

#include "support/HttpResponder.hpp"
#include "support/business/BusinessFakeChatHistory.hpp"
#include "support/business/BusinessFakeGroups.hpp"

class QTcpSocket;
class QWebSocket;

// The maker's messaging host: JSON-RPC 2.0 over a WebSocket, taken over from the fake's TLS listener.
// The one subprotocol must be the messaging token, "#" and a device id. Calls are answered from a table
// of methods, else from the fixture tests/data/business/<host>/rpc/<method>.json (the "result" value).
// Every frame, both ways, is logged.
class BusinessFakeMessaging : public QObject {
    Q_OBJECT
public:
    static constexpr auto kToken = "demo-messaging-token";
    static constexpr auto kPath = "/ws";

    struct Frame {
        bool incoming = false;
        QString text;
        [[nodiscard]] QJsonObject object() const;
        [[nodiscard]] QString method() const;
    };
    // When "sendSmsMessage" pushes the receipt of the stored message ("updateSmsMessage").
    enum class SmsReceipt { AfterReply, BeforeReply, Never };
    // The members of a reply ("result", "error"), computed from the call's params; none withholds it.
    using Method = std::function<std::optional<QJsonObject>(const QJsonArray &params)>;

    explicit BusinessFakeMessaging(const QString &host, QObject *parent = nullptr);

    // Takes a connection whose first request is an upgrade to this host's socket; false leaves it untouched.
    bool take(QTcpSocket *socket, const HttpRequest &request);

    void setMethod(const QString &method, Method answer) { m_methods.insert(method, std::move(answer)); }
    // Answers the method with this result.
    void setResult(const QString &method, const QJsonValue &result);
    // Leaves every call of the method unanswered.
    void withhold(const QString &method) { m_withheld.insert(method); }
    void release(const QString &method) { m_withheld.remove(method); }
    // The receipt of every following SMS send, with that status.
    void setSmsReceipt(SmsReceipt when, int status = 2) {
        m_smsReceipt = when;
        m_smsReceiptStatus = status;
    }
    // Whether a stored team message is reported delivered right after its reply ("updateChatMessage", status 2).
    void setTeamReceipts(bool pushed) { m_teamReceipts = pushed; }
    // Stops reading every open connection: pings and calls go unanswered from now on.
    void freeze();
    // Aborts every open connection.
    void drop();
    // Upgrade requests wait unanswered (the client stays connecting) while held.
    void holdHandshakes(bool hold) { m_hold = hold; }
    // Every upgrade request is refused while set.
    void refuseHandshakes(bool refuse) { m_refuse = refuse; }
    // A notification, or with an id a request, to every open connection.
    void notify(const QString &method, const QJsonArray &params);
    void request(const QString &id, const QString &method, const QJsonArray &params);
    // Any text frame to every open connection.
    void send(const QString &text);
    // The text as one frame, however long, to every open connection; not kept among the frames.
    void sendOneFrame(const QString &text);
    void reset();
    // The histories, read marks and created rooms answered unless a method of the table answers first.
    [[nodiscard]] BusinessFakeChatHistory &history() { return m_history; }
    // The group rooms, answered before the histories.
    [[nodiscard]] BusinessFakeGroups &groups() { return m_groups; }

    [[nodiscard]] QList<Frame> frames() const { return m_frames; }
    // The calls received, method names in arrival order.
    [[nodiscard]] QStringList calls() const;
    // The subprotocol asked by each upgrade request, in arrival order.
    [[nodiscard]] QStringList handshakes() const { return m_handshakes; }
    [[nodiscard]] int refusedHandshakes() const { return m_refused; }
    [[nodiscard]] int connectionCount() const { return int(m_clients.size()); }

signals:
    void handshakeReceived(QString subprotocol);
    void clientConnected();
    void frameReceived(QString text);

private:
    void onFrame(QWebSocket *client, const QString &text);
    void write(QWebSocket *client, const QJsonObject &frame);
    void pushSmsReceipt(QWebSocket *client, const QJsonArray &params);
    void pushTeamReceipt(QWebSocket *client, const QJsonArray &params);

    QString m_host;
    QWebSocketServer m_server;
    QHash<QString, Method> m_methods;
    BusinessFakeChatHistory m_history;
    BusinessFakeGroups m_groups{m_host, m_history};
    QSet<QString> m_withheld;
    QList<QPointer<QTcpSocket>> m_transports;
    QList<QPointer<QWebSocket>> m_clients;
    QList<Frame> m_frames;
    QStringList m_handshakes;
    QStringList m_subprotocols;
    int m_refused = 0;
    bool m_hold = false;
    bool m_refuse = false;
    SmsReceipt m_smsReceipt = SmsReceipt::AfterReply;
    int m_smsReceiptStatus = 2;
    bool m_teamReceipts = true;
};
