#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "support/HttpResponder.hpp"
#include "support/TestCertificates.hpp"

// The maker's servers played on 127.0.0.1: one HTTPS server whose certificate names every fake host,
// routing by host and path to JSON fixtures or to per-test overrides, with a log of what it received.
class BusinessFakeServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString host;
        QByteArray method;
        QString path;
        QString query;
        // The request target as sent, still percent-encoded.
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
    };

    // The answer of a route computed from the request.
    using Handler = std::function<HttpResponse(const Request &request)>;
    // Looks at every request first; an answer refuses it before any route.
    using Gate = std::function<std::optional<HttpResponse>(const Request &request)>;
    // Offered every connection with its first request (still unread); true takes the connection over.
    using ConnectionTaker = std::function<bool(QTcpSocket *socket, const HttpRequest &request)>;

    explicit BusinessFakeServer(const QStringList &hosts, QObject *parent = nullptr);

    // Makes the certificates and listens on a free port. False when openssl or TLS is missing.
    bool listen();
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QString caFilePath() const { return m_certificates.caFilePath(); }
    [[nodiscard]] QStringList hosts() const { return m_hosts; }

    // Answers every method on this host and path with the response instead of the fixture.
    void setOverride(const QString &host, const QString &path, const HttpResponse &response);
    void clearOverrides() { m_overrides.clear(); }
    // Answers every method on this host and path through the handler, unless an override is set.
    void setHandler(const QString &host, const QString &path, Handler handler);
    // Answers every path below the prefix on this host through the handler, unless an override or an exact
    // handler is set.
    void setPrefixHandler(const QString &host, const QString &prefix, Handler handler);
    void setGate(Gate gate) { m_gate = std::move(gate); }
    void setConnectionTaker(ConnectionTaker taker) { m_taker = std::move(taker); }
    [[nodiscard]] QList<Request> requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // The fixture file answering a request: tests/data/business/<host><path>.<method>.json.
    [[nodiscard]] static QString fixturePath(const QString &host, const QString &path, const QByteArray &method);
    // The fixture answer of a request with that status: tests/data/business/<host><path>.<method>.json, or
    // ".xml", with ".<status>" before the extension for a status other than 200. A 404 when there is none.
    [[nodiscard]] static HttpResponse fixture(const QString &host, const QString &path, const QByteArray &method,
                                              int status = 200);
    // A JSON answer with that status.
    [[nodiscard]] static HttpResponse json(int status, const QJsonObject &object);

signals:
    void requestReceived(const BusinessFakeServer::Request &request);

private:
    HttpResponse answer(const HttpRequest &request);
    void offer(QTcpSocket *socket);
    void serve(QTcpSocket *socket);

    QStringList m_hosts;
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    QSslServer m_server;
    QHash<QString, HttpResponse> m_overrides;
    QHash<QString, Handler> m_handlers;
    QList<QPair<QString, Handler>> m_prefixHandlers;
    Gate m_gate;
    ConnectionTaker m_taker;
    QList<Request> m_requests;
};
