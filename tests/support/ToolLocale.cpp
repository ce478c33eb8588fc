/*
 * Changes the environment a child process will start with, so that its messages come untranslated.
 */
#include "support/ToolLocale.hpp"

#include <QProcess>
#include <QProcessEnvironment>

void ToolLocale::apply(QProcessEnvironment &environment) {
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // In gettext's choice of translations LANGUAGE outranks LC_ALL.
    environment.remove(QStringLiteral("LANGUAGE"));
}

void ToolLocale::apply(QProcess &process) {
    QProcessEnvironment environment = process.processEnvironment();
    // A process without an environment of its own reports an empty one; storing only LC_ALL there
    // would take PATH and the rest from the tool.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    apply(environment);
    process.setProcessEnvironment(environment);
}
