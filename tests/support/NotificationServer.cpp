/*
 * Plays the desktop's notification service on a D-Bus bus and keeps what clients send. Calls
 * arrive at the exported object's slots, which write into the lists of the server that owns it and
 * emit its Qt signal. Answers to clients go the other way, as D-Bus signals built by hand and sent
 * over the connection that serve() opened, so serve() has to come before the other bus operations.
 */
#include "support/NotificationServer.hpp"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
// Qt's name for the connection inside this process, not a name on the bus. Two servers alive at
// once would share one connection.
const QString kConnectionName = QStringLiteral("tolvar-test-notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

// The object served on the bus; it records into its server.
class NotificationServerObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationServerObject(NotificationServer *server)
        : QObject(server)
        , m_server(server) {}

public slots:
    QStringList GetCapabilities() { return m_server->capabilities; }

    // QtDBus sends the return value as the first output and the reference parameters after it,
    // which gives the order name, vendor, version, specification version.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
        vendor = QStringLiteral("tolvar tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test notification server");
    }

    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout) {
        NotificationServer::Notification notification{0,    appName, replacesId, icon,   summary,
                                                      body, actions, hints,      timeout};
        // With replacesId 7 and a 7 in the list, that entry is overwritten in place and 7 is
        // returned, even if it was closed. Without a 7, or with 0, the notification is appended
        // under a new id.
        for (auto &shown : m_server->notifications) {
            if (replacesId != 0 && shown.id == replacesId) {
                notification.id = replacesId;
                shown = notification;
                emit m_server->notified(replacesId);
                return replacesId;
            }
        }
        notification.id = m_server->m_nextId++;
        m_server->notifications << notification;
        emit m_server->notified(notification.id);
        return notification.id;
    }

    void CloseNotification(uint id) {
        // Recorded even when the id is unknown or already closed; close() then sends nothing.
        // Reason 3 means closed by this call.
        m_server->closeRequests << id;
        m_server->close(id, 3);
    }

private:
    NotificationServer *m_server;
};

NotificationServer::NotificationServer(QObject *parent)
    : QObject(parent) {}

NotificationServer::~NotificationServer() {
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool NotificationServer::serve(const QString &address) {
    // Kept before connecting, so the destructor also drops a connection whose setup failed
    // halfway.
    m_connectionName = kConnectionName;
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // The object is registered before the name, so a client that sees the name appear finds the
    // object there.
    return bus.isConnected() &&
           bus.registerObject(kPath, new NotificationServerObject(this), QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

// Gives up only the name: the connection, the object and the recorded notifications stay, and
// resume() just takes the name back.
bool NotificationServer::withdraw() {
    return QDBusConnection(m_connectionName).unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

bool NotificationServer::resume() {
    return QDBusConnection(m_connectionName).registerService(QStringLiteral("org.freedesktop.Notifications"));
}

// The pointer leads into the list and holds only until the list changes.
const NotificationServer::Notification *NotificationServer::find(uint id) const {
    for (const auto &notification : notifications)
        if (notification.id == id)
            return &notification;
    return nullptr;
}

// The action goes out before the closing, and neither the id nor the key is checked. Reason 2
// means dismissed by the user.
void NotificationServer::invokeAction(uint id, const QString &key) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << key;
    QDBusConnection(m_connectionName).send(signal);
    close(id, 2);
}

void NotificationServer::close(uint id, uint reason) {
    for (auto &notification : notifications) {
        // The open flag keeps a second close from sending the signal again; the entry itself stays
        // in the list.
        if (notification.id != id || !notification.open)
            continue;
        notification.open = false;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
        signal << id << reason;
        QDBusConnection(m_connectionName).send(signal);
    }
}

#include "NotificationServer.moc"
