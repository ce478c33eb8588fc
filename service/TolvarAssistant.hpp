#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"
#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantSetup.hpp"
#include "service/assistant/AssistantTools.hpp"

class QProcess;
class TolvarServiceConfig;
class AssistantUpkeep;

// The local runner of the user's own AI command-line tool (Claude Code or Codex) that answers the
// owner's assistant chat in the CRM on this computer. UI thread only. The work is done by its parts: the stored
// settings, the tool check, the tool in use, the listening pass, the worker runs, the setup page's actions and the
// upkeep of the switches; their changes are announced here as the one `changed`.
class TolvarAssistant : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString choice READ getChoice WRITE setChoice NOTIFY changed)
    Q_PROPERTY(QString kind READ getKind NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString detail READ getDetail NOTIFY changed)
    Q_PROPERTY(QString notice READ getNotice NOTIFY changed)
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(bool answering READ isAnswering NOTIFY changed)
    Q_PROPERTY(int runCount READ runCount NOTIFY changed)
    Q_PROPERTY(bool checking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool checked READ isChecked NOTIFY changed)
    Q_PROPERTY(bool keepAwake READ keepAwake WRITE setKeepAwake NOTIFY changed)
    Q_PROPERTY(QString model READ getModel WRITE setModel NOTIFY changed)
    Q_PROPERTY(QVariantList programs READ programs NOTIFY changed)

public:
    using PassState = AssistantPass::State;
    using Found = AssistantTools::Found;
    // Starts while runs are active are this far apart at least.
    static constexpr qint64 kStartGapMs = AssistantRuns::kStartGapMs;

    explicit TolvarAssistant(QObject *parent = nullptr);
    // The tool server's host and the timers come from the business service's configuration.
    TolvarAssistant(const TolvarServiceConfig &config, QObject *parent);
    ~TolvarAssistant() override;

    // --- Owner's interface ---
    // Installed once by the business service.
    ListenerHeartbeatFunction listenerHeartbeat;
    void setPassFunctions(PassRequestFunction request, PassEndFunction end);
    // True while the business service is signed in with its messaging socket connected.
    void setOnline(bool online);
    // The status sent back for the server's "assistantWanted": version, enabled, cli, ready, answering. Starts a
    // run when the runner is ready and may start one, else a tool check.
    QJsonObject wantedStatus();
    // Ends every worker run and the ready run.
    void stopAll();
    // Drops the pass; with `endOnServer`, a pass that was held is ended on the server too.
    void forgetPass(bool endOnServer);

    // --- Properties ---
    [[nodiscard]] bool isEnabled() const { return m_settings.enabled(); }
    void setEnabled(bool on);
    [[nodiscard]] QString getChoice() const { return m_settings.choice(); }
    void setChoice(const QString &value);
    [[nodiscard]] QString getKind() const { return m_selection.kind(); }
    [[nodiscard]] QString status() const;
    [[nodiscard]] QString getDetail() const { return m_selection.detail(); }
    [[nodiscard]] QString getNotice() const { return m_setup->notice(); }
    [[nodiscard]] bool isReady() const { return m_runs->isReady(); }
    [[nodiscard]] bool isAnswering() const { return runCount() > 0; }
    [[nodiscard]] int runCount() const { return m_runs->runCount(); }
    [[nodiscard]] bool isChecking() const { return m_tools->isChecking(); }
    [[nodiscard]] bool isChecked() const { return m_tools->isChecked(); }
    [[nodiscard]] bool keepAwake() const { return m_settings.keepAwake(); }
    void setKeepAwake(bool on);
    [[nodiscard]] QString getModel() const { return m_settings.model(); }
    void setModel(const QString &value);
    [[nodiscard]] QVariantList programs() const { return m_setup->programs(); }

    // --- The tool in use and the pass ---
    [[nodiscard]] bool isOnline() const { return m_pass->isOnline(); }
    [[nodiscard]] bool isSignedIn() const { return m_selection.isSignedIn(); }
    [[nodiscard]] QString programPath() const { return m_selection.programPath(); }
    [[nodiscard]] QString connectionName() const { return m_selection.connectionName(); }
    [[nodiscard]] PassState passState() const { return m_pass->state(); }
    [[nodiscard]] QString passUrl() const { return m_pass->url(); }
    [[nodiscard]] QString passToken() const { return m_pass->token(); }
    // A held pass that may still be used for new work.
    [[nodiscard]] bool passValid() const { return m_pass->valid(); }
    [[nodiscard]] QList<Found> found() const { return m_tools->found(); }
    [[nodiscard]] bool ownConnectionUsable() const { return m_runs->ownConnectionUsable(); }
    [[nodiscard]] bool isToolServerUrl(const QString &url) const { return m_pass->isToolServerUrl(url); }

    // --- Tool check ---
    Q_INVOKABLE void check();
    [[nodiscard]] QStringList candidatePaths(const QString &kind) const { return AssistantTools::candidatePaths(kind); }
    [[nodiscard]] QString connectionNameFromList(const QString &kind, const QString &text, bool connectedOnly) const {
        return m_tools->connectionNameFromList(kind, text, connectedOnly);
    }

    // --- The settings page's setup actions ---
    Q_INVOKABLE bool choosePath(const QString &kind, const QUrl &file);
    Q_INVOKABLE void clearPath(const QString &kind);
    Q_INVOKABLE bool openSignIn(const QString &kind);
    Q_INVOKABLE bool openConnect(const QString &kind);
    Q_INVOKABLE bool openProgram(const QString &kind);
    Q_INVOKABLE void copy(const QString &text);
    [[nodiscard]] int recheckCountdown() const { return m_setup->recheckCountdown(); }

    // --- Texts handed to the processes ---
    [[nodiscard]] QString modelArgument() const { return m_commands.modelArgument(); }
    [[nodiscard]] QStringList claudeArguments(const QString &listenerId) const {
        return m_commands.claudeArguments(listenerId);
    }
    [[nodiscard]] QStringList claudePassArguments(const QString &url, const QString &listenerId) const {
        return m_commands.claudePassArguments(url, listenerId);
    }
    [[nodiscard]] QStringList claudeStreamArguments(const QString &url) const {
        return m_commands.claudeStreamArguments(url);
    }
    [[nodiscard]] QStringList codexArguments(const QString &listenerId) const {
        return m_commands.codexArguments(listenerId);
    }
    [[nodiscard]] QStringList codexPassArguments(const QString &url, const QString &listenerId) const {
        return m_commands.codexPassArguments(url, listenerId);
    }

    // --- Worker processes ---
    // A started worker process (its "kind" and "listenerId" properties set) that the runner supervises
    // from now on; it is killed by stopRun and stopAll.
    void addRun(QProcess *process) { m_runs->addRun(process); }
    // A pre-started worker waiting for its message.
    void setReadyRun(QProcess *process) { m_runs->setReadyRun(process); }
    [[nodiscard]] QProcess *readyRun() const { return m_runs->readyRun(); }
    // Ends every active run; the detail says so.
    Q_INVOKABLE void stopRun();
    // The worker processes that are starting or running, oldest first.
    [[nodiscard]] QList<QProcess *> activeRuns() const { return m_runs->activeRuns(); }
    // The slot of the 20-second timer: listener heartbeats, pass renewal and the pre-started process.
    void heartbeatTick() { m_runs->heartbeatTick(); }
    // Tests move the runner's clock (milliseconds since the epoch).
    void setClock(std::function<qint64()> clock) { m_pass->setClock(std::move(clock)); }

    // --- Labels and texts of the parts ---
    [[nodiscard]] static QString productName(const QString &kind) { return AssistantSelection::productName(kind); }
    [[nodiscard]] static QString statusLine(bool enabled, const QString &kind, bool signedIn, bool connected,
                                            bool online, bool answering, bool checking) {
        return AssistantSelection::statusLine(enabled, kind, signedIn, connected, online, answering, checking);
    }
    [[nodiscard]] static QString newest(const QString &folder, const QString &name, int depth);
    [[nodiscard]] static bool claudeSignedIn(const QByteArray &output, int exitCode) {
        return AssistantTools::claudeSignedIn(output, exitCode);
    }
    [[nodiscard]] static bool codexSignedIn(const QString &output) { return AssistantTools::codexSignedIn(output); }
    [[nodiscard]] static int maxRuns() { return AssistantSettings::maxRuns(); }
    [[nodiscard]] static QString terminalArguments(const QString &path, const QList<QStringList> &commands,
                                                   bool openProgram) {
        return AssistantSetup::terminalArguments(path, commands, openProgram);
    }
    [[nodiscard]] static QString mcpToolPrefix(const QString &connection) {
        return AssistantCommands::mcpToolPrefix(connection);
    }
    [[nodiscard]] static QString mcpConfigJson(const QString &url) { return AssistantCommands::mcpConfigJson(url); }
    [[nodiscard]] static QString claudeInstructions(const QString &connection) {
        return AssistantCommands::claudeInstructions(connection);
    }
    [[nodiscard]] static QString codexInstructions(const QString &connection) {
        return AssistantCommands::codexInstructions(connection);
    }
    [[nodiscard]] static QString listenerSentence(const QString &listenerId) {
        return AssistantCommands::listenerSentence(listenerId);
    }
    [[nodiscard]] static QString streamUserMessage(const QString &listenerId) {
        return AssistantCommands::streamUserMessage(listenerId);
    }
    [[nodiscard]] static QProcessEnvironment runEnvironment() { return AssistantCommands::runEnvironment(); }
    [[nodiscard]] static QString runFolder() { return AssistantCommands::runFolder(); }

signals:
    void changed();

private:
    // The pass or the check changed what the runner may do: the tool in use is chosen again.
    void reselect();

    AssistantSettings m_settings;
    AssistantPass *m_pass;
    AssistantTools *m_tools;
    AssistantSelection m_selection;
    AssistantCommands m_commands;
    AssistantRuns *m_runs;
    AssistantSetup *m_setup;
    AssistantUpkeep *m_upkeep;
};
