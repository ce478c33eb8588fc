#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "framework/list/KeyedRowModel.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithConversationBatch.hpp"

// Client of the social-network inbox (direct messages of the connected Facebook, Instagram and TikTok
// accounts). It reaches the server only through the transport of its context and publishes everything
// the social page shows as the one map `state`, rebuilt by updateState() after every change.
class QNetworkReply;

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
    static constexpr int kRefreshIntervalMs = 15000;
    static constexpr int kAccountsIntervalMs = 300000;
    static constexpr int kUnreadIntervalMs = 30000;
    static constexpr int kSearchLength = 200;
    // A snapshot reads at most this many pages.
    static constexpr int kSnapshotPages = 1000;
    // Attachments of one reply, and the largest photo or video elsewhere and on TikTok.
    static constexpr int kMostAttachments = 10;
    static constexpr qint64 kLargestAttachment = 26214400;
    static constexpr qint64 kLargestTikTokAttachment = 3145728;
    // Downloaded attachment files: one at most, and all of them together after trimming.
    static constexpr qint64 kLargestDownload = 26214400;
    static constexpr qint64 kMediaBudget = 104857600;
    static constexpr int kThumbnailsAtOnce = 3;
    static constexpr auto kReadOnlyVariable = "TOLVAR_SOCIAL_VALIDATE_READ_ONLY";

    explicit TolvarSocialService(QObject *parent = nullptr);
    ~TolvarSocialService() override;

    // Called after every change of the business service. The same scope only replaces the transport;
    // another scope (empty: signed out) resets everything and makes replies of the old one stale.
    void setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport);
    // The one road to the server. Signed out: (401, {}) before it returns; a post refused by the
    // read-only validation: (405, {}) likewise. A reply of an earlier context is dropped.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);
    // The error text of the status into "error", and what the status invalidates forgotten.
    void reportFailure(int status);
    // Rebuilds the derived keys of `state` and emits changed().
    void updateState();
    // First page (more false) or next page of the visibility-checked conversation list.
    void inbox(bool more);
    void loadAccounts();
    // Unread total over all pages; an empty cursor starts a new snapshot.
    void unreadSnapshot(const QString &before);

    Q_INVOKABLE void setVisible(bool visible);
    Q_INVOKABLE void filters(const QString &search, const QString &platform, const QString &account);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void moreThreads();

    // The open thread: detail, pages of messages that passed the visibility check, and its actions.
    Q_INVOKABLE void openThread(const QString &id);
    Q_INVOKABLE void moreMessages();
    // Preview line of a listed thread; cheap to refuse, since the page asks at every change.
    Q_INVOKABLE void loadPreview(const QString &threadId);
    // Marks the thread read once its newest message and the one its read mark names are on screen.
    Q_INVOKABLE void markVisibleRead(const QVariantList &visibleIds);
    // The open thread's composer: text, quote of a message, and up to ten photos or videos, each checked
    // against the platform's limits when chosen (all of a call or none).
    Q_INVOKABLE void draft(const QString &text);
    Q_INVOKABLE void replyTo(const QString &id);
    Q_INVOKABLE void clearQuote();
    Q_INVOKABLE void chooseFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void removeFileAt(int index);
    Q_INVOKABLE void chooseFile(const QUrl &url);
    Q_INVOKABLE void removeFile();
    // Posts the draft, one message per attachment with the text on the first; every message is saved
    // as a command before it leaves and stays unresolved until the server reports a final state.
    Q_INVOKABLE void send();
    // Reloads the sends and asks the server to settle the first unfinished one; a saved message the
    // server never reported is posted again unchanged, under its request id.
    Q_INVOKABLE void checkDelivery();
    // "Delete for me" of loaded messages of the open thread.
    Q_INVOKABLE void hideMessages(const QVariantList &ids);
    // Hides the open conversation for this user; retried with the saved request id until confirmed.
    Q_INVOKABLE void deleteConversation();
    Q_INVOKABLE void setMuted(bool muted);
    // The selection bar's "read" or "delete" of listed conversations, one at a time, through the batch.
    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action);
    // Asks the server to fetch the open thread again from its social network.
    Q_INVOKABLE void refreshProvider();
    // The operator's own emoji reaction on a message of an open Facebook or Instagram thread. Every
    // reaction is saved as a command before it leaves and stays pending until the server confirms or
    // refuses it; a pending one is only ever sent again unchanged, by retryReaction.
    Q_INVOKABLE [[nodiscard]] bool canReact(const QVariantMap &message) const;
    Q_INVOKABLE [[nodiscard]] bool reactionPending(const QString &messageId) const;
    Q_INVOKABLE void react(const QString &messageId, const QString &emoji);
    Q_INVOKABLE void retryReaction(const QString &messageId);
    // Conversations that can take a forwarded draft: repliable, connected and not hidden by the operator.
    Q_INVOKABLE void loadForwardTargets(const QString &search, bool more = false);
    // Opens `destination` with a draft of the messages `ids` of the open thread (their texts and at most one
    // attachment) for the operator to review; nothing is sent.
    Q_INVOKABLE void forwardTo(const QString &destination, const QVariantList &ids);
    Q_INVOKABLE void clearError();

    // "open", "save" or "copy" of an attachment of a message of the open thread, once its file is local.
    Q_INVOKABLE void attachment(const QString &messageId, int index, const QString &action);
    Q_INVOKABLE void attachment(const QString &messageId, int index) {
        attachment(messageId, index, QStringLiteral("open"));
    }
    // Fetches a photo for inline display, once per attachment and thread visit and at most three at a
    // time; cheap to refuse, since the page asks again at every change until "media" has it.
    Q_INVOKABLE void thumbnail(const QString &messageId, int index);
    // Files of the media cache only: the image onto the clipboard, a suggested file name for saving it
    // (answered by saveReady), and the copy to the file the operator chose.
    Q_INVOKABLE void copyImage(const QUrl &source);
    Q_INVOKABLE void requestSave(const QUrl &source, const QString &name);
    Q_INVOKABLE void requestSave(const QUrl &source) { requestSave(source, QString()); }
    Q_INVOKABLE void saveFile(const QUrl &source, const QUrl &destination);

    using DownloadDone = std::function<void(const QUrl &file, const QString &mime)>;
    // The local file of an attachment, from the media cache or through the server; `done` once, maybe
    // before this returns, with an empty URL when there is no file.
    void download(const QString &threadId, const QString &messageId, int index, const DownloadDone &done);

    // Proxy and TLS settings of the uploads and downloads of the service's own network manager.
    void setNetwork(const QNetworkProxy &proxy, const QSslConfiguration &tls);

    // 2xx and "success" the JSON boolean true.
    [[nodiscard]] static bool replySucceeded(int status, const QJsonObject &reply);
    // The "data" object of a reply.
    [[nodiscard]] static QJsonObject replyData(const QJsonObject &reply);
    // A succeeded answer reporting the change done for this user in the social channel ("scope" "user",
    // "channel" "social", "state" "succeeded").
    [[nodiscard]] static bool confirmedForUser(int status, const QJsonObject &reply);
    // The first of "name" and "participantHandle" that is not blank, else "Social conversation".
    [[nodiscard]] static QString threadTitle(const QJsonObject &thread);
    [[nodiscard]] static QString newRequestId();
    // The values as texts; duplicates collapse.
    [[nodiscard]] static QSet<QString> idSet(const QJsonArray &values);
    // Settings key of a saved command of the open thread.
    [[nodiscard]] QString savedCommandKey(const QString &kind, const QString &item) const;
    [[nodiscard]] QJsonObject savedCommand(const QString &kind, const QString &item) const;
    // Stores a command under savedCommandKey before it is sent; false (with "error" set) when the
    // settings could not be written.
    bool saveCommand(const QString &kind, const QJsonObject &command, const QString &item);
    void removeSavedCommand(const QString &kind, const QString &item);
    // "sent" or "confirmed_sent".
    [[nodiscard]] static bool isSentState(const QString &state);
    // Delivered or not: "sent", "confirmed_sent", "failed" or "confirmed_unsent".
    [[nodiscard]] static bool isFinalState(const QString &state);
    // A storage link that may be used: valid https with a host, no user info, port absent or 443.
    [[nodiscard]] static bool isSafeHttpsUrl(const QUrl &url);
    // Objects with an id, keyed by its text: later ones replace earlier ones; ascending order of the text.
    [[nodiscard]] static QJsonArray mergeById(const QJsonArray &first, const QJsonArray &second);
    // The row of the thread list with this id, else the forward target's; empty when neither has it.
    [[nodiscard]] QJsonObject listedThread(const QString &id) const;
    // The loaded message with exactly this id text, or an empty map.
    [[nodiscard]] QVariantMap messageById(const QString &id) const;
    // The stored hidden message ids of a thread; they only ever grow.
    [[nodiscard]] QSet<QString> hiddenMessages(const QString &threadId);
    void storeHiddenMessages(const QString &threadId, const QSet<QString> &ids);

    [[nodiscard]] QVariantMap getState() const { return m_state; }
    [[nodiscard]] QVariantMap getPageState() const;
    // Each model follows `state` from its first read on.
    [[nodiscard]] KeyedRowModel *getThreadModel();
    [[nodiscard]] KeyedRowModel *getMessageModel();
    [[nodiscard]] QObject *getConversationBatch();
    [[nodiscard]] QString scope() const { return m_scope; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }
    [[nodiscard]] QString threadId() const;

signals:
    void changed();
    void previewReady(QUrl url, QString mime, QString name);
    void saveReady(QUrl source, QUrl suggestion);

private:
    KeyedRowModel *m_threadModel = nullptr;
    KeyedRowModel *m_messageModel = nullptr;
    friend class SocialInboxAccess;
    friend class SocialServiceTestHook;

    void refreshTick();
    void accountsTick();
    void onApplicationStateChanged(Qt::ApplicationState state);
    // A confirmed page of the list, without the hidden and deleted threads.
    void applyInboxPage(bool more, const QJsonObject &data, const QSet<QString> &hidden);
    // Counts one confirmed snapshot page, then asks for the next or publishes the total.
    void snapshotPage(const QJsonObject &data, const QSet<QString> &hidden);
    using VisibilityDone = std::function<void(bool ok, const QSet<QString> &hidden)>;

    // Detail and the newest page (more false) or the page before the cursor of the open thread.
    void history(bool more);
    // Checks the messages from `start` on in blocks, one request after the other; `done` once at the end.
    void visibility(const QJsonArray &messages, int start, const QSet<QString> &hidden, const VisibilityDone &done);
    void applyHistory(const QJsonArray &messages, const QJsonValue &next, bool more, QSet<QString> hidden);
    void requestNotificationSetting();
    // Loads the open thread's sends and applies each; `after` runs once the reply is handled (at once
    // when no thread is open), never when the thread changed meanwhile.
    void receipts(const std::function<void()> &after = {});
    // Resolves the saved send command, and with it the draft, from a send record of the server.
    void applySendRecord(const QJsonObject &record);
    // `remaining` messages still to post, this one included; `text` goes with this one.
    void sendNext(int remaining, const QString &text);
    using MediaDone = std::function<void(const QString &mediaId)>;
    // Uploads the draft's first attachment: `done` with the asset id, the empty text without an
    // attachment, or "!error" with the error text already set.
    void upload(const MediaDone &done);
    void failUpload(const QString &text, const MediaDone &done);
    void putMedia(const QUrl &url, const QString &assetId, const QString &type, const QByteArray &bytes,
                  const MediaDone &done);
    // Posts a saved "inbox-send" body and handles its answer.
    void postSend(const QJsonObject &command, int remaining);
    // Closes the open thread; its draft goes too unless `keepDraft`.
    void clearOpenThread(bool keepDraft = false);
    // Deletes the media files, except those a draft still refers to, and forgets the cache.
    void releaseMedia();
    // Absolute paths of the local files of every draft, at any position.
    [[nodiscard]] QSet<QString> draftFiles() const;
    // Posts a saved reaction command; its answer removes the command saved under `item` or leaves it pending.
    void submitReaction(const QJsonObject &command, const QString &item);
    void applyReactionReply(int status, const QJsonObject &reply, const QJsonObject &command, const QString &item);
    // Publishes a page of forward targets without the conversations in `hidden`.
    void applyForwardTargets(bool more, const QJsonObject &data, const QSet<QString> &hidden);
    // The end of forwardTo, once the attachment (if any) is local; `keepError` keeps the error of a failed download.
    void completeForward(const QString &destination, const QString &text, const QUrl &file, bool keepError);
    // The storage link of an attachment has come: its file is fetched within the size and type limits.
    void fetchAttachment(const QString &key, int context, const QJsonObject &data, bool ok, const DownloadDone &done);
    void attachmentFetched(QNetworkReply *reply, const QString &key, int context, const QByteArray &body,
                           const DownloadDone &done);
    // Deletes the oldest media files not in use until they take at most the cache budget.
    void trimMedia(const QString &newest);
    // A file the service wrote or the operator chose for a draft, not of a message hidden since.
    [[nodiscard]] bool isKnownFile(const QUrl &url);
    [[nodiscard]] bool isShownMessage(const QString &messageId);
    void showError(const QString &text);
    [[nodiscard]] QString hiddenMessagesKey(const QString &threadId) const;
    [[nodiscard]] bool isApplicationActive() const;
    [[nodiscard]] QVariantMap composerMap() const;
    [[nodiscard]] QString composedText() const;
    [[nodiscard]] QVariantMap &composerEntry();
    // Hash of a message text and the draft's first attachment, to tell whether the draft changed.
    [[nodiscard]] static QString draftHash(const QString &text, const QString &file);
    [[nodiscard]] bool canReply() const;
    [[nodiscard]] QVariantList publishedThreads() const;

    ZarnithConversationBatch m_batch;
    QVariantMap m_state;
    ChannelTransport m_transport;
    QString m_scope;
    QString m_dataFolder;
    QString m_searchFilter;
    QString m_platformFilter;
    QString m_accountFilter;
    QString m_inboxCursor;
    QString m_historyCursor;
    QString m_forwardCursor;
    QJsonArray m_threads;
    QJsonArray m_messages;
    QJsonArray m_sends;
    QJsonArray m_forwardTargets;
    QJsonObject m_openThread;
    QHash<QString, QVariantMap> m_composers;
    QHash<QString, QString> m_previews;
    QHash<QString, qint64> m_previewAttempts;
    QSet<QString> m_previewsInFlight;
    QHash<QString, QSet<QString>> m_hiddenMessages;
    QHash<QString, QUrl> m_mediaCache;
    QSet<QString> m_downloadsInFlight;
    QSet<QString> m_thumbnailsRequested;
    QStringList m_mediaFiles;
    QNetworkAccessManager m_network;
    QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
    QTimer m_refreshTimer;
    QTimer m_accountsTimer;
    QTimer m_unreadTimer;
    QHash<QString, int> m_unreadCounts;
    QHash<QString, int> m_snapshotCounts;
    QSet<QString> m_snapshotCursors;
    bool m_snapshotRunning = false;
    bool m_readMarkInFlight = false;
    int m_unreadGeneration = 0;
    int m_snapshotGeneration = 0;
    int m_contextGeneration = 0;
    int m_inboxGeneration = 0;
    int m_threadGeneration = 0;
    int m_historyGeneration = 0;
    int m_forwardGeneration = 0;
    bool m_visible = false;
    bool m_inboxBusy = false;
    bool m_historyBusy = false;
    bool m_historyReady = false;
    bool m_sending = false;
    bool m_actionBusy = false;
};
