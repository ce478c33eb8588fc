// Worker runs of the local AI runner: when a run may start, the pre-started Claude Code process, the retry without
// a model the tool refused, the outcome texts and the heartbeat tick.
#include "service/TolvarAssistant.hpp"

#include <QDateTime>
#include <QProcess>
#include <QSettings>
#include <QUuid>

#include "service/TolvarAssistantConstants.hpp"
#include <desktop/OwnerOnlyFile.hpp>

using assistant::isActive;
using assistant::kClaude;
using assistant::kDefaultModel;
using assistant::kPassVariable;

namespace {
// Compared with `<=`, so a failure counts as fast up to 29,999 ms after the start and no longer at
// 30,000 ms.
constexpr qint64 kFastFailureMs = 29999;
// The longest limit whose milliseconds fit an int timer interval: 35,791 × 60,000 = 2,147,460,000,
// while 35,792 minutes would give 2,147,520,000, above 2,147,483,647.
constexpr qint64 kLongestLimitMinutes = 35791;
constexpr qint64 kReadyFailedBackoffMs = 300000;
// A waiting process that ends within two minutes counts as short-lived and delays the next one by
// 60 seconds instead of 5, so a program that keeps quitting is not restarted in a tight loop.
constexpr qint64 kReadyShortLifeMs = 120000;
constexpr qint64 kReadyShortLifeBackoffMs = 60000;
constexpr qint64 kReadyBackoffMs = 5000;

QString newListenerId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Both values are needed: a crashed process can still carry exit code 0.
bool endedWithProblem(int exitCode, QProcess::ExitStatus status) {
    return exitCode != 0 || status != QProcess::NormalExit;
}
} // namespace

// Start gaps, backoffs and run ages are measured with this one clock, so a clock set in `m_clock`
// moves them together.
qint64 TolvarAssistant::currentTime() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// Read from the settings at each call, so a change applies to the next start. Values outside the
// range are pulled in: 0 or unreadable text gives 1, and 10 gives 6.
int TolvarAssistant::maxRuns() {
    return std::clamp(QSettings().value(QStringLiteral("tolvar/assistant/maxRuns"), 3).toInt(), 1, 6);
}

// `m_runs` holds guarded pointers that turn null when a process is destroyed. The waiting
// pre-started process is not among them until `takeReady` appends it.
QList<QProcess *> TolvarAssistant::activeRuns() const {
    QList<QProcess *> active;
    for (const QPointer<QProcess> &run : m_runs)
        if (isActive(run.data()))
            active.append(run.data());
    return active;
}

// Must be called before the process starts, because QProcess applies its redirections at the
// start. Nothing here reads the workers' output, which would otherwise gather in QProcess's
// buffers.
void TolvarAssistant::routeOutput(QProcess *process) {
    const QString log = qEnvironmentVariable("TOLVAR_ASSISTANT_LOG");
    if (log.isEmpty()) {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        return;
    }
    // The workers' output may quote the owner's messages: the file is the user's alone.
    bool exists = false;
    const QString error = desktop::OwnerOnlyFile::create(log, {}, &exists);
    if (!error.isEmpty() && !exists)
        qWarning("The assistant's log file cannot be made: %s", qPrintable(error));
    // Append mode lets several workers and later runs share one log; the default mode would empty
    // the file at each start.
    process->setStandardOutputFile(log, QIODevice::Append);
    process->setStandardErrorFile(log, QIODevice::Append);
}

// The first run may start at once. A further one needs a free slot and `kStartGapMs` since the
// last start, so a burst of calls does not fill the slots together.
bool TolvarAssistant::mayStartRun() const {
    const int active = runCount();
    return active == 0 || (active < maxRuns() && currentTime() - m_lastStart >= kStartGapMs);
}

// Checks the conditions, then goes one of two ways: with a held pass it asks for the pass and
// starts the worker from the reply, otherwise it starts the worker directly on the tool's own
// connection.
void TolvarAssistant::start() {
    if (!mayStartRun())
        return;
    // `m_startPending` covers the time between the pass request and its answer, when there is no
    // new process yet that a count of runs could show.
    if (m_startPending || !m_enabled || m_kind.isEmpty() || !m_signedIn ||
        (m_passState != PassState::Held && !ownConnectionUsable()))
        return;
    if (!isProgramFile(m_programPath)) {
        check();
        return;
    }
    if (m_passState == PassState::Held) {
        m_startPending = true;
        // A reply from an earlier generation is dropped before it touches `m_startPending`, since
        // the flag may by then belong to a newer request.
        const quint64 generation = m_startGeneration;
        const QPointer<TolvarAssistant> self(this);
        requestPass([self, generation](bool ok) {
            if (!self || self->m_startGeneration != generation)
                return;
            self->m_startPending = false;
            // The reply comes later, so the slots and the enabled state are checked again; another
            // run may have started meanwhile.
            if (!self->mayStartRun() || !self->m_enabled)
                return;
            if (ok)
                self->runWorker(true);
        });
        return;
    }
    if (ownConnectionUsable())
        runWorker(false);
}

// Repeats the checks of `start` because `runEnded` calls it directly for a retry. It checks the
// run limit but not the start gap, so a retry need not wait.
void TolvarAssistant::runWorker(bool withPass) {
    if (!m_enabled || m_kind.isEmpty() || !m_signedIn || (m_passState != PassState::Held && !ownConnectionUsable()) ||
        runCount() >= maxRuns() || !isProgramFile(m_programPath) || (!withPass && !ownConnectionUsable()))
        return;
    const QString model = modelArgument();
    // A fitting pre-started process takes over the run, and no second process is made. It was
    // started with a pass and Claude's arguments, so other runs cannot use it.
    if (withPass && m_kind == kClaude && takeReady(model))
        return;

    auto *process = new QProcess(this);
    const QString listenerId = newListenerId();
    process->setProperty("listenerId", listenerId);
    process->setProperty("kind", m_kind);
    m_runs.removeAll(nullptr);
    m_runs.append(process);

    QProcessEnvironment environment = runEnvironment();
    // The token travels in the environment; the argument builders below receive only the address
    // and the listener id.
    if (withPass)
        environment.insert(kPassVariable, m_passToken);
    process->setProgram(m_programPath);
    process->setWorkingDirectory(runFolder());
    process->setProcessEnvironment(environment);
    const bool claude = m_kind == kClaude;
    if (withPass)
        process->setArguments(claude ? claudePassArguments(m_passUrl, listenerId)
                                     : codexPassArguments(m_passUrl, listenerId));
    else
        process->setArguments(claude ? claudeArguments(listenerId) : codexArguments(listenerId));
    routeOutput(process);
    m_lastStart = currentTime();

    // Copies of the settings as they are now. When the process ends they are compared with the
    // current ones, so a failure is not blamed on a model or program chosen since.
    const QString kind = m_kind;
    const QString program = m_programPath;
    const QString modelSetting = m_model;
    const qint64 startedAt = m_lastStart;
    connect(process, &QProcess::finished, this, [=, this](int exitCode, QProcess::ExitStatus status) {
        const bool same = m_kind == kind && m_programPath == program && m_model == modelSetting;
        runEnded(process, endedWithProblem(exitCode, status), kind, model, startedAt, same, withPass);
    });
    // After FailedToStart QProcess emits no `finished`, so the clean-up is done here. Other
    // errors, such as a crash, are followed by `finished` and left to `runEnded`.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (listenerHeartbeat)
            listenerHeartbeat(process->property("listenerId").toString(), false);
        m_runs.removeAll(process);
        process->deleteLater();
        m_detail = cliName(m_kind) + QStringLiteral(" could not be started.");
        emit changed();
        check();
    });
    connect(process, &QProcess::started, this, [this, process] {
        if (listenerHeartbeat)
            listenerHeartbeat(process->property("listenerId").toString(), true);
        emit changed();
    });

    // Zero or a negative number means no limit. The timer is a child of the process and is deleted
    // with it.
    const qint64 minutes = QSettings().value(QStringLiteral("tolvar/assistant/runLimitMinutes"), 0).toLongLong();
    if (minutes > 0) {
        auto *limit = new QTimer(process);
        limit->setObjectName(QStringLiteral("runLimitTimer"));
        limit->setSingleShot(true);
        limit->setInterval(int(std::min(minutes, kLongestLimitMinutes) * 60000));
        // The kill leads to `finished` and is reported as a problem. The shortest limit, one
        // minute, lies beyond `kFastFailureMs`, so such a run is not taken for a refused model.
        connect(limit, &QTimer::timeout, process, &QProcess::kill);
        limit->start();
    }
    process->start(QIODevice::ReadWrite);
    // The arguments already carry the whole task; closing the input keeps the tool from waiting
    // for more.
    process->closeWriteChannel();
    emit changed();
}

// The common end of a directly started run and of a pre-started one that was handed a message. It
// either retries without the refused model or records the outcome text and prepares the next
// process.
void TolvarAssistant::runEnded(QProcess *process, bool problem, const QString &recordedKind,
                               const QString &recordedModel, qint64 startedAt, bool modelStillCurrent, bool withPass) {
    if (listenerHeartbeat)
        listenerHeartbeat(process->property("listenerId").toString(), false);
    m_runs.removeAll(process);
    process->deleteLater();

    // A quick failure with a named model is read as the tool refusing that model: one after 12
    // seconds is retried, one after 45 seconds is only reported. A run without a model has an
    // empty `recordedModel` and is not retried here.
    if (modelStillCurrent && !recordedModel.isEmpty() && problem && currentTime() - startedAt <= kFastFailureMs) {
        m_rejectedModel = recordedModel;
        if (m_enabled && isReady()) {
            // The retry keeps the connection kind of the failed run. An expired pass goes through
            // `start`, which requests a new one.
            if (!withPass)
                runWorker(false);
            else if (passValid())
                runWorker(true);
            else
                start();
            emit changed();
            return;
        }
    }
    // The C locale keeps the time in the same English form as the sentence around it, for example
    // "2:05 PM".
    const QString time =
        QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(currentTime()).time(), QStringLiteral("h:mm AP"));
    m_detail = problem ? QStringLiteral("The last run ended with a problem at ") + time + QStringLiteral(". Open ") +
                             cliName(recordedKind) + QStringLiteral(" once to check that it still works.")
                       : QStringLiteral("Last answered at ") + time + QLatin1Char('.');
    emit changed();
    // Deferred to the event loop, so the handler of the ended process returns before a new process
    // is made.
    QTimer::singleShot(0, this, &TolvarAssistant::prepareReady);
}

// Keeps at most one Claude process started and waiting for its message, so a run can skip the
// tool's start-up time. Called after a run, after a pass reply and on each enabled heartbeat tick,
// so a refusal here is simply tried again later.
void TolvarAssistant::prepareReady() {
    if (m_readyRun || !m_enabled || m_kind != kClaude || m_passState != PassState::Held || m_startPending ||
        !isProgramFile(m_programPath) ||
        !QSettings().value(QStringLiteral("tolvar/assistant/prestart"), true).toBool() || runCount() >= maxRuns() ||
        currentTime() < m_readyBackoff)
        return;
    // Without a valid pass it only asks for one, and a successful reply calls this method again.
    // The retry time and the in-flight flag keep the ticks from piling up requests.
    if (!passValid()) {
        if (!m_passRequestInFlight && currentTime() >= m_passRetryTime) {
            const QPointer<TolvarAssistant> self(this);
            requestPass([self](bool ok) {
                if (self && ok)
                    QTimer::singleShot(0, self, &TolvarAssistant::prepareReady);
            });
        }
        return;
    }

    // An empty model means that none is named. `takeReady` compares this value with the model of
    // the run, so a different setting makes the process unfit.
    const QString model = (m_model == kDefaultModel || m_model == m_rejectedModel) ? QString() : m_model;
    auto *process = new QProcess(this);
    process->setProperty("listenerId", newListenerId());
    // Tells the handlers which role the process has: true while it waits, false once `takeReady`
    // has given it a run.
    process->setProperty("waiting", true);
    process->setProperty("kind", m_kind);
    process->setProperty("model", model);
    process->setProperty("passToken", m_passToken);
    process->setProperty("program", m_programPath);
    process->setProperty("spawnedAt", currentTime());
    QProcessEnvironment environment = runEnvironment();
    environment.insert(kPassVariable, m_passToken);
    process->setProcessEnvironment(environment);
    process->setProgram(m_programPath);
    process->setWorkingDirectory(runFolder());
    // No listener id is passed here; it goes out with the message that `takeReady` writes.
    process->setArguments(claudeStreamArguments(m_passUrl));
    routeOutput(process);

    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process->property("waiting").toBool()) {
            if (m_readyRun == process)
                m_readyRun = nullptr;
            const qint64 lived = currentTime() - process->property("spawnedAt").toLongLong();
            // A process that lived 90 seconds delays the next by 60 seconds, one that lived ten
            // minutes by 5 seconds.
            m_readyBackoff = currentTime() + (lived < kReadyShortLifeMs ? kReadyShortLifeBackoffMs : kReadyBackoffMs);
            process->deleteLater();
            return;
        }
        const QString kind = process->property("kind").toString();
        const QString model = process->property("model").toString();
        const QString currentModel = m_model == kDefaultModel ? QString() : m_model;
        // `startedAt` is the moment of the hand-over, so hours spent waiting do not hide a fast
        // failure.
        runEnded(process, endedWithProblem(exitCode, status), kind, model, process->property("startedAt").toLongLong(),
                 kind == m_kind && model == currentModel, true);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !process->property("waiting").toBool())
            return;
        if (m_readyRun == process)
            m_readyRun = nullptr;
        m_readyBackoff = currentTime() + kReadyFailedBackoffMs;
        process->deleteLater();
    });
    // Stored before the start, so a failure reported from within that call finds the pointer to
    // clear. The input stays open, because the process waits for its message there.
    m_readyRun = process;
    process->start(QIODevice::ReadWrite);
}

// Empties the slot whatever the result: the process becomes the run, or it is ended and the caller
// starts an ordinary one.
bool TolvarAssistant::takeReady(const QString &model) {
    QProcess *process = std::exchange(m_readyRun, nullptr);
    if (!process)
        return false;
    // The token, model and program were fixed at the start and cannot be changed in a living
    // process, so each must still match. A process that is still starting does not fit either.
    const bool fits = process->state() == QProcess::Running &&
                      process->property("passToken").toString() == m_passToken &&
                      process->property("model").toString() == model &&
                      process->property("program").toString() == m_programPath && passValid();
    if (!fits) {
        // Disconnected first, so the kill does not reach the waiting handler and set a backoff.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning)
            process->kill();
        process->deleteLater();
        return false;
    }
    // Cleared before the message is written, so an end from here on is treated as the end of a
    // run.
    process->setProperty("waiting", false);
    m_runs.removeAll(nullptr);
    m_runs.append(process);
    m_lastStart = currentTime();
    process->setProperty("startedAt", m_lastStart);
    process->write(streamUserMessage(process->property("listenerId").toString()).toUtf8());
    // One message per process: the end of input tells the tool that no other follows.
    process->closeWriteChannel();
    // The process started long before this, without a listener report, so the report is made at
    // the hand-over.
    if (listenerHeartbeat)
        listenerHeartbeat(process->property("listenerId").toString(), true);
    emit changed();
    return true;
}

void TolvarAssistant::heartbeatTick() {
    if (!m_enabled)
        return;
    const QList<QProcess *> active = activeRuns();
    if (!active.isEmpty() && listenerHeartbeat)
        for (QProcess *process : active)
            if (process->state() == QProcess::Running)
                listenerHeartbeat(process->property("listenerId").toString(), true);
    // Renews an expired pass while a run or a waiting process depends on it. The reply needs no
    // action here, since the next lines compare tokens on each tick.
    if ((!active.isEmpty() || m_readyRun) && m_passRequest && !m_passToken.isEmpty() && !passValid() &&
        currentTime() >= m_passRetryTime)
        requestPass([](bool) {});
    // The waiting process keeps the token it was started with, so it is useless once the token
    // changes. Dropping it first lets `prepareReady` make a new one in the same tick.
    if (m_readyRun && m_readyRun->property("passToken").toString() != m_passToken)
        dropReady();
    prepareReady();
}
