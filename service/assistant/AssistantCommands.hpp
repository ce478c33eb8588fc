#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class AssistantSelection;
class AssistantSettings;

// What the runner hands the tools' processes: command lines with the tool in use and the model setting, the tool
// server's configuration, the workers' instructions, the environment and the working folder.
class AssistantCommands {
public:
    AssistantCommands(const QString &toolServerUrl, const AssistantSettings &settings,
                      const AssistantSelection &selection);

    // The model of the next run of the tool in use, empty for none.
    [[nodiscard]] QString modelArgument() const;
    [[nodiscard]] QStringList claudeArguments(const QString &listenerId) const;
    [[nodiscard]] QStringList claudePassArguments(const QString &url, const QString &listenerId) const;
    [[nodiscard]] QStringList claudeStreamArguments(const QString &url) const;
    [[nodiscard]] QStringList codexArguments(const QString &listenerId) const;
    [[nodiscard]] QStringList codexPassArguments(const QString &url, const QString &listenerId) const;
    // The arguments that add the maker's tool server to the kind's connections.
    [[nodiscard]] QStringList connectArguments(const QString &kind) const;

    [[nodiscard]] static QStringList signInArguments(const QString &kind);
    [[nodiscard]] static QStringList loginArguments(const QString &name);
    // The command as the user would type it: the kind, then the arguments joined with spaces.
    [[nodiscard]] static QString commandText(const QString &kind, const QStringList &arguments);
    [[nodiscard]] static QString mcpToolPrefix(const QString &connection);
    [[nodiscard]] static QString mcpConfigJson(const QString &url);
    [[nodiscard]] static QString workerInstructions(const QString &take, const QString &reply, const QString &rule);
    [[nodiscard]] static QString claudeInstructions(const QString &connection);
    [[nodiscard]] static QString codexInstructions(const QString &connection);
    [[nodiscard]] static QString listenerSentence(const QString &listenerId);
    // The message that hands a pre-started Claude Code process its work: one JSON line.
    [[nodiscard]] static QString streamUserMessage(const QString &listenerId);
    // The environment of every process the runner starts: the system's, without API keys.
    [[nodiscard]] static QProcessEnvironment runEnvironment();
    // "assistant-run" in the application data folder, created when missing.
    [[nodiscard]] static QString runFolder();

private:
    [[nodiscard]] QStringList withModel(QStringList arguments) const;

    QString m_toolServerUrl;
    const AssistantSettings &m_settings;
    const AssistantSelection &m_selection;
};
