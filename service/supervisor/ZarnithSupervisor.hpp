#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "framework/list/KeyedRowModel.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"
#include "service/supervisor/session/SupervisorParts.hpp"

class QAbstractItemModel;
class SupervisorHistory;
class SupervisorNotifications;
class SupervisorReports;
class ZarnithSupervisorBuilder;
class ZarnithSupervisorTransfer;
class ZarnithSupervisorVoice;

// The CRM's AI assistant for the owner of a client account: entry checks, consent, the conversation
// list and the open conversation, over the supervisor transport of its context. The work is done by its parts
// (access, the open conversation, the outbox, the saved state, deletion, actions, the voice start, the history,
// the notification status and reports); their changes are announced here.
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
    Q_PROPERTY(bool voiceStarting READ getVoiceStarting WRITE setVoiceStarting NOTIFY changed)
    Q_PROPERTY(QObject *transfer READ getTransfer CONSTANT)
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool authorized READ getAuthorized WRITE setAuthorized NOTIFY changed)
    Q_PROPERTY(bool busy READ getBusy WRITE setBusy NOTIFY changed)
    Q_PROPERTY(bool consent READ getConsent NOTIFY changed)
    Q_PROPERTY(bool loaded READ getLoaded NOTIFY changed)
    Q_PROPERTY(QString workPhase READ getWorkPhase WRITE setWorkPhase NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool textRequestPending READ getTextRequestPending NOTIFY changed)
    Q_PROPERTY(bool textSending READ getTextSending NOTIFY changed)
    Q_PROPERTY(bool acceptingMessage READ getAcceptingMessage NOTIFY changed)
    Q_PROPERTY(bool outboxPaused READ getOutboxPaused NOTIFY changed)
    Q_PROPERTY(int queuedMessages READ getQueuedMessages NOTIFY changed)
    Q_PROPERTY(QString replyLabel READ getReplyLabel NOTIFY changed)
    Q_PROPERTY(bool conversationReady READ getConversationReady NOTIFY changed)
    Q_PROPERTY(bool conversationUnavailable READ getConversationUnavailable NOTIFY changed)
    Q_PROPERTY(bool hasOlder READ getHasOlder NOTIFY changed)
    Q_PROPERTY(bool historyMore READ getHistoryMore NOTIFY historyChanged)
    Q_PROPERTY(bool historyBusy READ getHistoryBusy NOTIFY historyChanged)
    Q_PROPERTY(QString error READ getError NOTIFY changed)
    Q_PROPERTY(QString draft READ getDraft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString conversationId READ getConversationId NOTIFY changed)
    Q_PROPERTY(QVariantList conversations READ getConversations NOTIFY historyChanged)
    // The same list as a model that changes row by row, keyed by "id"; made on first read.
    Q_PROPERTY(KeyedRowModel *conversationModel READ getConversationModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *messages READ getMessages CONSTANT)
public:
    // Categories of `error`.
    enum ErrorKind {
        GeneralError = SupervisorAccess::GeneralError,
        ConversationError = SupervisorAccess::ConversationError,
        ListError = SupervisorAccess::ListError,
        DeliveryError = SupervisorAccess::DeliveryError
    };
    // Longest list search text, list cursor and read cursor.
    static constexpr int kMaxQuery = 200;
    static constexpr int kMaxListCursor = 4096;
    static constexpr int kMaxReadCursor = SupervisorConversation::kMaxReadCursor;
    // Most read marks in one request.
    static constexpr int kMaxReadMarks = SupervisorConversation::kMaxReadMarks;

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
    static constexpr int kMaxQueued = SupervisorOutbox::kMaxQueued;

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
    [[nodiscard]] QVariantList getReportableMessages() const { return m_parts.conversation->reportableMessages(); }
    [[nodiscard]] bool getCallActive() const { return m_parts.access->isCallActive(); }
    // Called after every call-state change.
    void setCallActive(bool active) { m_parts.access->setCallActive(active); }
    [[nodiscard]] QObject *getVoice() const;
    [[nodiscard]] ZarnithSupervisorBuilder *builder() const { return m_parts.builder; }
    [[nodiscard]] QObject *getTransfer() const;
    [[nodiscard]] bool isAvailable() const { return m_context.isAvailable(); }
    [[nodiscard]] bool getAuthorized() const { return m_parts.access->isAuthorized(); }
    [[nodiscard]] bool getBusy() const { return m_parts.access->isBusy(); }
    [[nodiscard]] bool getLoaded() const { return m_parts.access->isLoaded(); }
    [[nodiscard]] bool getConsent() const { return m_parts.access->hasConsent(); }
    [[nodiscard]] bool isConsentSaving() const { return m_parts.access->isConsentSaving(); }
    [[nodiscard]] bool getVoiceStarting() const { return m_parts.voiceStart->isStarting(); }
    [[nodiscard]] QString getWorkPhase() const { return m_parts.conversation->workPhase(); }
    // The four states above may be set from outside, as a view's fixture does; each set announces a change.
    void setAuthorized(bool value);
    void setBusy(bool value);
    void setVoiceStarting(bool value);
    void setWorkPhase(const QString &value);
    [[nodiscard]] bool getConversationReady() const { return m_parts.conversation->isReady(); }
    [[nodiscard]] bool getTextRequestPending() const { return !m_parts.outbox->pendingEntry().isEmpty(); }
    [[nodiscard]] bool getTextSending() const { return m_parts.outbox->isSending(); }
    [[nodiscard]] bool getAcceptingMessage() const { return m_parts.outbox->isAccepting(); }
    [[nodiscard]] int getQueuedMessages() const { return int(m_parts.outbox->queue().size()); }
    [[nodiscard]] bool getHasOlder() const { return m_parts.conversation->hasOlder(); }
    [[nodiscard]] bool getHistoryMore() const;
    [[nodiscard]] bool getHistoryBusy() const;
    [[nodiscard]] QString getError() const { return m_parts.access->error(); }
    [[nodiscard]] int errorKind() const { return m_parts.access->errorKind(); }
    [[nodiscard]] QString getConversationId() const { return m_parts.conversation->id(); }
    [[nodiscard]] QVariantList getConversations() const;
    [[nodiscard]] KeyedRowModel *getConversationModel();
    [[nodiscard]] QAbstractItemModel *getMessages() const;
    [[nodiscard]] ZarnithSupervisorMessages &messageModel() { return m_messages; }
    [[nodiscard]] QStringList deletedConversations() const { return m_deleted.ids(); }
    [[nodiscard]] QString getDraft() const { return m_drafts.text(); }
    [[nodiscard]] QString getReplyLabel() const { return m_parts.conversation->replyLabel(); }
    [[nodiscard]] bool getOutboxPaused() const { return m_parts.outbox->isPaused(); }
    [[nodiscard]] bool getConversationUnavailable() const { return m_parts.conversation->isUnavailable(); }
    [[nodiscard]] QJsonObject pendingRequest() const { return m_parts.outbox->pendingEntry(); }
    [[nodiscard]] QJsonArray outbox() const { return m_parts.outbox->queue(); }
    [[nodiscard]] QJsonObject parked() const { return m_parts.outbox->parked(); }
    [[nodiscard]] QJsonObject drafts() const { return m_drafts.all(); }
    [[nodiscard]] QJsonObject recovery() const;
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

    // Declared first so that they outlive everything that refers to them.
    ZarnithConversationBatch m_batch;
    SupervisorContext m_context;
    SupervisorDeletedConversations m_deleted;
    SupervisorDrafts m_drafts;
    ZarnithSupervisorMessages m_messages;
    SupervisorParts m_parts;
};
