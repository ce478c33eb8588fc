#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "framework/list/KeyedRowModel.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/SocialUpkeep.hpp"
#include "service/social/list/SocialInbox.hpp"
#include "service/social/list/SocialUnread.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialForward.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/reply/SocialSender.hpp"
#include "service/social/thread/SocialReactions.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "service/social/thread/SocialThreadActions.hpp"

// Client of the social-network inbox (direct messages of the connected Facebook, Instagram and TikTok
// accounts). It reaches the server only through the transport of its context and publishes everything
// the social page shows as the one map `state`, rebuilt by updateState() after every change of a part.
class TolvarSocialService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
    // The conversations and the open conversation's messages of `state` ("threads" and "messages") as models
    // that change row by row, keyed by "id".
    Q_PROPERTY(KeyedRowModel *threadModel READ getThreadModel CONSTANT)
    // `state` without those two lists: a view that lists them through the models reads this map, whose
    // conversion for the view does not grow with the conversation.
    Q_PROPERTY(QVariantMap pageState READ getPageState NOTIFY changed)
    Q_PROPERTY(KeyedRowModel *messageModel READ getMessageModel CONSTANT)
public:
    static constexpr int kRefreshIntervalMs = SocialUpkeep::kRefreshIntervalMs;
    static constexpr int kAccountsIntervalMs = SocialUpkeep::kAccountsIntervalMs;
    static constexpr int kUnreadIntervalMs = SocialUnread::kIntervalMs;
    static constexpr int kSearchLength = SocialInbox::kSearchLength;
    static constexpr int kSnapshotPages = SocialUnread::kSnapshotPages;
    static constexpr int kMostAttachments = SocialComposer::kMostAttachments;
    static constexpr qint64 kLargestAttachment = SocialComposer::kLargestAttachment;
    static constexpr qint64 kLargestTikTokAttachment = SocialComposer::kLargestTikTokAttachment;
    static constexpr qint64 kLargestDownload = SocialMedia::kLargestDownload;
    static constexpr qint64 kMediaBudget = SocialMedia::kBudget;
    static constexpr int kThumbnailsAtOnce = SocialMedia::kThumbnailsAtOnce;
    static constexpr auto kReadOnlyVariable = SocialChannel::kReadOnlyVariable;

    explicit TolvarSocialService(QObject *parent = nullptr);
    ~TolvarSocialService() override;

    // Called after every change of the business service. The same scope only replaces the transport;
    // another scope (empty: signed out) resets everything and makes replies of the old one stale.
    void setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport) {
        m_channel.setContext(scope, dataFolder, std::move(transport));
    }
    // The one road to the server. Signed out: (401, {}) before it returns; a post refused by the
    // read-only validation: (405, {}) likewise. A reply of an earlier context is dropped.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback) {
        m_channel.request(operation, query, body, post, std::move(callback));
    }
    // The error text of the status into "error", and what the status invalidates forgotten.
    void reportFailure(int status) { m_upkeep.reportFailure(status); }
    // Rebuilds the derived keys of `state` and emits changed().
    void updateState();
    // First page (more false) or next page of the visibility-checked conversation list.
    void inbox(bool more) { m_inbox.load(more); }
    void loadAccounts() { m_inbox.loadAccounts(); }
    // Unread total over all pages; an empty cursor starts a new snapshot.
    void unreadSnapshot(const QString &before) { m_unread.snapshot(before); }

    Q_INVOKABLE void setVisible(bool visible) { m_upkeep.setVisible(visible); }
    Q_INVOKABLE void filters(const QString &search, const QString &platform, const QString &account) {
        m_inbox.setFilters(search, platform, account);
    }
    Q_INVOKABLE void refresh() { m_upkeep.refresh(); }
    Q_INVOKABLE void moreThreads() { m_inbox.more(); }

    // The open thread: detail, pages of messages that passed the visibility check, and its actions.
    Q_INVOKABLE void openThread(const QString &id);
    Q_INVOKABLE void moreMessages() { m_thread.moreMessages(); }
    // Preview line of a listed thread; cheap to refuse, since the page asks at every change.
    Q_INVOKABLE void loadPreview(const QString &threadId) { m_inbox.loadPreview(threadId, m_thread.isActionBusy()); }
    // Marks the thread read once its newest message and the one its read mark names are on screen.
    Q_INVOKABLE void markVisibleRead(const QVariantList &visibleIds) {
        m_actions.markVisibleRead(visibleIds, m_upkeep.isVisible());
    }
    // The open thread's composer: text, quote of a message, and up to ten photos or videos, each checked
    // against the platform's limits when chosen (all of a call or none).
    Q_INVOKABLE void draft(const QString &text) { m_composer.draft(text); }
    Q_INVOKABLE void replyTo(const QString &id) { m_composer.replyTo(id); }
    Q_INVOKABLE void clearQuote() { m_composer.clearQuote(); }
    Q_INVOKABLE void chooseFiles(const QList<QUrl> &urls) { m_composer.chooseFiles(urls); }
    Q_INVOKABLE void removeFileAt(int index) { m_composer.removeFileAt(index); }
    Q_INVOKABLE void chooseFile(const QUrl &url) { m_composer.chooseFiles({url}); }
    Q_INVOKABLE void removeFile() { m_composer.removeFileAt(0); }
    // Posts the draft, one message per attachment with the text on the first; every message is saved
    // as a command before it leaves and stays unresolved until the server reports a final state.
    Q_INVOKABLE void send();
    // Reloads the sends and asks the server to settle the first unfinished one; a saved message the
    // server never reported is posted again unchanged, under its request id.
    Q_INVOKABLE void checkDelivery() { m_sender.checkDelivery(); }
    // "Delete for me" of loaded messages of the open thread.
    Q_INVOKABLE void hideMessages(const QVariantList &ids) { m_actions.hideMessages(ids); }
    // Hides the open conversation for this user; retried with the saved request id until confirmed.
    Q_INVOKABLE void deleteConversation() { m_actions.deleteConversation(); }
    Q_INVOKABLE void setMuted(bool muted) { m_actions.setMuted(muted); }
    // The selection bar's "read" or "delete" of listed conversations, one at a time, through the batch.
    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action);
    // Asks the server to fetch the open thread again from its social network.
    Q_INVOKABLE void refreshProvider() { m_actions.refreshProvider(); }
    // The operator's own emoji reaction on a message of an open Facebook or Instagram thread. Every
    // reaction is saved as a command before it leaves and stays pending until the server confirms or
    // refuses it; a pending one is only ever sent again unchanged, by retryReaction.
    Q_INVOKABLE [[nodiscard]] bool canReact(const QVariantMap &message) const { return m_reactions.canReact(message); }
    Q_INVOKABLE [[nodiscard]] bool reactionPending(const QString &messageId) const {
        return m_reactions.reactionPending(messageId);
    }
    Q_INVOKABLE void react(const QString &messageId, const QString &emoji) { m_reactions.react(messageId, emoji); }
    Q_INVOKABLE void retryReaction(const QString &messageId) { m_reactions.retryReaction(messageId); }
    // Conversations that can take a forwarded draft: repliable, connected and not hidden by the operator.
    Q_INVOKABLE void loadForwardTargets(const QString &search, bool more = false) { m_forward.load(search, more); }
    // Opens `destination` with a draft of the messages `ids` of the open thread (their texts and at most one
    // attachment) for the operator to review; nothing is sent.
    Q_INVOKABLE void forwardTo(const QString &destination, const QVariantList &ids) {
        m_forward.forwardTo(destination, ids);
    }
    Q_INVOKABLE void clearError();

    // "open", "save" or "copy" of an attachment of a message of the open thread, once its file is local.
    Q_INVOKABLE void attachment(const QString &messageId, int index, const QString &action) {
        m_media.attachment(messageId, index, action);
    }
    Q_INVOKABLE void attachment(const QString &messageId, int index) {
        m_media.attachment(messageId, index, QStringLiteral("open"));
    }
    // Fetches a photo for inline display, once per attachment and thread visit and at most three at a
    // time; cheap to refuse, since the page asks again at every change until "media" has it.
    Q_INVOKABLE void thumbnail(const QString &messageId, int index) { m_media.thumbnail(messageId, index); }
    // Files of the media cache only: the image onto the clipboard, a suggested file name for saving it
    // (answered by saveReady), and the copy to the file the operator chose.
    Q_INVOKABLE void copyImage(const QUrl &source) { m_media.copyImage(source); }
    Q_INVOKABLE void requestSave(const QUrl &source, const QString &name) { m_media.requestSave(source, name); }
    Q_INVOKABLE void requestSave(const QUrl &source) { m_media.requestSave(source, QString()); }
    Q_INVOKABLE void saveFile(const QUrl &source, const QUrl &destination) { m_media.saveFile(source, destination); }

    using DownloadDone = SocialMedia::DownloadDone;
    // The local file of an attachment, from the media cache or through the server; `done` once, maybe
    // before this returns, with an empty URL when there is no file.
    void download(const QString &threadId, const QString &messageId, int index, const DownloadDone &done) {
        m_media.download(threadId, messageId, index, done);
    }

    // Proxy and TLS settings of the uploads and downloads of the service's own network manager.
    void setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &tls) {
        m_media.setNetwork(proxy, tls);
    }

    [[nodiscard]] static bool replySucceeded(int status, const QJsonObject &reply) {
        return SocialReplies::succeeded(status, reply);
    }
    [[nodiscard]] static QJsonObject replyData(const QJsonObject &reply) { return SocialReplies::dataOf(reply); }
    [[nodiscard]] static bool confirmedForUser(int status, const QJsonObject &reply) {
        return SocialReplies::confirmedForUser(status, reply);
    }
    [[nodiscard]] static QString threadTitle(const QJsonObject &thread) { return SocialReplies::threadTitle(thread); }
    [[nodiscard]] static QString newRequestId() { return SocialReplies::newRequestId(); }
    [[nodiscard]] static QSet<QString> idSet(const QJsonArray &values) { return SocialReplies::idSet(values); }
    [[nodiscard]] static bool isSentState(const QString &state) { return SocialReplies::isSentState(state); }
    [[nodiscard]] static bool isFinalState(const QString &state) { return SocialReplies::isFinalState(state); }
    [[nodiscard]] static bool isSafeHttpsUrl(const QUrl &url) { return SocialReplies::isSafeHttpsUrl(url); }
    [[nodiscard]] static QJsonArray mergeById(const QJsonArray &first, const QJsonArray &second) {
        return SocialReplies::mergeById(first, second);
    }
    // Settings key of a saved command of the open thread.
    [[nodiscard]] QString savedCommandKey(const QString &kind, const QString &item) const {
        return m_thread.saved().key(kind, item);
    }
    [[nodiscard]] QJsonObject savedCommand(const QString &kind, const QString &item) const {
        return m_thread.saved().value(kind, item);
    }
    // Stores a command under savedCommandKey before it is sent; false (with "error" set) when the
    // settings could not be written.
    bool saveCommand(const QString &kind, const QJsonObject &command, const QString &item) {
        return m_thread.saveCommand(kind, command, item);
    }
    void removeSavedCommand(const QString &kind, const QString &item) { m_thread.saved().remove(kind, item); }
    // The row of the thread list with this id, else the forward target's; empty when neither has it.
    [[nodiscard]] QJsonObject listedThread(const QString &id) const { return m_forward.listed(id); }
    // The loaded message with exactly this id text, or an empty map.
    [[nodiscard]] QVariantMap messageById(const QString &id) const { return m_thread.messageById(id); }
    // The stored hidden message ids of a thread; they only ever grow.
    [[nodiscard]] QSet<QString> hiddenMessages(const QString &threadId) { return m_thread.hidden().of(threadId); }
    void storeHiddenMessages(const QString &threadId, const QSet<QString> &ids) {
        m_thread.hidden().store(threadId, ids);
    }

    [[nodiscard]] QVariantMap getState() const { return m_page.map(); }
    [[nodiscard]] QVariantMap getPageState() const;
    // Each model follows `state` from its first read on.
    [[nodiscard]] KeyedRowModel *getThreadModel();
    [[nodiscard]] KeyedRowModel *getMessageModel();
    [[nodiscard]] QObject *getConversationBatch() { return &m_batch; }
    [[nodiscard]] QString scope() const { return m_channel.scope(); }
    [[nodiscard]] QString dataFolder() const { return m_channel.dataFolder(); }
    [[nodiscard]] QString threadId() const { return m_thread.id(); }

signals:
    void changed();
    void previewReady(QUrl url, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    friend class SocialInboxAccess;
    friend class SocialServiceTestHook;

    ZarnithConversationBatch m_batch;
    SocialChannel m_channel;
    SocialPageState m_page;
    SocialUnread m_unread;
    SocialThread m_thread;
    SocialInbox m_inbox;
    SocialComposer m_composer;
    SocialMedia m_media;
    SocialSender m_sender;
    SocialForward m_forward;
    SocialThreadActions m_actions;
    SocialReactions m_reactions;
    SocialUpkeep m_upkeep;
    KeyedRowModel *m_threadModel = nullptr;
    KeyedRowModel *m_messageModel = nullptr;
};
