#pragma once

#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own, made the process's session bus (DBUS_SESSION_BUS_ADDRESS) before
// anything connects to one; stopped with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Starts the daemon and waits for its address; false with `error` set when it cannot be had.
    bool start(QString &error);
    [[nodiscard]] QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
