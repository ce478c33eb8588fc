#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWebSocketServer>

#include "support/HttpResponder.hpp"

class BusinessFakeServer;
class QTcpSocket;
class QWebSocket;

// The assistant's voice on the API host: "voice/ticket" issues a one-use ticket for the bearer that asks,
// and the voice stream socket, taken over from the fake's TLS listener, wants that bearer in its
// Authorization header and the ticket in its first message. An authenticated connection is sent the script
// (["ready"] by default) and collects the client's text messages and binary frames.
class BusinessFakeVoice : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPath = "/app/command-center/voice-stream";
    static constexpr auto kTicketPath = "/app/api/v2/assistant/voice/ticket";
    static constexpr int kOutputRate = 24000;

    explicit BusinessFakeVoice(const QString &host, QObject *parent = nullptr);

    void install(BusinessFakeServer &server);
    // Takes a connection whose first request is an upgrade to the voice stream; false leaves it untouched.
    bool take(QTcpSocket *socket, const HttpRequest &request);
    // Back to issuing valid sessions with the default script; closes every connection, forgets the log.
    void reset();

    // Fields merged into the session of every ticket reply ("ticket" replaces the issued one).
    void setSessionChange(const QJsonObject &change) { m_sessionChange = change; }
    // Events sent in order to a connection once it authenticated.
    void setScript(const QList<QJsonObject> &events) { m_script = events; }
    // An event to every authenticated connection.
    void send(const QJsonObject &event);
    // An "audio" event of `ms` milliseconds of a loud tone at that rate.
    [[nodiscard]] static QJsonObject audio(int ms, int rate = kOutputRate);

    // The Authorization header of every upgrade request, in arrival order.
    [[nodiscard]] QList<QByteArray> authorizations() const { return m_authorizations; }
    // The client's text messages, parsed, in arrival order.
    [[nodiscard]] QList<QJsonObject> messages() const { return m_messages; }
    [[nodiscard]] QStringList messageTypes() const;
    // The client's binary frames, in arrival order.
    [[nodiscard]] QList<QByteArray> frames() const { return m_frames; }
    [[nodiscard]] int authenticatedCount() const { return m_authenticated; }
    [[nodiscard]] int openConnections() const;
    // The close code of every connection the client closed.
    [[nodiscard]] QList<int> closeCodes() const { return m_closeCodes; }
    [[nodiscard]] int ticketsIssued() const { return int(m_tickets.size()); }

signals:
    void authenticated();
    void messageReceived(const QJsonObject &message);

private:
    void onText(QWebSocket *client, const QString &text);
    HttpResponse ticket(const QByteArray &authorization);

    QString m_host;
    QWebSocketServer m_server;
    QJsonObject m_sessionChange;
    QList<QJsonObject> m_script;
    // Tickets not yet used, with the Authorization header they were issued to.
    QHash<QString, QByteArray> m_tickets;
    QList<QPointer<QWebSocket>> m_clients;
    QSet<QWebSocket *> m_authenticatedClients;
    QList<QByteArray> m_authorizations;
    QList<QJsonObject> m_messages;
    QList<QByteArray> m_frames;
    QList<int> m_closeCodes;
    int m_authenticated = 0;
};
