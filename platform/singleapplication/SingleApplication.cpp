#include "singleapplication/SingleApplication.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

// Frame: quint32 sender id, then the message as a QByteArray; the primary answers with one byte.
constexpr char kAck = '\x06';

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = QString::number(getuid());
    return name;
}

} // namespace

SingleApplication::SingleApplication(int &argc, char *argv[], bool allowSecondary, Options options, int timeout,
                                     const QString &userData)
    : QApplication(argc, argv)
    , m_timeout(timeout) {
    m_key = keyFor({applicationName(), organizationName(), organizationDomain(), applicationVersion(),
                    applicationFilePath(), userData},
                   options);
    m_lock = new QLockFile(lockFilePathFor(m_key));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_primary = true;
        startServer();
        return;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        qCritical() << "SingleApplication: cannot use the instance lock" << lockFilePathFor(m_key) << m_lock->error();
        ::exit(1);
    }
    if (!allowSecondary) {
        qInfo() << "SingleApplication: another instance is running";
        ::exit(0);
    }
}

QString SingleApplication::keyFor(const Identity &identity, Options options) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("SingleApplication"));
    hash.addData(identity.applicationName.toUtf8());
    hash.addData(identity.organizationName.toUtf8());
    hash.addData(identity.organizationDomain.toUtf8());
    if (options.testFlag(User))
        hash.addData(userName().toUtf8());
    if (!options.testFlag(ExcludeAppVersion))
        hash.addData(identity.applicationVersion.toUtf8());
    if (!options.testFlag(ExcludeAppPath))
        hash.addData(identity.applicationFilePath.toLower().toUtf8());
    hash.addData(identity.userData.toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(24));
}

QString SingleApplication::lockFilePathFor(const QString &key) {
    QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        runtimeDir = QDir::tempPath();
    QDir().mkpath(runtimeDir);
    return runtimeDir + QStringLiteral("/tolvar-%1.lock").arg(key);
}

SingleApplication::~SingleApplication() {
    if (m_server)
        m_server->close();
    if (m_lock && m_primary)
        m_lock->unlock();
    delete m_lock;
}

bool SingleApplication::isPrimary() const {
    return m_primary;
}
bool SingleApplication::isSecondary() const {
    return !m_primary;
}
quint32 SingleApplication::instanceId() const {
    return m_instanceId;
}
QString SingleApplication::instanceKey() const {
    return m_key;
}

void SingleApplication::startServer() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_key); // A socket file left by a crashed primary.
    if (!m_server->listen(m_key)) {
        qCritical() << "SingleApplication: cannot listen on" << m_key << m_server->errorString();
        ::exit(1);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            socket->setProperty("clientId", m_nextClientId++);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->bytesAvailable() > 0)
                readClient(socket);
        }
    });
}

void SingleApplication::readClient(QLocalSocket *socket) {
    // Each frame: quint32 length, then the payload.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    while (buffer.size() >= 4) {
        QDataStream header(buffer.left(4));
        quint32 length = 0;
        header >> length;
        if (quint32(buffer.size() - 4) < length)
            break;
        const QByteArray payload = buffer.mid(4, length);
        buffer.remove(0, 4 + int(length));
        socket->write(&kAck, 1);
        socket->flush();
        emit receivedMessage(socket->property("clientId").toUInt(), payload);
    }
    socket->setProperty("buffer", buffer);
}

bool SingleApplication::sendMessage(const QByteArray &message, int timeout, SendMode sendMode) {
    if (m_primary)
        return false;
    QDeadlineTimer deadline(timeout < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeout));
    QLocalSocket socket;
    // The primary may still be starting its server: retry within the instance time-out.
    QDeadlineTimer connectDeadline(m_timeout);
    for (;;) {
        socket.connectToServer(m_key);
        if (socket.waitForConnected(std::max(1, int(connectDeadline.remainingTime()))))
            break;
        if (connectDeadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(message.size());
    frame += message;
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeout < 0 ? -1 : int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired())
            return false;
        const int wait = timeout < 0 ? 1000 : std::max(1, int(deadline.remainingTime()));
        if (!socket.waitForReadyRead(wait) && socket.state() != QLocalSocket::ConnectedState)
            return false;
    }
    const bool acknowledged = socket.read(1) == QByteArray(1, kAck);
    if (sendMode == BlockUntilPrimaryExit)
        socket.waitForDisconnected(-1);
    socket.disconnectFromServer();
    return acknowledged;
}
