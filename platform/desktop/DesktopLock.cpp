#include "desktop/DesktopLock.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

namespace desktop {

namespace {
constexpr const char *kLogin1Service = "org.freedesktop.login1";
// A session bus that hangs must not stall the caller for long.
constexpr int kCallTimeoutMs = 250;

struct LockSources {
    std::optional<bool> forced;
    std::optional<bool> reportedLocked;
    // The current session's object path; empty once logind did not answer.
    QString sessionPath;
    bool sessionLooked = false;
};

LockSources &sources() {
    static LockSources state;
    return state;
}

QString currentSessionPath(const QDBusConnection &system) {
    QDBusInterface manager(QString::fromLatin1(kLogin1Service), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), system);
    manager.setTimeout(kCallTimeoutMs);
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    const QDBusReply<QDBusObjectPath> session = sessionId.isEmpty()
                                                    ? manager.call(QStringLiteral("GetSessionByPID"), uint(getpid()))
                                                    : manager.call(QStringLiteral("GetSession"), sessionId);
    return session.isValid() ? session.value().path() : QString();
}

// logind's lock hint of this session, when the system bus answers.
std::optional<bool> logindLocked() {
    LockSources &state = sources();
    const QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return std::nullopt;
    if (!state.sessionLooked) {
        state.sessionLooked = true;
        state.sessionPath = currentSessionPath(system);
    }
    if (state.sessionPath.isEmpty())
        return std::nullopt;
    QDBusInterface properties(QString::fromLatin1(kLogin1Service), state.sessionPath,
                              QStringLiteral("org.freedesktop.DBus.Properties"), system);
    properties.setTimeout(kCallTimeoutMs);
    const QDBusReply<QDBusVariant> hint = properties.call(
        QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint"));
    if (!hint.isValid() || hint.value().variant().typeId() != QMetaType::Bool) {
        // A logind that does not answer is not asked again: the caller waits on every call.
        state.sessionPath.clear();
        return std::nullopt;
    }
    return hint.value().variant().toBool();
}
} // namespace

bool DesktopLock::isUnlocked() {
    const LockSources &state = sources();
    if (state.forced)
        return *state.forced;
    if (const std::optional<bool> locked = logindLocked())
        return !*locked;
    if (state.reportedLocked)
        return !*state.reportedLocked;
    return true;
}

void DesktopLock::noteReport(bool locked) {
    sources().reportedLocked = locked;
}

void DesktopLock::setOverride(std::optional<bool> unlocked) {
    sources().forced = unlocked;
}

} // namespace desktop
