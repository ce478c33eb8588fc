#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the local AI runner knows of the system it runs on: the names the command-line tools' installers give their
// programs, the folders they install into and the command that installs each. One row per system; the runner takes
// the row of the system it was built for, the tests read both.
namespace assistant {

struct ToolPlatform {
    enum class System { Linux, Windows };
    System system;
    // The program file's suffix: empty on Linux, ".exe" on Windows.
    QString suffix;
};

[[nodiscard]] const ToolPlatform &linuxTools();
[[nodiscard]] const ToolPlatform &windowsTools();
// The row of the system this program was built for.
[[nodiscard]] const ToolPlatform &currentTools();

// "claude" or "claude.exe".
[[nodiscard]] QString programFileName(const ToolPlatform &platform, const QString &kind);
// A file the user may choose for the kind: its program name, or the name with a version or edition after it
// ("claude-2.1", "claude-code.exe").
[[nodiscard]] bool isProgramName(const ToolPlatform &platform, const QString &kind, const QString &fileName);
// A file that can be started as the platform's program: executable on Linux, an .exe file on Windows.
[[nodiscard]] bool isProgramFile(const ToolPlatform &platform, const QString &path);
// The places the kind's installers put its program, in the order they are tried, those that hold one.
[[nodiscard]] QStringList candidatePaths(const ToolPlatform &platform, const QString &kind, const QString &home,
                                         const QProcessEnvironment &environment);
// The command that installs the kind, shown for the user to copy; `windowsScript` the vendor's PowerShell script.
[[nodiscard]] QString installCommand(const ToolPlatform &platform, const QString &kind, const QString &windowsScript);
// The newest file named `name` in `folder` or its subfolders down to `depth` levels.
[[nodiscard]] QString newestFile(const QString &folder, const QString &name, int depth);
// The bin folder of npm's global prefix: the prefix the environment or ~/.npmrc gives, else npm's defaults.
[[nodiscard]] QStringList npmGlobalBins(const QString &home, const QProcessEnvironment &environment);

} // namespace assistant
