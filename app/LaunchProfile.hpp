#pragma once

#include <QString>

#include "singleapplication/SingleApplication.hpp"

// How one run of the application meets the desktop it runs on. The installed program registers with it; a
// contained run, which the test harness composes, keeps to its data folder and registers nothing outside it.
class LaunchProfile {
public:
    // The installed program: notification identity and activator, sign-in start entries, toasts on the session
    // bus, one running instance per user.
    [[nodiscard]] static LaunchProfile desktop();
    // Nothing registered with the desktop, toasts kept in the process, one running instance per executable, and
    // the settings in an INI file inside the data folder ("TOLVAR_DATA_DIR") when one is given, and the shutdown's
    // grace from "TOLVAR_SHUTDOWN_GRACE_MS" when set.
    [[nodiscard]] static LaunchProfile contained();

    [[nodiscard]] bool registersWithDesktop() const { return m_registers; }
    [[nodiscard]] SingleApplication::Options instanceOptions() const;
    // The folder of the INI settings file; empty for the platform's own place.
    [[nodiscard]] QString settingsFolder() const { return m_settingsFolder; }
    // How long the shutdown lets the event loop run on for what is still queued, in milliseconds.
    [[nodiscard]] int shutdownGraceMs() const { return m_shutdownGraceMs; }
    // Test runs, where nothing waits for deferred work past the tests, shorten it.
    void setShutdownGraceMs(int ms) { m_shutdownGraceMs = ms; }

private:
    bool m_registers = false;
    QString m_settingsFolder;
    int m_shutdownGraceMs = 500;
};
