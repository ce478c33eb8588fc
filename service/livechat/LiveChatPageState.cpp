/*
 * Gathers the state of the live chat's parts into one map of values for the page. rebuild() reads
 * the parts anew and overwrites their keys, while threadRows() spares a repeated conversion of the
 * list. What the operator may do is worked out here from three sources: the operations the channel
 * permits, the capabilities of the site, and the draft with its sending state.
 */
#include "service/livechat/LiveChatPageState.hpp"

#include "service/ComposerFiles.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatJson.hpp"
#include "service/livechat/LiveChatPresence.hpp"
#include "service/livechat/LiveChatSites.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/list/LiveChatUnread.hpp"
#include "service/livechat/reply/LiveChatOutbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "service/livechat/thread/LiveChatThreadActions.hpp"

using namespace livechatjson;

QVariantList LiveChatPageState::threadRows(const QJsonArray &threads) {
    // Compared by content, so an equal array from a fresh reply still reuses the converted list.
    // Array and list are replaced together; the initial empty pair is already correct for no rows.
    if (threads != m_threadCache.first)
        m_threadCache = {threads, threads.toVariantList()};
    return m_threadCache.second;
}

void LiveChatPageState::rebuild(const Parts &parts) {
    const LiveChatChannel &channel = parts.channel;
    const LiveChatInbox &inbox = parts.inbox;
    const QString id = parts.thread.id();
    const QVariantMap draft = parts.outbox.draftOf(id);
    // These belong to the site and decide on text and attachments; the channel's own capabilities,
    // asked through permits(), decide on operations. A site without this object reads as an empty
    // one, which turns both off.
    const QJsonObject capabilities = parts.site.value(QLatin1String("capabilities")).toObject();
    const bool pending = parts.outbox.pending(id);
    const QJsonValue attachments = capabilities.value(QLatin1String("attachments"));
    const bool canAttach = attachments.isArray() && !attachments.toArray().isEmpty();
    // The presence of the key counts, not its value, so a draft without a file must not carry an
    // empty "file" entry.
    const bool hasFile = draft.contains(QStringLiteral("file"));
    const bool sending = parts.outbox.isSending();

    // The map is kept from one rebuild to the next and insert() replaces single keys, so the
    // "error" set by setError() survives; starting from a new map would lose it.
    QVariantMap &state = m_state;
    state.insert(QStringLiteral("unreadCount"), parts.unread.total());
    state.insert(QStringLiteral("accountScope"), channel.scope());
    state.insert(QStringLiteral("ready"), channel.isReady());
    state.insert(QStringLiteral("sites"), parts.sites.sites().toVariantList());
    state.insert(QStringLiteral("threads"), threadRows(inbox.rows()));
    state.insert(QStringLiteral("thread"), parts.thread.conversation().toVariantMap());
    state.insert(QStringLiteral("availability"), parts.actions.availability().toVariantMap());
    state.insert(QStringLiteral("preferences"), parts.sites.preferences().toVariantList());
    state.insert(QStringLiteral("site"), inbox.site());
    state.insert(QStringLiteral("search"), inbox.search());
    state.insert(QStringLiteral("status"), inbox.status());
    state.insert(QStringLiteral("mine"), inbox.mine());
    state.insert(QStringLiteral("unread"), inbox.unreadOnly());
    state.insert(QStringLiteral("inboxBusy"), inbox.isBusy());
    state.insert(QStringLiteral("historyBusy"), parts.thread.isBusy());
    state.insert(QStringLiteral("historyReady"), !parts.thread.isBusy());
    state.insert(QStringLiteral("moreThreads"), inbox.hasMore());
    state.insert(QStringLiteral("moreMessages"), parts.thread.hasMore());
    state.insert(QStringLiteral("actionBusy"), parts.actions.isBusy());
    state.insert(QStringLiteral("sending"), sending);
    state.insert(QStringLiteral("away"), parts.presence.isAway());
    state.insert(QStringLiteral("presence"), parts.presence.presence());
    state.insert(QStringLiteral("active"), parts.presence.isActive());
    state.insert(QStringLiteral("readOnlyValidation"), LiveChatChannel::isReadOnly());
    state.insert(QStringLiteral("draft"), draft.value(QStringLiteral("text")).toString());
    state.insert(QStringLiteral("file"), draft.value(QStringLiteral("file")).toUrl());
    state.insert(QStringLiteral("fileName"), draft.value(QStringLiteral("fileName")).toString());
    state.insert(QStringLiteral("fileMime"), draft.value(QStringLiteral("mime")).toString());
    state.insert(QStringLiteral("draftFiles"), draftFileList(draft));
    state.insert(QStringLiteral("pending"), pending);
    state.insert(QStringLiteral("canAttach"), canAttach);
    // One unmet condition disables the composer: pending being true for this conversation is
    // enough, even when nothing is being sent.
    const bool composerEnabled = !id.isEmpty() && channel.permits(QStringLiteral("send")) &&
                                 capabilities.value(QLatin1String("text")) == QJsonValue(true) && !sending && !pending;
    state.insert(QStringLiteral("composerEnabled"), composerEnabled);
    // A draft of blanks alone counts as no text, though the "draft" key above passes it on
    // untrimmed.
    const bool hasText = !draft.value(QStringLiteral("text")).toString().trimmed().isEmpty();
    // A file at a site without attachments blocks sending even beside text: hasFile true and
    // canAttach false give false. With attachments allowed, a file alone is enough.
    state.insert(QStringLiteral("canSend"), composerEnabled && (!hasFile || canAttach) && (hasText || hasFile));
    state.insert(QStringLiteral("canAssign"), channel.permits(QStringLiteral("assign")));
    state.insert(QStringLiteral("canResolve"), channel.permits(QStringLiteral("status")));
    state.insert(QStringLiteral("muted"), !id.isEmpty() && parts.sites.muted(id));
    state.insert(QStringLiteral("readReceipts"), parts.readReceipts);
    state.insert(QStringLiteral("visitorTyping"), parts.visitorTyping);
    const QJsonObject &conversation = parts.thread.conversation();
    state.insert(QStringLiteral("messages"),
                 m_messageRows.rows(parts.thread.messages(), string(conversation, QLatin1String("name")),
                                    string(conversation, QLatin1String("email"))));
    // The hash of URLs is copied into a variant map, because the state can hold it only as a
    // variant type the page can read by key.
    QVariantMap media;
    for (auto entry = parts.media.cbegin(); entry != parts.media.cend(); ++entry)
        media.insert(entry.key(), entry.value());
    state.insert(QStringLiteral("media"), media);
}
