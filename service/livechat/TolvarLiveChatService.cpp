/*
 * Wires the parts of the live chat client together and decides what happens between them. The
 * parts report back through callbacks: an accepted handshake ends in started(), which does the
 * first loads and starts polling, and failures meet in fail(), which backs off, drops the open
 * conversation or locks the service. Changes end in updateState(), which rebuilds one page map
 * from the parts and then emits changed(), from which the page and both row models read. Parts are
 * reset or cleared together through setContext(), lock() and clearThread(), so that none keeps
 * data of a scope or conversation the others have left.
 */
#include "service/livechat/TolvarLiveChatService.hpp"

#include <QGuiApplication>

#include "framework/list/FollowedRows.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/livechat/LiveChatConversationActions.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

namespace {
// The code is looked at only when the status has no text of its own: a 429 with "request_conflict"
// still asks the operator to wait.
QString failureText(int status, const QString &code) {
    switch (status) {
    case 401:
        return QStringLiteral("Your Tolvar session expired. Sign in again.");
    case 403:
        return QStringLiteral("Live Chat access is unavailable for this account.");
    case 404:
        return QStringLiteral("This website or conversation is no longer available.");
    case 429:
        return QStringLiteral("Please wait before trying again.");
    default:
        return code == QLatin1String("request_conflict")
                   ? QStringLiteral("This reply needs review. The saved request was already used with different "
                                    "content.")
                   : QStringLiteral("Could not connect to Live Chat. Your draft is still saved.");
    }
}
} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// The channel, inbox and thread must stay declared before the parts that are handed them.
TolvarLiveChatService::TolvarLiveChatService(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this))
    , m_channel(this,
                {.failed = [this](int status) { fail(status, QString(), false); }, .accepted = [this] { started(); }})
    , m_polling(this, {.poll = [this] { pollCycle(); },
                       .heartbeat = [this] { m_presence.heartbeat(); },
                       .tick = [this] { tick(); },
                       .onScreen = [this] { return m_presence.onScreen(); }})
    , m_presence({.channel = m_channel,
                  .failed = [this](int status) { fail(status, QString(), false); },
                  .accepted = [this] { m_actions.load(); },
                  .changed = [this] { updateState(); }})
    , m_sites({.channel = m_channel,
               .failed = [this](int status) { fail(status, QString(), false); },
               .loaded = [this](const QSet<QString> &ids) { sitesLoaded(ids); },
               .showError = [this](const QString &text) { showError(text); },
               .changed = [this] { updateState(); }})
    , m_inbox({.channel = m_channel,
               .failed = [this](int status) { fail(status, QString(), false); },
               .answered = [this] { m_polling.clearRetry(); },
               .changed = [this] { updateState(); }})
    , m_unread({.channel = m_channel,
                .inbox = m_inbox,
                .failed = [this](int status) { fail(status, QString(), false); },
                .arrived = [this](const QJsonObject &conversation, const QString &id,
                                  const QString &lastMessageId) { messageArrived(conversation, id, lastMessageId); },
                .changed = [this] { updateState(); }})
    , m_thread(
          {.channel = m_channel,
           .failed = [this](int status, const QString &code, bool threadScoped) { fail(status, code, threadScoped); },
           .loaded =
               [this] {
                   // A good answer ends the back-off, and the actions are loaded again for the
                   // conversation now shown.
                   m_polling.clearRetry();
                   m_actions.load();
               },
           .read = [this](const QString &id, qint64 messageId, bool whole) { conversationRead(id, messageId, whole); },
           .onScreen = [this] { return m_presence.onScreen(); },
           .typingEnabled = [this] { return siteSwitch(QLatin1String("typingIndicators"), QLatin1String("typing")); },
           .changed = [this] { updateState(); }})
    , m_actions(
          {.channel = m_channel,
           .thread = m_thread,
           .inbox = m_inbox,
           .siteId = [this] { return text(site().value(QLatin1String("id"))); },
           .failed = [this](int status, const QString &code, bool threadScoped) { fail(status, code, threadScoped); },
           .done =
               [this] {
                   // After a transfer or status change both views are read again, because the
                   // change can alter the open conversation as well as its row in the list.
                   m_thread.load(false);
                   m_inbox.load(false);
               },
           .changed = [this] { updateState(); }})
    , m_outbox(
          {.channel = m_channel,
           .thread = m_thread,
           .attachmentTypes =
               [this] {
                   // Looked up at each call, so the accepted types follow the site of the open
                   // conversation; without a site the array is empty.
                   return site()
                       .value(QLatin1String("capabilities"))
                       .toObject()
                       .value(QLatin1String("attachments"))
                       .toArray();
               },
           .failed = [this](int status, const QString &code, bool threadScoped) { fail(status, code, threadScoped); },
           .setError = [this](const QString &text) { m_page.setError(text); },
           .showError = [this](const QString &text) { showError(text); },
           .delivered = [this](const QString &id, const QJsonObject &message) { delivered(id, message); },
           .finished = [this] { m_inbox.load(false); },
           .changed = [this] { updateState(); }})
    , m_media(LiveChatMedia::Access{.messages = [this] { return m_thread.messages(); },
                                    .threadId = [this] { return m_thread.id(); },
                                    .portal = [this] { return m_channel.portal(); },
                                    .folder = [this] { return m_channel.scopeFolder(); },
                                    .threadGeneration = [this] { return m_thread.generation(); },
                                    .requestGeneration = [this] { return m_channel.generation(); },
                                    .messagesPage =
                                        [this](const QUrlQuery &query, JsonCompletion done) {
                                            request(QStringLiteral("messages"), query, {}, false, std::move(done));
                                        },
                                    .fail = [this](int status) { fail(status, QString(), true); },
                                    .showError = [this](const QString &text) { showError(text); },
                                    .changed = [this] { updateState(); },
                                    .addMessages = [this](const QJsonArray &messages) { m_thread.add(messages); }}) {
    connect(&m_media, &LiveChatMedia::previewReady, this, &TolvarLiveChatService::previewReady);
    connect(&m_media, &LiveChatMedia::saveReady, this, &TolvarLiveChatService::saveReady);
    // The cast yields null without a GUI application, as in a console test. Activity is then not
    // followed by signal, and leave() is not called on quitting.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
        connect(application, &QCoreApplication::aboutToQuit, this, &TolvarLiveChatService::leave);
    }
    // Gives the page a complete map before any context is set.
    updateState();
}

TolvarLiveChatService::~TolvarLiveChatService() = default;

// --- Context and failures -----------------------------------------------------------------------------

void TolvarLiveChatService::setContext(const QString &scope, const QUrl &portal, const QString &deviceId,
                                       const QString &dataFolder, ChannelTransport transport) {
    // Read before setContext replaces it, because the outbox needs the scope that is ending as
    // well as the new folder.
    const QString ending = m_channel.scope();
    // False means there is no new scope to set up, so the conversation, lists and timers below
    // stay as they are.
    if (!m_channel.setContext(scope, portal, deviceId, dataFolder, std::move(transport)))
        return;
    m_outbox.reset(ending, m_channel.scopeFolder());
    m_batch->reset();
    clearThread(false);
    m_inbox.reset();
    m_unread.reset();
    m_sites.reset();
    m_presence.reset();
    m_polling.stopAll();
    m_page.clear();
    if (!scope.isEmpty())
        m_sites.readMuted();
    updateState();
    // Discovery comes last, so its answer meets parts already reset for this scope. A signed-out
    // context stays empty and asks for nothing.
    if (!scope.isEmpty())
        m_channel.discover();
}

void TolvarLiveChatService::started() {
    // Failures from before the handshake no longer delay polling, which starts below.
    m_polling.clearRetry();
    m_sites.load();
    m_inbox.load(false);
    m_unread.snapshot(QString(), QString());
    // Sent directly, so presence does not wait for the first run of the heartbeat timer.
    m_presence.heartbeat();
    m_polling.start();
    updateState();
}

void TolvarLiveChatService::leave() {
    // The timers go on when the presence part reports that there was nothing to leave.
    if (m_presence.leave())
        m_polling.stopTimers();
}

// The status and threadScoped choose among three outcomes. A 500 only backs off. A 403 or 404 with
// threadScoped drops the open conversation and leaves the rest running. The same 404 without it,
// or a 401 in either case, locks the service, since the session or the whole console is affected.
void TolvarLiveChatService::fail(int status, const QString &code, bool threadScoped) {
    m_page.setError(failureText(status, code));
    const bool accessLost = status == 401 || status == 403 || status == 404;
    if (!accessLost) {
        m_polling.backOff();
    } else if (status != 401 && threadScoped) {
        // Copied before clearThread(), which empties the thread that threadId() reads; the list
        // still needs the id afterwards.
        const QString id = threadId();
        m_unread.invalidate();
        if (!id.isEmpty())
            m_unread.remove(id);
        // With true, the conversation's draft and saved reply go too, as it can no longer be
        // answered.
        clearThread(true);
        if (!id.isEmpty())
            m_inbox.forget(id);
    } else {
        lock();
    }
    updateState();
}

void TolvarLiveChatService::lock() {
    // Locked first, so answers still on their way are dropped and cannot refill the lists emptied
    // below.
    m_channel.lock();
    m_unread.clear();
    m_presence.dropHeartbeat();
    m_polling.stopTimers();
    m_sites.clearLists();
    m_inbox.clearRows();
    clearThread(false);
}

void TolvarLiveChatService::showError(const QString &message) {
    // Unlike the bare setError() calls, this publishes the text at once. fail() uses setError()
    // because it updates the state itself at its end.
    m_page.setError(message);
    updateState();
}

void TolvarLiveChatService::clearError() {
    // An empty message is how the page's error is removed.
    showError(QString());
}

// --- The page, its activity and the poll ----------------------------------------------------------------

void TolvarLiveChatService::updateState() {
    // The site is worked out for each rebuild, because it depends on the open conversation and the
    // filter, and both may just have changed.
    const QJsonObject shownSite = site();
    m_page.rebuild({.channel = m_channel,
                    .inbox = m_inbox,
                    .unread = m_unread,
                    .thread = m_thread,
                    .actions = m_actions,
                    .outbox = m_outbox,
                    .sites = m_sites,
                    .presence = m_presence,
                    .media = m_media.files(),
                    .site = shownSite,
                    .readReceipts = siteSwitch(QLatin1String("readReceipts"), QLatin1String("readState")),
                    .visitorTyping = m_thread.visitorTyping()});
    // Must follow the rebuild: getPageState() and both models read m_page.map() in answer to this
    // signal.
    emit changed();
}

void TolvarLiveChatService::setVisible(bool visible) {
    // False means nothing changed, so a repeated call neither reloads nor emits.
    if (!m_presence.setVisible(visible))
        return;
    if (visible && m_channel.isReady())
        refresh();
    updateState();
}

void TolvarLiveChatService::setActive(bool active) {
    if (!m_presence.setActive(active))
        return;
    // Coming back to the front loads at once instead of waiting for the next poll. Going to the
    // back only updates the state.
    if (m_presence.isActive() && m_channel.isReady())
        refresh();
    updateState();
}

void TolvarLiveChatService::refresh() {
    clearError();
    // Before the handshake there is nothing to load, so refreshing tries the handshake again; when
    // it is accepted, started() does the loads.
    if (!m_channel.isReady()) {
        m_channel.discover();
        return;
    }
    m_sites.load();
    m_inbox.load(false);
    m_unread.snapshot(QString(), QString());
    if (!threadId().isEmpty())
        m_thread.load(false);
}

void TolvarLiveChatService::pollCycle() {
    if (!m_channel.isReady() || m_channel.isLocked())
        return;
    m_inbox.load(false);
    m_unread.snapshot(QString(), QString());
    // Messages are polled only while the operator can see them. The list and the unread snapshot
    // above are also polled when hidden, as notifications depend on them.
    if (m_presence.onScreen() && !threadId().isEmpty())
        m_thread.load(false);
    // Sites are read far less often than the lists: at an age of 59 this cycle skips them, at 60
    // it loads them.
    if (m_sites.age() >= 60)
        m_sites.load();
}

void TolvarLiveChatService::tick() {
    // Reads the real application state again in case a signal did not arrive; setActive() returns
    // early when it is unchanged.
    setActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    // Compares the current typing state with the one last published, so a change between two
    // answers reaches the page without rebuilding it on every tick.
    if (m_thread.visitorTyping() != m_page.visitorTyping())
        updateState();
}

QJsonObject TolvarLiveChatService::site() const {
    // The open conversation wins over the filter, since it may belong to another site than the one
    // filtered for, or no site may be filtered at all.
    QString id = text(m_thread.conversation().value(QLatin1String("site_id")));
    if (id.isEmpty())
        id = m_inbox.site();
    return m_sites.site(id);
}

bool TolvarLiveChatService::siteSwitch(QLatin1String setting, QLatin1String capability) const {
    const QJsonObject settings =
        m_thread.conversation().value(QLatin1String("site")).toObject().value(QLatin1String("settings")).toObject();
    // A setting that is present decides, even against the capability: "typingIndicators": false
    // turns typing off although the site's "typing" is true. A present value that is not a boolean
    // counts as false, while a missing capability counts as true.
    if (settings.contains(setting))
        return settings.value(setting).toBool(false);
    return site().value(QLatin1String("capabilities")).toObject().value(capability).toBool(true);
}

void TolvarLiveChatService::sitesLoaded(const QSet<QString> &ids) {
    // A conversation whose site is not known yet, such as one opened by id alone, gives an empty
    // text here and stays open.
    const QString openSite = text(m_thread.conversation().value(QLatin1String("site_id")));
    if (!threadId().isEmpty() && !openSite.isEmpty() && !ids.contains(openSite))
        clearThread(true);
    m_inbox.keepSites(ids);
    // If the filtered site is gone, only the site part of the filter is emptied; search, status
    // and the two switches keep their values. filters() then closes the open conversation and
    // reloads the list.
    if (!m_inbox.site().isEmpty() && !ids.contains(m_inbox.site()))
        filters(m_inbox.search(), QString(), m_inbox.status(), m_inbox.mine(), m_inbox.unreadOnly());
    m_actions.load();
    updateState();
}

// --- The list and the unread snapshot -------------------------------------------------------------------

void TolvarLiveChatService::filters(const QString &search, const QString &site, const QString &status, bool mine,
                                    bool unread) {
    // Unchanged filters keep the open conversation and cause no request.
    if (!m_inbox.setFilters(search, site, status, mine, unread))
        return;
    // Closed with false, so its draft is still there when it is opened again.
    clearThread(false);
    if (m_channel.isReady())
        m_inbox.load(false);
    m_actions.load();
    updateState();
}

void TolvarLiveChatService::messageArrived(const QJsonObject &conversation, const QString &id,
                                           const QString &lastMessageId) {
    // No toast for a site with push switched off, for a muted conversation, or for the one the
    // operator is looking at. The open conversation does raise one while the page is off screen.
    if (!m_sites.pushes(text(conversation.value(QLatin1String("site_id")))) || m_sites.muted(id) ||
        (m_presence.onScreen() && id == threadId()))
        return;
    QString name = string(conversation, QLatin1String("name"));
    if (name.isEmpty())
        name = QStringLiteral("Website visitor");
    // The message id becomes part of the toast's id, so message 42 gives "livechat-42" and a later
    // message gets an id of its own.
    emit notification(id, name + QStringLiteral(" · ") + string(conversation, QLatin1String("site_name")),
                      QStringLiteral("livechat-") + lastMessageId);
}

void TolvarLiveChatService::conversationAction(const QVariantList &ids, const QString &action) {
    if (!canStartAction())
        return;
    // Scope and newest message ids are taken now, at the start, so the whole batch works from what
    // was listed when the operator chose the action.
    m_batch->start(ids, action, LiveChatConversationActions::runner(this, m_channel.scope(), lastMessageSnapshot()), 1);
}

bool TolvarLiveChatService::canStartAction() const {
    // Keeps a batch from starting while a transfer, a status change or a reply is still under way.
    return m_channel.isReady() && !m_channel.isLocked() && !m_actions.isBusy() && !m_outbox.isSending();
}

void TolvarLiveChatService::beginConversationChange(bool unread) {
    // The list is invalidated for either kind of change, the unread snapshot only when the change
    // affects it.
    if (unread)
        m_unread.invalidate();
    m_inbox.invalidate();
}

void TolvarLiveChatService::forgetConversation(const QString &id) {
    // Both lists are invalidated before the rows are removed, so that an answer requested earlier
    // does not bring the conversation back.
    beginConversationChange(true);
    m_inbox.remove(id);
    m_unread.remove(id);
}

// --- The open conversation ------------------------------------------------------------------------------

void TolvarLiveChatService::openThread(const QString &uuid) {
    // Ids are compared in lower case, so the same conversation given in capitals is refreshed
    // below and not opened a second time.
    const QString id = uuid.toLower();
    if (!validUuid(id) || m_inbox.isGone(id) || !permits(QStringLiteral("messages")))
        return;
    if (id == threadId()) {
        m_thread.load(false);
        return;
    }
    // The old conversation must be cleared before the new one opens, since clearThread() empties
    // the same parts that are filled next.
    clearThread(false);
    const QJsonObject row = m_inbox.row(id);
    // A conversation outside the loaded list, for example one reached from a notification, starts
    // with its id alone until its messages arrive.
    m_thread.open(row.isEmpty() ? QJsonObject{{QStringLiteral("id"), id}} : row);
    // Comes after clearThread(), which stopped the outbox, and brings back this conversation's
    // saved draft.
    m_outbox.restore(id);
    m_thread.load(false);
    updateState();
}

void TolvarLiveChatService::closeThread() {
    clearThread(false);
    updateState();
}

void TolvarLiveChatService::clearThread(bool forget) {
    // Taken first, as the outbox needs the id to forget the draft. This method does not publish
    // the state; callers do so once their own changes are complete.
    const QString id = threadId();
    if (forget && !id.isEmpty())
        m_outbox.forget(id);
    m_thread.clear();
    m_actions.clear();
    m_outbox.stop();
    m_media.release();
}

void TolvarLiveChatService::conversationRead(const QString &id, qint64 messageId, bool whole) {
    // Earlier answers are invalidated before the local change and the fresh loads come last, so an
    // older answer cannot show the conversation as unread again.
    m_unread.invalidate();
    m_inbox.invalidate();
    if (whole)
        m_unread.remove(id);
    m_inbox.markRead(id, messageId);
    m_unread.snapshot(QString(), QString());
    m_inbox.load(false);
}

void TolvarLiveChatService::send() {
    // Follows the same flag the page was last given, so a call from elsewhere cannot send when the
    // button is disabled.
    if (m_page.canSend())
        m_outbox.send();
}

void TolvarLiveChatService::delivered(const QString &conversationId, const QJsonObject &message) {
    // The reply is recorded as the conversation's last message, then shown from the portal's
    // answer without waiting for a poll. When a later poll returns it again, the merge keeps one
    // message per id.
    m_unread.setLastMessage(conversationId, text(message.value(QLatin1String("id"))));
    m_thread.add(QJsonArray{message});
    m_thread.reopen();
}

// --- Models ---------------------------------------------------------------------------------------------

QObject *TolvarLiveChatService::getConversationBatch() const {
    return m_batch;
}

QVariantMap TolvarLiveChatService::getPageState() const {
    // The keys left out must match those the two models below read, or a list would be converted
    // twice or not reach the view at all.
    return withoutFollowedRows(m_page.map(), {QStringLiteral("threads"), QStringLiteral("messages")});
}

KeyedRowModel *TolvarLiveChatService::getThreadModel() {
    // The model fetches its rows from the map on each changed(), so it needs no update call of its
    // own.
    return followedRows(m_threadModel, this, &TolvarLiveChatService::changed,
                        [this] { return m_page.map().value(QStringLiteral("threads")).toList(); });
}

KeyedRowModel *TolvarLiveChatService::getMessageModel() {
    return followedRows(m_messageModel, this, &TolvarLiveChatService::changed,
                        [this] { return m_page.map().value(QStringLiteral("messages")).toList(); });
}
