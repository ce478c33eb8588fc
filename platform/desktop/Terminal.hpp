#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace desktop {

// A terminal window of its own that runs commands for the user: each command an argument vector (the program
// first), one after the other whatever their exit codes, never through a shell; the window stays open after the
// last one until the user closes it. The emulator is the one named by TOLVAR_TERMINAL, else the system's
// x-terminal-emulator, else xterm; it is started as "<emulator> -e <steps program> <commands>".
class Terminal {
public:
    // Starts the window detached in `folder` with `environment`. False when no emulator or steps program is
    // found, a command is empty, or the start fails.
    static bool open(const QList<QStringList> &commands, const QString &folder, const QProcessEnvironment &environment);

    // The emulator program that `open` starts; empty when none is installed.
    [[nodiscard]] static QString emulator();
    // The program that runs the commands inside the window; empty when it is missing.
    [[nodiscard]] static QString stepsProgram();
    // The steps program's arguments for `commands`: each command as its argument count and its arguments.
    [[nodiscard]] static QStringList stepsArguments(const QList<QStringList> &commands);
};

} // namespace desktop
