#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Names shared by the files of the local AI runner.
namespace assistant {
inline const QString kClaude = QStringLiteral("claude");
inline const QString kCodex = QStringLiteral("codex");
// The tool choice that takes whichever tool fits best.
inline const QString kAuto = QStringLiteral("auto");
// Valid kinds, in the order of probing and of the found records.
inline const QStringList kKinds{kClaude, kCodex};
// The name under which the tools list the maker's tool server.
inline const QString kConnectionName = QStringLiteral("tolvar");
// The variable that hands a worker the listening pass.
inline const QString kPassVariable = QStringLiteral("TOLVAR_APP_PASS");
// The model setting that gives the tool no model argument.
inline const QString kDefaultModel = QStringLiteral("default");

// A process that is starting or running.
inline bool isActive(const QProcess *process) {
    return process && process->state() != QProcess::NotRunning;
}
} // namespace assistant
