#pragma once

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// A tray's watcher ("org.kde.StatusNotifierWatcher") on the session bus that answers no call at all (its properties
// neither), but on an item's registration reads the item back synchronously: its properties and its menu's labels.
// Runs on a thread of its own, so that a test blocked in waiting for a process's output still serves it.
class SilentTrayWatcher : public QDBusVirtualObject {
    Q_OBJECT
public:
    SilentTrayWatcher();
    ~SilentTrayWatcher() override;

    // Connects to the session bus at the address and takes the watcher's name; false when it cannot.
    bool serve(const QString &address);

    struct Seen {
        bool registered = false;
        qint64 firstCallAtMs = -1; // the first call of any kind, on the monotonic clock (QDeadlineTimer::current)
        QString service;
        QVariantMap properties; // the item's, as read back
        QStringList menuLabels;
    };
    [[nodiscard]] Seen seen() const;

    [[nodiscard]] QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void noteCall();
    void readBack(const QString &service, const QString &sender);

    QThread m_thread;
    QString m_connectionName;
    mutable QMutex m_mutex;
    Seen m_seen;
    QList<QDBusMessage> m_unanswered;
};
