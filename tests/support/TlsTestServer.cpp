/*
 * Serves a test's HTTPS requests from a table of bodies in memory that is read anew for each
 * request, so setBody() also takes effect while the server runs. Call listen() before url(), whose
 * port is 0 until the server listens.
 */
#include "support/TlsTestServer.hpp"

#include "support/HttpResponder.hpp"

TlsTestServer::TlsTestServer(QObject *parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several waiting connections, so the loop empties the queue.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            HttpResponder::serve(socket, [this](const HttpRequest &request) {
                ++m_requests;
                // Finding the path decides the status, not the body: a path set to an empty body
                // still answers 200.
                const auto found = m_bodies.constFind(QString::fromLatin1(request.target));
                HttpResponse response;
                response.close = true;
                response.status = found != m_bodies.constEnd() ? 200 : 404;
                response.body = found != m_bodies.constEnd() ? *found : QByteArray("not found");
                return response;
            });
    });
}

bool TlsTestServer::listen() {
    return m_dir.isValid() && m_certificates.listen(m_server, m_dir.path());
}

QUrl TlsTestServer::url(const QString &path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QString TlsTestServer::caFilePath() const {
    return m_certificates.caFilePath();
}
