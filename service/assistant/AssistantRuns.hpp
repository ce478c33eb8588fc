#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "service/TolvarServiceFunctions.hpp"

class AssistantCommands;
class AssistantPass;
class AssistantSelection;
class AssistantSettings;
class AssistantTools;
class QProcess;

// The worker processes that answer the owner's chat: when a run may start, with the pass or through the tool's
// own connection, the Claude Code process started in advance, the fast retry without a model the tool refused,
// the outcome texts, listener heartbeats and ending runs. UI thread only.
class AssistantRuns : public QObject {
    Q_OBJECT
public:
    // Starts while runs are active are this far apart at least.
    static constexpr qint64 kStartGapMs = 12000;

    struct Parts {
        AssistantSettings &settings;
        AssistantPass &pass;
        AssistantSelection &selection;
        AssistantTools &tools;
        const AssistantCommands &commands;
        // The owner's listener heartbeat, read at call time.
        const ListenerHeartbeatFunction &heartbeat;
    };
    AssistantRuns(Parts parts, int heartbeatMs, QObject *parent);

    // Switched on, a tool in use that is signed in, and the workspace reachable through the pass or the tool's
    // own connection.
    [[nodiscard]] bool isReady() const;
    [[nodiscard]] bool ownConnectionUsable() const;
    // The status for the server's "assistantWanted"; starts a run when one may start, else a tool check.
    QJsonObject wantedStatus();

    // A started worker process (its "kind" and "listenerId" properties set) supervised from now on.
    void addRun(QProcess *process);
    void setReadyRun(QProcess *process);
    [[nodiscard]] QProcess *readyRun() const { return m_readyRun; }
    [[nodiscard]] int runCount() const;
    [[nodiscard]] QList<QProcess *> activeRuns() const;
    // Kind of the first worker run that is active, empty when none is.
    [[nodiscard]] QString answeringKind() const;

    // Ends every run and the ready run.
    void stopAll();
    // The user ends the active runs; the detail says so.
    void stopRun();
    // Starts waiting for the pass are dropped with the ready run.
    void forgetStarts();
    // The tool choice changed: the tool in use is chosen again, and runs of another tool end.
    void followChoice(const QString &choice);
    // The model changed: the ready run started with the former one goes.
    void followModel();
    void heartbeatTick();
    void runWorker(bool withPass);
    void prepareReady();

signals:
    void runsChanged();

private:
    void start();
    [[nodiscard]] bool mayStartRun() const;
    bool takeReady(const QString &model);
    void dropReady();
    void runEnded(QProcess *process, bool problem, const QString &recordedKind, const QString &recordedModel,
                  qint64 startedAt, bool modelStillCurrent, bool withPass);
    void startFailed(QProcess *process);
    void readyEnded(QProcess *process, int exitCode, int status);
    QString stopOtherRuns(const QString &kind);
    void endRun(QProcess *process);
    void report(QProcess *process, bool active) const;
    [[nodiscard]] QProcess *newProcess(const QString &listenerId);
    // Where workers write their output: the file named by TOLVAR_ASSISTANT_LOG (made owner-only), else nothing.
    static void routeOutput(QProcess *process);

    Parts m_parts;
    QList<QPointer<QProcess>> m_runs;
    QPointer<QProcess> m_readyRun;
    QTimer m_heartbeatTimer;
    bool m_startPending = false;
    qint64 m_readyBackoff = 0;
    qint64 m_lastStart = 0;
    quint64 m_startGeneration = 0;
};
