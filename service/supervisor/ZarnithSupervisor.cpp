// The supervisor object: its context, the entry checks, the request road, consent, saving and the
// notification status.
#include "service/supervisor/ZarnithSupervisor.hpp"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>

#include "service/supervisor/SupervisorHistory.hpp"
#include "service/supervisor/SupervisorIdentity.hpp"
#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorNotifications.hpp"
#include "service/supervisor/SupervisorReports.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

namespace {
constexpr int kSupervisorStatusMs = 30000;
constexpr int kSupervisorPollMs = 4000;
constexpr int kSupervisorSaveMs = 350;
constexpr int kSupervisorUnconfirmedMs = 120000;
constexpr int kSupervisorCaptionHoldMs = 15000;

} // namespace

ZarnithSupervisor::ZarnithSupervisor(QObject *parent)
    : QObject(parent)
    , m_batch(this)
    , m_conversationId(newConversationUuid())
    , m_messages(this)
    , m_builder(new ZarnithSupervisorBuilder(this))
    , m_voice(new ZarnithSupervisorVoice(this))
    , m_transfer(new ZarnithSupervisorTransfer(this)) {
    connect(&m_context, &SupervisorContext::unauthorized, this, &ZarnithSupervisor::leaveAuthorized);
    m_notifications = new SupervisorNotifications(
        [this](const QJsonObject &body, JsonCompletion done) {
            request(QStringLiteral("notifications"), body, true, std::move(done));
        },
        [this] { return m_authorized; }, m_deleted, this);
    connect(m_notifications, &SupervisorNotifications::changed, this, &ZarnithSupervisor::changed);
    m_reports = new SupervisorReports(
        [this](const QJsonObject &body, JsonCompletion done) {
            request(QStringLiteral("reports"), body, true, std::move(done));
        },
        this);
    connect(m_reports, &SupervisorReports::outcome, this,
            [this](const QString &text) { setError(text, GeneralError); });
    m_history = new SupervisorHistory(
        [this](const QJsonObject &body, JsonCompletion done) {
            request(QStringLiteral("history"), body, true, std::move(done));
        },
        m_deleted, this);
    connect(m_history, &SupervisorHistory::changed, this, &ZarnithSupervisor::historyChanged);
    connect(m_history, &SupervisorHistory::failed, this,
            [this] { setError(QStringLiteral("Conversation history could not be loaded. Try again."), ListError); });
    connect(m_history, &SupervisorHistory::loaded, this, [this] {
        if (m_errorKind == ListError && !m_error.isEmpty()) {
            m_error.clear();
            m_errorKind = GeneralError;
            emit changed();
        }
    });
    connect(m_voice, &ZarnithSupervisorVoice::historyChanged, this, [this] {
        if (m_authorized && !m_conversationUnavailable && !m_busy)
            refresh(false);
    });
    connect(m_transfer, &ZarnithSupervisorTransfer::changed, this, [this] {
        const QString phase = m_transfer->replyPhase();
        if (phase.isEmpty() || phase == m_workPhase ||
            (phase == QLatin1String("idle") && QDateTime::currentMSecsSinceEpoch() < m_idleHoldUntil))
            return;
        m_workPhase = phase;
        emit changed();
    });
    connect(m_transfer, &ZarnithSupervisorTransfer::conversationDeleted, this, &ZarnithSupervisor::recoverDeleted);
    connect(&m_batch, &ZarnithConversationBatch::finished, this,
            [this](const QString &, const QVariantList &, const QVariantList &) {
                if (m_authorized)
                    m_history->reload();
            });
    connect(this, &ZarnithSupervisor::changed, this, &ZarnithSupervisor::handToTransfer);
    connect(m_transfer, &ZarnithSupervisorTransfer::sendingCaption, this,
            [this] { m_drafts.captionSent(m_conversationId); });
    connect(m_transfer, &ZarnithSupervisorTransfer::received, this, &ZarnithSupervisor::captionReceived);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ZarnithSupervisor::onQuit);
    m_statusTimer.setInterval(kSupervisorStatusMs);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        if (m_authorized)
            notificationRequest({{QStringLiteral("action"), QStringLiteral("status")}});
        else if (m_context.isAvailable() && !m_busy)
            enter();
    });
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSupervisorSaveMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { persist(); });
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && m_visible && m_authorized)
                refresh(false);
        });
    m_replyPollTimer.setInterval(kSupervisorPollMs);
    m_unconfirmedTimer.setSingleShot(true);
    m_unconfirmedTimer.setInterval(kSupervisorUnconfirmedMs);
    connect(&m_unconfirmedTimer, &QTimer::timeout, this, [this] { unconfirmedExpired(m_unconfirmedRequestId); });
    connect(&m_replyPollTimer, &QTimer::timeout, this, &ZarnithSupervisor::pollReplies);
}

ZarnithSupervisor::~ZarnithSupervisor() = default;

void ZarnithSupervisor::setIntervals(int statusMs, int pollMs, int saveMs, int unconfirmedMs) {
    m_unconfirmedTimer.setInterval(unconfirmedMs);
    m_statusTimer.setInterval(statusMs);
    m_replyPollTimer.setInterval(pollMs);
    m_saveTimer.setInterval(saveMs);
}

QObject *ZarnithSupervisor::getConversationBatch() const {
    return const_cast<ZarnithConversationBatch *>(&m_batch);
}

QObject *ZarnithSupervisor::getVoice() const {
    return m_voice;
}

QObject *ZarnithSupervisor::getTransfer() const {
    return m_transfer;
}

QAbstractItemModel *ZarnithSupervisor::getMessages() const {
    return const_cast<ZarnithSupervisorMessages *>(&m_messages);
}

QStringList ZarnithSupervisor::deletedConversations() const {
    return m_deleted.ids();
}

bool ZarnithSupervisor::isApplicationActive() {
    // Without a GUI application nothing is ever on screen.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool ZarnithSupervisor::pending() const {
    return !m_pendingRequest.isEmpty() || !m_outbox.isEmpty() || m_serverPending ||
           m_workPhase == QLatin1String("waiting") || m_workPhase == QLatin1String("thinking");
}

int ZarnithSupervisor::textBytes(const QString &text) const {
    return int(text.toUtf8().size());
}

void ZarnithSupervisor::setError(const QString &text, int kind) {
    m_error = text;
    m_errorKind = kind;
    emit changed();
}

void ZarnithSupervisor::clearErrorOf(int kind) {
    if (m_errorKind != kind)
        return;
    m_error.clear();
    m_errorKind = GeneralError;
}

// --- Context and entry ----------------------------------------------------------------------------------

void ZarnithSupervisor::context(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                                SecureReadFunction read, SecureWriteFunction write) {
    const SupervisorContext::Check next = SupervisorContext::check(apiBase, identity, owner, portalHosts);
    m_context.setOwner(owner);
    if (m_context.matches(next, identity))
        return;
    if (m_saveTimer.isActive()) {
        m_saveTimer.stop();
        persist();
    }
    resetState();
    m_context.install(next, identity, std::move(transport), std::move(read), std::move(write));
    emit changed();
    if (m_context.isAvailable()) {
        m_statusTimer.start();
        enter();
    }
}

void ZarnithSupervisor::resetState() {
    m_drafts.invalidateCaption();
    ++m_conversationEpoch;
    m_acceptingMessage = false;
    m_outboxPaused = false;
    m_textSending = false;
    m_outbox = QJsonArray();
    m_parked = QJsonObject();
    m_workPhase = QStringLiteral("idle");
    m_idleHoldUntil = 0;
    m_rereadWanted = false;
    m_deleted.clear();
    m_recovery = QJsonObject();
    m_recovering = false;
    m_conversationReady = false;
    // Its reset announces itself.
    m_batch.reset();
    m_context.advance();
    m_conversationUnavailable = false;
    m_errorKind = GeneralError;
    m_authorized = false;
    m_builder->close();
    ++m_voiceEpoch;
    m_voiceStarting = false;
    m_voice->stop();
    emit changed();
    ++m_consentEpoch;
    ++m_readEpoch;
    m_saveTimer.stop();
    m_replyPollTimer.stop();
    m_statusTimer.stop();
    m_unconfirmedTimer.stop();
    m_notifications->reset();
    m_serverPending = false;
    m_readInFlight = false;
    m_busy = false;
    m_consent = false;
    m_consentSaving = false;
    m_loaded = false;
    m_conversationId = newConversationUuid();
    m_pendingRequest = QJsonObject();
    m_drafts.clear();
    m_olderCursor.clear();
    m_error.clear();
    m_messages.replace({});
    m_reports->reset();
    emit draftChanged();
    m_history->reset();
}

void ZarnithSupervisor::enter() {
    if (!m_context.isAvailable() || m_busy)
        return;
    if (m_authorized) {
        if (!m_recovery.isEmpty()) {
            recoverDeleted();
        } else {
            m_replyPollTimer.start();
            refresh(false);
        }
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    QPointer<ZarnithSupervisor> self(this);
    request(QStringLiteral("identity"), {}, false, [self](int status, const QJsonObject &reply) {
        if (self)
            self->identityAnswered(status, reply);
    });
}

void ZarnithSupervisor::identityAnswered(int status, const QJsonObject &reply) {
    if (isSupervisorSuccess(status) && identityAccepted(reply, m_context.identity())) {
        QPointer<ZarnithSupervisor> self(this);
        request(QStringLiteral("supervisor"), {}, false, [self](int answered, const QJsonObject &enablement) {
            if (self)
                self->supervisorAnswered(answered, enablement);
        });
        return;
    }
    m_busy = false;
    setError(status != 0 && status < 500
                 ? QStringLiteral("Assistant is available only to the client account owner.")
                 : QStringLiteral("Assistant could not connect. Check your connection and try again."),
             GeneralError);
}

void ZarnithSupervisor::supervisorAnswered(int status, const QJsonObject &reply) {
    if (!isSupervisorSuccess(status) || reply.value(QLatin1String("enabled")) != QJsonValue(true)) {
        m_busy = false;
        setError(QStringLiteral("Assistant is not enabled for this account."), GeneralError);
        return;
    }
    m_authorized = true;
    if (!m_context.read()) {
        restore(false, QByteArray());
        return;
    }
    const quint64 epoch = m_context.epoch();
    QPointer<ZarnithSupervisor> self(this);
    m_context.read()(stateKey(), [self, epoch](bool ok, const QByteArray &data) {
        QByteArray bytes = data;
        if (!self || self->m_context.epoch() != epoch) {
            bytes.fill('\0');
            return;
        }
        self->restore(ok, std::move(bytes));
    });
}

// --- Requests ----------------------------------------------------------------------------------------

void ZarnithSupervisor::request(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion) {
    m_context.send(path, body, post, std::move(completion));
}

void ZarnithSupervisor::leaveAuthorized() {
    m_authorized = false;
    m_notifications->leave();
    stopVoiceSession();
    emit changed();
}

void ZarnithSupervisor::stopVoiceSession() {
    ++m_voiceEpoch;
    m_voiceStarting = false;
    m_voice->stop();
}

// --- Consent, visibility and drafts --------------------------------------------------------------------

void ZarnithSupervisor::allowAI(bool value) {
    if (!m_loaded)
        return;
    const quint64 epoch = ++m_consentEpoch;
    if (!value) {
        stopVoiceSession();
        emit changed();
        m_transfer->pause();
    }
    m_consent = value;
    m_consentSaving = true;
    emit changed();
    QPointer<ZarnithSupervisor> self(this);
    persist([self, epoch, value](bool ok) {
        if (!self || self->m_consentEpoch != epoch)
            return;
        self->m_consentSaving = false;
        if (!ok && value) {
            self->m_consent = false;
            emit self->changed();
            return;
        }
        emit self->changed();
        if (ok && value)
            self->drainOutbox();
    });
}

void ZarnithSupervisor::setVisible(bool value) {
    m_visible = value;
    if (value) {
        enter();
        return;
    }
    m_replyPollTimer.stop();
    m_transfer->pause();
    stopVoiceSession();
    emit changed();
}

void ZarnithSupervisor::setDraft(const QString &value) {
    if (!m_loaded || !m_drafts.set(m_conversationId, value))
        return;
    emit draftChanged();
    m_saveTimer.start();
}

void ZarnithSupervisor::refresh(bool older) {
    if (!m_recovery.isEmpty()) {
        recoverDeleted();
        return;
    }
    if (!m_readInFlight)
        readConversation(m_conversationId, older);
    else if (!older)
        m_rereadWanted = true;
}

void ZarnithSupervisor::pollReplies() {
    if (m_visible && m_authorized && !m_conversationUnavailable && (!m_busy || m_textSending) && !m_readInFlight &&
        (pending() || m_messages.rowCount() > 0) && isApplicationActive())
        refresh(false);
}

void ZarnithSupervisor::captionReceived(const QString &caption) {
    if (m_drafts.takeCaption(m_conversationId, caption))
        setDraft(QString());
    m_idleHoldUntil = QDateTime::currentMSecsSinceEpoch() + kSupervisorCaptionHoldMs;
    m_workPhase = QStringLiteral("waiting");
    pickReplyLabel();
    emit changed();
    readLatest();
    history();
}

void ZarnithSupervisor::handToTransfer() {
    const bool usable =
        m_authorized && m_loaded && m_conversationReady && !m_conversationUnavailable && !mediaFolder.isEmpty();
    const QString key = usable ? stateKey() + QStringLiteral("-transport-") + m_conversationId : QString();
    const QString folder = mediaFolder.isEmpty() ? QString() : QDir(mediaFolder).filePath(stateKey());
    QPointer<ZarnithSupervisor> self(this);
    const SupervisorTransport transport = [self](const QString &path, const QJsonObject &body, bool post,
                                                 JsonCompletion done) {
        static const QStringList uploadSteps{QStringLiteral("start"), QStringLiteral("parts"),
                                             QStringLiteral("complete"), QStringLiteral("attach")};
        if (!self || !self->m_authorized) {
            done(403, {});
            return;
        }
        if ((!self->m_consent || self->m_consentSaving) &&
            uploadSteps.contains(body.value(QLatin1String("action")).toString())) {
            done(403, {});
            return;
        }
        self->request(path, body, post, std::move(done));
    };
    m_transfer->context(key, m_context.apiBase(), m_conversationId, folder, transport, m_context.read(),
                        m_context.write());
}

void ZarnithSupervisor::onQuit() {
    saveForQuit();
}

void ZarnithSupervisor::setCallActive(bool active) {
    if (m_callActive == active)
        return;
    m_callActive = active;
    if (active) {
        stopVoiceSession();
        emit changed();
    }
    emit changed();
}

QVariantList ZarnithSupervisor::getReportableMessages() const {
    QVariantList reportable;
    if (!m_conversationReady)
        return reportable;
    for (const QVariant &value : m_messages.rows()) {
        const QVariantMap row = value.toMap();
        if (row.value(QStringLiteral("role")).toString() != QLatin1String("assistant"))
            continue;
        const QString text = row.value(QStringLiteral("text")).toString();
        const QString title = text.isEmpty() ? QStringLiteral("Assistant attachment")
                                             : text.left(80).replace(QLatin1Char('\n'), QLatin1Char(' '));
        reportable.prepend(QVariantMap{{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                                       {QStringLiteral("text"), text},
                                       {QStringLiteral("title"), title}});
    }
    return reportable;
}

// --- Notification status --------------------------------------------------------------------------------

void ZarnithSupervisor::notificationRequest(const QJsonObject &request) {
    m_notifications->request(request);
}

void ZarnithSupervisor::setNotifications(bool enabled) {
    m_notifications->setEnabled(enabled);
}

bool ZarnithSupervisor::getNotificationsReady() const {
    return m_notifications->isReady();
}

bool ZarnithSupervisor::getNotificationsEnabled() const {
    return m_notifications->isEnabled();
}

int ZarnithSupervisor::getUnread() const {
    return m_notifications->unread();
}

QVariantMap ZarnithSupervisor::getUnreadConversations() const {
    return m_notifications->unreadConversations();
}
