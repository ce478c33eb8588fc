#include "app/LaunchProfile.hpp"

LaunchProfile LaunchProfile::desktop() {
    LaunchProfile profile;
    profile.m_registers = true;
    return profile;
}

LaunchProfile LaunchProfile::contained() {
    LaunchProfile profile;
    if (const QString dataDir = qEnvironmentVariable("TOLVAR_DATA_DIR"); !dataDir.isEmpty())
        profile.m_settingsFolder = dataDir + QStringLiteral("/test-settings");
    bool ok = false;
    if (const int grace = qEnvironmentVariableIntValue("TOLVAR_SHUTDOWN_GRACE_MS", &ok); ok && grace >= 0)
        profile.m_shutdownGraceMs = grace;
    return profile;
}

SingleApplication::Options LaunchProfile::instanceOptions() const {
    // Per user, without the version; the desktop program also without its path, so that one instance runs
    // wherever it was started from.
    SingleApplication::Options options = SingleApplication::Mode::User | SingleApplication::Mode::ExcludeAppVersion;
    if (m_registers)
        options |= SingleApplication::Mode::ExcludeAppPath;
    return options;
}
