/*
 * Wires the parts of the social inbox together and turns their changes into the one map the page
 * reads. A scope change resets the parts in the order of their connections, then clears and
 * rebuilds the page and starts the periodic loads. A part's change signal ends in updateState(),
 * which rebuilds the map and emits changed(), the signal both row models follow. Failed requests
 * hand their status to the upkeep part. Calls that involve several parts, such as opening a thread
 * or sending, are written out here.
 */
#include "service/social/TolvarSocialService.hpp"

#include "framework/list/FollowedRows.hpp"
#include "service/social/SocialConversationActions.hpp"
#include "service/social/SocialInboxAccess.hpp"

// Members are built in the order of their declaration in the class, whatever this list says:
// m_inbox takes m_thread.hidden(), so m_thread has to be declared before it. Forwarding gets
// openThread() as a callback, so a forwarded draft opens its destination the same way the page
// does.
TolvarSocialService::TolvarSocialService(QObject *parent)
    : QObject(parent)
    , m_batch(this)
    , m_unread(m_channel)
    , m_thread(m_channel, m_page)
    , m_inbox(m_channel, m_page, m_thread.hidden())
    , m_composer(m_thread, m_page)
    , m_media(m_channel, m_page, m_thread, m_composer)
    , m_sender(m_channel, m_page, m_thread, m_composer, m_media)
    , m_forward({m_channel, m_page, m_inbox, m_thread, m_composer, m_media},
                [this](const QString &id) { openThread(id); })
    , m_actions({m_channel, m_page, m_thread, m_inbox, m_unread})
    , m_reactions(m_channel, m_page, m_thread)
    , m_upkeep({m_channel, m_page, m_unread, m_inbox, m_thread, m_sender}) {
    // A new scope: every part forgets the old one, in this order, before the page is rebuilt and the new
    // scope's loads start. The drafts go before the media, which keeps the files a draft refers to.
    connect(&m_channel, &SocialChannel::scopeChanged, &m_batch, &ZarnithConversationBatch::reset);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_unread, &SocialUnread::reset);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_thread, &SocialThread::reset);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_inbox, &SocialInbox::reset);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_composer, &SocialComposer::clear);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_media, &SocialMedia::reset);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_forward, &SocialForward::clear);
    // The timers stop before the page is cleared, and started() stays the last of these
    // connections, since it may begin loads that the resets above would otherwise wipe out.
    connect(&m_channel, &SocialChannel::scopeChanged, &m_upkeep, &SocialUpkeep::stop);
    connect(&m_channel, &SocialChannel::scopeChanged, this, [this] { m_page.clear(); });
    connect(&m_channel, &SocialChannel::scopeChanged, this, &TolvarSocialService::updateState);
    connect(&m_channel, &SocialChannel::scopeChanged, &m_upkeep, &SocialUpkeep::started);

    // A closed thread takes its draft (unless kept), its preview line and the viewed files along.
    connect(&m_thread, &SocialThread::closing, &m_composer, [this](const QString &id, bool keepDraft) {
        // With keepDraft the draft stays stored under its thread id.
        if (!keepDraft)
            m_composer.forget(id);
    });
    connect(&m_thread, &SocialThread::closing, &m_inbox, [this](const QString &id) { m_inbox.previews().remove(id); });
    connect(&m_thread, &SocialThread::closing, &m_media, &SocialMedia::release);
    // An opened thread loads its sends and its mute setting after its newest page.
    connect(&m_thread, &SocialThread::opened, &m_sender, [this] { m_sender.receipts(); });
    connect(&m_thread, &SocialThread::opened, &m_actions, &SocialThreadActions::requestNotificationSetting);
    connect(&m_thread, &SocialThread::previewFound, &m_inbox,
            [this](const QString &id, const QString &line) { m_inbox.previews().set(id, line); });
    // New filters close the open thread and drop the forward targets.
    connect(&m_inbox, &SocialInbox::filtersChanging, &m_thread, &SocialThread::clear);
    connect(&m_inbox, &SocialInbox::filtersChanging, &m_forward, &SocialForward::clear);
    connect(&m_inbox, &SocialInbox::filtersChanging, &m_media, &SocialMedia::forgetThumbnails);

    // The parts pass on a bare status; turning it into a text and dropping what it invalidates
    // happens in one place.
    connect(&m_thread, &SocialThread::failed, &m_upkeep, &SocialUpkeep::reportFailure);
    connect(&m_inbox, &SocialInbox::failed, &m_upkeep, &SocialUpkeep::reportFailure);
    connect(&m_sender, &SocialSender::failed, &m_upkeep, &SocialUpkeep::reportFailure);
    connect(&m_forward, &SocialForward::failed, &m_upkeep, &SocialUpkeep::reportFailure);
    connect(&m_actions, &SocialThreadActions::failed, &m_upkeep, &SocialUpkeep::reportFailure);

    // Each part's change reaches the page through the one rebuilt state.
    connect(&m_unread, &SocialUnread::countsChanged, this, &TolvarSocialService::updateState);
    connect(&m_thread, &SocialThread::threadChanged, this, &TolvarSocialService::updateState);
    connect(&m_inbox, &SocialInbox::listChanged, this, &TolvarSocialService::updateState);
    connect(&m_composer, &SocialComposer::draftChanged, this, &TolvarSocialService::updateState);
    connect(&m_media, &SocialMedia::mediaChanged, this, &TolvarSocialService::updateState);
    connect(&m_sender, &SocialSender::sendChanged, this, &TolvarSocialService::updateState);
    connect(&m_forward, &SocialForward::targetsChanged, this, &TolvarSocialService::updateState);
    connect(&m_actions, &SocialThreadActions::actionChanged, this, &TolvarSocialService::updateState);
    connect(&m_reactions, &SocialReactions::reactionChanged, this, &TolvarSocialService::updateState);
    connect(&m_upkeep, &SocialUpkeep::upkeepChanged, this, &TolvarSocialService::updateState);
    connect(&m_media, &SocialMedia::previewReady, this, &TolvarSocialService::previewReady);
    connect(&m_media, &SocialMedia::saveReady, this, &TolvarSocialService::saveReady);
    // Fills the map before anyone can read `state`; no connected parts have reported a change yet.
    updateState();
}

TolvarSocialService::~TolvarSocialService() {
    // Files written for viewing never outlive the service, nor do the drafts that may refer to them.
    m_composer.clear();
    // This runs in the destructor's body, while all members still exist, so a change signalled on
    // the way can still reach updateState().
    m_media.release();
}

// Hidden messages are pruned before the rebuild, so the map is made from what is left, and
// changed() comes last so that its receivers read the new map.
void TolvarSocialService::updateState() {
    m_thread.pruneHidden();
    m_page.rebuild({m_channel, m_unread, m_inbox, m_thread, m_composer});
    emit changed();
}

// An empty id does nothing. The row comes from the thread list or else from the forward targets,
// so a destination that is not listed can be opened too.
void TolvarSocialService::openThread(const QString &id) {
    if (!id.isEmpty())
        m_thread.open(m_forward.listed(id));
}

// canSend() answers from the page as last rebuilt, so the rebuild comes first; changed() is
// therefore emitted even when nothing is sent.
void TolvarSocialService::send() {
    updateState();
    if (m_page.canSend())
        m_sender.send();
}

// A refused start leaves the batch untouched and sets no error here.
void TolvarSocialService::conversationAction(const QVariantList &ids, const QString &action) {
    if (SocialInboxAccess(*this).canStart())
        m_batch.start(ids, action, SocialConversationActions::runner(this, &m_batch), 1);
}

void TolvarSocialService::clearError() {
    m_page.setError(QString());
    updateState();
}

// The two names have to match the keys the model getters below read.
QVariantMap TolvarSocialService::getPageState() const {
    return withoutFollowedRows(m_page.map(), {QStringLiteral("threads"), QStringLiteral("messages")});
}

// The property is CONSTANT, so the model is kept in m_threadModel, which is null until the first
// read. The lambda takes the rows from the current map each time it runs, not from a copy made
// now.
KeyedRowModel *TolvarSocialService::getThreadModel() {
    return followedRows(m_threadModel, this, &TolvarSocialService::changed,
                        [this] { return m_page.map().value(QStringLiteral("threads")).toList(); });
}

KeyedRowModel *TolvarSocialService::getMessageModel() {
    return followedRows(m_messageModel, this, &TolvarSocialService::changed,
                        [this] { return m_page.map().value(QStringLiteral("messages")).toList(); });
}
