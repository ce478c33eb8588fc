#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include "support/TestBuildPaths.hpp"

class TestEnvironment;

// The application binary run as a child process with a test's private data folder.
class AppProcess {
public:
    explicit AppProcess(const TestEnvironment &env);
    ~AppProcess();

    void start(const QStringList &arguments);
    // Runs to completion (for short-lived invocations) and returns the exit code, -1 on time-out.
    int run(const QStringList &arguments, int timeoutMs = 20000);
    // Waits until the merged output contains the text.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 20000);
    // Asks the process to end (SIGTERM) and returns its exit code, -1 when it did not end normally.
    int terminate(int timeoutMs = 20000);

    [[nodiscard]] QByteArray output();
    [[nodiscard]] QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};
