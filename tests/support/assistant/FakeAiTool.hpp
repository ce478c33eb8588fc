#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One installed copy of the stand-in AI command-line tool: what it answers and what it was given.
class FakeAiTool {
public:
    // Copies the stand-in program to `path` (its folders are made) and forgets earlier answers and calls.
    explicit FakeAiTool(const QString &path);

    // Installs the tool of `kind` ("claude" or "codex") where the runner looks for it in the home folder,
    // answering its version, sign-in and connection-list probes.
    static FakeAiTool installTool(const QString &kind, const QString &signIn, const QString &list);
    // The same at another path, e.g. a folder on the search path or the bin folder of npm's global prefix.
    static FakeAiTool installToolAt(const QString &path, const QString &kind, const QString &signIn,
                                    const QString &list);
    [[nodiscard]] static QString homePath(const QString &kind);
    // Installs the tool of `kind` in the home folder playing the real one from its state (no scripted answers):
    // signed in or not, with no connections.
    static FakeAiTool installPlaying(const QString &kind, bool signedIn);
    // The played tool's connections, as its own "mcp add" and "mcp login" left them.
    [[nodiscard]] QJsonArray connections() const;

    [[nodiscard]] bool isInstalled() const { return m_installed; }
    [[nodiscard]] QString path() const { return m_path; }
    // The answer to one argument list; an empty list sets the answer to every other list.
    void answer(const QStringList &arguments, const QString &output, int exitCode = 0, int delayMs = 0,
                bool readStdin = true);
    // Every run so far, oldest first: "arguments", "cwd", "environment" (an object), "stdin".
    [[nodiscard]] QList<QJsonObject> calls() const { return callsAt(m_path); }
    // The runs of the copy installed at `path`.
    [[nodiscard]] static QList<QJsonObject> callsAt(const QString &path);

private:
    QString m_path;
    bool m_installed = false;
};
