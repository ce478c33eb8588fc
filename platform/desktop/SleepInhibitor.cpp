/*
 * Holds a logind sleep inhibitor for as long as the wanted state is on. The lock is a file
 * descriptor that arrives in an asynchronous reply, so being held and being held on the bus can
 * differ for a while. A generation number ties each reply to the request that caused it.
 */
#include "desktop/SleepInhibitor.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <atomic>

namespace desktop {

namespace {
// Counts the objects that want the lock, whether or not logind granted it.
std::atomic_int heldObjects{0};
}

SleepInhibitor::SleepInhibitor(const QString &why, QObject *parent)
    : QObject(parent)
    , m_why(why) {}

SleepInhibitor::~SleepInhibitor() {
    setHeld(false);
}

int SleepInhibitor::heldCount() {
    return heldObjects.load();
}

void SleepInhibitor::setHeld(bool held) {
    // Also keeps the shared count balanced: a repeated value must not add or subtract twice, and
    // the destructor may call this on an object already released.
    if (m_held == held)
        return;
    m_held = held;
    heldObjects += held ? 1 : -1;
    ++m_generation;
    if (held)
        takeLock();
    else
        dropLock();
}

void SleepInhibitor::takeLock() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QCoreApplication::applicationName() << m_why << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    const quint64 generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        // A reply for a request given up in the meantime: its descriptor closes here.
        if (generation != m_generation || !m_held || reply.isError() || !reply.value().isValid())
            return;
        m_lock = reply.value();
        emit busLockChanged(true);
    });
}

void SleepInhibitor::dropLock() {
    // A request still unanswered has no descriptor to close; its reply is dropped by the
    // generation check.
    if (!m_lock.isValid())
        return;
    // logind ends the inhibitor when the last copy of its descriptor is closed.
    m_lock = QDBusUnixFileDescriptor();
    emit busLockChanged(false);
}

} // namespace desktop
