#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "framework/list/KeyedRowModel.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/LiveChatPageState.hpp"
#include "service/livechat/LiveChatPolling.hpp"
#include "service/livechat/LiveChatPresence.hpp"
#include "service/livechat/LiveChatSites.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/list/LiveChatUnread.hpp"
#include "service/livechat/media/LiveChatMedia.hpp"
#include "service/livechat/reply/LiveChatOutbox.hpp"
#include "service/livechat/thread/LiveChatMessageRows.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "service/livechat/thread/LiveChatThreadActions.hpp"

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QSslConfiguration;
class QTimer;
class ZarnithConversationBatch;

// Client of the website live-chat console. It reaches the portal only through the transport of its
// context, publishes everything the page shows as one map `state`, pages the conversation list, keeps
// the unread total from its own snapshot and polls while signed in. Each of these is a part of its own;
// the service wires them and rebuilds `state` after every change of one.
class TolvarLiveChatService : public QObject, public LiveChatConversations {
    Q_OBJECT
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
    // The conversations and the open conversation's messages of `state` ("threads" and "messages") as models
    // that change row by row, keyed by "id".
    Q_PROPERTY(KeyedRowModel *threadModel READ getThreadModel CONSTANT)
    Q_PROPERTY(KeyedRowModel *messageModel READ getMessageModel CONSTANT)
    // `state` without those two lists: a view that lists them through the models reads this map, whose
    // conversion for the view does not grow with the conversation.
    Q_PROPERTY(QVariantMap pageState READ getPageState NOTIFY changed)
public:
    // While this environment variable is set, every post is refused before it reaches the portal.
    static constexpr auto kReadOnlyVariable = LiveChatChannel::kReadOnlyVariable;
    static constexpr int kPollVisibleMs = LiveChatPolling::kPollVisibleMs;
    static constexpr int kPollHiddenMs = LiveChatPolling::kPollHiddenMs;
    static constexpr int kHeartbeatMs = LiveChatPolling::kHeartbeatMs;
    static constexpr int kTickMs = LiveChatPolling::kTickMs;
    static constexpr int kFirstRetryMs = LiveChatPolling::kFirstRetryMs;
    static constexpr int kLongestRetryMs = LiveChatPolling::kLongestRetryMs;

    explicit TolvarLiveChatService(QObject *parent = nullptr);
    ~TolvarLiveChatService() override;

    // Same scope: only the transport is replaced. Another scope tears the old one down and starts the
    // capability handshake; an empty scope is the signed-out context.
    void setContext(const QString &scope, const QUrl &portal, const QString &deviceId, const QString &dataFolder,
                    ChannelTransport transport);
    // Signed in and ready: one last presence ("away"), then no more heartbeat or polling.
    void leave();

    // LiveChatConversations
    // 401 at once without scope or transport, 405 at once for a post in read-only validation; a reply of an
    // earlier context or from before a lock is dropped.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback) override {
        m_channel.request(operation, query, body, post, std::move(callback));
    }
    // Ready, not locked, and the accepted capabilities list the operation under "operations".
    [[nodiscard]] bool permits(const QString &operation) const override { return m_channel.permits(operation); }
    [[nodiscard]] QString threadId() const override { return m_thread.id(); }
    void clearThread(bool forget) override;
    // One page of the unread snapshot; empty cursors start a new snapshot unless one runs.
    void alerts(const QString &before, const QString &beforeId) override { m_unread.snapshot(before, beforeId); }
    // The first page of the conversation list, or with `more` the next one.
    void inbox(bool more) override { m_inbox.load(more); }
    void updateState() override;
    [[nodiscard]] bool canStartAction() const override;
    [[nodiscard]] QHash<QString, qint64> lastMessageSnapshot() const override { return m_inbox.lastMessages(); }
    void beginConversationChange(bool unread) override;
    void forgetConversation(const QString &id) override;

    // The selection bar's "read" or "delete" of listed conversations, one at a time, through the batch.
    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action);

    Q_INVOKABLE void setVisible(bool visible);
    Q_INVOKABLE void setActive(bool active);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void filters(const QString &search, const QString &site, const QString &status, bool mine, bool unread);
    Q_INVOKABLE void moreThreads() { m_inbox.load(true); }

    // The open conversation.
    // Opens a conversation of the list by id (any case) and loads its newest messages; the open one is
    // only refreshed.
    Q_INVOKABLE void openThread(const QString &uuid);
    Q_INVOKABLE void closeThread();
    Q_INVOKABLE void moreMessages() { m_thread.load(true); }
    // Marks the message read on the portal when it is the newest shown one not yet confirmed.
    Q_INVOKABLE void markDisplayed(const QString &messageId) { m_thread.markDisplayed(messageId); }
    // The rows {"label", "value"} of the visitor details dialog.
    Q_INVOKABLE QVariantList visitorDetails(const QVariantMap &context, const QString &timestamp) const {
        return LiveChatMessageRows::details(m_thread.conversation(), context, timestamp);
    }

    // Replies, drafts and the outbox.
    Q_INVOKABLE void draft(const QString &text) { m_outbox.draft(text); }
    Q_INVOKABLE void send();
    // Posts the open conversation's saved reply again, unchanged.
    Q_INVOKABLE void retrySend() { m_outbox.retry(); }
    Q_INVOKABLE void chooseFiles(const QList<QUrl> &urls) { m_outbox.chooseFiles(urls); }
    Q_INVOKABLE void chooseFile(const QUrl &url) { m_outbox.chooseFiles({url}); }
    Q_INVOKABLE void removeFileAt(int index) { m_outbox.removeFileAt(index); }
    Q_INVOKABLE void removeFile() { m_outbox.removeFileAt(0); }

    // Attachments of received messages (LiveChatMedia): fetched into the scope's cache of at most 20 files,
    // then shown ("thumbnail", "preview"), offered for saving ("save") or copied ("copy").
    Q_INVOKABLE void attachment(const QString &message, int index, const QString &action = QStringLiteral("preview")) {
        m_media.attachment(message, index, action);
    }
    Q_INVOKABLE void saveFile(const QUrl &source, const QUrl &destination) { m_media.saveFile(source, destination); }
    Q_INVOKABLE void copyImage(const QUrl &source) { m_media.copyImage(source); }
    Q_INVOKABLE void openFile(const QUrl &source) { m_media.openFile(source); }

    // Presence, assignment and preferences.
    Q_INVOKABLE void setAway(bool away) { m_presence.setAway(away); }
    // Transfers the open conversation to an agent of the availability, or unassigns it for null or "".
    Q_INVOKABLE void assign(const QVariant &actor) { m_actions.assign(actor); }
    // "open" or "resolved".
    Q_INVOKABLE void setStatus(const QString &status) { m_actions.setStatus(status); }
    // Mutes the open conversation's notifications on this device.
    Q_INVOKABLE void setMuted(bool muted) { m_sites.setMuted(m_thread.id(), muted); }
    Q_INVOKABLE void preferences(const QString &site, bool push, bool email) {
        m_sites.setPreferences(site, push, email);
    }

    // Merges a page of messages of the open conversation into its list (ascending ids, one per id),
    // leaving out activity entries and messages hidden for this operator.
    void addMessages(const QJsonArray &page) { m_thread.add(page); }
    // Both lists by ascending numeric id, one message per id (the later copy wins); ids below 1 dropped.
    [[nodiscard]] static QJsonArray mergeMessages(const QJsonArray &first, const QJsonArray &second) {
        return LiveChatThread::merge(first, second);
    }
    // A file name from outside as the page shows and suggests it: last segment, no control or reserved
    // characters, at most 180 characters, "attachment" when nothing is left.
    [[nodiscard]] static QString cleanFileName(const QString &name) { return LiveChatMedia::cleanFileName(name); }
    // The attachment types replies and downloads take: PNG, JPEG, WebP and PDF.
    [[nodiscard]] static bool acceptedType(const QString &mime) { return LiveChatMedia::acceptedType(mime); }

    [[nodiscard]] QVariantMap getState() const { return m_page.map(); }
    [[nodiscard]] QVariantMap getPageState() const;
    // Each model follows `state` from its first read on.
    [[nodiscard]] KeyedRowModel *getThreadModel();
    [[nodiscard]] KeyedRowModel *getMessageModel();
    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] QString scope() const { return m_channel.scope(); }
    [[nodiscard]] QUrl portal() const { return m_channel.portal(); }
    [[nodiscard]] QString deviceId() const { return m_channel.deviceId(); }
    [[nodiscard]] QString dataFolder() const { return m_channel.dataFolder(); }
    // The wait before the next poll after failures, in milliseconds; 0 when the last answers were good.
    [[nodiscard]] int retryDelay() const { return m_polling.retryDelay(); }
    // The interval the poll timer was last started with, before any test scaling.
    [[nodiscard]] int pollInterval() const { return m_polling.pollInterval(); }
    // Tests run the poll, heartbeat and tick timers this many times faster.
    void setTimeDivisor(int divisor) { m_polling.setTimeDivisor(divisor); }
    // The proxy and certificate authorities of attachment downloads, which bypass the portal transport.
    void setNetworkConfiguration(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &ssl) {
        m_media.setNetwork(proxy, ssl);
    }

    // A JSON number or numeric text as a 64-bit integer; 0 for anything else.
    [[nodiscard]] static qint64 jsonInteger(const QJsonValue &value) { return value.toVariant().toLongLong(); }
    // The one-line summary of a visitor shown on incoming messages.
    [[nodiscard]] static QString visitorContextLine(const QJsonObject &context, const QString &name,
                                                    const QString &email) {
        return LiveChatMessageRows::contextLine(context, name, email);
    }

signals:
    void changed();
    // A new visitor message that should raise a chat toast.
    void notification(QString conversation, QString title, QString messageId);
    void previewReady(QUrl source, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    // The common failure path: error text, then back-off, forgetting the open conversation, or lock.
    void fail(int status, const QString &code, bool threadScoped);
    // Drafts and saved replies outlive a lock: the operator signs in again and finds them, and the open
    // conversation is only closed. A sign-out or another account (`setContext`) drops them.
    void lock();
    void showError(const QString &message);
    // The handshake's capabilities were accepted: the first loads, the heartbeat and the poll start.
    void started();
    void sitesLoaded(const QSet<QString> &ids);
    void pollCycle();
    void tick();
    void messageArrived(const QJsonObject &conversation, const QString &id, const QString &lastMessageId);
    void conversationRead(const QString &id, qint64 messageId, bool whole);
    void delivered(const QString &conversationId, const QJsonObject &message);
    // The site of the open conversation, else of the filter; {} when none.
    [[nodiscard]] QJsonObject site() const;
    // The open conversation's site setting when it has one, else the site's capability (true when absent).
    [[nodiscard]] bool siteSwitch(QLatin1String setting, QLatin1String capability) const;

    ZarnithConversationBatch *m_batch = nullptr;
    LiveChatChannel m_channel;
    LiveChatPageState m_page;
    LiveChatPolling m_polling;
    LiveChatPresence m_presence;
    LiveChatSites m_sites;
    LiveChatInbox m_inbox;
    LiveChatUnread m_unread;
    LiveChatThread m_thread;
    LiveChatThreadActions m_actions;
    LiveChatOutbox m_outbox;
    LiveChatMedia m_media;
    KeyedRowModel *m_threadModel = nullptr;
    KeyedRowModel *m_messageModel = nullptr;
};
