#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class QProcess;
class TolvarServiceConfig;
namespace desktop {
class SleepInhibitor;
}

// The local runner of the user's own AI command-line tool (Claude Code or Codex) that answers the
// owner's assistant chat in the CRM on this computer. UI thread only.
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
    enum class PassState { None = 0, Held = 1, Refused = 2, Unavailable = 3 };
    // Starts while runs are active are this far apart at least.
    static constexpr qint64 kStartGapMs = 12000;
    Q_ENUM(PassState)

    // One tool's result of the last check.
    struct Found {
        QString kind;
        QString path;
        QString version;
        QString listedName;
        QString connectionName;
        bool byHand = false;
        bool signedIn = false;
    };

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
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    [[nodiscard]] QString getChoice() const { return m_choice; }
    void setChoice(const QString &value);
    [[nodiscard]] QString getKind() const { return m_kind; }
    [[nodiscard]] QString status() const;
    [[nodiscard]] QString getDetail() const { return m_detail; }
    [[nodiscard]] QString getNotice() const { return m_notice; }
    [[nodiscard]] bool isReady() const;
    [[nodiscard]] bool isAnswering() const { return runCount() > 0; }
    [[nodiscard]] int runCount() const;
    [[nodiscard]] bool isChecking() const { return m_checking; }
    [[nodiscard]] bool isChecked() const { return m_checked; }
    [[nodiscard]] bool keepAwake() const { return m_keepAwake; }
    void setKeepAwake(bool on);
    [[nodiscard]] QString getModel() const { return m_model; }
    void setModel(const QString &value);

    [[nodiscard]] bool isOnline() const { return m_online; }
    [[nodiscard]] bool isSignedIn() const { return m_signedIn; }
    [[nodiscard]] QString programPath() const { return m_programPath; }
    [[nodiscard]] QString connectionName() const { return m_connectionName; }
    [[nodiscard]] PassState passState() const { return m_passState; }
    [[nodiscard]] QString passUrl() const { return m_passUrl; }
    [[nodiscard]] QString passToken() const { return m_passToken; }
    // A held pass that may still be used for new work.
    [[nodiscard]] bool passValid() const;
    [[nodiscard]] QList<Found> found() const { return m_found; }
    [[nodiscard]] bool ownConnectionUsable() const;
    // Kind of the first worker run that is active, empty when none is.
    [[nodiscard]] QString answeringKind() const;

    // --- Labels and the status line ---
    [[nodiscard]] static QString cliName(const QString &kind);
    [[nodiscard]] static QString productName(const QString &kind);
    [[nodiscard]] static QString title(const QString &kind);
    [[nodiscard]] static QString statusLine(bool enabled, const QString &kind, bool signedIn, bool connected,
                                            bool online, bool answering, bool checking);

    // --- Tool check ---
    Q_INVOKABLE void check();
    // Ends a check: the records become the found list, the active tool is chosen again.
    void settle(const QList<Found> &records);
    // Chooses the active tool from the found records and sets the detail text; emits nothing.
    void selectTool();
    [[nodiscard]] QString pathByHand(const QString &kind) const;
    [[nodiscard]] QStringList candidatePaths(const QString &kind) const;
    [[nodiscard]] static QString newest(const QString &folder, const QString &name, int depth);
    [[nodiscard]] static bool isProgramFile(const QString &path);
    [[nodiscard]] static bool claudeSignedIn(const QByteArray &output, int exitCode);
    [[nodiscard]] static bool codexSignedIn(const QString &output);
    [[nodiscard]] QString connectionNameFromList(const QString &kind, const QString &text, bool connectedOnly) const;
    // Whether a pass's address is the maker's tool server.
    [[nodiscard]] bool isToolServerUrl(const QString &url) const;

    // --- The settings page's rows and setup actions ---
    // One row per kind ("claude", "codex") with what the page shows of the tool and the commands to copy.
    [[nodiscard]] QVariantList programs() const;
    [[nodiscard]] static QString programState(bool found, bool signedIn, bool connected);
    // The command as the user would type it: the kind, then the arguments joined with spaces.
    [[nodiscard]] static QString commandText(const QString &kind, const QStringList &arguments);
    [[nodiscard]] static QStringList signInArguments(const QString &kind);
    [[nodiscard]] QStringList connectArguments(const QString &kind) const;
    [[nodiscard]] static QStringList loginArguments(const QString &name);
    // The interpreter's argument text for a terminal that runs `commands` with the program at `path` (and the
    // program alone afterwards with `openProgram`); empty when the line is refused.
    [[nodiscard]] static QString terminalArguments(const QString &path, const QList<QStringList> &commands,
                                                   bool openProgram);
    Q_INVOKABLE bool choosePath(const QString &kind, const QUrl &file);
    Q_INVOKABLE void clearPath(const QString &kind);
    Q_INVOKABLE bool openSignIn(const QString &kind);
    Q_INVOKABLE bool openConnect(const QString &kind);
    Q_INVOKABLE bool openProgram(const QString &kind);
    Q_INVOKABLE void copy(const QString &text);
    [[nodiscard]] int recheckCountdown() const { return m_recheckCountdown; }

    // --- Texts handed to the processes ---
    [[nodiscard]] QString modelArgument() const;
    [[nodiscard]] QStringList claudeArguments(const QString &listenerId) const;
    [[nodiscard]] QStringList claudePassArguments(const QString &url, const QString &listenerId) const;
    [[nodiscard]] QStringList claudeStreamArguments(const QString &url) const;
    [[nodiscard]] QStringList codexArguments(const QString &listenerId) const;
    [[nodiscard]] QStringList codexPassArguments(const QString &url, const QString &listenerId) const;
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

    // --- Worker processes ---
    // A started worker process (its "kind" and "listenerId" properties set) that the runner supervises
    // from now on; it is killed by stopRun and stopAll.
    void addRun(QProcess *process);
    // A pre-started worker waiting for its message.
    void setReadyRun(QProcess *process);
    [[nodiscard]] QProcess *readyRun() const { return m_readyRun; }
    // Ends every active run; the detail says so.
    Q_INVOKABLE void stopRun();
    // The worker processes that are starting or running, oldest first.
    [[nodiscard]] QList<QProcess *> activeRuns() const;
    // Most runs at the same time: the setting "tolvar/assistant/maxRuns" held to 1..6.
    [[nodiscard]] static int maxRuns();
    // Starts one run now (with the pass, or through the tool's own connection); Claude Code with the pass takes
    // the pre-started process when it fits.
    void runWorker(bool withPass);
    // Keeps one Claude Code process started in advance while the pass is held.
    void prepareReady();
    // The slot of the 20-second timer: listener heartbeats, pass renewal and the pre-started process.
    void heartbeatTick();
    // Tests move the runner's clock (milliseconds since the epoch).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    [[nodiscard]] qint64 currentTime() const;

signals:
    void changed();

private:
    void applyKeepAwake();
    void checkNext(QStringList kinds, QList<Found> records, int generation);
    void probe(const QString &program, const QStringList &arguments, int limit,
               std::function<void(bool ok, int exitCode, const QByteArray &output)> done);
    void requestPass(std::function<void(bool)> done);
    void passAnswered(int status, const QString &url, const QString &token, int expiresInSeconds,
                      const QString &errorCode);
    void dropReady();
    // Asks for a run; it may wait for the pass.
    void start();
    // No run is active, or fewer than maxRuns() and the last started at least 12 s ago.
    [[nodiscard]] bool mayStartRun() const;
    bool takeReady(const QString &model);
    // Where workers write their output: the file named by TOLVAR_ASSISTANT_LOG (made owner-only), else nothing.
    static void routeOutput(QProcess *process);
    // A run's end: the listener report, then a fast retry without a model the tool refused or the outcome text.
    void runEnded(QProcess *process, bool problem, const QString &recordedKind, const QString &recordedModel,
                  qint64 startedAt, bool modelStillCurrent, bool withPass);
    // Ends the active runs whose kind differs from `kind`; gives the kind of the first one ended.
    QString stopOtherRuns(const QString &kind);
    void endRun(QProcess *process);
    [[nodiscard]] QStringList withModel(QStringList arguments) const;
    [[nodiscard]] const Found *foundRecord(const QString &kind) const;
    [[nodiscard]] QVariantMap programRow(const QString &kind) const;
    // Opens the terminal with the kind's tool commands; sets the notice and starts the quick re-checks.
    bool console(const QString &kind, const QList<QStringList> &commands, bool openProgram);

    QString m_toolServerHost;
    QString m_toolServerUrl;
    QString m_claudeInstallScript;
    QString m_claudeSetupPage;
    QString m_codexInstallScript;
    QString m_codexSetupPage;
    QString m_domain;
    int m_versionProbeLimit = 10000;
    int m_signInProbeLimit = 15000;
    int m_listProbeLimit = 45000;

    bool m_enabled = false;
    bool m_signedIn = false;
    bool m_online = false;
    bool m_checking = false;
    bool m_checked = false;
    QString m_choice = QStringLiteral("auto");
    QString m_kind;
    QString m_programPath;
    QString m_connectionName;
    QString m_detail;
    QString m_notice;
    QList<Found> m_found;
    int m_checkGeneration = 0;
    int m_recheckCountdown = 0;
    QList<QPointer<QProcess>> m_runs;
    QPointer<QProcess> m_readyRun;
    QTimer m_recheckTimer{this};
    QTimer m_quickRecheckTimer{this};
    QTimer m_heartbeatTimer{this};
    qint64 m_passRetryTime = 0;
    bool m_keepAwake = true;
    QString m_model = QStringLiteral("opus");
    PassRequestFunction m_passRequest;
    PassEndFunction m_passEnd;
    PassState m_passState = PassState::None;
    QString m_passUrl;
    QString m_passToken;
    QString m_rejectedModel;
    qint64 m_passValidUntil = 0;
    bool m_passRequestInFlight = false;
    bool m_startPending = false;
    qint64 m_readyBackoff = 0;
    qint64 m_lastStart = 0;
    std::function<qint64()> m_clock;
    quint64 m_startGeneration = 0;
    quint64 m_passGeneration = 0;
    QList<std::function<void(bool)>> m_passWaiters;
    desktop::SleepInhibitor *m_sleepInhibitor = nullptr;
};
