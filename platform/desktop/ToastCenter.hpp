#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDBusPendingCallWatcher;

namespace desktop {

class Toast;

// The desktop's toasts: freedesktop notifications on the session bus ("Notify" with the toast's actions
// and image, "CloseNotification", "ActionInvoked" back to the toast and the activator), or, in isolated test
// mode, toasts recorded in process only. A program that has no session bus to show them on is refused every
// toast, so that its callers show what they meant to tell in a way of their own. Every toast shown is recorded.
// UI thread.
class ToastCenter : public QObject {
    Q_OBJECT
public:
    enum class Transport { Recorded, SessionBus, Unavailable };

    struct Record {
        quint32 id = 0; // this process's number of the toast, from 1 on
        QString aumid;
        std::shared_ptr<Toast> toast;
        QString summary;
        QString body; // as sent: escaped for servers that read markup
        QStringList actionKeys;
        QString icon;
        bool open = true;
    };

    // Result of a desktop that refused or could not take a notification.
    static constexpr long NotificationFailed = long(0x80004005);

    [[nodiscard]] static ToastCenter *instance();

    // Recorded until the program chooses the desktop's notification server.
    [[nodiscard]] Transport transport() const { return m_transport; }
    void setTransport(Transport transport);
    // The session bus's notification server, when the process has a session bus; without one, no toast is shown.
    void useSessionBusWhenConnected();

    // The name shown for an application identity.
    void registerIdentity(const QString &aumid, const QString &displayName);
    // Receives every activation with the identity and what it hands over, after the toast's own handler.
    void setActivator(std::function<void(const QString &aumid, const QString &arguments)> activator);

    long show(const QString &aumid, const std::shared_ptr<Toast> &toast);
    // Removes the open toasts of the identity with that group (and tag); 0 also when none matched.
    long removeGroupedTag(const QString &aumid, const QString &tag, const QString &group);
    long removeGroup(const QString &aumid, const QString &group);

    // An activation of a shown toast: its body (empty key) or the action whose arguments are the key.
    // The toast closes, as a used toast does.
    void activate(quint32 id, const QString &actionKey);

    // Every toast shown, oldest first.
    [[nodiscard]] QList<Record> records() const { return m_records; }
    void clearRecords();

signals:
    void toastShown(quint32 id);
    void toastClosed(quint32 id);

private slots:
    void onActionInvoked(uint serverId, const QString &key);
    void onNotificationClosed(uint serverId, uint reason);

private:
    ToastCenter();
    void watchBus();
    void closeRecord(Record &record);
    void pruneClosed();
    void onNotifyReply(quint32 id, QDBusPendingCallWatcher *watcher);
    [[nodiscard]] Record *find(quint32 id);
    // Sends the notifications waiting for the bus, once the server's capabilities are known.
    void sendWaiting();

    Transport m_transport = Transport::Recorded;
    bool m_watching = false;
    int m_markup = -1; // unknown until the server answered
    bool m_askingCapabilities = false;
    QList<quint32> m_waiting;
    QHash<quint32, uint> m_replaces;
    QHash<QString, QString> m_displayNames;
    std::function<void(const QString &, const QString &)> m_activator;
    QList<Record> m_records;
    QHash<uint, quint32> m_byServerId;
    QHash<quint32, uint> m_serverIds;
    quint32 m_nextId = 1;
};

} // namespace desktop
