#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslServer>
#include <QTemporaryDir>
#include <QUrl>

#include "support/TestCertificates.hpp"

// An HTTPS server on 127.0.0.1 whose certificate comes from a CA generated for the test with openssl.
// Answers 200 with the body set for a path, 404 otherwise, and closes the connection.
class TlsTestServer : public QObject {
    Q_OBJECT
public:
    explicit TlsTestServer(QObject *parent = nullptr);

    // Generates the CA and the server certificate, then listens. False when openssl or TLS is missing.
    bool listen();
    [[nodiscard]] QUrl url(const QString &path) const;
    // The CA certificate (PEM) that clients must trust.
    [[nodiscard]] QString caFilePath() const;
    void setBody(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    [[nodiscard]] int requestCount() const { return m_requests; }

private:
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    QSslServer m_server;
    QHash<QString, QByteArray> m_bodies;
    int m_requests = 0;
};
