/*
 * Opens a terminal window by finding two programs, the emulator and a steps helper, and starting
 * the first with the second as its command. The caller's commands are flattened into one argument
 * list that the helper receives. Commands are checked before the programs are looked up, and
 * failures come back as false or an empty string.
 */
#include "desktop/Terminal.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace desktop {

namespace {
const QString kStepsName = QStringLiteral("tolvar-terminal-steps");

bool isProgram(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
} // namespace

QString Terminal::emulator() {
    const QString chosen = qEnvironmentVariable("TOLVAR_TERMINAL");
    // A chosen emulator that cannot be found gives an empty result; the defaults below are not
    // tried in its place.
    if (!chosen.isEmpty())
        return QStandardPaths::findExecutable(chosen);
    for (const QString &name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString Terminal::stepsProgram() {
    // Installed as a helper of the program (<prefix>/libexec/tolvar, off the PATH), or beside the program in the
    // build tree, or in the build's top folder.
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/tolvar/") + kStepsName;
    if (isProgram(helper))
        return QDir::cleanPath(helper);
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + kStepsName;
    if (isProgram(beside))
        return beside;
    const QString built = QStringLiteral(TOLVAR_TERMINAL_STEPS_BUILD_DIR "/") + kStepsName;
    return isProgram(built) ? built : QString();
}

// The count in front of each command marks where it ends without a separator: {"ls", "-l"} and
// {"make"} become 2, ls, -l, 1, make.
QStringList Terminal::stepsArguments(const QList<QStringList> &commands) {
    QStringList arguments;
    for (const QStringList &command : commands) {
        arguments.append(QString::number(command.size()));
        arguments.append(command);
    }
    return arguments;
}

bool Terminal::open(const QList<QStringList> &commands, const QString &folder, const QProcessEnvironment &environment) {
    if (commands.isEmpty())
        return false;
    for (const QStringList &command : commands)
        if (command.isEmpty() || command.first().isEmpty())
            return false;
    const QString program = emulator();
    const QString steps = stepsProgram();
    if (program.isEmpty() || steps.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("-e"), steps} + stepsArguments(commands));
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    // The detached process outlives the local QProcess, so true means only that the emulator
    // started, not that the commands succeeded.
    return process.startDetached();
}

} // namespace desktop
