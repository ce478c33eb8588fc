/*
 * Swaps the process-wide TOLVAR_DATA_DIR for a temporary folder and restores it on destruction, so
 * objects whose lifetimes overlap must end in reverse order.
 */
#include "support/TestEnvironment.hpp"

#include <QDir>
#include <QFile>

#include "support/TestHome.hpp"

TestEnvironment::TestEnvironment() {
    // qgetenv gives an empty value for an unset variable too; this flag lets the destructor tell
    // the two apart.
    m_hadPrevious = qEnvironmentVariableIsSet("TOLVAR_DATA_DIR");
    m_previous = qgetenv("TOLVAR_DATA_DIR");
    qputenv("TOLVAR_DATA_DIR", m_dir.path().toUtf8());
    // Child processes get a private runtime folder (instance locks and sockets live there).
    const QString runtime = m_dir.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TestEnvironment::~TestEnvironment() {
    if (m_hadPrevious)
        qputenv("TOLVAR_DATA_DIR", m_previous);
    else
        qunsetenv("TOLVAR_DATA_DIR");
}

QProcessEnvironment TestEnvironment::processEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOLVAR_DATA_DIR"), m_dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Replaces the HOME and XDG folders inherited from this process and creates the new ones;
    // TMPDIR stays as inherited.
    TestHome::apply(env, m_dir.path() + QStringLiteral("/home"), m_dir.path() + QStringLiteral("/runtime"));
    return env;
}
