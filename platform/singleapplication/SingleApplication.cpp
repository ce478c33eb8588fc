#include "singleapplication/SingleApplication.hpp"

#include "singleapplication/InstanceServer.hpp"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = QString::number(getuid());
    return name;
}

// A local socket's path must fit sockaddr_un's 108 bytes, of which Qt keeps two for the zeros around a name of
// Linux's abstract namespace, also when it binds a path.
constexpr qsizetype kMaxSocketPath = 106;

// The folder, made for this user only when missing; empty unless it is a real folder of this user that no one else
// may enter.
QString privateFolder(const QString &folder) {
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

} // namespace

SingleApplication::SingleApplication(int &argc, char *argv[], bool allowSecondary, Options options, int timeout,
                                     const QString &userData)
    : QApplication(argc, argv)
    , m_timeout(timeout) {
    m_key = keyFor({applicationName(), organizationName(), organizationDomain(), applicationVersion(),
                    applicationFilePath(), userData},
                   options);
    if (lockFilePathFor(m_key).isEmpty()) {
        qCritical() << "SingleApplication: no private runtime folder for the instance lock";
        ::exit(1);
    }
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

QString SingleApplication::runtimeFolder() {
    // The user's runtime folder (Qt checks that it is the user's own and private), else a private one in the
    // temporary folder; never a folder other users could write to.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    return privateFolder(QDir::tempPath() + QStringLiteral("/tolvar-runtime-%1").arg(getuid()));
}

QString SingleApplication::lockFilePathFor(const QString &key) {
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tolvar-%1.lock").arg(key);
}

QString SingleApplication::socketPathFor(const QString &key) {
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    const QString path = folder + QStringLiteral("/tolvar-%1.socket").arg(key);
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() <= kMaxSocketPath)
        return path;
    // A runtime folder too deep for a socket: a private folder of this user in /tmp instead, the name a hash of the
    // path it stands for. Each runtime folder holds its own lock, so it keeps its own socket there too, and a second
    // start with the same folder finds the same one.
    const QString shortFolder = privateFolder(QStringLiteral("/tmp/tolvar-%1").arg(getuid()));
    if (shortFolder.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex().left(24);
    return shortFolder + QStringLiteral("/tolvar-%1.socket").arg(QString::fromLatin1(hash));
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
    m_server = new InstanceServer(this);
    // The socket lies beside the lock, which this primary holds: one left by a crashed primary is replaced.
    if (!m_server->listen(socketPathFor(m_key))) {
        qCritical() << "SingleApplication: cannot listen on" << socketPathFor(m_key) << m_server->errorString();
        ::exit(1);
    }
    connect(m_server, &InstanceServer::received, this, &SingleApplication::receivedMessage);
    connect(m_server, &InstanceServer::refused, this,
            [](const QString &reason) { qWarning() << "SingleApplication: a secondary was refused:" << reason; });
}

bool SingleApplication::sendMessage(const QByteArray &message, int timeout, SendMode sendMode) {
    if (m_primary)
        return false;
    QDeadlineTimer deadline(timeout < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeout));
    QLocalSocket socket;
    // The primary may still be starting its server: retry within the instance time-out.
    QDeadlineTimer connectDeadline(m_timeout);
    for (;;) {
        socket.connectToServer(socketPathFor(m_key));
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
    const bool acknowledged = socket.read(1) == QByteArray(1, InstanceServer::kAck);
    if (sendMode == BlockUntilPrimaryExit)
        socket.waitForDisconnected(-1);
    socket.disconnectFromServer();
    return acknowledged;
}
