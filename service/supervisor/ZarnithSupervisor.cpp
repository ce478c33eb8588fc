// The supervisor object: its parts, how they are wired, and the members that forward to them.
#include "service/supervisor/ZarnithSupervisor.hpp"

#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "service/supervisor/conversation/SupervisorConversationActions.hpp"
#include "service/supervisor/conversation/SupervisorDeletion.hpp"
#include "service/supervisor/conversation/SupervisorHistory.hpp"
#include "service/supervisor/replies/SupervisorActions.hpp"
#include "service/supervisor/replies/SupervisorReports.hpp"
#include "service/supervisor/replies/ZarnithAssistantRichText.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"

namespace {
// All four are in milliseconds. The wait for an unconfirmed delivery spans 30 poll intervals, as
// 120000 / 4000 = 30.
constexpr int kSupervisorStatusMs = 30000;
constexpr int kSupervisorPollMs = 4000;
constexpr int kSupervisorSaveMs = 350;
constexpr int kSupervisorUnconfirmedMs = 120000;
} // namespace

// The parts record is filled step by step, and parts receive it while later entries are still
// unset. A part's constructor may therefore use only entries assigned above its own line; the
// conversation, for one, is not there yet while the access part is built. Signals are connected
// after the last part exists, because the connections join parts from both ends of the list.
ZarnithSupervisor::ZarnithSupervisor(QObject *parent)
    : QObject(parent)
    , m_batch(this)
    , m_messages(this) {
    // These five point at members of this object, so the parts and the supervisor work on the same
    // data and not on copies.
    m_parts.batch = &m_batch;
    m_parts.context = &m_context;
    m_parts.deleted = &m_deleted;
    m_parts.drafts = &m_drafts;
    m_parts.messages = &m_messages;
    m_parts.builder = new ZarnithSupervisorBuilder(this);
    m_parts.voice = new ZarnithSupervisorVoice(this);
    m_parts.transfer = new ZarnithSupervisorTransfer(this);
    // Makes a function that posts to one fixed path through the context, for parts that are not
    // given the whole parts record. The path is captured by value because the argument is a
    // temporary that is gone when the function runs.
    const auto sender = [this](const QString &path) {
        return [this, path](const QJsonObject &body, JsonCompletion done) {
            m_context.send(path, body, true, std::move(done));
        };
    };
    m_parts.access = new SupervisorAccess(m_parts, portalHosts, this);
    m_parts.conversation = new SupervisorConversation(m_parts, this);
    m_parts.outbox = new SupervisorOutbox(m_parts, this);
    m_parts.saved = new SupervisorSavedState(m_parts, mediaFolder, this);
    m_parts.deletion = new SupervisorDeletion(m_parts, this);
    m_parts.actions = new SupervisorActions(m_parts, portalHosts, this);
    // voiceTicket and portalHosts are still empty here. The voice start binds them by reference
    // and so sees what the service installs later; passing a temporary instead would leave it
    // dangling.
    m_parts.voiceStart = new SupervisorVoiceStart(m_parts, voiceTicket, portalHosts, this);
    // Authorization is passed as a function, so it is read at the time of each check and not fixed
    // at construction.
    m_parts.notifications = new SupervisorNotifications(
        sender(QStringLiteral("notifications")), [this] { return m_parts.access->isAuthorized(); }, m_deleted, this);
    m_parts.reports = new SupervisorReports(sender(QStringLiteral("reports")), this);
    m_parts.history = new SupervisorHistory(sender(QStringLiteral("history")), m_deleted, this);
    // Needs the access part, which receives the intervals.
    setIntervals(kSupervisorStatusMs, kSupervisorPollMs, kSupervisorSaveMs, kSupervisorUnconfirmedMs);

    // Every part's change is the supervisor's.
    connect(m_parts.access, &SupervisorAccess::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.conversation, &SupervisorConversation::changed, this, &ZarnithSupervisor::changed);
    // The conversation's delivered and the outbox's sent both surface as the one sent signal.
    connect(m_parts.conversation, &SupervisorConversation::delivered, this, &ZarnithSupervisor::sent);
    connect(m_parts.outbox, &SupervisorOutbox::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.outbox, &SupervisorOutbox::sent, this, &ZarnithSupervisor::sent);
    connect(m_parts.outbox, &SupervisorOutbox::draftChanged, this, &ZarnithSupervisor::draftChanged);
    connect(m_parts.saved, &SupervisorSavedState::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.deletion, &SupervisorDeletion::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.actions, &SupervisorActions::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.actions, &SupervisorActions::actionReady, this, &ZarnithSupervisor::actionReady);
    connect(m_parts.voiceStart, &SupervisorVoiceStart::changed, this, &ZarnithSupervisor::changed);
    connect(m_parts.notifications, &SupervisorNotifications::changed, this, &ZarnithSupervisor::changed);
    // The list has its own signal, so a change in it does not make views reread each property tied
    // to changed.
    connect(m_parts.history, &SupervisorHistory::changed, this, &ZarnithSupervisor::historyChanged);

    // Outcomes that other parts act on.
    SupervisorAccess *access = m_parts.access;
    connect(m_parts.reports, &SupervisorReports::outcome, access,
            [access](const QString &text) { access->setError(text, SupervisorAccess::GeneralError); });
    connect(m_parts.history, &SupervisorHistory::failed, access, [access] {
        access->setError(QStringLiteral("Conversation history could not be loaded. Try again."),
                         SupervisorAccess::ListError);
    });
    // A successful load clears only a list error; an error of another kind stays on view. With
    // nothing to clear, no change is announced.
    connect(m_parts.history, &SupervisorHistory::loaded, access, [access] {
        if (access->errorKind() == SupervisorAccess::ListError && !access->error().isEmpty()) {
            access->placeError(QString());
            emit access->changed();
        }
    });
    // Rereads the latest page after voice changed the conversation. When the check fails, the
    // signal is dropped here and not held for later.
    connect(m_parts.voice, &ZarnithSupervisorVoice::historyChanged, this, [this] {
        if (getAuthorized() && !getConversationUnavailable() && !getBusy())
            refresh(false);
    });
    connect(m_parts.transfer, &ZarnithSupervisorTransfer::changed, m_parts.conversation,
            [this] { m_parts.conversation->takeTransferPhase(m_parts.transfer->replyPhase()); });
    connect(m_parts.transfer, &ZarnithSupervisorTransfer::conversationDeleted, m_parts.saved,
            &SupervisorSavedState::recoverDeleted);
    // The batch's results are ignored and the list is read again from the server, under the same
    // authorization rule as history() and moreHistory().
    connect(&m_batch, &ZarnithConversationBatch::finished, this,
            [this](const QString &, const QVariantList &, const QVariantList &) {
                if (getAuthorized())
                    m_parts.history->reload();
            });
    // This runs inside each emission of changed, and the saved state's own changed signal leads
    // back to it. handToTransfer must therefore not announce a change unconditionally, or the two
    // would call each other without end.
    connect(this, &ZarnithSupervisor::changed, m_parts.saved, &SupervisorSavedState::handToTransfer);
    // The caption is marked sent for the conversation open at the moment of the signal.
    connect(m_parts.transfer, &ZarnithSupervisorTransfer::sendingCaption, this,
            [this] { m_drafts.captionSent(m_parts.conversation->id()); });
    connect(m_parts.transfer, &ZarnithSupervisorTransfer::received, m_parts.conversation,
            &SupervisorConversation::captionReceived);
    // Without an application object there is no quit signal, and the owner has to call saveForQuit
    // itself. The lambda lets the default wait of 5000 ms apply.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { saveForQuit(); });
}

// Members are destroyed before QObject's destructor deletes child parts such as the voice start,
// so a child's destructor must not reach through the parts record.
ZarnithSupervisor::~ZarnithSupervisor() = default;

// The four arguments share one type, so a swapped pair would compile unnoticed; keep the order the
// same as in the access part.
void ZarnithSupervisor::setIntervals(int statusMs, int pollMs, int saveMs, int unconfirmedMs) {
    m_parts.access->setIntervals(statusMs, pollMs, saveMs, unconfirmedMs);
}

// --- Context, requests and saving -------------------------------------------------------------------------

void ZarnithSupervisor::context(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                                SecureReadFunction read, SecureWriteFunction write) {
    m_parts.access->install(apiBase, identity, owner, std::move(transport), std::move(read), std::move(write));
}

// Takes the same route as the functions built by sender in the constructor, but lets the caller
// choose whether to post.
void ZarnithSupervisor::request(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion) {
    m_context.send(path, body, post, std::move(completion));
}

void ZarnithSupervisor::persist(const std::function<void(bool ok)> &completion) {
    m_parts.saved->persist(completion);
}

void ZarnithSupervisor::saveForQuit(int waitMs) {
    m_parts.saved->saveForQuit(waitMs);
}

QString ZarnithSupervisor::stateKey() const {
    return m_parts.saved->stateKey();
}

QJsonObject ZarnithSupervisor::recovery() const {
    return m_parts.saved->recovery();
}

void ZarnithSupervisor::rememberDeleted(const QString &conversationId) {
    m_parts.deletion->remember(conversationId);
}

void ZarnithSupervisor::recoverDeleted() {
    m_parts.saved->recoverDeleted();
}

// --- Entry, consent and visibility --------------------------------------------------------------------------

void ZarnithSupervisor::enter() {
    m_parts.access->enter();
}

void ZarnithSupervisor::setVisible(bool value) {
    m_parts.access->setVisible(value);
}

void ZarnithSupervisor::allowAI(bool value) {
    m_parts.access->allowAI(value);
}

// The access part reports whether to announce, and the signal is emitted here. The three setters
// below follow the same pattern.
void ZarnithSupervisor::setAuthorized(bool value) {
    if (m_parts.access->setAuthorized(value))
        emit changed();
}

void ZarnithSupervisor::setBusy(bool value) {
    if (m_parts.access->setBusy(value))
        emit changed();
}

// Changes the flag alone: no probe or ticket is started, and a start already in flight goes on.
// Setting true twice emits changed once.
void ZarnithSupervisor::setVoiceStarting(bool value) {
    if (m_parts.voiceStart->setStarting(value))
        emit changed();
}

void ZarnithSupervisor::setWorkPhase(const QString &value) {
    if (m_parts.conversation->setWorkPhase(value))
        emit changed();
}

// --- The open conversation --------------------------------------------------------------------------------

bool ZarnithSupervisor::pending() const {
    return m_parts.conversation->pending();
}

void ZarnithSupervisor::readConversation(const QString &id, bool older) {
    m_parts.conversation->read(id, older);
}

void ZarnithSupervisor::refresh(bool older) {
    m_parts.conversation->refresh(older);
}

void ZarnithSupervisor::openConversation(const QString &id) {
    m_parts.conversation->open(id);
}

void ZarnithSupervisor::newConversation() {
    m_parts.conversation->startNew();
}

void ZarnithSupervisor::markDisplayed(const QVariantList &visibleIds) {
    m_parts.conversation->markDisplayed(visibleIds);
}

// The property getter is const while views need a mutable model, hence the cast. The model is a
// member of the supervisor, so callers must not delete it.
QAbstractItemModel *ZarnithSupervisor::getMessages() const {
    return const_cast<ZarnithSupervisorMessages *>(&m_messages);
}

// --- Sending ----------------------------------------------------------------------------------------------

void ZarnithSupervisor::setDraft(const QString &value) {
    m_parts.outbox->setDraft(value);
}

void ZarnithSupervisor::send() {
    m_parts.outbox->send();
}

void ZarnithSupervisor::retryQueuedMessages() {
    m_parts.outbox->retry();
}

int ZarnithSupervisor::queuedTotal() const {
    return m_parts.outbox->queuedTotal();
}

// Counts UTF-8 bytes, not QString units: "é" is one unit but two bytes, and an emoji outside the
// basic plane is two units but four bytes.
int ZarnithSupervisor::textBytes(const QString &text) const {
    return int(text.toUtf8().size());
}

// --- The conversation list --------------------------------------------------------------------------------

void ZarnithSupervisor::history(const QString &query, const QString &channel) {
    // Without authorization the call does nothing and sets no error.
    if (getAuthorized())
        m_parts.history->load(query, channel);
}

void ZarnithSupervisor::moreHistory() {
    if (getAuthorized())
        m_parts.history->more();
}

bool ZarnithSupervisor::getHistoryMore() const {
    return m_parts.history->hasMore();
}

bool ZarnithSupervisor::getHistoryBusy() const {
    return m_parts.history->isBusy();
}

QVariantList ZarnithSupervisor::getConversations() const {
    return m_parts.history->rows();
}

KeyedRowModel *ZarnithSupervisor::getConversationModel() {
    return m_parts.history->model();
}

QObject *ZarnithSupervisor::getConversationBatch() const {
    return const_cast<ZarnithConversationBatch *>(&m_batch);
}

void ZarnithSupervisor::deleteConversation(const QString &id) {
    m_parts.deletion->remove(id);
}

// The runner is built on this supervisor for each call, and the deletion part decides how to use
// it.
void ZarnithSupervisor::conversationAction(const QVariantList &ids, const QString &action) {
    m_parts.deletion->runOnSelection(ids, action, SupervisorConversationActions::runner(this));
}

// --- Replies ----------------------------------------------------------------------------------------------

QVariantMap ZarnithSupervisor::formatReply(const QString &text) const {
    // The host is read at each call, so one installed after construction takes effect.
    return ZarnithAssistantRichText::renderReply(text, publicMediaHost);
}

void ZarnithSupervisor::openLink(const QString &url) {
    m_parts.actions->openLink(url);
}

void ZarnithSupervisor::report(const QString &messageId, const QString &reason, const QString &details) {
    // The reports part was given only a send function, so the open conversation's id and its
    // current rows are passed in with each report.
    if (getAuthorized())
        m_parts.reports->report(getConversationId(), m_messages.rows(), messageId, reason, details);
}

void ZarnithSupervisor::action(const QString &id) {
    m_parts.actions->load(id);
}

// The digest comes from a card already shown, so action() has to deliver that card first.
void ZarnithSupervisor::approveAction(const QString &id, const QString &digest) {
    m_parts.actions->approve(id, digest);
}

void ZarnithSupervisor::workflow(const QString &messageId, const QString &target) {
    m_parts.actions->openPlan(messageId, target);
}

// --- Voice, transfer and the call -------------------------------------------------------------------------

void ZarnithSupervisor::startVoice() {
    m_parts.voiceStart->start();
}

// Uses stop() and not stopSession(), because nothing else here would announce the change.
void ZarnithSupervisor::stopVoice() {
    m_parts.voiceStart->stop();
}

// Defined here because turning the pointer into a QObject needs the full class, which the header
// only declares. The pointer is set once in the constructor, as the CONSTANT property requires.
QObject *ZarnithSupervisor::getVoice() const {
    return m_parts.voice;
}

QObject *ZarnithSupervisor::getTransfer() const {
    return m_parts.transfer;
}

// --- Notification status ----------------------------------------------------------------------------------

void ZarnithSupervisor::notificationRequest(const QJsonObject &request) {
    // Leaves as a post to the "notifications" path, through the function the constructor handed
    // over.
    m_parts.notifications->request(request);
}

void ZarnithSupervisor::setNotifications(bool enabled) {
    m_parts.notifications->setEnabled(enabled);
}

bool ZarnithSupervisor::getNotificationsReady() const {
    return m_parts.notifications->isReady();
}

bool ZarnithSupervisor::getNotificationsEnabled() const {
    return m_parts.notifications->isEnabled();
}

int ZarnithSupervisor::getUnread() const {
    return m_parts.notifications->unread();
}

// This map and the unread count come from the same part, whose changed signal is relayed in the
// constructor, so views reread both together.
QVariantMap ZarnithSupervisor::getUnreadConversations() const {
    return m_parts.notifications->unreadConversations();
}
