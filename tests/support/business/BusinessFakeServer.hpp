#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>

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
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
    };

    explicit BusinessFakeServer(const QStringList &hosts, QObject *parent = nullptr);

    // Makes the certificates and listens on a free port. False when openssl or TLS is missing.
    bool listen();
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QString caFilePath() const { return m_certificates.caFilePath(); }
    [[nodiscard]] QStringList hosts() const { return m_hosts; }

    // Answers every method on this host and path with the response instead of the fixture.
    void setOverride(const QString &host, const QString &path, const HttpResponse &response);
    void clearOverrides() { m_overrides.clear(); }
    [[nodiscard]] QList<Request> requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // The fixture file answering a request: tests/data/business/<host><path>.<method>.json.
    [[nodiscard]] static QString fixturePath(const QString &host, const QString &path, const QByteArray &method);

signals:
    void requestReceived(const BusinessFakeServer::Request &request);

private:
    HttpResponse answer(const HttpRequest &request);

    QStringList m_hosts;
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    QSslServer m_server;
    QHash<QString, HttpResponse> m_overrides;
    QList<Request> m_requests;
};
