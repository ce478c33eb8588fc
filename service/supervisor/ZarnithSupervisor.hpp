#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "framework/list/KeyedRowModel.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/SupervisorContext.hpp"
#include "service/supervisor/SupervisorDeletedConversations.hpp"
#include "service/supervisor/SupervisorDrafts.hpp"
#include "service/supervisor/ZarnithSupervisorMessages.hpp"

class QAbstractItemModel;
class SupervisorHistory;
class SupervisorNotifications;
class SupervisorReports;
class ZarnithSupervisorBuilder;
class ZarnithSupervisorTransfer;
class ZarnithSupervisorVoice;

// The CRM's AI assistant for the owner of a client account: entry checks, consent, the conversation
// list and the open conversation, over the supervisor transport of its context.
class ZarnithSupervisor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
    Q_PROPERTY(QVariantList reportableMessages READ getReportableMessages NOTIFY changed)
    Q_PROPERTY(bool notificationsReady READ getNotificationsReady NOTIFY changed)
    Q_PROPERTY(bool notificationsEnabled READ getNotificationsEnabled NOTIFY changed)
    Q_PROPERTY(int unread READ getUnread NOTIFY changed)
    Q_PROPERTY(QVariantMap unreadConversations READ getUnreadConversations NOTIFY changed)
    Q_PROPERTY(bool callActive READ getCallActive WRITE setCallActive NOTIFY changed)
    Q_PROPERTY(QObject *voice READ getVoice CONSTANT)
    Q_PROPERTY(bool voiceStarting MEMBER m_voiceStarting NOTIFY changed)
    Q_PROPERTY(QObject *transfer READ getTransfer CONSTANT)
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool authorized MEMBER m_authorized NOTIFY changed)
    Q_PROPERTY(bool busy MEMBER m_busy NOTIFY changed)
    Q_PROPERTY(bool consent MEMBER m_consent NOTIFY changed)
    Q_PROPERTY(bool loaded MEMBER m_loaded NOTIFY changed)
    Q_PROPERTY(QString workPhase MEMBER m_workPhase NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool textRequestPending READ getTextRequestPending NOTIFY changed)
    Q_PROPERTY(bool textSending MEMBER m_textSending NOTIFY changed)
    Q_PROPERTY(bool acceptingMessage MEMBER m_acceptingMessage NOTIFY changed)
    Q_PROPERTY(bool outboxPaused MEMBER m_outboxPaused NOTIFY changed)
    Q_PROPERTY(int queuedMessages READ getQueuedMessages NOTIFY changed)
    Q_PROPERTY(QString replyLabel MEMBER m_replyLabel NOTIFY changed)
    Q_PROPERTY(bool conversationReady MEMBER m_conversationReady NOTIFY changed)
    Q_PROPERTY(bool conversationUnavailable MEMBER m_conversationUnavailable NOTIFY changed)
    Q_PROPERTY(bool hasOlder READ getHasOlder NOTIFY changed)
    Q_PROPERTY(bool historyMore READ getHistoryMore NOTIFY historyChanged)
    Q_PROPERTY(bool historyBusy READ getHistoryBusy NOTIFY historyChanged)
    Q_PROPERTY(QString error MEMBER m_error NOTIFY changed)
    Q_PROPERTY(QString draft READ getDraft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString conversationId MEMBER m_conversationId NOTIFY changed)
    Q_PROPERTY(QVariantList conversations READ getConversations NOTIFY historyChanged)
    // The same list as a model that changes row by row, keyed by "id"; made on first read.
    Q_PROPERTY(KeyedRowModel *conversationModel READ getConversationModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *messages READ getMessages CONSTANT)
public:
    // Categories of `error`.
    enum ErrorKind { GeneralError = 0, ConversationError = 1, ListError = 2, DeliveryError = 3 };
    // Longest list search text, list cursor and read cursor.
    static constexpr int kMaxQuery = 200;
    static constexpr int kMaxListCursor = 4096;
    static constexpr int kMaxReadCursor = 100;
    // Most read marks in one request.
    static constexpr int kMaxReadMarks = 120;

    explicit ZarnithSupervisor(QObject *parent = nullptr);
    ~ZarnithSupervisor() override;

    // Installed once by the business service.
    VoiceTicketFunction voiceTicket;
    QString mediaFolder;
    // The maker's two regional CRM hosts: the only hosts of an available context.
    QStringList portalHosts;
    // The maker's public-media host, whose links in replies are shown as shared media.
    QString publicMediaHost;

    // Most messages queued over all conversations.
    static constexpr int kMaxQueued = 20;

    // The status, reply poll and save intervals, and how long a delivery lost in transport waits for a
    // read to confirm it; the service sets the configured ones before any context.
    void setIntervals(int statusMs, int pollMs, int saveMs, int unconfirmedMs);

    // Installs the server context; trailing slashes of the URL's path are cut. A context equal to the
    // installed one changes nothing.
    void context(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                 SecureReadFunction read, SecureWriteFunction write);
    // 403 before returning when unavailable; 401 and 403 answers leave the authorized state; answers for
    // an older context are dropped.
    void request(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion);
    void rememberDeleted(const QString &conversationId);
    void recoverDeleted();
    // Writes the saved state; the completion (may be empty) is dropped with a stale context.
    void persist(const std::function<void(bool ok)> &completion = {});
    // The application quits: the state is written, and the write waits for (at most `waitMs`) so that it
    // is on disk before the process ends.
    void saveForQuit(int waitMs = 5000);
    // Messages queued or being delivered over all conversations.
    [[nodiscard]] int queuedTotal() const;
    // "assistant-v1-" and the SHA-256 of the API base and identity.
    [[nodiscard]] QString stateKey() const;
    // Sends a notification request, or queues it while one is in flight.
    void notificationRequest(const QJsonObject &request);
    // Reads the latest page of a conversation, or the page before the loaded ones.
    void readConversation(const QString &id, bool older);
    // A reply is outstanding: a message being delivered or queued, or the server still answering.
    [[nodiscard]] bool pending() const;

    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action);
    Q_INVOKABLE void startVoice();
    Q_INVOKABLE void stopVoice();
    Q_INVOKABLE void moreHistory();
    Q_INVOKABLE void markDisplayed(const QVariantList &visibleIds);
    Q_INVOKABLE void setNotifications(bool enabled);
    // A reply's Markdown as rich text for a read-only view, with the links and media it names
    // ({"html", "links", "plainText"}); nothing is fetched and unsafe links become plain text.
    Q_INVOKABLE QVariantMap formatReply(const QString &text) const;
    // Opens a portal page of the API host or a safe https address; sets `error` for anything else.
    Q_INVOKABLE void openLink(const QString &url);
    // Reports an assistant reply of the open conversation; a repeat keeps its report id.
    Q_INVOKABLE void report(const QString &messageId, const QString &reason, const QString &details);
    // Loads an action card; `actionReady` shows it.
    Q_INVOKABLE void action(const QString &id);
    // Opens the builder window on the open conversation's latest plan ("workflow" or "agent"); sets `error`
    // when the message's plan is not the latest or does not fit the target, identity or API base.
    Q_INVOKABLE void workflow(const QString &messageId, const QString &target);
    // Approves the action, when the card the server holds now still has the digest the user saw.
    Q_INVOKABLE void approveAction(const QString &id, const QString &digest);
    Q_INVOKABLE void enter();
    Q_INVOKABLE void setVisible(bool value);
    Q_INVOKABLE void allowAI(bool value);
    Q_INVOKABLE void setDraft(const QString &value);
    Q_INVOKABLE void send();
    Q_INVOKABLE void retryQueuedMessages();
    Q_INVOKABLE void refresh(bool older = false);
    Q_INVOKABLE void history(const QString &query = QString(), const QString &channel = QStringLiteral("all"));
    Q_INVOKABLE void openConversation(const QString &id);
    Q_INVOKABLE void newConversation();
    Q_INVOKABLE void deleteConversation(const QString &id);
    Q_INVOKABLE int textBytes(const QString &text) const;

    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] bool getNotificationsReady() const;
    [[nodiscard]] bool getNotificationsEnabled() const;
    [[nodiscard]] int getUnread() const;
    [[nodiscard]] QVariantMap getUnreadConversations() const;
    [[nodiscard]] const ZarnithConversationBatch &batch() const { return m_batch; }
    [[nodiscard]] QVariantList getReportableMessages() const;
    [[nodiscard]] bool getCallActive() const { return m_callActive; }
    // Called after every call-state change.
    void setCallActive(bool active);
    [[nodiscard]] QObject *getVoice() const;
    [[nodiscard]] ZarnithSupervisorBuilder *builder() const { return m_builder; }
    [[nodiscard]] QObject *getTransfer() const;
    [[nodiscard]] bool isAvailable() const { return m_context.isAvailable(); }
    [[nodiscard]] bool getAuthorized() const { return m_authorized; }
    [[nodiscard]] bool getBusy() const { return m_busy; }
    [[nodiscard]] bool getLoaded() const { return m_loaded; }
    [[nodiscard]] bool getConsent() const { return m_consent; }
    [[nodiscard]] bool isConsentSaving() const { return m_consentSaving; }
    [[nodiscard]] bool getVoiceStarting() const { return m_voiceStarting; }
    [[nodiscard]] bool getConversationReady() const { return m_conversationReady; }
    [[nodiscard]] bool getTextRequestPending() const { return !m_pendingRequest.isEmpty(); }
    [[nodiscard]] int getQueuedMessages() const { return int(m_outbox.size()); }
    [[nodiscard]] bool getHasOlder() const { return !m_olderCursor.isEmpty(); }
    [[nodiscard]] bool getHistoryMore() const;
    [[nodiscard]] bool getHistoryBusy() const;
    [[nodiscard]] QString getError() const { return m_error; }
    [[nodiscard]] int errorKind() const { return m_errorKind; }
    [[nodiscard]] QString getConversationId() const { return m_conversationId; }
    [[nodiscard]] QVariantList getConversations() const;
    [[nodiscard]] KeyedRowModel *getConversationModel();
    [[nodiscard]] QAbstractItemModel *getMessages() const;
    [[nodiscard]] ZarnithSupervisorMessages &messageModel() { return m_messages; }
    [[nodiscard]] QStringList deletedConversations() const;
    [[nodiscard]] QString getDraft() const { return m_drafts.text(); }
    [[nodiscard]] QString getReplyLabel() const { return m_replyLabel; }
    [[nodiscard]] bool getOutboxPaused() const { return m_outboxPaused; }
    [[nodiscard]] bool getConversationUnavailable() const { return m_conversationUnavailable; }
    [[nodiscard]] QJsonObject pendingRequest() const { return m_pendingRequest; }
    [[nodiscard]] QJsonArray outbox() const { return m_outbox; }
    [[nodiscard]] QJsonObject parked() const { return m_parked; }
    [[nodiscard]] QJsonObject drafts() const { return m_drafts.all(); }
    [[nodiscard]] QJsonObject recovery() const { return m_recovery; }
    // The context as last installed.
    [[nodiscard]] QUrl apiBase() const { return m_context.apiBase(); }
    [[nodiscard]] QString identity() const { return m_context.identity(); }
    [[nodiscard]] bool isOwner() const { return m_context.isOwner(); }

signals:
    void changed();
    void draftChanged();
    void historyChanged();
    void actionReady(QVariantMap value);
    void sent();

private:
    friend class SupervisorTestHook;

    void setError(const QString &text, int kind);
    void clearErrorOf(int kind);
    void resetState();
    void leaveAuthorized();
    void identityAnswered(int status, const QJsonObject &reply);
    void supervisorAnswered(int status, const QJsonObject &reply);
    void restore(bool ok, QByteArray data);
    void handToTransfer();
    void captionReceived(const QString &caption);
    void onQuit();
    void stopVoiceSession();
    void pollReplies();
    void drainOutbox();
    // The common check before a new request; false with `error` set when it may not start.
    bool canRequest(bool text);
    void pickReplyLabel();
    void queuedSaved(const QJsonObject &entry, const QString &draftText, bool ok);
    void sendSaved(const QJsonObject &entry, quint64 consentEpoch, bool ok);
    void chatAnswered(const QJsonObject &entry, int status, const QJsonObject &reply);
    void replySaved(bool ok);
    // A delivery lost in transport waits this long for a read; then it goes back to the outbox.
    void watchUnconfirmed();
    void unconfirmedExpired(const QString &requestId);
    void finishDeletedRecovery();
    void adoptRecoveredConversation();
    // The saved document's checks; false with `error` set and the entry refused when one fails.
    bool restoreQueues(const QJsonObject &document);
    bool restoreParked(const QJsonObject &document);
    void refuseRestore(const QString &text);
    void rebuildRows();
    void approvalChecked(const QString &id, const QString &digest, quint64 consentEpoch, int status,
                         const QJsonObject &reply);
    void decisionAnswered(const QString &id);
    // The id of the last row with a plan, and that plan.
    [[nodiscard]] std::pair<QString, QJsonObject> latestPlan() const;
    // The id of the last row whose plan map is not empty.
    [[nodiscard]] QString latestRowWithPlan() const;
    void switchConversation(const QString &id);
    // Resumes a pending recovery, or reads the latest page now or after the read in flight.
    void readLatest();
    void readAnswered(const QString &id, bool older, int status, const QJsonObject &reply);
    [[nodiscard]] QVariantList withDeliveryStates(QVariantList rows) const;
    [[nodiscard]] bool isDeleted(const QString &id) const { return m_deleted.contains(id); }
    [[nodiscard]] static bool isApplicationActive();

    // Declared first so that they outlive everything that refers to them.
    ZarnithConversationBatch m_batch;
    SupervisorContext m_context;
    bool m_authorized = false;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_consent = false;
    bool m_consentSaving = false;
    bool m_visible = false;
    quint64 m_consentEpoch = 0;
    quint64 m_conversationEpoch = 0;
    quint64 m_readEpoch = 0;
    quint64 m_voiceEpoch = 0;
    QString m_error;
    int m_errorKind = GeneralError;
    QString m_conversationId;
    bool m_conversationReady = false;
    bool m_conversationUnavailable = false;
    SupervisorDrafts m_drafts;
    QJsonArray m_outbox;
    QJsonObject m_pendingRequest;
    QJsonObject m_parked;
    bool m_textSending = false;
    bool m_acceptingMessage = false;
    bool m_outboxPaused = false;
    QString m_workPhase = QStringLiteral("idle");
    QString m_replyLabel = QStringLiteral("Thinking…");
    qint64 m_idleHoldUntil = 0;
    bool m_serverPending = false;
    bool m_readInFlight = false;
    bool m_rereadWanted = false;
    QString m_olderCursor;
    SupervisorDeletedConversations m_deleted;
    QJsonObject m_recovery;
    bool m_recovering = false;
    SupervisorHistory *m_history = nullptr;
    SupervisorNotifications *m_notifications = nullptr;
    SupervisorReports *m_reports = nullptr;
    bool m_voiceStarting = false;
    bool m_callActive = false;
    QTimer m_saveTimer;
    QTimer m_replyPollTimer;
    QTimer m_statusTimer;
    QTimer m_unconfirmedTimer;
    QString m_unconfirmedRequestId;
    ZarnithSupervisorMessages m_messages;
    ZarnithSupervisorBuilder *m_builder = nullptr;
    ZarnithSupervisorVoice *m_voice = nullptr;
    ZarnithSupervisorTransfer *m_transfer = nullptr;
};
