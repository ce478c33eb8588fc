#pragma once

#include <QString>

namespace desktop {

// Start of the application at log-in: an XDG autostart entry ("<name>.desktop") in the user's
// autostart folder, running the given executable path (quoted in the entry).
class AutoStart {
public:
    [[nodiscard]] static QString entryPath(const QString &name);
    static bool enable(const QString &name, const QString &executablePath);
    static bool disable(const QString &name);
    [[nodiscard]] static bool isEnabled(const QString &name);
};

} // namespace desktop
