#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace desktop {

// Keeps the computer from going to sleep while held; the display may still turn off. Takes a logind
// "sleep" inhibitor in "block" mode over the system bus and releases it by closing its descriptor.
// Without a system bus, or when logind refuses, the request is only recorded in this process.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    explicit SleepInhibitor(const QString &why, QObject *parent = nullptr);
    ~SleepInhibitor() override;

    // Takes or releases the request; the same value again does nothing.
    void setHeld(bool held);
    [[nodiscard]] bool isHeld() const { return m_held; }
    // True while logind holds the inhibitor for this object.
    [[nodiscard]] bool isHeldOnBus() const { return m_lock.isValid(); }
    // Number of objects of this process that hold a request.
    [[nodiscard]] static int heldCount();

signals:
    // A logind inhibitor was granted or given back.
    void busLockChanged(bool held);

private:
    void takeLock();
    void dropLock();

    QString m_why;
    bool m_held = false;
    quint64 m_generation = 0;
    QDBusUnixFileDescriptor m_lock;
};

} // namespace desktop
