#include "support/AppProcess.hpp"

#include <QDeadlineTimer>

#include "support/TestEnvironment.hpp"

AppProcess::AppProcess(const TestEnvironment &env) {
    m_process.setProgram(QStringLiteral(TOLVAR_BINARY));
    QProcessEnvironment environment = env.processEnvironment();
    // The end of a run lets queued work finish for a tenth of the half second a user's run gives it.
    environment.insert(QStringLiteral("TOLVAR_SHUTDOWN_GRACE_MS"), QStringLiteral("50"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

AppProcess::~AppProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void AppProcess::start(const QStringList &arguments) {
    m_output.clear();
    m_process.setArguments(arguments);
    m_process.start();
    m_process.waitForStarted(10000);
}

int AppProcess::run(const QStringList &arguments, int timeoutMs) {
    start(arguments);
    if (!m_process.waitForFinished(timeoutMs))
        return -1;
    (void)output();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray AppProcess::output() {
    m_output += m_process.readAll();
    return m_output;
}

bool AppProcess::waitForOutput(const QByteArray &text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!output().contains(text)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return output().contains(text);
        m_process.waitForReadyRead(int(std::min<qint64>(200, std::max<qint64>(1, deadline.remainingTime()))));
    }
    return true;
}

int AppProcess::terminate(int timeoutMs) {
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs))
        return -1;
    (void)output();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
