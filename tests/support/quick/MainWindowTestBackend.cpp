/*
 * Lets a test keep the core waiting for its provisioning document. A loopback server accepts the
 * core's HTTP connections and stores them unanswered in m_held, whose size QML sees as
 * heldRequests. The restart hands the server's address to the core first, and the release answers
 * the stored sockets and empties the list.
 */
#include "support/quick/MainWindowTestBackend.hpp"

#include <QQmlEngine>
#include <QTcpSocket>

#include "app/App.hpp"
#include "service/TolvarService.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Core.hpp>

MainWindowTestBackend *MainWindowTestBackend::create(QQmlEngine *, QJSEngine *) {
    static MainWindowTestBackend *instance = new MainWindowTestBackend();
    return instance;
}

MainWindowTestBackend::MainWindowTestBackend(QObject *parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &MainWindowTestBackend::accept);
}

void MainWindowTestBackend::accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The list holds guarded pointers, so a socket deleted here turns to null in m_held, yet
        // it still counts in heldRequests until the next release.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_held << socket;
    }
    emit heldRequestsChanged();
}

bool MainWindowTestBackend::restartWithHeldProvisioning() {
    // No port is given, so the system picks a free one; later restarts find the server listening
    // and reuse that port.
    if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost))
        return false;
    const std::string uri = QStringLiteral("http://127.0.0.1:%1/zarnith.xml").arg(m_server.serverPort()).toStdString();
    int set = -1;
    LibraryThreadCalls::withCore(
        [&set, uri](const std::shared_ptr<vorlane::Core> &core) { set = core->setProvisioningUri(uri); });
    if (set != 0)
        return false;
    restartCore();
    return true;
}

void MainWindowTestBackend::releaseProvisioning() {
    const QByteArray body("<config></config>");
    for (const auto &socket : std::as_const(m_held)) {
        if (!socket)
            continue;
        // The length is that of the body, 17 bytes for "<config></config>". Disconnecting
        // afterwards still sends what was written, since Qt closes the socket only once its write
        // buffer is empty.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    m_held.clear();
    emit heldRequestsChanged();
}

void MainWindowTestBackend::restartCore() {
    if (App *app = App::getInstance())
        app->restartCore();
}

QObject *MainWindowTestBackend::serviceOf(QObject *item) const {
    QQmlEngine *engine = qmlEngine(item);
    // qmlTypeId gives a negative number while the type is not registered, and the result is then
    // null, as it is for an item without an engine.
    const int type = qmlTypeId("Vorlane", 1, 0, "Tolvar");
    return engine && type >= 0 ? engine->singletonInstance<TolvarService *>(type) : nullptr;
}
