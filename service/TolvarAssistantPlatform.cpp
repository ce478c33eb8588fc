/*
 * Holds what differs between Linux and Windows in finding and installing the two tools.
 * candidatePaths has the system's own function gather possible places, which may be empty or name
 * no file, and then keeps those that pass isProgramFile. The platform, home folder and environment
 * are passed in, so the caller decides which system's rules and which user's folders apply;
 * currentTools gives the platform of the build.
 */
#include "service/TolvarAssistantPlatform.hpp"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

namespace assistant {

namespace {

const QString kClaudeKind = QStringLiteral("claude");
const QString kCodexKind = QStringLiteral("codex");

QString windowsPath(const QProcessEnvironment &environment, const QString &name) {
    return environment.value(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The prefix of npm's global installs: npm_config_prefix, then the "prefix" line of ~/.npmrc.
QString npmPrefix(const QString &home, const QProcessEnvironment &environment) {
    // Both spellings are asked for because variable names are case-sensitive on Linux. An empty
    // value counts as unset.
    for (const QString &name : {QStringLiteral("npm_config_prefix"), QStringLiteral("NPM_CONFIG_PREFIX")})
        if (const QString prefix = environment.value(name); !prefix.isEmpty())
            return prefix;
    QFile npmrc(home + QStringLiteral("/.npmrc"));
    if (!npmrc.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The lazy capture leaves out blanks and the line end after the value. A commented line or a
    // longer key such as "prefix2" doesn't match.
    static const QRegularExpression line(QStringLiteral("^\\s*prefix\\s*=\\s*(.+?)\\s*$"));
    while (!npmrc.atEnd()) {
        const auto match = line.match(QString::fromUtf8(npmrc.readLine()));
        if (!match.hasMatch())
            continue;
        QString prefix = match.captured(1);
        // mid(1) drops only the tilde and keeps the slash: with home "/home/a", "~/.npm-global"
        // becomes "/home/a/.npm-global".
        if (prefix.startsWith(QLatin1String("~/")))
            prefix = home + prefix.mid(1);
        return prefix.replace(QStringLiteral("${HOME}"), home);
    }
    // No prefix found: npmGlobalBins then uses its default folders.
    return {};
}

QStringList linuxCandidates(const QString &kind, const QString &home, const QProcessEnvironment &environment) {
    QStringList places;
    // The search path first, as a terminal would find it.
    const QStringList searchPath =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // With an empty search list, Qt falls back to this process's own PATH. A miss adds an empty
    // string, which candidatePaths later drops.
    places.append(QStandardPaths::findExecutable(kind, searchPath));
    if (kind == kClaudeKind) {
        // The native installer, then the older local install.
        places.append(home + QStringLiteral("/.local/bin/claude"));
        places.append(home + QStringLiteral("/.claude/local/claude"));
    } else {
        // Only the two known kinds get past candidatePaths, so this branch means Codex. An unset
        // variable again adds just an empty place.
        places.append(environment.value(QStringLiteral("CODEX_CLI_PATH")));
        places.append(home + QStringLiteral("/.codex/bin/codex"));
        places.append(home + QStringLiteral("/.local/bin/codex"));
    }
    // The vendors' npm packages ("@anthropic-ai/claude-code", "@openai/codex") link the program into npm's bin.
    for (const QString &bin : npmGlobalBins(home, environment))
        places.append(bin + QLatin1Char('/') + kind);
    return places;
}

// Unlike the fixed places, the newestFile entries search the disk while the list is being built.
// Their last number is how many folder levels below the start are searched.
QStringList windowsCandidates(const QString &kind, const QString &home, const QProcessEnvironment &environment) {
    const QString appData = windowsPath(environment, QStringLiteral("APPDATA"));
    const QString localAppData = windowsPath(environment, QStringLiteral("LOCALAPPDATA"));
    const QString file = kind + QStringLiteral(".exe");
    const QStringList searchPath =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList places;
    // The program file's name: a bare name would give a script.
    places.append(QStandardPaths::findExecutable(file, searchPath));
    if (kind == kClaudeKind) {
        places.append(home + QStringLiteral("/.local/bin/claude.exe"));
        // Without LOCALAPPDATA this would name a folder at the drive's root, which other users may write.
        if (!localAppData.isEmpty())
            places.append(newestFile(localAppData + QStringLiteral("/Microsoft/WinGet/Links"), file, 0));
        if (!appData.isEmpty()) {
            places.append(newestFile(appData + QStringLiteral("/npm/node_modules/@anthropic-ai/claude-code"), file, 4));
            places.append(newestFile(appData + QStringLiteral("/Claude/claude-code"), file, 2));
        }
    } else {
        places.append(windowsPath(environment, QStringLiteral("CODEX_CLI_PATH")));
        places.append(home + QStringLiteral("/.codex/bin/codex.exe"));
        places.append(home + QStringLiteral("/.local/bin/codex.exe"));
        if (!localAppData.isEmpty())
            places.append(newestFile(localAppData + QStringLiteral("/Programs/OpenAI/Codex"), file, 2));
        if (!appData.isEmpty())
            places.append(newestFile(appData + QStringLiteral("/npm/node_modules/@openai/codex"), file, 5));
        // The list is never empty here, as it holds misses and places that may not exist, so each
        // is tested as a program. The recursive walk below is made only if none passes.
        const bool none = std::none_of(places.cbegin(), places.cend(),
                                       [](const QString &place) { return isProgramFile(windowsTools(), place); });
        if (none && !localAppData.isEmpty()) {
            QDirIterator walk(localAppData + QStringLiteral("/OpenAI/Codex/bin"), {file}, QDir::Files,
                              QDirIterator::Subdirectories);
            if (walk.hasNext())
                places.append(walk.next());
        }
    }
    return places;
}

} // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference.
const ToolPlatform &linuxTools() {
    static const ToolPlatform platform{ToolPlatform::System::Linux, QString()};
    return platform;
}

const ToolPlatform &windowsTools() {
    static const ToolPlatform platform{ToolPlatform::System::Windows, QStringLiteral(".exe")};
    return platform;
}

const ToolPlatform &currentTools() {
#ifdef Q_OS_WIN
    return windowsTools();
#else
    // Any system other than Windows is treated by the Linux rules.
    return linuxTools();
#endif
}

QString programFileName(const ToolPlatform &platform, const QString &kind) {
    return kind + platform.suffix;
}

// Accepts the kind alone or followed by a part that starts with a dot, underscore or hyphen. On
// Windows "claude.exe" and "Claude-2.1.exe" match but "claudette.exe" doesn't; on Linux case
// counts, so "Codex" is refused.
bool isProgramName(const ToolPlatform &platform, const QString &kind, const QString &fileName) {
    const QRegularExpression name(
        QStringLiteral("^%1([._-][A-Za-z0-9._-]*)?%2$")
            .arg(QRegularExpression::escape(kind), QRegularExpression::escape(platform.suffix)),
        platform.system == ToolPlatform::System::Windows ? QRegularExpression::CaseInsensitiveOption
                                                         : QRegularExpression::NoPatternOption);
    return name.match(fileName).hasMatch();
}

bool isProgramFile(const ToolPlatform &platform, const QString &path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // Windows goes by the suffix, which refuses scripts such as "claude.cmd"; Linux programs have
    // no suffix, so there the execute permission decides.
    if (platform.system == ToolPlatform::System::Windows)
        return info.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0;
    return info.isExecutable();
}

QStringList candidatePaths(const ToolPlatform &platform, const QString &kind, const QString &home,
                           const QProcessEnvironment &environment) {
    // An unknown kind gets no candidates; the functions below would otherwise treat it as Codex.
    if (kind != kClaudeKind && kind != kCodexKind)
        return {};
    const QStringList places = platform.system == ToolPlatform::System::Windows
                                   ? windowsCandidates(kind, home, environment)
                                   : linuxCandidates(kind, home, environment);
    QStringList found;
    for (const QString &place : places) {
        // The order of the places is kept and repeats are dropped: "~/.local/bin/claude" found
        // through PATH comes up again as a fixed place, but is listed once.
        if (isProgramFile(platform, place) && !found.contains(place))
            found.append(place);
    }
    return found;
}

QString installCommand(const ToolPlatform &platform, const QString &kind, const QString &windowsScript) {
    // The kind plays no part on Windows, so the caller must pass the script that belongs to it. On
    // Linux the script argument is unused.
    if (platform.system == ToolPlatform::System::Windows)
        return QStringLiteral("irm ") + windowsScript + QStringLiteral(" | iex");
    // The vendors' own Linux lines: Claude Code's native installer, Codex's npm package.
    return kind == kClaudeKind ? QStringLiteral("curl -fsSL https://claude.ai/install.sh | bash")
                               : QStringLiteral("npm install -g @openai/codex");
}

// Gives the absolute path of the latest modified match, or an empty string if the folder or the
// file is missing. Of two files with the same time, the one visited first stays.
QString newestFile(const QString &folder, const QString &name, int depth) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString best;
    QDateTime bestTime;
    // A std::function, because the lambda has to call itself by name for the subfolders.
    const std::function<void(const QString &, int)> visit = [&](const QString &dir, int levels) {
        const QFileInfo file(dir + QLatin1Char('/') + name);
        if (file.isFile() && (best.isEmpty() || file.lastModified() > bestTime)) {
            best = file.absoluteFilePath();
            bestTime = file.lastModified();
        }
        if (levels <= 0)
            return;
        // Without NoSymLinks a linked folder could lead the walk outside the tree or back into it.
        QDirIterator subfolders(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        while (subfolders.hasNext())
            visit(subfolders.next(), levels - 1);
    };
    visit(folder, depth);
    return best;
}

QStringList npmGlobalBins(const QString &home, const QProcessEnvironment &environment) {
    // A configured prefix replaces the defaults and isn't added to them: with "/opt/node",
    // linuxCandidates looks for "/opt/node/bin/codex" and in neither default folder.
    if (const QString prefix = npmPrefix(home, environment); !prefix.isEmpty())
        return {prefix + QStringLiteral("/bin")};
    // npm's own default prefix, and the user-owned one its documentation suggests.
    return {QStringLiteral("/usr/local/bin"), home + QStringLiteral("/.npm-global/bin")};
}

} // namespace assistant
