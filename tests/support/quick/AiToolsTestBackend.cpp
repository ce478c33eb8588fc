#include "support/quick/AiToolsTestBackend.hpp"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>

#include "support/assistant/FakeAiTool.hpp"

namespace {
const QString kToolServer = QStringLiteral("https://mcp.zarnith.example/mcp");
} // namespace

AiToolsTestBackend::AiToolsTestBackend(QObject *parent)
    : QObject(parent)
    , m_terminal(std::make_unique<FakeAiTool>(QDir::homePath() + QStringLiteral("/terminal/emulator"))) {
    qputenv("TOLVAR_TERMINAL", m_terminal->path().toUtf8());
}

AiToolsTestBackend::~AiToolsTestBackend() = default;

bool AiToolsTestBackend::install(const QString &kind, const QString &state, int delayMs, const QString &place) {
    // Removes only the copy at homePath(kind); one installed earlier with `place` "path" or "npm"
    // stays. The result of the removal is ignored, so a tool that was already absent also counts
    // as success.
    if (state == QStringLiteral("missing")) {
        QFile::remove(FakeAiTool::homePath(kind));
        return true;
    }
    const bool claude = kind == QStringLiteral("claude");
    const bool signedIn = state != QStringLiteral("signedOut");
    // Only "signedOut" yields the negative answer, so "connected" implies signed in. The claude
    // kind answers in JSON, the other kind in a plain line.
    const QString signIn =
        claude ? QStringLiteral(R"({"loggedIn": %1, "authMethod": "claude.ai"})")
                     .arg(signedIn ? QStringLiteral("true") : QStringLiteral("false"))
               : (signedIn ? QStringLiteral("Logged in using ChatGPT") : QStringLiteral("Not logged in"));
    // Stays empty unless "connected": a tool can be signed in and still list no server.
    QString list;
    if (state == QStringLiteral("connected"))
        list = claude ? QStringLiteral("tolvar: %1 (HTTP) - ✓ Connected\n").arg(kToolServer)
                      : QStringLiteral("tolvar  %1  enabled\n").arg(kToolServer);
    QString path = FakeAiTool::homePath(kind);
    if (place == QStringLiteral("path")) {
        const QString folder = QDir::homePath() + QStringLiteral("/search-path");
        path = folder + QLatin1Char('/') + kind;
        const QByteArray searchPath = qgetenv("PATH");
        // Prepended only when not already in front, so repeated installs do not lengthen PATH. The
        // ':' in the comparison keeps a longer folder name with the same beginning from matching.
        if (!searchPath.startsWith(folder.toUtf8() + ':'))
            qputenv("PATH", folder.toUtf8() + ':' + searchPath);
    } else if (place == QStringLiteral("npm")) {
        const QString prefix = QDir::homePath() + QStringLiteral("/npm-global");
        path = prefix + QStringLiteral("/bin/") + kind;
        qputenv("npm_config_prefix", prefix.toUtf8());
    }
    FakeAiTool tool = FakeAiTool::installToolAt(path, kind, signIn, list);
    if (delayMs > 0)
        tool.answer({QStringLiteral("--version")},
                    claude ? QStringLiteral("2.1.0 (Claude Code)") : QStringLiteral("codex-cli 0.41.2"), 0, delayMs);
    return tool.isInstalled();
}

QString AiToolsTestBackend::fileNamed(const QString &name) {
    const FakeAiTool tool(QDir::homePath() + QStringLiteral("/chosen/") + name);
    return tool.isInstalled() ? tool.path() : QString();
}

QStringList AiToolsTestBackend::terminalWindows() const {
    QStringList windows;
    for (const QJsonObject &call : m_terminal->calls()) {
        // "-e", the steps program, then each command as its count and its arguments.
        QStringList arguments = call.value(QStringLiteral("arguments")).toVariant().toStringList().mid(2);
        // For example "2", "codex", "login", "1", "ls" gives "codex login" and "ls", returned as
        // "codex login ; ls".
        QStringList commands;
        while (!arguments.isEmpty()) {
            // Taking the count off shortens the list even when it reads 0, so the loop ends.
            const int count = arguments.takeFirst().toInt();
            commands.append(arguments.mid(0, count).join(QLatin1Char(' ')));
            arguments.remove(0, count);
        }
        windows.append(commands.join(QStringLiteral(" ; ")));
    }
    return windows;
}

QString AiToolsTestBackend::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void AiToolsTestBackend::reset() {
    QSettings settings;
    for (const QString &key :
         {QStringLiteral("claudePath"), QStringLiteral("codexPath"), QStringLiteral("model"), QStringLiteral("choice")})
        settings.remove(QStringLiteral("tolvar/assistant/") + key);
    QFile::remove(m_terminal->path() + QStringLiteral(".calls.jsonl"));
}
