/*
 * Builds the page's map anew from the keys set by hand and the current state of the parts. Derived
 * keys are written over the set ones, so a derived key wins where both use the same name. Changes
 * made through set() or remove() reach map() only at the next rebuild(), and canSend() likewise
 * answers from the last one, while value() and error() read the set keys directly.
 */
#include "service/social/SocialPageState.hpp"

#include <QFileInfo>
#include <QUrl>

#include "service/ComposerFiles.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/thread/SocialThread.hpp"

namespace {
// Counts a surrogate pair as one character: "a" followed by one emoji has size 3 but counts 2. A
// surrogate without its partner counts as one.
qsizetype codePointCount(const QString &text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The first matching case wins. The TikTok caption comes first because it concerns the draft and
// applies even where replying is possible; a deleted conversation is named before the state of its
// connection.
QString replyNotice(const SocialThread &thread, bool replyable, bool captionedTikTokPhoto) {
    if (captionedTikTokPhoto)
        return QStringLiteral("Send a TikTok photo without a caption.");
    if (thread.id().isEmpty() || replyable)
        return QString();
    if (thread.detail().value(QLatin1String("deleted")) == QJsonValue(true))
        return QStringLiteral("This conversation was deleted. Replies are unavailable.");
    if (thread.detail().value(QLatin1String("connectionCurrent")) == QJsonValue(true))
        return QStringLiteral("Replies are unavailable for this conversation.");
    return QStringLiteral("Reconnect this social account in Tolvar\u2019s web inbox to reply.");
}
} // namespace

void SocialPageState::rebuild(const Parts &parts) {
    const SocialThread &thread = parts.thread;
    const SocialInbox &inbox = parts.inbox;
    const bool open = !thread.id().isEmpty();
    // Starting from a copy of the set keys also drops keys that were removed since the last
    // rebuild.
    m_map = m_set;
    m_map.insert(QStringLiteral("unreadCount"), parts.unread.total());
    m_map.insert(QStringLiteral("readOnlyValidation"), SocialChannel::isReadOnly());
    m_map.insert(QStringLiteral("threads"), inbox.published());
    // With no open thread the page gets an empty map and title, whatever the detail holds.
    m_map.insert(QStringLiteral("thread"), open ? thread.detail().toVariantMap() : QVariantMap());
    m_map.insert(QStringLiteral("title"), open ? SocialReplies::threadTitle(thread.detail()) : QString());
    m_map.insert(QStringLiteral("messages"), thread.messages().toVariantList());
    m_map.insert(QStringLiteral("sends"), thread.sends().toVariantList());
    m_map.insert(QStringLiteral("inboxBusy"), inbox.isBusy());
    m_map.insert(QStringLiteral("historyBusy"), thread.isHistoryBusy());
    m_map.insert(QStringLiteral("historyReady"), thread.isHistoryReady());
    m_map.insert(QStringLiteral("sending"), thread.isSending());
    m_map.insert(QStringLiteral("actionBusy"), thread.isActionBusy());
    m_map.insert(QStringLiteral("hasMoreThreads"), inbox.hasMore());
    m_map.insert(QStringLiteral("hasMoreMessages"), thread.hasMoreMessages());
    m_map.insert(QStringLiteral("search"), inbox.search());
    m_map.insert(QStringLiteral("platform"), inbox.platform());
    m_map.insert(QStringLiteral("account"), inbox.account());
    m_map.insert(QStringLiteral("signedIn"), parts.channel.isSignedIn());
    m_map.insert(QStringLiteral("accountScope"), parts.channel.scope());

    const QVariantMap composer = parts.composer.current();
    const QUrl file = composer.value(QStringLiteral("file")).toUrl();
    m_map.insert(QStringLiteral("draft"), composer.value(QStringLiteral("text")));
    m_map.insert(QStringLiteral("quote"), composer.value(QStringLiteral("quote")));
    m_map.insert(QStringLiteral("file"), composer.value(QStringLiteral("file")));
    // A file that isn't local keeps its "file" entry but has an empty name.
    m_map.insert(QStringLiteral("fileName"), file.isLocalFile() ? QFileInfo(file.toLocalFile()).fileName() : QString());
    m_map.insert(QStringLiteral("draftFiles"), draftFileList(composer));

    const QJsonValue openSend = thread.detail().value(QLatin1String("openSend"));
    // A send is unresolved if either side says so: a saved "send" entry here, or an "openSend"
    // object in the thread's detail. An empty object doesn't count. While it lasts, canSend stays
    // false, which keeps a second message from going out before the first is settled.
    const bool unresolved = thread.saved().contains(QStringLiteral("send"), QString()) ||
                            (openSend.isObject() && !openSend.toObject().isEmpty());
    m_map.insert(QStringLiteral("unresolved"), unresolved);
    m_map.insert(QStringLiteral("deletePending"), thread.saved().contains(QStringLiteral("delete"), QString()));

    const bool replyable = thread.canReply();
    const bool tiktok = thread.isTikTok();
    const QString text = parts.composer.composedText();
    const bool hasFile = !file.isEmpty();
    // Text or a file is enough, except that TikTok refuses both together. The limit counts code
    // points, not QString units: 6000 emoji have size 12000 and still pass on TikTok, while 6001
    // don't.
    const bool canSend = replyable && !thread.isSending() && !unresolved && (!text.isEmpty() || hasFile) &&
                         codePointCount(text) <= (tiktok ? 6000 : 10000) && !(tiktok && hasFile && !text.isEmpty());
    m_map.insert(QStringLiteral("canSend"), canSend);
    // Depends on the thread alone, so the draft can still be edited while a send is running or
    // unresolved.
    m_map.insert(QStringLiteral("composerEnabled"), replyable);
    // The third argument repeats the TikTok condition of canSend, so the page can explain that
    // refusal.
    m_map.insert(QStringLiteral("replyNotice"), replyNotice(thread, replyable, tiktok && hasFile && !text.isEmpty()));
}
