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
#include "service/ChannelContext.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/media/LiveChatMedia.hpp"
#include "service/livechat/reply/LiveChatSavedReplies.hpp"

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QSslConfiguration;
class QTimer;
class ZarnithConversationBatch;

// Client of the website live-chat console. It reaches the portal only through the transport of its
// context, publishes everything the page shows as one map `state`, pages the conversation list, keeps
// the unread total from its own snapshot and polls while signed in.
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
    static constexpr auto kReadOnlyVariable = "TOLVAR_LIVECHAT_VALIDATE_READ_ONLY";
    static constexpr int kPollVisibleMs = 5000;
    static constexpr int kPollHiddenMs = 30000;
    static constexpr int kHeartbeatMs = 30000;
    static constexpr int kTickMs = 1000;
    static constexpr int kFirstRetryMs = 10000;
    static constexpr int kLongestRetryMs = 60000;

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
                 JsonCompletion callback) override;
    // Ready, not locked, and the accepted capabilities list the operation under "operations".
    [[nodiscard]] bool permits(const QString &operation) const override;
    [[nodiscard]] QString threadId() const override;
    void clearThread(bool forget) override;
    // One page of the unread snapshot; empty cursors start a new snapshot unless one runs.
    void alerts(const QString &before, const QString &beforeId) override;
    // The first page of the conversation list, or with `more` the next one.
    void inbox(bool more) override;
    void updateState() override;
    [[nodiscard]] bool canStartAction() const override;
    [[nodiscard]] QHash<QString, qint64> lastMessageSnapshot() const override;
    void beginConversationChange(bool unread) override;
    void forgetConversation(const QString &id) override;

    // The selection bar's "read" or "delete" of listed conversations, one at a time, through the batch.
    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action);

    Q_INVOKABLE void setVisible(bool visible);
    Q_INVOKABLE void setActive(bool active);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void filters(const QString &search, const QString &site, const QString &status, bool mine, bool unread);
    Q_INVOKABLE void moreThreads();

    // The open conversation (TolvarLiveChatThread.cpp).
    // Opens a conversation of the list by id (any case) and loads its newest messages; the open one is
    // only refreshed.
    Q_INVOKABLE void openThread(const QString &uuid);
    Q_INVOKABLE void closeThread();
    Q_INVOKABLE void moreMessages();
    // Marks the message read on the portal when it is the newest shown one not yet confirmed.
    Q_INVOKABLE void markDisplayed(const QString &messageId);
    // The rows {"label", "value"} of the visitor details dialog.
    Q_INVOKABLE QVariantList visitorDetails(const QVariantMap &context, const QString &timestamp) const;

    // Replies, drafts and the outbox (TolvarLiveChatOutbox.cpp).
    Q_INVOKABLE void draft(const QString &text);
    Q_INVOKABLE void send();
    // Posts the open conversation's saved reply again, unchanged.
    Q_INVOKABLE void retrySend();
    Q_INVOKABLE void chooseFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void chooseFile(const QUrl &url);
    Q_INVOKABLE void removeFileAt(int index);
    Q_INVOKABLE void removeFile();

    // Attachments of received messages (LiveChatMedia): fetched into the scope's cache of at most 20 files,
    // then shown ("thumbnail", "preview"), offered for saving ("save") or copied ("copy").
    Q_INVOKABLE void attachment(const QString &message, int index, const QString &action = QStringLiteral("preview")) {
        m_media.attachment(message, index, action);
    }
    Q_INVOKABLE void saveFile(const QUrl &source, const QUrl &destination) { m_media.saveFile(source, destination); }
    Q_INVOKABLE void copyImage(const QUrl &source) { m_media.copyImage(source); }
    Q_INVOKABLE void openFile(const QUrl &source) { m_media.openFile(source); }

    // Presence, assignment and preferences (TolvarLiveChatPresence.cpp).
    Q_INVOKABLE void setAway(bool away);
    // Transfers the open conversation to an agent of the availability, or unassigns it for null or "".
    Q_INVOKABLE void assign(const QVariant &actor);
    // "open" or "resolved".
    Q_INVOKABLE void setStatus(const QString &status);
    // Mutes the open conversation's notifications on this device.
    Q_INVOKABLE void setMuted(bool muted);
    Q_INVOKABLE void preferences(const QString &site, bool push, bool email);

    // Merges a page of messages of the open conversation into its list (ascending ids, one per id),
    // leaving out activity entries and messages hidden for this operator.
    void addMessages(const QJsonArray &page);
    // Both lists by ascending numeric id, one message per id (the later copy wins); ids below 1 dropped.
    [[nodiscard]] static QJsonArray mergeMessages(const QJsonArray &first, const QJsonArray &second);
    // A file name from outside as the page shows and suggests it: last segment, no control or reserved
    // characters, at most 180 characters, "attachment" when nothing is left.
    [[nodiscard]] static QString cleanFileName(const QString &name) { return LiveChatMedia::cleanFileName(name); }
    // The attachment types replies and downloads take: PNG, JPEG, WebP and PDF.
    [[nodiscard]] static bool acceptedType(const QString &mime) { return LiveChatMedia::acceptedType(mime); }

    [[nodiscard]] QVariantMap getState() const { return m_state; }
    [[nodiscard]] QVariantMap getPageState() const;
    // Each model follows `state` from its first read on.
    [[nodiscard]] KeyedRowModel *getThreadModel();
    [[nodiscard]] KeyedRowModel *getMessageModel();
    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] QString scope() const { return m_context.scope(); }
    [[nodiscard]] QUrl portal() const { return m_portal; }
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }
    // The wait before the next poll after failures, in milliseconds; 0 when the last answers were good.
    [[nodiscard]] int retryDelay() const { return m_retryDelay; }
    // The interval the poll timer was last started with, before any test scaling.
    [[nodiscard]] int pollInterval() const { return m_pollInterval; }
    // Tests run the poll, heartbeat and tick timers this many times faster.
    void setTimeDivisor(int divisor);
    // The proxy and certificate authorities of attachment downloads, which bypass the portal transport.
    void setNetworkConfiguration(const QNetworkProxy &proxy, const QSslConfiguration &ssl) {
        m_media.setNetwork(proxy, ssl);
    }

    // A JSON number or numeric text as a 64-bit integer; 0 for anything else.
    [[nodiscard]] static qint64 jsonInteger(const QJsonValue &value);
    // The one-line summary of a visitor shown on incoming messages.
    [[nodiscard]] static QString visitorContextLine(const QJsonObject &context, const QString &name,
                                                    const QString &email);

signals:
    void changed();
    // A new visitor message that should raise a chat toast.
    void notification(QString conversation, QString title, QString messageId);
    void previewReady(QUrl source, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    KeyedRowModel *m_threadModel = nullptr;
    KeyedRowModel *m_messageModel = nullptr;
    void discover();
    void discoverReply(int status, const QJsonObject &reply);
    void sites();
    void sitesReply(int status, const QJsonObject &reply);
    void inboxReply(int generation, bool more, int status, const QJsonObject &reply);
    void alertsReply(int status, const QJsonObject &reply);
    void notifyIfNew(const QJsonObject &conversation, const QString &id, const QString &lastMessageId);
    // The common failure path: error text, then back-off, forgetting the open conversation, or lock.
    void fail(int status, const QString &code, bool threadScoped);
    void lock();
    void heartbeat();
    void heartbeatReply(const QString &sent, int status, const QJsonObject &reply);
    void availability();
    void availabilityReply(int threadGeneration, int listGeneration, int status, const QJsonObject &reply);
    void action(const QString &operation, QJsonObject body);
    // Publishes the error text.
    void showError(const QString &message);
    void loadMessages(bool older);
    void historyPage(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older, int generation);
    void historyReply(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older, int generation,
                      int status, const QJsonObject &reply);
    void readReply(int generation, qint64 id, int status, const QJsonObject &reply);
    void postTyping(const QString &text);
    void sendDraft(int remaining, const QString &text);
    void submit(const QJsonObject &reply, int remaining);
    void submitReply(const QString &conversationId, int generation, const QJsonObject &saved, int remaining, int status,
                     const QJsonObject &reply);
    void pollCycle();
    void tick();
    void startPoll(int ms);
    void stopTimers();
    void readPreferences();
    [[nodiscard]] QString scopeFolder() const;
    [[nodiscard]] bool onScreen() const;
    [[nodiscard]] QJsonObject site() const;
    // The open conversation's site setting when it has one, else the site's capability (true when absent).
    [[nodiscard]] bool siteSwitch(QLatin1String setting, QLatin1String capability) const;
    [[nodiscard]] bool readReceiptsEnabled() const;
    [[nodiscard]] bool typingEnabled() const;
    [[nodiscard]] bool visitorTyping() const;
    [[nodiscard]] static QVariantMap messageRow(const QJsonObject &message, const QString &name, const QString &email);
    [[nodiscard]] QVariantList messageRows();
    [[nodiscard]] QVariantList threadRows();
    [[nodiscard]] int scaled(int ms) const;

    ZarnithConversationBatch *m_batch = nullptr;
    QVariantMap m_state;
    ChannelContext m_context;
    QString m_deviceId;
    QString m_dataFolder;
    QUrl m_portal;
    QString m_search;
    QString m_siteFilter;
    QString m_statusFilter;
    bool m_mine = false;
    bool m_unreadOnly = false;
    QString m_before;
    QString m_beforeId;
    QJsonObject m_capabilities;
    QJsonObject m_thread;
    QJsonObject m_availability;
    QJsonArray m_sites;
    QJsonArray m_threads;
    QJsonArray m_messages;
    QJsonArray m_preferences;
    QHash<QString, QVariantMap> m_drafts;
    LiveChatSavedReplies m_saved;
    QHash<QString, int> m_unreadCounts;
    QHash<QString, int> m_snapshotCounts;
    QSet<QString> m_snapshotKeys;
    QHash<QString, QString> m_lastMessageIds;
    QSet<QString> m_gone;
    QSet<QString> m_muted;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_heartbeatTimer = nullptr;
    QTimer *m_tickTimer = nullptr;
    int m_requestGeneration = 0;
    int m_listGeneration = 0;
    int m_threadGeneration = 0;
    int m_snapshotGeneration = 0;
    int m_snapshotStart = 0;
    int m_retryDelay = 0;
    int m_pollInterval = 0;
    int m_timeDivisor = 1;
    qint64 m_lastSitesLoad = 0;
    QString m_presence;
    bool m_visible = false;
    bool m_active = false;
    bool m_away = false;
    bool m_ready = false;
    bool m_locked = false;
    bool m_discovering = false;
    bool m_heartbeatBusy = false;
    bool m_listBusy = false;
    bool m_historyBusy = false;
    bool m_sending = false;
    bool m_actionBusy = false;
    bool m_readBusy = false;
    bool m_snapshotBusy = false;
    bool m_snapshotPrimed = false;
    bool m_moreMessages = false;
    qint64 m_olderCursor = 0;
    qint64 m_newestId = 0;
    qint64 m_readMark = 0;
    qint64 m_lastTyping = 0;

    // The published rows and what they were made from.
    struct MessageRowCache {
        QJsonArray messages;
        QString name;
        QString email;
        QVariantList rows;
        QHash<qint64, std::pair<QJsonObject, QVariant>> byId;
    };
    MessageRowCache m_rowCache;
    std::pair<QJsonArray, QVariantList> m_threadCache;
    LiveChatMedia m_media;
};
