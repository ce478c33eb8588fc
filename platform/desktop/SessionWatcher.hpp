#pragma once

#include <QObject>

namespace desktop {

// Lock and unlock of the user's session. Follows logind's Lock/Unlock signals of the current
// session on the system bus and the screen saver's ActiveChanged on the session bus, where those
// buses exist; without them nothing is reported.
class SessionWatcher : public QObject {
    Q_OBJECT
public:
    // Session change codes, as the application's session filter reads them.
    enum Change {
        ConsoleConnect = 1,
        ConsoleDisconnect = 2,
        RemoteConnect = 3,
        RemoteDisconnect = 4,
        SessionLogon = 5,
        SessionLogoff = 6,
        SessionLock = 7,
        SessionUnlock = 8
    };

    explicit SessionWatcher(QObject *parent = nullptr);

    [[nodiscard]] bool isWatching() const { return m_watching; }

signals:
    void sessionChanged(int change);

private slots:
    void onLock();
    void onUnlock();
    void onScreenSaverActiveChanged(bool active);

private:
    bool m_watching = false;
};

} // namespace desktop
