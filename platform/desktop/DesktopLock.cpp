#include "desktop/DesktopLock.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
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

// One blocking call to logind; plain messages, so no introspection precedes it.
QDBusMessage callLogind(const QDBusConnection &system, const QString &path, const QString &interface,
                        const QString &method, const QVariantList &arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kLogin1Service), path, interface, method);
    message.setArguments(arguments);
    return system.call(message, QDBus::Block, kCallTimeoutMs);
}

QString currentSessionPath(const QDBusConnection &system) {
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    const QDBusReply<QDBusObjectPath> session =
        sessionId.isEmpty() ? callLogind(system, QStringLiteral("/org/freedesktop/login1"), manager,
                                         QStringLiteral("GetSessionByPID"), {uint(getpid())})
                            : callLogind(system, QStringLiteral("/org/freedesktop/login1"), manager,
                                         QStringLiteral("GetSession"), {sessionId});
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
    const QDBusReply<QDBusVariant> hint =
        callLogind(system, state.sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint")});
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
