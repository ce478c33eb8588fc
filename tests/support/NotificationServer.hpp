#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The session's org.freedesktop.Notifications, served on a connection of its own to the given bus. Records
// every notification and every close request; a test plays the user with invokeAction and dismiss.
class NotificationServer : public QObject {
    Q_OBJECT
public:
    struct Notification {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions; // key, label, key, label...
        QVariantMap hints;
        int timeout = -1;
        bool open = true;
    };

    explicit NotificationServer(QObject *parent = nullptr);
    ~NotificationServer() override;

    // Connects to the bus at `address` and takes the service name; false when either fails.
    bool serve(const QString &address);

    // Gives up the service name, as a session without a notification service; `resume` takes it again.
    bool withdraw();
    bool resume();

    // Every notification, oldest first; a replaced one is updated in place.
    QList<Notification> notifications;
    // The ids of each CloseNotification, in order.
    QList<uint> closeRequests;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};

    [[nodiscard]] const Notification *find(uint id) const;
    // The user uses an action of a notification ("default" for its body); it closes as dismissed.
    void invokeAction(uint id, const QString &key);
    // Closes a notification and says so, with the reason (1 expired, 2 dismissed, 3 closed by request).
    void close(uint id, uint reason);

signals:
    void notified(uint id);

private:
    friend class NotificationServerObject;
    QString m_connectionName;
    uint m_nextId = 1;
};
