#include "support/assistant/FakeAiTool.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "service/TolvarAssistantPlatform.hpp"
#include "support/assistant/FakeAiToolPaths.hpp"

FakeAiTool::FakeAiTool(const QString &path)
    : m_path(path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy refuses to overwrite, so an older copy has to go first or the install would fail
    // and isInstalled() would stay false.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".answers.json"));
    QFile::remove(path + QStringLiteral(".calls.jsonl"));
    QFile::remove(path + QStringLiteral(".state.json"));
    m_installed = QFile::copy(QStringLiteral(TOLVAR_FAKE_AI_TOOL), path);
}

QString FakeAiTool::homePath(const QString &kind) {
    return QDir::homePath() + QStringLiteral("/.local/bin/") +
           assistant::programFileName(assistant::currentTools(), kind);
}

FakeAiTool FakeAiTool::installTool(const QString &kind, const QString &signIn, const QString &list) {
    return installToolAt(homePath(kind), kind, signIn, list);
}

FakeAiTool FakeAiTool::installToolAt(const QString &path, const QString &kind, const QString &signIn,
                                     const QString &list) {
    FakeAiTool tool(path);
    const bool claude = kind == QStringLiteral("claude");
    tool.answer({QStringLiteral("--version")},
                claude ? QStringLiteral("2.1.0 (Claude Code)") : QStringLiteral("codex-cli 0.41.2"));
    // No "*" answer is written, so a command outside these three probes is still played from the
    // state file, which is absent after this install.
    tool.answer(claude ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                       : QStringList{QStringLiteral("login"), QStringLiteral("status")},
                signIn);
    tool.answer({QStringLiteral("mcp"), QStringLiteral("list")}, list);
    return tool;
}

FakeAiTool FakeAiTool::installPlaying(const QString &kind, bool signedIn) {
    FakeAiTool tool(homePath(kind));
    QFile state(tool.path() + QStringLiteral(".state.json"));
    // Leaves "connections" out; a missing key reads back as an empty array here and in the tool.
    if (state.open(QIODevice::WriteOnly))
        state.write(QJsonDocument(QJsonObject{{QStringLiteral("signedIn"), signedIn}}).toJson());
    return tool;
}

QJsonArray FakeAiTool::connections() const {
    QFile state(m_path + QStringLiteral(".state.json"));
    if (!state.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(state.readAll()).object().value(QStringLiteral("connections")).toArray();
}

void FakeAiTool::answer(const QStringList &arguments, const QString &output, int exitCode, int delayMs,
                        bool readStdin) {
    // Reads the whole file, changes one key and writes it back, so answers to other lists survive
    // and a repeated list replaces its earlier answer. For example {"mcp", "list"} is stored under
    // "mcp list".
    QFile file(m_path + QStringLiteral(".answers.json"));
    QJsonObject answers;
    if (file.open(QIODevice::ReadOnly))
        answers = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QString key = arguments.isEmpty() ? QStringLiteral("*") : arguments.join(QLatin1Char(' '));
    answers.insert(key, QJsonObject{{QStringLiteral("stdout"), output},
                                    {QStringLiteral("exitCode"), exitCode},
                                    {QStringLiteral("delayMs"), delayMs},
                                    {QStringLiteral("readStdin"), readStdin}});
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(answers).toJson());
}

QList<QJsonObject> FakeAiTool::callsAt(const QString &path) {
    QList<QJsonObject> result;
    QFile file(path + QStringLiteral(".calls.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Each record ends with a newline, so the split yields an empty last piece that must be
    // skipped.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}
