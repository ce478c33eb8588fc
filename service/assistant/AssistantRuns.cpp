/*
 * Starts, counts and ends the worker processes that answer the owner's messages, and keeps one
 * Claude Code process started ahead of need. wantedStatus() leads to start(), which obtains a pass
 * if one is used and then calls runWorker(); that hands the work to the waiting process when it
 * fits or launches a new one. Both kinds finish in runEnded(), which may retry without a rejected
 * model and then schedules the next waiting process. A timer reports live workers and renews the
 * pass. The waiting process is held apart from the list of runs and does not count towards the
 * limit.
 */
#include "service/assistant/AssistantRuns.hpp"

#include <algorithm>

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QUuid>

#include "service/TolvarAssistantConstants.hpp"
#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include <desktop/OwnerOnlyFile.hpp>

using assistant::isActive;
using assistant::kClaude;
using assistant::kPassVariable;
using PassState = AssistantPass::State;

namespace {
// Upper bound for each process when waiting for a kill to take effect; the calling thread is
// blocked meanwhile.
constexpr int kStopWaitMs = 3000;
// A run with a chosen model that fails within this time is taken as a sign that the model was not
// accepted.
constexpr qint64 kFastFailureMs = 29999;
// The timer interval is an int in milliseconds: 35791 minutes are 2147460000, just below the limit
// of 2147483647, while 35792 would overflow.
constexpr qint64 kLongestLimitMinutes = 35791;
// Pauses before another process is started ahead: longest when the program could not start at all,
// shorter when the waiting process died young, and brief otherwise.
constexpr qint64 kReadyFailedBackoffMs = 300000;
constexpr qint64 kReadyShortLifeMs = 120000;
constexpr qint64 kReadyShortLifeBackoffMs = 60000;
constexpr qint64 kReadyBackoffMs = 5000;

QString newListenerId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A crash is checked separately because its exit code carries no meaning. A killed process counts
// as a crash, so a run ended by the time limit is reported as a problem.
bool endedWithProblem(int exitCode, QProcess::ExitStatus status) {
    return exitCode != 0 || status != QProcess::NormalExit;
}
} // namespace

AssistantRuns::AssistantRuns(Parts parts, int heartbeatMs, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_heartbeatTimer(this) {
    // Listener heartbeats belong to the worker runs; the tick does nothing while disabled.
    m_heartbeatTimer.setObjectName(QStringLiteral("heartbeatTimer"));
    m_heartbeatTimer.setInterval(heartbeatMs);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &AssistantRuns::heartbeatTick);
    m_heartbeatTimer.start();
}

// --- Readiness ---

bool AssistantRuns::ownConnectionUsable() const {
    return m_parts.pass.allowsOwnConnection(m_parts.selection.connectionName());
}

// A held pass counts even after its time has run out, since start() renews it before any worker is
// launched.
bool AssistantRuns::isReady() const {
    return m_parts.settings.enabled() && m_parts.selection.hasTool() && m_parts.selection.isSignedIn() &&
           (m_parts.pass.state() == PassState::Held || ownConnectionUsable());
}

// Not a plain getter: asking for the status also starts a run or a check of the tools. The value
// of ready is from before that, whereas answering is counted afterwards and can already include
// the new run.
QJsonObject AssistantRuns::wantedStatus() {
    const bool ready = isReady();
    if (ready)
        start(); // when the spacing and the limit of runs allow another
    else if (m_parts.settings.enabled() && !m_parts.tools.isChecking())
        m_parts.tools.check();
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("enabled"), m_parts.settings.enabled()},
            {QStringLiteral("cli"), m_parts.selection.kind()},
            {QStringLiteral("ready"), ready},
            {QStringLiteral("answering"), runCount() > 0}};
}

// --- The runs ---

int AssistantRuns::runCount() const {
    return int(std::count_if(m_runs.cbegin(), m_runs.cend(),
                             [](const QPointer<QProcess> &run) { return isActive(run.data()); }));
}

QList<QProcess *> AssistantRuns::activeRuns() const {
    QList<QProcess *> active;
    for (const QPointer<QProcess> &run : m_runs)
        if (isActive(run.data()))
            active.append(run.data());
    return active;
}

// Reads the kind recorded on the process at its start, because the selection may have moved on
// while the run is still working.
QString AssistantRuns::answeringKind() const {
    for (const QPointer<QProcess> &run : m_runs)
        if (isActive(run.data()))
            return run->property("kind").toString();
    return {};
}

void AssistantRuns::report(QProcess *process, bool active) const {
    if (m_parts.heartbeat)
        m_parts.heartbeat(process->property("listenerId").toString(), active);
}

// Takes over a process started elsewhere: it then counts as a run, is ended by stopAll(), and is
// deleted here when it finishes.
void AssistantRuns::addRun(QProcess *process) {
    if (!process)
        return;
    m_runs.append(process);
    connect(process, &QProcess::stateChanged, this, &AssistantRuns::runsChanged);
    connect(process, &QProcess::finished, this, [this, process] {
        m_runs.removeAll(process);
        report(process, false);
        process->deleteLater();
        emit runsChanged();
    });
    emit runsChanged();
}

void AssistantRuns::setReadyRun(QProcess *process) {
    dropReady();
    m_readyRun = process;
}

// The member is cleared and the signals are cut before the kill. Otherwise readyEnded() would
// treat this deliberate end as an early death and delay the next waiting process.
void AssistantRuns::dropReady() {
    QProcess *process = m_readyRun;
    m_readyRun = nullptr;
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kStopWaitMs);
    }
    process->deleteLater();
}

// For processes already killed and disconnected. Their finished handler no longer runs, so the
// listener's end is reported and the object released here.
void AssistantRuns::endRun(QProcess *process) {
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(kStopWaitMs);
    report(process, false);
    process->deleteLater();
}

void AssistantRuns::stopAll() {
    dropReady();
    // Invalidates a start that is still waiting for its pass; its callback compares this number
    // and gives up.
    ++m_startGeneration;
    m_startPending = false;
    const QList<QPointer<QProcess>> runs = std::exchange(m_runs, {});
    // All are killed before the first wait, so they shut down side by side instead of one after
    // another.
    for (const QPointer<QProcess> &run : runs)
        if (run) {
            run->disconnect(this);
            if (run->state() != QProcess::NotRunning)
                run->kill();
        }
    for (const QPointer<QProcess> &run : runs)
        if (run)
            endRun(run);
}

// Same order as stopAll(), limited to active runs of another kind. Returns the kind of the first
// one ended, or an empty string when there was none.
QString AssistantRuns::stopOtherRuns(const QString &kind) {
    QList<QProcess *> other;
    for (const QPointer<QProcess> &run : std::as_const(m_runs))
        if (isActive(run.data()) && run->property("kind").toString() != kind)
            other.append(run);
    if (other.isEmpty())
        return {};
    for (QProcess *process : std::as_const(other)) {
        m_runs.removeAll(process);
        process->disconnect(this);
        process->kill();
    }
    for (QProcess *process : std::as_const(other))
        endRun(process);
    // Still valid to read, because deleteLater() destroys the object only once control is back in
    // the event loop.
    return other.first()->property("kind").toString();
}

void AssistantRuns::stopRun() {
    // Taken before stopAll() empties the list, since the wording of the message depends on it.
    const int count = runCount();
    if (count < 1)
        return;
    stopAll();
    m_parts.selection.setDetail(
        count == 1
            ? QStringLiteral("You stopped the run. To cancel the request itself, send the word stop in the chat.")
            : QStringLiteral("You stopped the runs. To cancel a request itself, send the word stop in its chat."));
    emit runsChanged();
}

// Cancels what has not begun to work yet; runs that are already answering continue.
void AssistantRuns::forgetStarts() {
    ++m_startGeneration;
    m_startPending = false;
    dropReady();
}

void AssistantRuns::followChoice(const QString &choice) {
    AssistantSelection &selection = m_parts.selection;
    selection.select(runCount());
    // The waiting process is a Claude Code process of one particular program file, so it is
    // useless once either has changed.
    if (m_readyRun &&
        (selection.kind() != kClaude || m_readyRun->property("program").toString() != selection.programPath()))
        dropReady();
    // With the automatic choice, runs of another tool may finish their work. An explicit choice
    // ends them, and the message appears only if the selection really took that choice.
    if (choice != assistant::kAuto) {
        const QString ended = stopOtherRuns(choice);
        if (!ended.isEmpty() && selection.kind() == choice)
            selection.setDetail(
                AssistantSelection::title(choice) + QStringLiteral(" answers from your next message. The ") +
                AssistantSelection::title(ended) + QStringLiteral(" run that was open has been ended."));
    }
    emit runsChanged();
}

// A waiting process got its model on the command line and cannot change it, so it is discarded.
// Active runs keep theirs.
void AssistantRuns::followModel() {
    dropReady();
    emit runsChanged();
}

// --- Starting runs ---

void AssistantRuns::routeOutput(QProcess *process) {
    const QString log = qEnvironmentVariable("TOLVAR_ASSISTANT_LOG");
    if (log.isEmpty()) {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        return;
    }
    // The workers' output may quote the owner's messages: the file is the user's alone.
    bool exists = false;
    // Created before QProcess opens it, as QProcess would make the file with default permissions.
    // A file that is already there is no reason for a warning.
    const QString error = desktop::OwnerOnlyFile::create(log, {}, &exists);
    if (!error.isEmpty() && !exists)
        qWarning("The assistant's log file cannot be made: %s", qPrintable(error));
    // Append is needed because the default mode truncates, and each new worker would erase the
    // output of earlier ones.
    process->setStandardOutputFile(log, QIODevice::Append);
    process->setStandardErrorFile(log, QIODevice::Append);
}

// The first run may start at any time. Further ones need a free place and a gap since the last
// start, so that repeated status requests do not launch several at once.
bool AssistantRuns::mayStartRun() const {
    const int active = runCount();
    return active == 0 || (active < AssistantSettings::maxRuns() && m_parts.pass.now() - m_lastStart >= kStartGapMs);
}

void AssistantRuns::start() {
    if (!mayStartRun())
        return;
    const AssistantSelection &selection = m_parts.selection;
    const bool held = m_parts.pass.state() == PassState::Held;
    if (m_startPending || !m_parts.settings.enabled() || !selection.hasTool() || !selection.isSignedIn() ||
        (!held && !ownConnectionUsable()))
        return;
    // The program may have been moved or removed since it was found, so the tools are looked up
    // again instead of starting.
    if (!AssistantTools::isProgramFile(selection.programPath())) {
        m_parts.tools.check();
        return;
    }
    if (held) {
        // Set before the request, because a valid pass calls back at once and the callback clears
        // the flag; set afterwards, it would stay on and block later starts.
        // AssistantPass::forget() drops its waiters uncalled, so in that case stopAll() or
        // forgetStarts() has to clear it.
        m_startPending = true;
        const quint64 generation = m_startGeneration;
        const QPointer<AssistantRuns> self(this);
        m_parts.pass.request([self, generation](bool ok) {
            if (!self || self->m_startGeneration != generation)
                return;
            self->m_startPending = false;
            // Checked again because the answer can take a while, in which another run may have
            // started or the feature been switched off.
            if (!self->mayStartRun() || !self->m_parts.settings.enabled())
                return;
            if (ok)
                self->runWorker(true);
        });
        return;
    }
    if (ownConnectionUsable())
        runWorker(false);
}

// Tool kind and listener id are stored on the process, so later reports and comparisons use what
// it was started with. It begins with no environment or arguments; the caller sets those.
QProcess *AssistantRuns::newProcess(const QString &listenerId) {
    auto *process = new QProcess(this);
    process->setProperty("listenerId", listenerId);
    process->setProperty("kind", m_parts.selection.kind());
    process->setProgram(m_parts.selection.programPath());
    process->setWorkingDirectory(AssistantCommands::runFolder());
    return process;
}

void AssistantRuns::runWorker(bool withPass) {
    const AssistantSelection &selection = m_parts.selection;
    const AssistantPass &pass = m_parts.pass;
    // Repeats the conditions of start() because runEnded() also calls this directly, without the
    // start gap. The limit on runs holds on that path too.
    if (!m_parts.settings.enabled() || !selection.hasTool() || !selection.isSignedIn() ||
        (pass.state() != PassState::Held && !ownConnectionUsable()) || runCount() >= AssistantSettings::maxRuns() ||
        !AssistantTools::isProgramFile(selection.programPath()) || (!withPass && !ownConnectionUsable()))
        return;
    const QString model = m_parts.commands.modelArgument();
    // Only a pass worker of Claude Code can use the waiting process. If it takes over, nothing new
    // is launched and its own listener id applies.
    if (withPass && selection.kind() == kClaude && takeReady(model))
        return;

    const QString listenerId = newListenerId();
    QProcess *process = newProcess(listenerId);
    // A guarded pointer turns null when its process is destroyed by other means; such entries are
    // cleared out here.
    m_runs.removeAll(nullptr);
    m_runs.append(process);

    QProcessEnvironment environment = AssistantCommands::runEnvironment();
    // The arguments carry just the variable's name, so this is the one place where a new worker
    // receives the token.
    if (withPass)
        environment.insert(kPassVariable, pass.token());
    process->setProcessEnvironment(environment);
    const bool claude = selection.kind() == kClaude;
    const AssistantCommands &commands = m_parts.commands;
    if (withPass)
        process->setArguments(claude ? commands.claudePassArguments(pass.url(), listenerId)
                                     : commands.codexPassArguments(pass.url(), listenerId));
    else
        process->setArguments(claude ? commands.claudeArguments(listenerId) : commands.codexArguments(listenerId));
    routeOutput(process);
    m_lastStart = pass.now();

    // Copies of the state at the start. When the run ends they show whether tool, program and
    // model setting are still the same; if not, a failure says nothing about the current model.
    const QString kind = selection.kind();
    const QString program = selection.programPath();
    const QString modelSetting = m_parts.settings.model();
    const qint64 startedAt = m_lastStart;
    connect(process, &QProcess::finished, this, [=, this](int exitCode, QProcess::ExitStatus status) {
        const bool same = m_parts.selection.kind() == kind && m_parts.selection.programPath() == program &&
                          m_parts.settings.model() == modelSetting;
        runEnded(process, endedWithProblem(exitCode, status), kind, model, startedAt, same, withPass);
    });
    // Qt does not emit finished for a process that failed to start, so this case needs its own
    // cleanup.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            startFailed(process);
    });
    connect(process, &QProcess::started, this, [this, process] {
        report(process, true);
        emit runsChanged();
    });

    const qint64 minutes = AssistantSettings::runLimitMinutes();
    if (minutes > 0) {
        // A child of the process, so the timer goes with it and cannot fire for a run that has
        // been deleted. The kill then takes the usual way through finished.
        auto *limit = new QTimer(process);
        limit->setObjectName(QStringLiteral("runLimitTimer"));
        limit->setSingleShot(true);
        limit->setInterval(int(std::min(minutes, kLongestLimitMinutes) * 60000));
        connect(limit, &QTimer::timeout, process, &QProcess::kill);
        limit->start();
    }
    process->start(QIODevice::ReadWrite);
    // The prompt is already among the arguments. Closing standard input gives the tool an end of
    // file, so it does not wait for more.
    process->closeWriteChannel();
    emit runsChanged();
}

void AssistantRuns::startFailed(QProcess *process) {
    report(process, false);
    m_runs.removeAll(process);
    process->deleteLater();
    m_parts.selection.setDetail(AssistantSelection::cliName(m_parts.selection.kind()) +
                                QStringLiteral(" could not be started."));
    emit runsChanged();
    // A failed start suggests that what is known about the installed tools is out of date, so they
    // are checked again.
    m_parts.tools.check();
}

void AssistantRuns::runEnded(QProcess *process, bool problem, const QString &recordedKind, const QString &recordedModel,
                             qint64 startedAt, bool modelStillCurrent, bool withPass) {
    report(process, false);
    m_runs.removeAll(process);
    process->deleteLater();

    const qint64 now = m_parts.pass.now();
    // A run with an explicit model that fails after 12 seconds has the model rejected; one that
    // fails after 30 seconds exceeds 29999 ms and is only reported. An empty model is never
    // blamed, nor one that is no longer the setting.
    if (modelStillCurrent && !recordedModel.isEmpty() && problem && now - startedAt <= kFastFailureMs) {
        m_parts.settings.rejectModel(recordedModel);
        if (m_parts.settings.enabled() && isReady()) {
            // The retry skips the start gap as long as the pass is valid. With an expired pass it
            // goes through start(), which renews the pass first but also keeps to the gap if other
            // runs are active.
            if (!withPass)
                runWorker(false);
            else if (m_parts.pass.valid())
                runWorker(true);
            else
                start();
            emit runsChanged();
            return;
        }
    }
    // The C locale keeps the form fixed whatever the system language, as in 3:05 PM.
    const QString time = QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(now).time(), QStringLiteral("h:mm AP"));
    m_parts.selection.setDetail(problem ? QStringLiteral("The last run ended with a problem at ") + time +
                                              QStringLiteral(". Open ") + AssistantSelection::cliName(recordedKind) +
                                              QStringLiteral(" once to check that it still works.")
                                        : QStringLiteral("Last answered at ") + time + QLatin1Char('.'));
    emit runsChanged();
    // Put off to the next turn of the event loop, so the handling of the ended process is complete
    // before another is created.
    QTimer::singleShot(0, this, &AssistantRuns::prepareReady);
}

// --- The pre-started Claude Code process ---

void AssistantRuns::prepareReady() {
    const AssistantSelection &selection = m_parts.selection;
    AssistantPass &pass = m_parts.pass;
    // A waiting process is made only while a place for a run is free, no start is pending and the
    // pause after the last early death has passed.
    if (m_readyRun || !m_parts.settings.enabled() || selection.kind() != kClaude || pass.state() != PassState::Held ||
        m_startPending || !AssistantTools::isProgramFile(selection.programPath()) || !AssistantSettings::prestart() ||
        runCount() >= AssistantSettings::maxRuns() || pass.now() < m_readyBackoff)
        return;
    // The process gets its token at launch, so a usable pass must come first. If the request
    // succeeds this method runs again; if it fails, a later heartbeat tick tries anew.
    if (!pass.valid()) {
        if (!pass.requestInFlight() && pass.now() >= pass.retryTime()) {
            const QPointer<AssistantRuns> self(this);
            pass.request([self](bool ok) {
                if (self && ok)
                    QTimer::singleShot(0, self, &AssistantRuns::prepareReady);
            });
        }
        return;
    }

    const QString model = m_parts.settings.readyModel();
    QProcess *process = newProcess(newListenerId());
    // While this is true, an end means that the process died unused. takeReady() sets it to false,
    // and from then on readyEnded() treats the process as a worker.
    process->setProperty("waiting", true);
    process->setProperty("model", model);
    // Environment and arguments are fixed at launch, so token, model and program are noted for
    // takeReady() to compare with what is current.
    process->setProperty("passToken", pass.token());
    process->setProperty("program", selection.programPath());
    process->setProperty("spawnedAt", pass.now());
    QProcessEnvironment environment = AssistantCommands::runEnvironment();
    environment.insert(kPassVariable, pass.token());
    process->setProcessEnvironment(environment);
    process->setArguments(m_parts.commands.claudeStreamArguments(pass.url()));
    routeOutput(process);

    connect(process, &QProcess::finished, this,
            [this, process](int exitCode, QProcess::ExitStatus status) { readyEnded(process, exitCode, status); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !process->property("waiting").toBool())
            return;
        if (m_readyRun == process)
            m_readyRun = nullptr;
        m_readyBackoff = m_parts.pass.now() + kReadyFailedBackoffMs;
        process->deleteLater();
    });
    // Stored before the start so that the handlers above can recognize and clear it. Standard
    // input stays open, as the work arrives there later.
    m_readyRun = process;
    process->start(QIODevice::ReadWrite);
}

void AssistantRuns::readyEnded(QProcess *process, int exitCode, int status) {
    const qint64 now = m_parts.pass.now();
    // No heartbeat was sent for an unused process, so there is no listener to end. One that lived
    // 90 seconds causes a pause of 60 seconds, one that lived three minutes a pause of 5.
    if (process->property("waiting").toBool()) {
        if (m_readyRun == process)
            m_readyRun = nullptr;
        const qint64 lived = now - process->property("spawnedAt").toLongLong();
        m_readyBackoff = now + (lived < kReadyShortLifeMs ? kReadyShortLifeBackoffMs : kReadyBackoffMs);
        process->deleteLater();
        return;
    }
    const QString kind = process->property("kind").toString();
    const QString model = process->property("model").toString();
    // The default setting is turned into an empty string so that it equals an empty recorded
    // model.
    const QString currentModel =
        m_parts.settings.model() == assistant::kDefaultModel ? QString() : m_parts.settings.model();
    runEnded(process, endedWithProblem(exitCode, QProcess::ExitStatus(status)), kind, model,
             process->property("startedAt").toLongLong(), kind == m_parts.selection.kind() && model == currentModel,
             true);
}

bool AssistantRuns::takeReady(const QString &model) {
    // Removed from its place whether it fits or not: it either becomes a run or is discarded, and
    // the caller then launches a new process.
    QProcess *process = std::exchange(m_readyRun, nullptr);
    if (!process)
        return false;
    const AssistantPass &pass = m_parts.pass;
    // A renewed pass has another token, but this process still holds the one from its launch, so
    // the two must be equal as well as valid.
    const bool fits = process->state() == QProcess::Running &&
                      process->property("passToken").toString() == pass.token() &&
                      process->property("model").toString() == model &&
                      process->property("program").toString() == m_parts.selection.programPath() && pass.valid();
    if (!fits) {
        // Keeps readyEnded() from counting this end as an early death, which would set a pause.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
        return false;
    }
    process->setProperty("waiting", false);
    m_runs.removeAll(nullptr);
    m_runs.append(process);
    m_lastStart = pass.now();
    // The time of the handover, not of the launch: the fast failure check has to measure from when
    // the work was given, however long the process had waited.
    process->setProperty("startedAt", m_lastStart);
    // The line is written first and the channel closed after it. Qt sends buffered data before
    // closing, so the tool reads one complete message and then the end of its input.
    process->write(AssistantCommands::streamUserMessage(process->property("listenerId").toString()).toUtf8());
    process->closeWriteChannel();
    // The started signal came long before, and prepareReady() does not listen to it, so the
    // listener is announced here.
    report(process, true);
    emit runsChanged();
    return true;
}

void AssistantRuns::heartbeatTick() {
    if (!m_parts.settings.enabled())
        return;
    const QList<QProcess *> active = activeRuns();
    for (QProcess *process : active)
        if (process->state() == QProcess::Running)
            report(process, true);
    AssistantPass &pass = m_parts.pass;
    // Renews only for a process that relies on the pass, and not before the pause after a failed
    // request is over.
    if ((!active.isEmpty() || m_readyRun) && pass.hasRequestFunction() && !pass.token().isEmpty() && !pass.valid() &&
        pass.now() >= pass.retryTime())
        pass.request([](bool) {});
    // After a renewal the waiting process holds an outdated token, so it is dropped first;
    // prepareReady() would otherwise find the place taken and leave it there.
    if (m_readyRun && m_readyRun->property("passToken").toString() != pass.token())
        dropReady();
    prepareReady();
}
