#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWebSocket>
#include <atomic>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/KeyedRowModel.hpp"
#include "framework/list/PublishedList.hpp"
#include "service/JsonIdText.hpp"
#include "service/LoginCodeCountdown.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionRefresh.hpp"
#include "service/account/AccountSession.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include "service/account/SipLine.hpp"
#include "service/display/EmojiCatalog.hpp"
#include "service/display/MessageLabels.hpp"
#include "service/messaging/attachments/AttachmentDownloads.hpp"
#include "service/messaging/attachments/AttachmentUploads.hpp"
#include "service/messaging/composer/MessageOutbox.hpp"
#include "service/messaging/composer/MessageTemplates.hpp"
#include "service/messaging/conversation/ConversationActions.hpp"
#include "service/messaging/conversation/ConversationEdits.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/conversation/TeamHistory.hpp"
#include "service/messaging/notifications/ChatAlerts.hpp"
#include "service/messaging/notifications/ChatNotifications.hpp"
#include "service/messaging/notifications/ChatToasts.hpp"
#include "service/messaging/notifications/NotificationMute.hpp"
#include "service/messaging/session/MessagingSession.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "service/messaging/socket/ChatRpc.hpp"
#include "service/messaging/socket/ChatSocket.hpp"
#include "service/messaging/socket/ZarnithChatSocketHealth.hpp"
#include "service/messaging/team/GroupRooms.hpp"
#include "service/messaging/team/SavedTeamMessage.hpp"
#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamPresenceFeed.hpp"
#include "service/owned/OwnedServices.hpp"

class QJsonArray;
class QJsonValue;
class QFile;
class QNetworkReply;
class QTemporaryDir;
class QQmlEngine;
class QJSEngine;
class TolvarAssistant;
class TolvarLiveChatService;
class TolvarSocialService;
class ZarnithSessionStore;
class ZarnithSupervisor;
struct ZarnithNotificationRoute;

// The client of the maker's business services and owner of their sub-services: the QML singleton
// `Tolvar`. Everything runs on the UI thread; every HTTPS call goes through httpJson.
class TolvarService : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(TolvarService)
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy NOTIFY changed)
    Q_PROPERTY(bool signedIn READ isSignedIn WRITE setSignedIn NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString error READ getError WRITE setError NOTIFY changed)
    Q_PROPERTY(QString sessionNotice READ getSessionNotice WRITE setSessionNotice NOTIFY changed)
    Q_PROPERTY(QString loginCodeEmail READ getLoginCodeEmail WRITE setLoginCodeEmail NOTIFY changed)
    Q_PROPERTY(int loginCodeResendSeconds READ getLoginCodeResendSeconds NOTIFY loginCodeCountdownChanged)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY changed)
    Q_PROPERTY(QString activeNumber READ getActiveNumber WRITE setActiveNumber NOTIFY changed)
    Q_PROPERTY(QString lineIdentity READ getLineIdentity WRITE setLineIdentity NOTIFY changed)
    Q_PROPERTY(QString callStatus READ getCallStatus WRITE setCallStatus NOTIFY changed)
    Q_PROPERTY(QString currentUserId READ getCurrentUserId WRITE setCurrentUserId NOTIFY changed)
    Q_PROPERTY(bool activeSms READ isActiveSms WRITE setActiveSms NOTIFY changed)
    Q_PROPERTY(QVariantList users READ getUsers NOTIFY usersChanged)
    Q_PROPERTY(bool creatingGroup READ isCreatingGroup WRITE setCreatingGroup NOTIFY changed)
    Q_PROPERTY(QString groupError READ getGroupError WRITE setGroupError NOTIFY changed)
    Q_PROPERTY(int teamUnread READ getTeamUnread NOTIFY changed)
    Q_PROPERTY(int smsUnread READ getSmsUnread NOTIFY changed)
    Q_PROPERTY(QVariantList rooms READ getRooms NOTIFY roomsChanged)
    Q_PROPERTY(QVariantList smsParties READ getSmsParties NOTIFY smsPartiesChanged)
    Q_PROPERTY(QVariantList senders READ getSenders WRITE setSenders NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ getMessages NOTIFY messagesChanged)
    // The same lists as models that change row by row, keyed by "id" (SMS parties by "phone"); the messages
    // under the role "message", filtered by their "msg".
    Q_PROPERTY(KeyedRowModel *userModel READ getUserModel CONSTANT)
    Q_PROPERTY(KeyedRowModel *roomModel READ getRoomModel CONSTANT)
    Q_PROPERTY(KeyedRowModel *smsPartyModel READ getSmsPartyModel CONSTANT)
    Q_PROPERTY(KeyedRowModel *messageModel READ getMessageModel CONSTANT)
    Q_PROPERTY(QString activeTarget READ getActiveTarget WRITE setActiveTarget NOTIFY changed)
    Q_PROPERTY(QString activeTitle READ getActiveTitle WRITE setActiveTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap pendingTeamMessage READ getPendingTeamMessage WRITE setPendingTeamMessage NOTIFY changed)
    Q_PROPERTY(bool sending READ isSending WRITE setSending NOTIFY changed)
    Q_PROPERTY(double uploadProgress READ getUploadProgress WRITE setUploadProgress NOTIFY changed)
    Q_PROPERTY(bool attachmentBusy READ isAttachmentBusy WRITE setAttachmentBusy NOTIFY changed)
    Q_PROPERTY(QString attachmentStatus READ getAttachmentStatus WRITE setAttachmentStatus NOTIFY changed)
    Q_PROPERTY(QString uploadStatus READ getUploadStatus WRITE setUploadStatus NOTIFY changed)
    Q_PROPERTY(QString typingText READ getTypingText NOTIFY changed)
    Q_PROPERTY(bool messageActionBusy READ isMessageActionBusy WRITE setMessageActionBusy NOTIFY changed)
    Q_PROPERTY(bool historyReady READ isHistoryReady WRITE setHistoryReady NOTIFY changed)
    Q_PROPERTY(bool notificationsMuted READ isNotificationsMuted WRITE writeNotificationsMuted NOTIFY changed)
    Q_PROPERTY(bool notificationSettingAvailable READ isNotificationSettingAvailable WRITE
                   writeNotificationSettingAvailable NOTIFY changed)
    Q_PROPERTY(QVariantMap groupDetails READ getGroupDetails WRITE setGroupDetails NOTIFY changed)
    Q_PROPERTY(QVariantList messageTemplates READ getMessageTemplates WRITE setMessageTemplates NOTIFY templatesChanged)
    Q_PROPERTY(bool templatesLoading READ isTemplatesLoading WRITE setTemplatesLoading NOTIFY templatesChanged)
    Q_PROPERTY(bool templateBusy READ isTemplateBusy WRITE setTemplateBusy NOTIFY templatesChanged)
    Q_PROPERTY(bool templateHasMore READ hasMoreTemplates WRITE setTemplateHasMore NOTIFY templatesChanged)
    Q_PROPERTY(bool templatesCanCreate READ canCreateTemplates WRITE setTemplatesCanCreate NOTIFY templatesChanged)
    Q_PROPERTY(bool templatesCanUpdate READ canUpdateTemplates WRITE setTemplatesCanUpdate NOTIFY templatesChanged)
    Q_PROPERTY(bool templatesCanDelete READ canDeleteTemplates WRITE setTemplatesCanDelete NOTIFY templatesChanged)
    Q_PROPERTY(QString templateError READ getTemplateError WRITE setTemplateError NOTIFY templatesChanged)
    Q_PROPERTY(QObject *social READ getSocial CONSTANT)
    Q_PROPERTY(QObject *liveChat READ getLiveChat CONSTANT)
    Q_PROPERTY(QObject *supervisor READ getSupervisor CONSTANT)
    Q_PROPERTY(QObject *assistant READ getAssistant CONSTANT)

public:
    // Completion of one HTTPS request: the HTTP status (0 without an answer) and the raw reply bytes.
    using HttpCompletion = BusinessHttp::Completion;

    explicit TolvarService(QObject *parent = nullptr);
    TolvarService(const TolvarServiceConfig &config, QObject *parent);
    ~TolvarService() override;

    // The configuration of the QML singleton `Tolvar`, which its first use creates with the engine as parent.
    static void setQmlConfig(const TolvarServiceConfig &config);
    static TolvarService *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    [[nodiscard]] const TolvarServiceConfig &config() const { return m_session.config(); }
    // How long a messaging call awaits its reply, at first the configuration's `rpcTimeout`; a change (a test's)
    // applies to the calls that follow.
    [[nodiscard]] int rpcTimeout() const { return chat().rpcTimeout(); }
    void setRpcTimeout(int timeoutMs) { chat().setRpcTimeout(timeoutMs); }
    // Request time-outs for what the session sends from now on, taken from `timing`: `request`, and the longer ones of
    // the live chat, the social inbox and the supervisor. Requests under way keep theirs, and so does the token
    // renewal, which has its time-out from the start.
    void setChannelTimeouts(const TolvarServiceConfig::Timing &timing) { m_session.setChannelTimeouts(timing); }
    [[nodiscard]] QString deviceId() const { return account().deviceId(); }

    // --- HTTPS layer (kept by BusinessHttp) ---
    [[nodiscard]] bool isTolvarHost(const QUrl &url, const QString &scheme) const {
        return http().isTolvarHost(url, scheme);
    }
    void httpJson(const QUrl &url, const QJsonObject &body, bool post, const QString &bearer, HttpCompletion done,
                  const QByteArray &method, int timeoutMs) {
        http().request(url, body, post, bearer, std::move(done), method, timeoutMs);
    }
    [[nodiscard]] QNetworkAccessManager *networkAccessManager() { return http().network(); }
    void advanceRequestGeneration() { http().advanceGeneration(); }
    void abortRunningRequests() { http().abortRunning(); }

    // --- CRM requests (kept by CrmSession) ---
    void crmRequest(const QUrl &url, const QJsonObject &body, bool post, HttpCompletion done, bool retry, int timeoutMs,
                    const QByteArray &method) {
        crm().request(url, body, post, std::move(done), retry, timeoutMs, method);
    }
    void api(const QString &path, CrmSession::ApiCompletion done, bool retry) {
        crm().api(path, std::move(done), retry);
    }
    void refreshAccessToken(ZarnithSessionRefresh::Completion done) { crm().refreshAccessToken(std::move(done)); }

    // --- Sign-in and the saved session (kept by AccountSession) ---
    void completeLogin(const QByteArray &bytes) { account().completeLogin(bytes); }
    [[nodiscard]] static QString passwordSignInError(int status) { return AccountSession::passwordSignInError(status); }
    [[nodiscard]] static QString codeSignInError(int status, const QByteArray &body) {
        return AccountSession::codeSignInError(status, body);
    }
    [[nodiscard]] bool isLoginCodeCountdownRunning() const { return account().countdown().isRunning(); }
    // Written like members: announced when the value changes.
    [[nodiscard]] bool isBusy() const { return account().isBusy(); }
    void setBusy(bool value) {
        if (account().setBusy(value))
            emit changed();
    }
    [[nodiscard]] bool isSignedIn() const { return account().isSignedIn(); }
    void setSignedIn(bool value) {
        if (account().setSignedIn(value))
            emit changed();
    }
    [[nodiscard]] QString getError() const { return account().error(); }
    void setError(const QString &value) {
        if (account().setError(value))
            emit changed();
    }
    [[nodiscard]] QString getSessionNotice() const { return account().sessionNotice(); }
    void setSessionNotice(const QString &value) {
        if (account().setSessionNotice(value))
            emit changed();
    }
    [[nodiscard]] QString getLoginCodeEmail() const { return account().loginCodeEmail(); }
    void setLoginCodeEmail(const QString &value) {
        if (account().setLoginCodeEmail(value))
            emit changed();
    }
    [[nodiscard]] QString getDisplayName() const { return account().displayName(); }
    void setDisplayName(const QString &value) {
        if (account().setDisplayName(value))
            emit changed();
    }

    // --- SIP provisioning (kept by SipLine) ---
    using ProvisioningSections = SipLine::Sections;
    [[nodiscard]] static ProvisioningSections parseProvisioning(const QByteArray &document, bool *ok) {
        return SipLine::parse(document, ok);
    }
    void importProvisioning(const QByteArray &document) { line().import(document); }
    void installSipAccount(const QString &identity, const QString &username, const QString &domain,
                           const QString &realm, const QString &ha1) {
        line().install(identity, username, domain, realm, ha1);
    }
    // Provisions the line of a saved session again through the CRM, retrying after passing failures.
    void restoreProvisioning() { account().restoreProvisioning(); }
    static void removeSipAccount(const QString &identity) { SipLine::remove(identity); }
    [[nodiscard]] static QString lineStatusText(int registrationState) {
        return SipLine::statusText(registrationState);
    }
    [[nodiscard]] bool isProvisioningRetryScheduled() const { return line().isRetryScheduled(); }
    [[nodiscard]] QString getActiveNumber() const { return line().activeNumber(); }
    [[nodiscard]] QString getLineIdentity() const { return line().identity(); }
    [[nodiscard]] QString getCallStatus() const { return line().callStatus(); }
    // Written like a member: announced when the value changes.
    void setActiveNumber(const QString &number) {
        if (line().setActiveNumber(number))
            emit changed();
    }
    void setLineIdentity(const QString &identity) {
        if (line().setIdentity(identity))
            emit changed();
    }
    void setCallStatus(const QString &status) {
        if (line().setCallStatus(status))
            emit changed();
    }

    // --- Session (kept by MessagingSession) ---
    [[nodiscard]] const QJsonObject &session() const { return crm().session(); }
    // Takes a saved session as the signed-out service's own, to be restored.
    void setSession(const QJsonObject &session) { crm().setSession(session); }
    // Resets the service at sign-out and before every new sign-in.
    void signOutCleanup(bool beforeSignIn);
    // Writes the session file when the sign-in is remembered.
    void saveSession() { account().saveSession(); }
    // Restores the saved session unless its marker forbids it; runs once the VoIP core has started.
    void restoreSession() { account().restoreSession(); }
    [[nodiscard]] bool isSignInRemembered() const { return account().isRemembered(); }
    // The secure store of small secrets, owned by the service.
    [[nodiscard]] ZarnithSessionStore *secureStore() const { return m_session.store(); }

    // --- Contexts of the owned services (kept by OwnedServices) ---
    // Out of line: connected to `changed`, and disconnected by address.
    void syncSocialContext();
    void syncSupervisorContext();
    [[nodiscard]] QString socialScope() const { return owned().socialScope(); }
    [[nodiscard]] QUrl portalAddress() const { return owned().portalAddress(); }
    [[nodiscard]] ChannelTransport liveChatTransport() { return owned().liveChatTransport(); }
    [[nodiscard]] ChannelTransport socialTransport() { return owned().socialTransport(); }
    [[nodiscard]] SupervisorTransport supervisorTransport() { return owned().supervisorTransport(); }
    [[nodiscard]] SecureReadFunction secureReadFunction() { return owned().secureReadFunction(); }
    [[nodiscard]] SecureWriteFunction secureWriteFunction() { return owned().secureWriteFunction(); }
    void supervisorVoiceTicket(const QJsonObject &body, VoiceTicketCompletion done, bool retry) {
        owned().supervisorVoiceTicket(body, std::move(done), retry);
    }
    void requestAssistantPass(PassCompletion done) { owned().requestAssistantPass(std::move(done)); }
    void endAssistantPass() { owned().endAssistantPass(); }
    void sendListenerHeartbeat(const QString &listenerId, bool active) {
        owned().sendListenerHeartbeat(listenerId, active);
    }

    // Sets `error`, clears `busy` and announces the change.
    void fail(const QString &text) { account().fail(text); }
    // Wires the VoIP core's signals and restores the saved session; runs once the core has started.
    void onCoreStarted();

    // --- Messaging socket, JSON-RPC and chat API (kept by ChatSocket) ---
    // Completion of one JSON-RPC call: ok, and the reply's "result" (null when there was no reply).
    using RpcCompletion = ChatRpc::Completion;
    // Sends one call on the messaging socket, failing at once while it is not connected; with `report`
    // a failure is also written to `error`.
    void rpc(const QString &method, const QJsonArray &params, RpcCompletion done, bool report) {
        chat().call(method, params, std::move(done), report);
    }
    // The delay of the next reconnection after a lost socket.
    [[nodiscard]] int reconnectDelay() const { return chat().reconnectDelay(); }
    [[nodiscard]] bool isReconnectScheduled() const { return chat().isReconnectScheduled(); }
    [[nodiscard]] ZarnithChatSocketHealth &socketHealth() { return chat().health(); }
    // The text of a JSON id: a string as it is, a number in its decimal form, null as empty text.
    [[nodiscard]] static QString jsonIdText(const QJsonValue &value) { return ::jsonIdText(value); }
    // The prefix of the settings keys of the signed-in account's chat data.
    [[nodiscard]] QString chatSettingsPrefix() const;
    void chatHttp(const QString &path, const QJsonObject &body, const QByteArray &method, HttpCompletion done,
                  bool retry) {
        chat().chatHttp(path, body, method, std::move(done), retry);
    }
    [[nodiscard]] QUrl chatApiUrl(const QString &path) const { return chat().apiUrl(path); }
    // An identifier as one address segment: everything but letters, digits, "-", ".", "_" and "~"
    // percent-encoded in UTF-8.
    [[nodiscard]] static QString encodedSegment(const QString &id) {
        return QString::fromLatin1(QUrl::toPercentEncoding(id));
    }

    // --- Message templates (kept by MessageTemplates) ---
    // The CRM's templates resource with the suffix appended ("" for the collection, "/" + encoded id).
    [[nodiscard]] QUrl templatesUrl(const QString &suffix) const;
    // The failure text of a templates call from its status and the "code" and "message" of its body.
    [[nodiscard]] static QString templateErrorText(int status, const QByteArray &body);

    // --- Voice drafts (kept by VoiceDrafts) and notification mute (kept by ChatAlerts) ---
    // The private folder of voice drafts inside the application data folder.
    [[nodiscard]] static QString voiceDraftsFolder();
    // The settings key of a conversation's mute state, under the account's prefix.
    [[nodiscard]] QString muteSettingsKey(const QString &target, bool sms) const {
        return m_alerts.mute().settingsKey(target, sms);
    }
    [[nodiscard]] bool isNotificationsMuted() const { return m_alerts.mute().isMuted(); }
    [[nodiscard]] bool isNotificationSettingAvailable() const { return m_alerts.mute().isAvailable(); }
    // Written like members: announced when the value changes.
    void writeNotificationsMuted(bool muted) {
        if (m_alerts.mute().setMuted(muted))
            emit changed();
    }
    void writeNotificationSettingAvailable(bool available) {
        if (m_alerts.mute().setAvailable(available))
            emit changed();
    }

    // --- Attachments (described by AttachmentLinks, opened and saved by AttachmentDownloads) ---
    // The view's description of a link or, when allowed, a local file; empty for an unusable link.
    [[nodiscard]] static QVariantMap describeAttachment(const QUrl &link, bool localAllowed);
    // The remote links of a message's files: a JSON array text, a comma-separated text or a list.
    [[nodiscard]] static QVariantList describeAttachmentLinks(const QVariant &files);
    // "1 KB" up to "1000 KB", then megabytes with one decimal; empty for no size.
    [[nodiscard]] static QString attachmentSizeText(qint64 size);
    // A file name safe to create: no separators, controls or direction marks, no leading dots, bounded.
    [[nodiscard]] static QString safeAttachmentName(const QString &name);
    // Whether a file of this name may be opened without saving it first.
    [[nodiscard]] static bool canOpenDirectly(const QString &fileName);
    // Whether a download that began at `first` may follow a redirect to `target`: the same https host and
    // port, or from the maker's domain to a bucket of the configured object-storage provider.
    [[nodiscard]] bool isAllowedRedirectHost(const QUrl &first, const QUrl &target) const;
    // Opens (empty target) or saves a described attachment; remote ones through one guarded download.
    void downloadAttachment(const QUrl &source, const QUrl &target);
    // Result of an upload chain: ok, and one download link per file in file order.
    using UploadCompletion = AttachmentUploads::Completion;
    // Uploads the local files one by one to signed links of the chat API; `done` runs once, unless the
    // send generation moves on from `generation` first.
    void uploadFiles(QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation,
                     UploadCompletion done);
    // Advanced by every send and every sign-out; an upload chain of an older send stops.
    [[nodiscard]] quint32 sendGeneration() const { return m_outbox.progress().generation; }
    quint32 advanceSendGeneration() { return ++m_outbox.progress().generation; }
    // The temporary folder of this sign-in's previews; empty before the first remote preview.
    [[nodiscard]] QString previewFolderPath() const;

    // --- Directory (kept by TeamDirectory) ---
    [[nodiscard]] static QString normalizePhone(const QString &text) { return TeamDirectory::normalizePhone(text); }
    [[nodiscard]] static QVariantList sortedRows(const QJsonArray &array, const QString &key, bool descending) {
        return TeamDirectory::sortedRows(array, key, descending);
    }
    [[nodiscard]] static bool isSystemUser(const QVariantMap &row) { return TeamDirectory::isSystemUser(row); }
    [[nodiscard]] static bool isGroupEligible(const QVariantMap &row) { return TeamDirectory::isGroupEligible(row); }
    // The teammates as last loaded, system accounts included.
    [[nodiscard]] const QVariantList &storedUsers() const { return m_directory.users(); }
    [[nodiscard]] QVariantList getSenders() const { return m_directory.senders(); }
    void setSenders(const QVariantList &senders) {
        if (m_directory.setSenders(senders))
            emit changed();
    }

    // --- Team groups (messaging/TolvarServiceSending.cpp, kept by GroupRooms) ---
    // The trimmed ids of the stored teammates who may join a group.
    [[nodiscard]] QStringList eligibleGroupIds() const;
    // Whether a new group's selection holds 2 to 250 distinct eligible teammates and nothing else.
    [[nodiscard]] bool validGroupSelection(const QVariantList &ids) const;

    // --- Open conversation and its history (messaging/TolvarServiceConversations.cpp, kept by OpenConversation
    // and TeamHistory) ---
    // A room id as JSON: the integer for a canonical decimal text from 1 to 2^53 - 1, else null.
    [[nodiscard]] static QJsonValue roomIdValue(const QString &text);
    // The distinct trimmed id texts of a list, without empty ones and `self`, in first-seen order.
    [[nodiscard]] static QStringList memberIds(const QVariant &list, const QString &self);
    // The key of one message of one conversation: channel, target length, target and id.
    [[nodiscard]] static QString messageKey(const QString &messageId, const QString &target, bool sms);

    // --- Saved team messages (kept by SavedTeamMessage) ---
    // The secure-store key of a room's saved team message: per CRM, chat user and room.
    [[nodiscard]] QString teamMessageKey(const QString &room) const {
        return SavedTeamMessage::key(
            crm().section(QStringLiteral("crm")).value(QLatin1String("api_base_url")).toString(), chat().userId(),
            room);
    }
    // Whether a server row is the saved message: same id, text, room, sender and files.
    [[nodiscard]] static bool sameTeamMessage(const QJsonObject &saved, const QJsonObject &row) {
        return SavedTeamMessage::same(saved, row);
    }
    // Whether a saved copy belongs to this room and user and may be sent as it is.
    [[nodiscard]] static bool validSavedTeamMessage(const QJsonObject &saved, const QString &room,
                                                    const QString &userId) {
        return SavedTeamMessage::valid(saved, room, userId);
    }
    // The ids a mark-as-read result confirms: only when it names the channel and target and every id
    // it lists was sent; anything else confirms nothing.
    [[nodiscard]] static QJsonArray confirmedReadIds(const QJsonObject &result, const QString &channel,
                                                     const QString &target, const QJsonArray &sent);

    // --- Conversation actions and visibility (messaging/TolvarServiceConversations.cpp, kept by
    // ConversationActions and HiddenConversations) ---
    // The saved-command key of a team or SMS conversation's deletion; an entry under the key used before
    // is copied to it once.
    [[nodiscard]] QString conversationDeleteKey(const QString &conversationId, bool sms) const;
    // The hidden-conversation set: "team:" + room id and "sms:" + phone key.
    [[nodiscard]] QSet<QString> hiddenConversations() const { return m_edits.conversations().keys(); }
    // Merges one SMS message into the cache.
    void mergeMessage(const QVariantMap &message);
    [[nodiscard]] int smsStatusFloor(const QString &id) const { return m_history.smsCache().statusFloor(id); }
    // The number of SMS messages the cache holds.
    [[nodiscard]] qsizetype smsCacheSize() const { return m_history.smsCache().size(); }
    // The SMS list of a phone built from server rows and the cache.
    [[nodiscard]] QVariantList messageRows(const QVariantList &rows, const QString &phone) const;
    // The rows of one loaded SMS page as they are published: oldest first, phones normalised, merged
    // with the cache.
    [[nodiscard]] QVariantList smsPage(const QJsonArray &list, const QString &phone) const;
    [[nodiscard]] bool isConversationVisible() const { return m_open.visible; }
    [[nodiscard]] bool isReadMarkInFlight() const { return m_open.readMarkInFlight; }
    // The first stored row of the open conversation with this id; empty when none is loaded.
    [[nodiscard]] QVariantMap cachedMessage(const QString &id) const;

    // --- Sending (messaging/TolvarServiceSending.cpp, kept by MessageOutbox) ---
    // Team delivery, saved first: `retry` resends the room's saved message and ignores the other arguments.
    void sendTeamSecure(const QString &text, const QVariantList &attachments, const QVariantList &forwardedFiles,
                        bool retry);
    using ReceiptCompletion = TeamOutbox::ReceiptCompletion;
    // Reads the room back until the message shows, at most four times; `done` runs once, unless the
    // send generation moves on from `generation` first.
    void verifyTeamReceipt(const QJsonObject &message, quint32 generation, ReceiptCompletion done, int attempt);
    // Shows the saved message of the team room just opened as `pendingTeamMessage`.
    void restorePendingTeamMessage();
    // The id of the SMS whose receipt a send waits for; empty otherwise.
    [[nodiscard]] QString awaitedSmsId() const { return m_outbox.receipt().awaitedId(); }

    // --- Socket notifications (kept by ChatAlerts) ---
    [[nodiscard]] bool isReloadScheduled() const { return m_alerts.notifications().isReloadScheduled(); }

    // --- Chat toasts (kept by ChatAlerts) ---
    // The account scope of chat toasts: SHA-256 of the CRM API base, the chat user and the line; empty
    // unless signed in with both known.
    [[nodiscard]] QString toastScope() const { return m_alerts.toasts().scope(); }
    // Raises one toast of the signed-in account for a conversation ("team", "sms" or "live").
    void showToast(const QString &channel, const QString &target, const QString &title, const QString &messageId) {
        m_alerts.toasts().show(channel, target, title, messageId);
    }

    // --- Presence and typing (kept current by TeamPresenceFeed) ---
    // An ISO 8601 time with or without milliseconds; invalid otherwise.
    [[nodiscard]] static QDateTime parsePresenceTime(const QVariant &value) { return TeamPresence::parseTime(value); }
    [[nodiscard]] bool isPresenceLoading() const { return m_presence.store().isLoading(); }

    // Pure rules behind the computed properties.
    [[nodiscard]] static int unreadTotal(const QVariantList &rows, const QString &key);
    [[nodiscard]] static int secondsUntil(qint64 deadlineMs, qint64 nowMs) {
        return LoginCodeCountdown::secondsUntil(deadlineMs, nowMs);
    }

    // --- QML interface ---
    [[nodiscard]] QObject *getConversationBatch() const {
        return const_cast<ZarnithConversationBatch *>(&m_session.batch());
    }
    [[nodiscard]] bool isConnected() const { return chat().isConnected(); }
    // The open conversation as it is published; written like members: announced when the value changes.
    [[nodiscard]] QString getActiveTarget() const { return m_open.target; }
    [[nodiscard]] QString getActiveTitle() const { return m_open.title; }
    [[nodiscard]] bool isActiveSms() const { return m_open.sms; }
    [[nodiscard]] bool isMessageActionBusy() const { return m_open.actionBusy; }
    [[nodiscard]] bool isHistoryReady() const { return m_open.historyReady; }
    void setActiveTarget(const QString &target) { announceWrite(m_open.target, target); }
    void setActiveTitle(const QString &title) { announceWrite(m_open.title, title); }
    void setActiveSms(bool sms) { announceWrite(m_open.sms, sms); }
    void setMessageActionBusy(bool busy) { announceWrite(m_open.actionBusy, busy); }
    void setHistoryReady(bool ready) { announceWrite(m_open.historyReady, ready); }
    // The send under way as it is published, written the same way.
    [[nodiscard]] QVariantMap getPendingTeamMessage() const { return m_outbox.progress().pendingTeamMessage; }
    [[nodiscard]] bool isSending() const { return m_outbox.progress().sending; }
    [[nodiscard]] double getUploadProgress() const { return m_outbox.progress().uploadProgress; }
    [[nodiscard]] QString getUploadStatus() const { return m_outbox.progress().uploadStatus; }
    void setPendingTeamMessage(const QVariantMap &message) {
        announceWrite(m_outbox.progress().pendingTeamMessage, message);
    }
    void setSending(bool sending) { announceWrite(m_outbox.progress().sending, sending); }
    void setUploadProgress(double progress) { announceWrite(m_outbox.progress().uploadProgress, progress); }
    void setUploadStatus(const QString &status) { announceWrite(m_outbox.progress().uploadStatus, status); }
    [[nodiscard]] int getLoginCodeResendSeconds() const { return account().countdown().seconds(); }
    [[nodiscard]] QString getCurrentUserId() const { return chat().userId(); }
    void setCurrentUserId(const QString &id) {
        if (chat().setUserId(id))
            emit changed();
    }
    // The published lists: kept between reads and built again only when what they are made from changes; each
    // one's own signal follows a `changed` that changed its rows.
    [[nodiscard]] QVariantList getUsers() const { return m_directory.publishedUsers(); }
    [[nodiscard]] int getTeamUnread() const;
    [[nodiscard]] int getSmsUnread() const;
    [[nodiscard]] QVariantList getRooms() const { return m_directory.publishedRooms(); }
    [[nodiscard]] QVariantList getSmsParties() const { return m_directory.publishedSmsParties(); }
    // The stored rows without hidden messages, merged with the cached reactions.
    [[nodiscard]] QVariantList getMessages() const;
    [[nodiscard]] QString getTypingText() const;
    // Each model follows its list from its first read on.
    [[nodiscard]] KeyedRowModel *getUserModel();
    [[nodiscard]] KeyedRowModel *getRoomModel();
    [[nodiscard]] KeyedRowModel *getSmsPartyModel();
    [[nodiscard]] KeyedRowModel *getMessageModel();
    // The shown messages whose ids are given, in the order of the list.
    Q_INVOKABLE [[nodiscard]] QVariantList messagesWithIds(const QStringList &ids) const;
    [[nodiscard]] bool isCreatingGroup() const { return m_groupRooms.groups().isCreating(); }
    [[nodiscard]] QString getGroupError() const { return m_groupRooms.groups().error(); }
    [[nodiscard]] QVariantMap getGroupDetails() const { return m_groupRooms.groups().details(); }
    void setCreatingGroup(bool creating) { m_groupRooms.groups().setCreating(creating); }
    void setGroupError(const QString &error) { m_groupRooms.groups().setError(error); }
    void setGroupDetails(const QVariantMap &details) { m_groupRooms.groups().setDetails(details); }
    [[nodiscard]] bool isAttachmentBusy() const { return m_attachments.isBusy(); }
    [[nodiscard]] QString getAttachmentStatus() const { return m_attachments.status(); }
    void setAttachmentBusy(bool busy) { m_attachments.setBusy(busy); }
    void setAttachmentStatus(const QString &status) { m_attachments.setStatus(status); }
    // The message templates' state, kept by their own object.
    [[nodiscard]] QVariantList getMessageTemplates() const { return m_templates.rows(); }
    [[nodiscard]] bool isTemplatesLoading() const { return m_templates.isLoading(); }
    [[nodiscard]] bool isTemplateBusy() const { return m_templates.isBusy(); }
    [[nodiscard]] bool hasMoreTemplates() const { return m_templates.hasMore(); }
    [[nodiscard]] bool canCreateTemplates() const { return m_templates.canCreate(); }
    [[nodiscard]] bool canUpdateTemplates() const { return m_templates.canUpdate(); }
    [[nodiscard]] bool canDeleteTemplates() const { return m_templates.canDelete(); }
    [[nodiscard]] QString getTemplateError() const { return m_templates.error(); }
    void setMessageTemplates(const QVariantList &rows) { m_templates.setRows(rows); }
    void setTemplatesLoading(bool loading) { m_templates.setLoading(loading); }
    void setTemplateBusy(bool busy) { m_templates.setBusy(busy); }
    void setTemplateHasMore(bool more) { m_templates.setHasMore(more); }
    void setTemplatesCanCreate(bool allowed) { m_templates.setCanCreate(allowed); }
    void setTemplatesCanUpdate(bool allowed) { m_templates.setCanUpdate(allowed); }
    void setTemplatesCanDelete(bool allowed) { m_templates.setCanDelete(allowed); }
    void setTemplateError(const QString &text) { m_templates.setError(text); }
    [[nodiscard]] QObject *getSocial() const;
    [[nodiscard]] QObject *getLiveChat() const;
    [[nodiscard]] QObject *getSupervisor() const;
    [[nodiscard]] QObject *getAssistant() const;

    Q_INVOKABLE void conversationAction(const QVariantList &ids, const QString &action, bool sms);
    Q_INVOKABLE void signIn(const QString &username, const QString &password, bool remember) {
        account().signIn(username, password, remember);
    }
    Q_INVOKABLE void requestLoginCode(const QString &email) { account().requestLoginCode(email); }
    Q_INVOKABLE void verifyLoginCode(const QString &code, bool remember) { account().verifyLoginCode(code, remember); }
    Q_INVOKABLE void clearLoginCode() { account().clearLoginCode(); }
    Q_INVOKABLE void signOut() { signOutCleanup(false); }
    Q_INVOKABLE void retryPendingTeamMessage();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openRoom(const QString &id, const QString &title);
    Q_INVOKABLE void openPerson(const QString &id, const QString &name);
    Q_INVOKABLE void createGroup(const QVariantList &ids);
    Q_INVOKABLE void clearGroupError();
    Q_INVOKABLE void openSms(const QString &phone);
    Q_INVOKABLE QString smsNumberForAddress(const QString &address) const;
    // The number as `openSms` keeps it in `activeTarget`.
    Q_INVOKABLE static QString smsTarget(const QString &phone) { return normalizePhone(phone); }
    Q_INVOKABLE void startSmsFromCall(const QString &address);
    Q_INVOKABLE void sendMessage(const QString &text, const QString &sender = QString(),
                                 const QVariantList &attachments = QVariantList(),
                                 const QVariantList &forwardedFiles = QVariantList());
    // Pure functions of their arguments, the emoji catalogue and the current time.
    Q_INVOKABLE QString messageDate(const QString &value) const { return MessageLabels::messageDate(value); }
    Q_INVOKABLE QString messageDay(const QString &value) const { return MessageLabels::messageDay(value); }
    Q_INVOKABLE QVariantList emojiSearch(const QString &query, const QString &category, int tone = 0) const {
        return EmojiCatalog::shared().search(query, category, tone);
    }
    Q_INVOKABLE QString emojiImage(const QString &emoji) const { return EmojiCatalog::shared().image(emoji); }
    Q_INVOKABLE QString emojiText(const QString &text, int size = 22) const {
        return EmojiCatalog::shared().richText(text, size);
    }
    Q_INVOKABLE QVariantList reactionBadges(const QVariantMap &message) const;
    Q_INVOKABLE bool canReact(const QVariantMap &message) const;
    Q_INVOKABLE bool reactionPending(const QString &id) const { return m_edits.reactions().isPending(id); }
    Q_INVOKABLE void refreshReaction(const QString &id) { m_edits.reactions().refresh(id); }
    Q_INVOKABLE void setReaction(const QString &id, const QString &emoji) { m_edits.reactions().set(id, emoji); }
    Q_INVOKABLE void retryReaction(const QString &id) { m_edits.reactions().retry(id); }
    Q_INVOKABLE void hideMessages(const QVariantList &ids);
    Q_INVOKABLE void deleteConversation();
    Q_INVOKABLE bool conversationDeletePending() const;
    Q_INVOKABLE QUrl voiceRecordingFile();
    Q_INVOKABLE void discardVoiceRecording(const QUrl &file);
    Q_INVOKABLE QString providerReceipt(const QString &status) const { return MessageLabels::providerReceipt(status); }
    Q_INVOKABLE static QString receiptStatus(int status, bool sms);
    Q_INVOKABLE void markDisplayed(const QVariantList &ids);
    Q_INVOKABLE bool copyText(const QString &text);
    Q_INVOKABLE void notifyTyping();
    Q_INVOKABLE void setNotificationsMuted(bool muted);
    Q_INVOKABLE void loadGroupDetails();
    Q_INVOKABLE void renameGroup(const QString &name);
    Q_INVOKABLE void updateGroupMembers(const QVariantList &ids);
    Q_INVOKABLE void setConversationVisible(bool visible);
    Q_INVOKABLE QVariantList attachmentLinks(const QVariant &files) const;
    Q_INVOKABLE QVariantMap attachmentInfo(const QUrl &file) const;
    Q_INVOKABLE QString attachmentName(const QUrl &file) const;
    Q_INVOKABLE void openAttachment(const QUrl &file);
    Q_INVOKABLE void requestAttachmentSave(const QUrl &file);
    Q_INVOKABLE void clearAttachmentStatus();
    Q_INVOKABLE void saveAttachment(const QUrl &file, const QUrl &destination);
    Q_INVOKABLE QString roomTitle(const QVariantMap &room) const;
    Q_INVOKABLE QString personName(const QVariant &id) const;
    Q_INVOKABLE void refreshTemplates(const QString &search = QString());
    Q_INVOKABLE void refreshLineNumber() { line().refreshNumber(); }
    Q_INVOKABLE void moreTemplates();
    Q_INVOKABLE void loadTemplate(const QString &id);
    Q_INVOKABLE void saveTemplate(const QString &id, const QString &revision, const QString &title,
                                  const QString &content);
    Q_INVOKABLE void deleteTemplate(const QString &id, const QString &revision);
    Q_INVOKABLE static QString smsStatus(int status);

signals:
    // Any state of the service may have changed.
    void changed();
    void usersChanged();
    void roomsChanged();
    void smsPartiesChanged();
    void messagesChanged();
    void attachmentSaveReady(QUrl source, QUrl suggestion);
    void authenticated();
    void loginCodeRequested();
    void loginCodeCountdownChanged();
    void messageSent(QString target, bool sms, QString text);
    void groupCreated();
    void openMessagingRequested(bool sms);
    void openLiveChatRequested();
    void messagesHidden();
    void groupUpdated();
    void conversationDeleted();
    void templatesChanged();
    void templateLoaded(QVariantMap value);
    void templateSaved(QVariantMap value);
    void templateDeleted(QString id);

private:
    // The session's parts, read by the facade's forwards.
    [[nodiscard]] ZarnithConversationBatch &batch() { return m_session.batch(); }
    [[nodiscard]] BusinessHttp &http() { return m_session.http(); }
    [[nodiscard]] const BusinessHttp &http() const { return m_session.http(); }
    [[nodiscard]] CrmSession &crm() { return m_session.crm(); }
    [[nodiscard]] const CrmSession &crm() const { return m_session.crm(); }
    [[nodiscard]] AccountSession &account() { return m_session.account(); }
    [[nodiscard]] const AccountSession &account() const { return m_session.account(); }
    [[nodiscard]] OwnedServices &owned() { return m_session.owned(); }
    [[nodiscard]] const OwnedServices &owned() const { return m_session.owned(); }
    [[nodiscard]] SipLine &line() { return m_session.line(); }
    [[nodiscard]] const SipLine &line() const { return m_session.line(); }
    [[nodiscard]] ChatSocket &chat() { return m_session.chat(); }
    [[nodiscard]] const ChatSocket &chat() const { return m_session.chat(); }
    // Writes a published value, announcing it when it changes.
    template <typename T> void announceWrite(T &field, const T &value) {
        if (std::exchange(field, value) != value)
            emit changed();
    }
    // The directory, presence and open conversation loaded again over the connected socket.
    void reloadConversations();
    void reloadHiddenConversations() { m_edits.conversations().reload(); }
    void retitleActiveRoom();
    [[nodiscard]] QString accessToken() const { return crm().accessToken(); }
    [[nodiscard]] QUrl crmUrl(const QString &path) const { return crm().crmUrl(path); }

    void bootstrap() { chat().bootstrap(); }
    void directory(bool listsOnly) { m_directory.load(listsOnly); }

    // The open SMS conversation's rows built again after a batch of notifications, announced.
    void republishNotifiedSms() {
        republishSms(m_open.target);
        emit changed();
    }
    // A pushed team message applied in place; false when a reload has to bring it.
    bool applyPushedTeamMessage(const QJsonObject &payload) { return m_history.pushed().apply(payload); }
    // Merges a reaction update of the conversation (target, sms) into the cache and its loaded rows.
    void applyReactionUpdate(const QJsonObject &update, const QString &target, bool sms) {
        m_edits.reactions().apply(update, target, sms);
    }
    // Sends a saved reaction request; `recheck` when it is a re-send.
    void submitReaction(const QString &id, const QJsonObject &request, bool recheck) {
        m_edits.reactions().submit(id, request, recheck);
    }
    // The settings key of the pending reaction on one message.
    [[nodiscard]] QString reactionPendingKey(const QString &id, const QString &target, bool sms) const {
        return m_edits.reactions().pendingKey(id, target, sms);
    }
    // An "updatePresence" notification: typing indications, then the presence records.
    void applyPresenceUpdate(const QJsonArray &records);
    // Ends the wait for an SMS receipt without its completion; a message still unconfirmed is marked so.
    bool dropAwaitedSms(bool markUnconfirmed);
    // Asks the server which of the rows from `offset` on are hidden, 200 per request, one request after
    // the other; a negative generation starts a walk under the current visibility generation.
    void refreshConversationVisibility(bool sms, const QVariantList &rows, int offset, int generation) {
        m_edits.conversations().refresh(sms, rows, offset, generation);
    }
    using ActionCompletion = TeamHistory::ActionCompletion;
    // The two steps of a team or SMS read: history pages collecting the unread incoming ids, then mark
    // requests of 100 ids. Both stop silently once the batch of `generation` has ended.
    void conversationReadPage(const QString &conversationId, bool sms, int offset, QSet<QString> unreadIds,
                              quint64 generation, const ActionCompletion &done);
    void conversationReadCommit(const QString &conversationId, bool sms, QStringList unreadIds, quint64 generation,
                                const ActionCompletion &done);
    // The target of a history or mark call: the phone key as text, the room id as a number.
    [[nodiscard]] static QJsonValue rpcTarget(const QString &conversationId, bool sms);
    // "sms" or "team".
    [[nodiscard]] static QString conversationChannel(bool sms);
    // Reads the mute state of the conversation just opened: SMS from the settings, team rooms from the server.
    void refreshNotificationSetting();
    void loadMessages();
    void refreshVisibility(quint32 loadGeneration, const QString &target, bool sms, const QVariantList &messages,
                           int start, QVariantList kept);
    void refreshPresence();
    // Steps of the reset that the toast, conversation, attachment, message, socket and JSON-RPC parts fill in.
    void resetPresenceAndTyping();
    void resetConversationState();
    void resetMessageState();
    // The open conversation's rows built again from the SMS cache when it is the conversation of `phone`.
    void republishSms(const QString &phone);
    // The upload step of a send: the messaging token, then every local file; `done` gets (ok, links).
    void uploadForSend(const QVariantList &attachments, quint32 generation, UploadCompletion done);
    [[nodiscard]] bool isTeamRoomOpen(const QString &room) const;

    // What each part reads and changes of the facade, and how their signals are wired: one function a part.
    [[nodiscard]] MessagingSession::Access sessionAccess();
    [[nodiscard]] ChatNotifications::Access notificationsAccess();
    [[nodiscard]] NotificationMute::Access muteAccess();
    [[nodiscard]] ChatToasts::Access toastsAccess();
    [[nodiscard]] TeamPresenceFeed::Access presenceAccess();
    [[nodiscard]] GroupRooms::Access groupRoomsAccess();
    [[nodiscard]] OpenConversation::Access openAccess();
    [[nodiscard]] TeamHistory::Access historyAccess();
    [[nodiscard]] ConversationEdits::Access editsAccess();
    [[nodiscard]] TeamDirectory::Access directoryAccess();
    [[nodiscard]] ConversationActions::Access actionsAccess();
    [[nodiscard]] MessageTemplates::Access templatesAccess();
    [[nodiscard]] OutboxAccess outboxAccess();
    [[nodiscard]] AttachmentUploads::Access uploadsAccess();
    [[nodiscard]] AttachmentDownloads::Access downloadsAccess();
    void wireChangeFold();
    void wireSession();
    void wireConversations();
    void wireDirectory();
    void wireTemplates();
    void wireAlerts();
    void wireSends();
    void wireSocket();

    MessagingSession m_session;
    ChatAlerts m_alerts;
    TeamPresenceFeed m_presence;
    // Group rooms: their creation and the actions on the open group.
    GroupRooms m_groupRooms;
    OpenConversation m_open;
    // The open conversation's history, the marks of single messages, pushed team messages and the lists' row models.
    TeamHistory m_history;
    // Hidden conversations and messages, and the user's reactions.
    ConversationEdits m_edits;
    TeamDirectory m_directory;
    ConversationActions m_actions;
    MessageTemplates m_templates;
    // The composer's sends: progress, uploads, the team outbox and the SMS outbox with its receipt wait.
    MessageOutbox m_outbox;
    AttachmentDownloads m_attachments;
};
