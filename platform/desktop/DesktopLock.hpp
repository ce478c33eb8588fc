#pragma once

#include <optional>

namespace desktop {

// Whether the user's desktop is unlocked (not the lock screen), asked synchronously. Reads logind's
// LockedHint of the current session where the system bus answers, else the last lock or unlock that a
// SessionWatcher reported, else counts the desktop as unlocked.
class DesktopLock {
public:
    [[nodiscard]] static bool isUnlocked();
    // Called by the session watcher with each lock (true) or unlock (false) it sees.
    static void noteReport(bool locked);
    // Tests fix the answer; std::nullopt returns to the real sources.
    static void setOverride(std::optional<bool> unlocked);
};

} // namespace desktop
