#include "service/TolvarAssistant.hpp"

#include <algorithm>

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "service/TolvarAssistantConstants.hpp"
#include "service/TolvarServiceConfig.hpp"
#include <desktop/SleepInhibitor.hpp>

using assistant::isActive;
using assistant::kClaude;
using assistant::kCodex;
using assistant::kDefaultModel;
using assistant::kPassVariable;

namespace {
const QString kAuto = QStringLiteral("auto");
const QString kOpus = QStringLiteral("opus");
const QStringList kChoices{kAuto, kClaude, kCodex};
const QStringList kModels{kOpus, QStringLiteral("sonnet"), kDefaultModel};

const QString kEnabledKey = QStringLiteral("tolvar/assistant/enabled");
const QString kChoiceKey = QStringLiteral("tolvar/assistant/choice");
const QString kKeepAwakeKey = QStringLiteral("tolvar/assistant/keepAwake");
const QString kModelKey = QStringLiteral("tolvar/assistant/model");

constexpr int kStopWaitMs = 3000;
} // namespace

TolvarAssistant::TolvarAssistant(QObject *parent)
    : TolvarAssistant(TolvarServiceConfig(), parent) {}

TolvarAssistant::TolvarAssistant(const TolvarServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_toolServerHost(config.toolServerHost)
    , m_toolServerUrl(config.toolServerUrl())
    , m_claudeInstallScript(config.claudeInstallScript)
    , m_claudeSetupPage(config.claudeSetupPage)
    , m_codexInstallScript(config.codexInstallScript)
    , m_codexSetupPage(config.codexSetupPage)
    , m_domain(config.domain)
    , m_versionProbeLimit(config.timing.assistantVersionProbe)
    , m_signInProbeLimit(config.timing.assistantSignInProbe)
    , m_listProbeLimit(config.timing.assistantListProbe)
    , m_sleepInhibitor(new desktop::SleepInhibitor(QStringLiteral("Answering your assistant chat"), this)) {
    QSettings settings;
    m_enabled = settings.value(kEnabledKey, false).toBool();
    m_choice = settings.value(kChoiceKey, kAuto).toString();
    if (!kChoices.contains(m_choice))
        m_choice = kAuto;

    m_recheckTimer.setObjectName(QStringLiteral("recheckTimer"));
    m_recheckTimer.setInterval(config.timing.assistantRecheck);
    connect(&m_recheckTimer, &QTimer::timeout, this, [this] {
        if (m_enabled && runCount() == 0)
            check();
    });

    m_keepAwake = settings.value(kKeepAwakeKey, true).toBool();
    m_model = settings.value(kModelKey, kOpus).toString();
    if (!kModels.contains(m_model))
        m_model = kOpus;
    applyKeepAwake();

    m_quickRecheckTimer.setObjectName(QStringLiteral("quickRecheckTimer"));
    m_quickRecheckTimer.setInterval(config.timing.assistantQuickRecheck);
    connect(&m_quickRecheckTimer, &QTimer::timeout, this, [this] {
        if (--m_recheckCountdown <= 0)
            m_quickRecheckTimer.stop();
        if (!m_checking && runCount() == 0)
            check();
    });

    // Listener heartbeats belong to the worker runs; the tick does nothing while disabled.
    m_heartbeatTimer.setObjectName(QStringLiteral("heartbeatTimer"));
    m_heartbeatTimer.setInterval(config.timing.assistantHeartbeat);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &TolvarAssistant::heartbeatTick);
    m_heartbeatTimer.start();

    if (m_enabled) {
        m_recheckTimer.start();
        QTimer::singleShot(config.timing.assistantStartupCheck, this, &TolvarAssistant::check);
    }
}

TolvarAssistant::~TolvarAssistant() {
    stopAll();
    m_enabled = false;
    applyKeepAwake();
}

void TolvarAssistant::applyKeepAwake() {
    m_sleepInhibitor->setHeld(m_enabled && m_keepAwake);
}

// --- Settings ---

void TolvarAssistant::setEnabled(bool on) {
    if (m_enabled == on)
        return;
    m_enabled = on;
    QSettings().setValue(kEnabledKey, on);
    if (on) {
        m_recheckTimer.start();
        check();
    } else {
        m_recheckTimer.stop();
        stopAll();
        forgetPass(true);
    }
    applyKeepAwake();
    emit changed();
}

void TolvarAssistant::setChoice(const QString &value) {
    if (!kChoices.contains(value) || value == m_choice)
        return;
    m_choice = value;
    QSettings().setValue(kChoiceKey, value);
    selectTool();
    if (m_readyRun && (m_kind != kClaude || m_readyRun->property("program").toString() != m_programPath))
        dropReady();
    if (value != kAuto) {
        const QString ended = stopOtherRuns(value);
        if (!ended.isEmpty() && m_kind == value)
            m_detail = title(value) + QStringLiteral(" answers from your next message. The ") + title(ended) +
                       QStringLiteral(" run that was open has been ended.");
    }
    emit changed();
}

void TolvarAssistant::setKeepAwake(bool on) {
    if (m_keepAwake == on)
        return;
    m_keepAwake = on;
    QSettings().setValue(kKeepAwakeKey, on);
    applyKeepAwake();
    emit changed();
}

void TolvarAssistant::setModel(const QString &value) {
    if (!kModels.contains(value) || value == m_model)
        return;
    m_model = value;
    m_rejectedModel.clear();
    QSettings().setValue(kModelKey, value);
    dropReady();
    emit changed();
}

// --- Labels, status and readiness ---

QString TolvarAssistant::cliName(const QString &kind) {
    if (kind == kClaude)
        return QStringLiteral("Claude CLI");
    if (kind == kCodex)
        return QStringLiteral("Codex CLI");
    return {};
}

QString TolvarAssistant::productName(const QString &kind) {
    return kind == kClaude ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

QString TolvarAssistant::title(const QString &kind) {
    return kind == kClaude ? QStringLiteral("Claude") : QStringLiteral("ChatGPT (Codex)");
}

QString TolvarAssistant::statusLine(bool enabled, const QString &kind, bool signedIn, bool connected, bool online,
                                    bool answering, bool checking) {
    if (!enabled)
        return QStringLiteral("Off");
    if (kind.isEmpty())
        return checking ? QStringLiteral("Checking…") : QStringLiteral("No Claude or Codex CLI found on this computer");
    const QString name = cliName(kind);
    if (!signedIn)
        return name + QStringLiteral(": not signed in");
    if (!connected)
        return name + QStringLiteral(": workspace is not connected");
    if (answering)
        return name + QStringLiteral(": answering");
    if (online)
        return name + QStringLiteral(": connected");
    return name + QStringLiteral(": waiting for the workspace connection");
}

QString TolvarAssistant::status() const {
    const QString active = answeringKind();
    QString line;
    if (active.isEmpty()) {
        const bool connected = m_passState == PassState::Held || !m_connectionName.isEmpty();
        line = statusLine(m_enabled, m_kind, m_signedIn, connected, m_online, false, m_checking);
    } else {
        line = statusLine(m_enabled, active, true, true, m_online, true, m_checking);
    }
    const int count = runCount();
    if (count >= 2)
        line += QStringLiteral(" (%1 requests)").arg(count);
    return line;
}

bool TolvarAssistant::ownConnectionUsable() const {
    return m_passState != PassState::Refused && (!m_passRequest || m_passState == PassState::Unavailable) &&
           !m_connectionName.isEmpty();
}

bool TolvarAssistant::isReady() const {
    return m_enabled && !m_kind.isEmpty() && m_signedIn && (m_passState == PassState::Held || ownConnectionUsable());
}

int TolvarAssistant::runCount() const {
    return int(std::count_if(m_runs.cbegin(), m_runs.cend(),
                             [](const QPointer<QProcess> &run) { return isActive(run.data()); }));
}

QString TolvarAssistant::answeringKind() const {
    for (const QPointer<QProcess> &run : m_runs)
        if (isActive(run.data()))
            return run->property("kind").toString();
    return {};
}

void TolvarAssistant::selectTool() {
    const Found *candidate = nullptr;
    const auto hasPath = [](const Found &record) { return !record.path.isEmpty(); };
    if (m_choice != kAuto) {
        for (const Found &record : std::as_const(m_found))
            if (record.kind == m_choice) {
                if (hasPath(record))
                    candidate = &record;
                break;
            }
    } else {
        const std::function<bool(const Found &)> preferences[] = {
            [&](const Found &record) {
                return hasPath(record) && record.signedIn &&
                       (m_passState == PassState::Held || !record.connectionName.isEmpty());
            },
            [&](const Found &record) { return hasPath(record) && record.signedIn; },
            hasPath,
        };
        for (const auto &preferred : preferences) {
            for (const Found &record : std::as_const(m_found))
                if (preferred(record)) {
                    candidate = &record;
                    break;
                }
            if (candidate)
                break;
        }
    }

    if (!candidate) {
        m_kind.clear();
        m_programPath.clear();
        m_connectionName.clear();
        m_signedIn = false;
        m_detail = m_choice == kAuto ? QStringLiteral("Install Claude Code or Codex on this computer and sign in with "
                                                      "your own subscription. The setup steps are below.")
                                     : productName(m_choice) +
                                           QStringLiteral(" was not found on this computer. The steps are below.");
        return;
    }
    m_kind = candidate->kind;
    m_programPath = candidate->path;
    m_signedIn = candidate->signedIn;
    m_connectionName = candidate->connectionName;
    const bool noConnection = m_connectionName.isEmpty();
    if (!m_signedIn)
        m_detail = cliName(m_kind) + QStringLiteral(" is installed but not signed in. Use Sign in below.");
    else if (m_passState == PassState::Refused)
        m_detail.clear();
    else if (m_passState == PassState::Unavailable && noConnection)
        m_detail =
            cliName(m_kind) + QStringLiteral(" is signed in. Open Details below to connect it to your workspace.");
    else if (m_passState != PassState::Held && noConnection)
        m_detail = m_online ? QStringLiteral("Checking your workspace account…")
                            : QStringLiteral("Waiting for this app to connect to your workspace.");
    else if (runCount() == 0)
        m_detail =
            QStringLiteral("Messages in your assistant chat are answered on this computer while this app is open.");
}

// --- Worker processes ---

void TolvarAssistant::addRun(QProcess *process) {
    if (!process)
        return;
    m_runs.append(process);
    connect(process, &QProcess::stateChanged, this, [this] { emit changed(); });
    connect(process, &QProcess::finished, this, [this, process] {
        m_runs.removeAll(process);
        if (listenerHeartbeat)
            listenerHeartbeat(process->property("listenerId").toString(), false);
        process->deleteLater();
        emit changed();
    });
    emit changed();
}

void TolvarAssistant::setReadyRun(QProcess *process) {
    dropReady();
    m_readyRun = process;
}

void TolvarAssistant::dropReady() {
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

void TolvarAssistant::endRun(QProcess *process) {
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(kStopWaitMs);
    if (listenerHeartbeat)
        listenerHeartbeat(process->property("listenerId").toString(), false);
    process->deleteLater();
}

void TolvarAssistant::stopAll() {
    dropReady();
    ++m_startGeneration;
    m_startPending = false;
    const QList<QPointer<QProcess>> runs = std::exchange(m_runs, {});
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

QString TolvarAssistant::stopOtherRuns(const QString &kind) {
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
    return other.first()->property("kind").toString();
}

void TolvarAssistant::stopRun() {
    const int count = runCount();
    if (count < 1)
        return;
    stopAll();
    m_detail =
        count == 1
            ? QStringLiteral("You stopped the run. To cancel the request itself, send the word stop in the chat.")
            : QStringLiteral("You stopped the runs. To cancel a request itself, send the word stop in its chat.");
    emit changed();
}

// --- Listening pass ---

void TolvarAssistant::setPassFunctions(PassRequestFunction request, PassEndFunction end) {
    m_passRequest = std::move(request);
    m_passEnd = std::move(end);
}

void TolvarAssistant::setOnline(bool online) {
    if (m_online == online)
        return;
    m_online = online;
    emit changed();
    if (m_online && m_enabled && m_passState == PassState::None) {
        const QPointer<TolvarAssistant> self(this);
        requestPass([self](bool) {
            if (!self)
                return;
            self->selectTool();
            emit self->changed();
        });
    }
}

bool TolvarAssistant::passValid() const {
    return m_passState == PassState::Held && !m_passToken.isEmpty() && currentTime() < m_passValidUntil;
}

void TolvarAssistant::requestPass(std::function<void(bool)> done) {
    if (passValid()) {
        done(true);
        return;
    }
    if (!m_passRequest || !m_enabled || m_passState == PassState::Refused || currentTime() < m_passRetryTime) {
        done(false);
        return;
    }
    m_passWaiters.append(std::move(done));
    if (m_passRequestInFlight)
        return;
    m_passRequestInFlight = true;
    const quint64 generation = ++m_passGeneration;
    const QPointer<TolvarAssistant> self(this);
    m_passRequest([self, generation](int status, const QString &url, const QString &token, int expiresInSeconds,
                                     const QString &errorCode) {
        if (self && self->m_passGeneration == generation)
            self->passAnswered(status, url, token, expiresInSeconds, errorCode);
    });
}

void TolvarAssistant::passAnswered(int status, const QString &url, const QString &token, int expiresInSeconds,
                                   const QString &errorCode) {
    const quint64 generation = m_passGeneration;
    m_passRequestInFlight = false;
    static const QRegularExpression tokenFormat(QStringLiteral("^k7(crm|mcp)_[A-Za-z0-9_-]{43}$"));
    const bool granted =
        status == 200 && isToolServerUrl(url) && tokenFormat.match(token).hasMatch() && expiresInSeconds >= 120;
    if (granted) {
        m_passState = PassState::Held;
        m_passUrl = url;
        m_passToken = token;
        m_passRetryTime = 0;
        m_notice.clear();
        const qint64 margin = std::min(expiresInSeconds / 2, 900);
        m_passValidUntil = currentTime() + qint64(expiresInSeconds - margin) * 1000;
    } else {
        m_passRetryTime = currentTime() + 60000;
        const auto dropPass = [this](PassState state) {
            stopAll();
            m_passUrl.clear();
            m_passToken.clear();
            m_passValidUntil = 0;
            m_passState = state;
        };
        if (status == 409 && errorCode == QStringLiteral("connection_expired")) {
            dropPass(PassState::None);
            m_notice.clear();
        } else if (status == 409 && errorCode == QStringLiteral("connection_revoked")) {
            dropPass(PassState::Refused);
            m_notice = QStringLiteral("Assistant was disconnected. Turn automatic answers off and on to reconnect.");
        } else if (status == 403) {
            dropPass(PassState::Refused);
            if (errorCode == QStringLiteral("owner_only"))
                m_notice = QStringLiteral("Your own assistant can be used by the account owner only. This sign-in is "
                                          "a team member.");
            else if (errorCode == QStringLiteral("not_enabled"))
                m_notice = QStringLiteral("Your own assistant is not switched on for this account yet. Ask your "
                                          "workspace administrator to enable it.");
            else
                m_notice.clear();
        } else if (status == 404 || status == 405) {
            m_passState = PassState::Unavailable;
        } else if (m_passToken.isEmpty()) {
            m_passState = PassState::None;
        }
    }
    const QPointer<TolvarAssistant> self(this);
    const QList<std::function<void(bool)>> waiters = std::exchange(m_passWaiters, {});
    for (const auto &waiter : waiters) {
        if (!self || m_passGeneration != generation)
            return;
        waiter(granted);
    }
    if (!self || m_passGeneration != generation)
        return;
    selectTool();
    emit changed();
}

void TolvarAssistant::forgetPass(bool endOnServer) {
    ++m_startGeneration;
    ++m_passGeneration;
    m_passRequestInFlight = false;
    m_startPending = false;
    m_passWaiters.clear();
    const bool hadToken = !m_passToken.isEmpty();
    dropReady();
    m_passState = PassState::None;
    m_passUrl.clear();
    m_passToken.clear();
    m_passValidUntil = 0;
    m_passRetryTime = 0;
    m_notice.clear();
    if (endOnServer && hadToken && m_passEnd)
        m_passEnd();
    selectTool();
    emit changed();
}

QJsonObject TolvarAssistant::wantedStatus() {
    const bool ready = isReady();
    if (ready) {
        start(); // when the spacing and the limit of runs allow another
    } else if (m_enabled && !m_checking) {
        check();
    }
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("enabled"), m_enabled},
            {QStringLiteral("cli"), m_kind},
            {QStringLiteral("ready"), ready},
            {QStringLiteral("answering"), runCount() > 0}};
}
