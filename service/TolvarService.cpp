/*
 * Joins the parts of messaging into the one object the QML interface talks to. The constructor
 * gives each part a set of callables for what it needs from the others and then connects the
 * parts' signals. State changes lead to `changed`, whose first listeners publish the lists that
 * differ and pass the new context to the supervisor, assistant and social services. An installed
 * line signs the account in and starts loading, a connected socket reloads the conversations, and
 * a lost one voids running sends and schedules a reconnection. The open conversation in `m_open`
 * and the outbox's progress are shared between parts, and generation numbers mark replies that
 * have become outdated. The callables capture this object, so the assistant must end before the
 * rest is taken down.
 */
#include "service/TolvarService.hpp"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSettings>

#include "service/TolvarAssistant.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/messaging/attachments/AttachmentLinks.hpp"
#include "service/messaging/composer/VoiceDrafts.hpp"
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"

namespace {
// Limit for each template request, 20 seconds, handed on by `templatesAccess`.
constexpr int kTemplatesTimeoutMs = 20000;
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
const QString kSmsFailed =
    QStringLiteral("This text message could not be sent. Check the sending number and try again.");

// The configuration the QML singleton is made with.
TolvarServiceConfig &registeredConfig() {
    // Made at first use, so it does not depend on the order in which static objects are built.
    // `setQmlConfig` writes it, and the constructor without a configuration and `create` read it.
    static TolvarServiceConfig config;
    return config;
}
// Puts the text on the clipboard; true when the clipboard gives it back.
bool copiedToClipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // Setting the text reports no result, so it is read back: another program may hold the
    // clipboard and the text may not have arrived.
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}
} // namespace

TolvarService::TolvarService(QObject *parent)
    : TolvarService(registeredConfig(), parent) {}

// Members are built in the order of their declaration, not of this list. A part may keep a
// reference to one built later, but `marks()`, `store()`, `keys()` and `smsCache()` are called
// right here, so `m_history`, `m_presence` and `m_edits` must come before the parts that use them.
TolvarService::TolvarService(const TolvarServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_session(config, sessionAccess(), this)
    , m_alerts(notificationsAccess(), config.timing.reload, muteAccess(), toastsAccess())
    , m_presence(presenceAccess(), config.timing.presence, config.timing.typing)
    , m_groupRooms(m_open, groupRoomsAccess())
    , m_open(openAccess())
    , m_history(m_open, m_directory, historyAccess())
    , m_edits(m_open, m_history.marks(), editsAccess())
    , m_directory(m_presence.store(), m_edits.conversations().keys(), config.timing.directory, directoryAccess(), this)
    , m_actions(m_open, m_edits.conversations(), batch(), m_history, actionsAccess())
    , m_templates(templatesAccess())
    , m_outbox(m_open, m_history.smsCache(), outboxAccess(), uploadsAccess(), config.timing)
    , m_attachments(downloadsAccess()) {
    m_session.start(this);
    m_presence.setTypingTimes(config.timing.typingNotice, config.timing.typingLasts);
    // Wired before the other signals. Listeners of one signal run in the order they were
    // connected, so the lists are published before the supervisor, the assistant and the social
    // service react.
    wireChangeFold();
    wireSession();
    wireConversations();
    wireDirectory();
    wireTemplates();
    wireAlerts();
    wireSends();
    wireSocket();
}

// What each part reads and changes of the facade. Every callable is named: the parts never see the facade itself.

MessagingSession::Access TolvarService::sessionAccess() {
    return {
        .dropSends =
            [this] {
                // Raising both numbers makes replies to earlier sends recognisable as outdated;
                // their later steps compare the number they started with.
                ++m_outbox.progress().generation;
                ++m_outbox.progress().pendingGeneration;
                m_outbox.progress().pendingTeamMessage.clear();
            },
        .resetParts =
            [this](bool beforeSignIn) {
                // Clears what belongs to the account that is leaving. Only the alerts are told
                // whether a sign-in follows; the other parts are reset the same way in both cases.
                m_alerts.reset(beforeSignIn);
                m_edits.conversations().clear();
                m_directory.clearViews();
                // A save cut off by the reset may never report back, so its busy flag is lowered
                // here. For the same reason history counts as ready: nothing is awaited any more.
                m_open.actionBusy = false;
                m_open.historyReady = true;
                m_groupRooms.groups().reset();
                m_presence.reset();
                // Template replies still under way are void; mute settings stay under the account's prefix.
                m_templates.reset();
                m_attachments.reset();
                resetMessageState();
                m_outbox.progress().uploadStatus.clear();
                m_outbox.progress().uploadProgress = 0;
                // Lowered with the upload fields, so the next account does not begin with a send
                // that seems to be running.
                m_outbox.progress().sending = false;
                m_open.visible = false;
            },
        // Rooms and SMS-party answers still under way are dropped too.
        .dropReplies = [this] { m_directory.dropReplies(); },
        .clearParts =
            [this] {
                // Apart from `resetParts`, because this empties what is on display: the open
                // conversation and the directory's lists.
                m_open.target.clear();
                m_open.title.clear();
                m_open.rows.clear();
                m_directory.clear();
            },
    };
}

ChatNotifications::Access TolvarService::notificationsAccess() {
    // The status is an empty object while there is no assistant.
    return {
        .assistantStatus = [this] { return owned().assistant() ? owned().assistant()->wantedStatus() : QJsonObject(); },
        .send = [this](const QJsonObject &frame) { chat().send(frame); },
        .applyReaction = [this](const QJsonObject &update, const QString &key,
                                bool sms) { applyReactionUpdate(update, key, sms); },
        .applyPresence = [this](const QJsonArray &records) { m_presence.apply(records); },
        .mergeSms = [this](const QVariantMap &message) { mergeMessage(message); },
        .smsStatusFloor = [this](const QString &id) { return smsStatusFloor(id); },
        .receiveSms = [this](const QString &id, bool delivered) { m_outbox.receipt().receive(id, delivered); },
        .awaitedSms = [this] { return m_outbox.receipt().awaitedId(); },
        .failSms = [this] { account().setError(kSmsFailed); },
        .smsOpen = [this] { return m_open.sms; },
        .applyTeamMessage = [this](const QJsonObject &payload) { return applyPushedTeamMessage(payload); },
        .userId = [this] { return chat().userId(); },
        .personName = [this](const QString &user) { return personName(user); },
        .onScreen =
            [this](const QString &key, bool sms) {
                // A conversation counts as on screen only when the messaging view is visible, the
                // application is in front, and both kind and key match. An open room behind
                // another program's window therefore does not count.
                return m_open.visible && QGuiApplication::applicationState() == Qt::ApplicationActive &&
                       m_open.sms == sms && m_open.target == key;
            },
    };
}

NotificationMute::Access TolvarService::muteAccess() {
    return {
        .chatHttp = [this](const QString &path, const QJsonObject &body, const QByteArray &method,
                           HttpCompletion done) { chatHttp(path, body, method, std::move(done), true); },
        .settingsPrefix = [this] { return chatSettingsPrefix(); },
        .isTeamRoomOpen = [this](const QString &room) { return isTeamRoomOpen(room); },
    };
}

ChatToasts::Access TolvarService::toastsAccess() {
    // Each value is asked for when it is needed, so a toast shown after a change of account sees
    // the new user and line.
    return {
        .signedIn = [this] { return account().isSignedIn(); },
        .userId = [this] { return chat().userId(); },
        .lineIdentity = [this] { return line().identity(); },
        .apiBase = [this] { return crm().section(QStringLiteral("crm")).value(QLatin1String("api_base_url")); },
    };
}

TeamPresenceFeed::Access TolvarService::presenceAccess() {
    // The last argument of `rpc` is the one `historyAccess` calls `report`. It is false here, the
    // form the outbox names `quietRpc`, while the open conversation's calls pass true.
    return {
        .rpc = [this](const QString &method, const QJsonArray &params,
                      RpcCompletion done) { rpc(method, params, std::move(done), false); },
        .connected = [this] { return isConnected(); },
    };
}

GroupRooms::Access TolvarService::groupRoomsAccess() {
    return {
        .rpc = [this](const QString &method, const QJsonArray &params,
                      RpcCompletion done) { rpc(method, params, std::move(done), false); },
        .users = [this] { return m_directory.users(); },
        .rooms = [this] { return m_directory.rooms(); },
        .userId = [this] { return chat().userId(); },
        .connected = [this] { return isConnected(); },
        .requestGeneration = [this] { return http().generation(); },
        .reloadDirectory = [this] { directory(false); },
        .setError = [this](const QString &text) { account().setError(text); },
        .fail = [this](const QString &text) { fail(text); },
        .openCreated =
            [this](const QVariantMap &room, const QString &id) {
                // Put into the directory first, because `m_open` reads its rooms from there; the
                // new room can then be opened without waiting for a reload.
                m_directory.putRoomFirst(room, id);
                openRoom(id, roomTitle(room));
            },
    };
}

OpenConversation::Access TolvarService::openAccess() {
    return {
        .users = [this] { return m_directory.users(); },
        .rooms = [this] { return m_directory.rooms(); },
        .userId = [this] { return chat().userId(); },
        .signedIn = [this] { return account().isSignedIn(); },
        .rpc = [this](const QString &method, const QJsonArray &params,
                      RpcCompletion done) { rpc(method, params, std::move(done), true); },
        .reloadDirectory = [this] { directory(false); },
        .opened =
            [this](bool sms) {
                // The first keystroke in a new room sends a typing notice at once.
                if (!sms)
                    m_presence.forgetTypingNotice();
                // The number goes up and the old text goes away before a room's own pending
                // message is restored, so nothing from the previous conversation carries over. SMS
                // conversations have no such restore.
                ++m_outbox.progress().pendingGeneration;
                m_outbox.progress().pendingTeamMessage.clear();
                if (!sms)
                    restorePendingTeamMessage();
                // The mute state and the group details belong to one conversation, so they are
                // renewed at each opening.
                refreshNotificationSetting();
            },
        .changed = [this] { emit changed(); },
        .load = [this] { loadMessages(); },
        .fail = [this](const QString &text) { fail(text); },
    };
}

TeamHistory::Access TolvarService::historyAccess() {
    // Gives the history what it needs to judge a reply: the connection, the user, the request
    // generation, whether the application is in front and which conversations are hidden. Loaded
    // rows go through `refreshVisibility` instead of straight to the list.
    return {
        .rpc = [this](const QString &method, const QJsonArray &params, RpcCompletion done,
                      bool report) { rpc(method, params, std::move(done), report); },
        .connected = [this] { return isConnected(); },
        .userId = [this] { return chat().userId(); },
        .requestGeneration = [this] { return http().generation(); },
        .applicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
        .show = [this](quint32 generation, const QString &target, bool sms,
                       const QVariantList &rows) { refreshVisibility(generation, target, sms, rows, 0, {}); },
        .reloadDirectory = [this](bool listsOnly) { directory(listsOnly); },
        .batchRunning = [this](quint64 generation) { return batch().isBusy() && batch().epoch() == generation; },
        .hidden = [this](const QString &key) { return m_edits.conversations().contains(key); },
        .lists =
            {
                .users = [this] { return getUsers(); },
                .rooms = [this] { return getRooms(); },
                .smsParties = [this] { return getSmsParties(); },
                .messages = [this] { return getMessages(); },
            },
    };
}

ConversationEdits::Access TolvarService::editsAccess() {
    // An emoji is known when the shared catalog has a picture for it, so one that could not be
    // drawn is not accepted.
    return {
        .requests = {
            .chatHttp = [this](const QString &path, const QJsonObject &body, const QByteArray &method,
                               HttpCompletion done) { chatHttp(path, body, method, std::move(done), true); },
            .settingsPrefix = [this] { return chatSettingsPrefix(); },
            .userId = [this] { return chat().userId(); },
            .connected = [this] { return isConnected(); },
            .knownEmoji = [](const QString &emoji) { return !EmojiCatalog::shared().image(emoji).isEmpty(); },
            .setError = [this](const QString &text) { account().setError(text); },
            .fail = [this](const QString &text) { fail(text); },
        },
        .loadMessages = [this] { loadMessages(); },
    };
}

TeamDirectory::Access TolvarService::directoryAccess() {
    return {
        .rpc = [this](const QString &method, const QJsonArray &params,
                      RpcCompletion done) { rpc(method, params, std::move(done), true); },
        .selfId = [this] { return chat().userId(); },
        .connected = [this] { return isConnected(); },
    };
}

ConversationActions::Access TolvarService::actionsAccess() {
    // `commandScope` joins server address, user and line identity, so it changes when any of them
    // does. The line breaks keep the parts apart: "ab" with "c" and "a" with "bc" would otherwise
    // look the same.
    return {
        .chatHttp = [this](const QString &path, const QJsonObject &body, const QByteArray &method,
                           HttpCompletion done) { chatHttp(path, body, method, std::move(done), true); },
        .commandScope =
            [this] {
                return crm().section(QStringLiteral("crm")).value(QLatin1String("api_base_url")).toString() +
                       QLatin1Char('\n') + chat().userId() + QLatin1Char('\n') + line().identity();
            },
        .settingsPrefix = [this] { return chatSettingsPrefix(); },
        .connected = [this] { return isConnected(); },
        .sending = [this] { return m_outbox.progress().sending; },
        .reloadDirectory = [this](bool listsOnly) { directory(listsOnly); },
        .fail = [this](const QString &text) { fail(text); },
        .setError = [this](const QString &text) { account().setError(text); },
    };
}

MessageTemplates::Access TolvarService::templatesAccess() {
    return {
        .url = [this](const QString &path) { return crmUrl(path); },
        .request =
            [this](const QUrl &url, const QJsonObject &body, bool post, const QByteArray &method,
                   MessageTemplates::Completion done) {
                // The order changes on the way: `crmRequest` takes the completion, a flag and the
                // timeout before the method.
                crmRequest(url, body, post, std::move(done), true, kTemplatesTimeoutMs, method);
            },
        .signedIn = [this] { return account().isSignedIn(); },
    };
}

OutboxAccess TolvarService::outboxAccess() {
    // Has two forms of the same call: `rpc` reports a failure, `quietRpc` leaves that to the
    // outbox. The connection, generation and senders are read at call time, so a long send sees
    // the state of the moment.
    return {
        .rpc = [this](const QString &method, const QJsonArray &params,
                      RpcCompletion done) { rpc(method, params, std::move(done), true); },
        .quietRpc = [this](const QString &method, const QJsonArray &params,
                           RpcCompletion done) { rpc(method, params, std::move(done), false); },
        .api = [this](const QString &path, CrmSession::ApiCompletion done) { api(path, std::move(done), true); },
        .connected = [this] { return isConnected(); },
        .userId = [this] { return chat().userId(); },
        .requestGeneration = [this] { return http().generation(); },
        .store = [this] { return m_session.store(); },
        .teamMessageKey = [this](const QString &room) { return teamMessageKey(room); },
        .senders = [this] { return m_directory.senders(); },
        .error = [this] { return account().error(); },
        .setError = [this](const QString &text) { account().setError(text); },
        .fail = [this](const QString &text) { fail(text); },
        .endBusy = [this] { account().setBusy(false); },
        .loadMessages = [this] { loadMessages(); },
        .reloadDirectory = [this] { directory(false); },
    };
}

AttachmentUploads::Access TolvarService::uploadsAccess() {
    // The network, the configuration's address and the request generation are taken once, while
    // the outbox is being built. `m_session` must therefore exist before `m_outbox` and outlive
    // it; the send generation is asked for through a callable instead.
    return {
        .network = http().network(),
        .config = &m_session.config(),
        .requestGeneration = http().generationRef(),
        .sendGeneration = [this] { return m_outbox.progress().generation; },
        .uploadUrl = [this] { return chatApiUrl(QStringLiteral("upload")); },
        .post =
            [this](const QUrl &url, const QJsonObject &body, const QString &token, int timeoutMs, HttpCompletion done) {
                httpJson(url, body, true, token, std::move(done), QByteArray(), timeoutMs);
            },
        .socket = [this] { return chat().socket(); },
    };
}

AttachmentDownloads::Access TolvarService::downloadsAccess() {
    // As with the uploads, these come from the session during construction, so the session must be
    // built first and destroyed later.
    return {
        .network = http().network(),
        .config = &m_session.config(),
        .generation = http().generationRef(),
        .signedIn = [this] { return account().isSignedIn(); },
    };
}

// How the parts' signals reach the facade and one another.

void TolvarService::wireChangeFold() {
    // On every `changed`: the published lists' own signals, the supervisor's context, the runner's online state,
    // then the channels' contexts.
    connect(this, &TolvarService::changed, this, [this] {
        // Each list has its own signal, sent only when its part reports a change, so views bound
        // to one list are not rebuilt on every `changed`.
        if (m_directory.takeUsersChange())
            emit usersChanged();
        if (m_directory.takeRoomsChange())
            emit roomsChanged();
        if (m_directory.takeSmsPartiesChange())
            emit smsPartiesChanged();
        if (m_history.takeMessagesChange())
            emit messagesChanged();
    });
    connect(this, &TolvarService::changed, this, &TolvarService::syncSupervisorContext);
    // The assistant is the connection's context object, so Qt drops the connection when the
    // assistant is destroyed and the lambda does not run without it. Online means both signed in
    // and connected.
    connect(this, &TolvarService::changed, owned().assistant(),
            [this] { owned().assistant()->setOnline(account().isSignedIn() && isConnected()); });
    connect(this, &TolvarService::changed, this, &TolvarService::syncSocialContext);
    // The published lists' row models follow their lists.
    connect(this, &TolvarService::usersChanged, &m_history.rows(), &MessagingRows::usersChanged);
    // These listeners run inside the emits above, so the row models are up to date before the
    // supervisor, the assistant and the social service hear of the change.
    connect(this, &TolvarService::roomsChanged, &m_history.rows(), &MessagingRows::roomsChanged);
    connect(this, &TolvarService::smsPartiesChanged, &m_history.rows(), &MessagingRows::smsPartiesChanged);
    connect(this, &TolvarService::messagesChanged, &m_history.rows(), &MessagingRows::messagesChanged);
}

void TolvarService::wireSession() {
    // Sign-out, the application's return to the front, the line's provisioning, the account's state.
    connect(&m_session, &MessagingSession::signedOut, this, &TolvarService::changed);
    // On the return to the front only the lists are reloaded; `true` is the argument other parts
    // call `listsOnly`.
    connect(&m_session, &MessagingSession::resumed, this, [this] { directory(true); });
    connect(this, &TolvarService::authenticated, &line(), &SipLine::startNumberPolling);
    connect(&line(), &SipLine::changed, this, &TolvarService::changed);
    connect(&line(), &SipLine::failed, this, &TolvarService::fail);
    // Marks the end of a sign-in or a restored session. The account is updated and saved before
    // anyone is told, so listeners of `changed` and `authenticated` already find it signed in.
    connect(&line(), &SipLine::installed, this, [this] {
        account().setSignedIn(true);
        account().setBusy(false);
        // A restore that succeeded on a retry leaves no stale failure behind.
        account().setError(QString());
        saveSession();
        emit changed();
        // Number polling is connected to this signal and so starts before `bootstrap` begins.
        emit authenticated();
        bootstrap();
    });
    connect(&account().countdown(), &LoginCodeCountdown::changed, this, &TolvarService::loginCodeCountdownChanged);
    connect(&account(), &AccountSession::changed, this, &TolvarService::changed);
    connect(&account(), &AccountSession::loginCodeRequested, this, &TolvarService::loginCodeRequested);
    // Uses the channel "live", which `wireAlerts` recognises when the toast is clicked and turns
    // into opening that thread.
    connect(owned().liveChat(), &TolvarLiveChatService::notification, this,
            [this](const QString &conversation, const QString &title, const QString &messageId) {
                showToast(QStringLiteral("live"), conversation, title, messageId);
            });
}

void TolvarService::wireConversations() {
    // Presence, pushed messages, the open conversation's history, the edits and actions on conversations, group
    // rooms and attachment downloads.
    connect(&m_presence, &TeamPresenceFeed::changed, this, &TolvarService::changed);
    // Pushed messages only announce `changed`; the message list's own signal follows from there if
    // the history reports a difference.
    connect(&m_history.pushed(), &PushedTeamMessages::changed, this, &TolvarService::changed);
    connect(&m_history, &TeamHistory::rowsChanged, this, &TolvarService::changed);
    connect(&m_actions, &ConversationActions::stateChanged, this, &TolvarService::changed);
    // Signals that tell of one finished act, such as a deletion or a created group, are passed on
    // under a name of their own, since `changed` could not say what happened.
    connect(&m_actions, &ConversationActions::deleted, this, &TolvarService::conversationDeleted);
    connect(&m_edits, &ConversationEdits::hiddenChanged, this, &TolvarService::changed);
    connect(&m_edits, &ConversationEdits::reactionsChanged, this, &TolvarService::changed);
    connect(&m_edits, &ConversationEdits::messagesHidden, this, &TolvarService::messagesHidden);
    connect(&m_groupRooms, &GroupRooms::groupsChanged, this, &TolvarService::changed);
    connect(&m_groupRooms, &GroupRooms::created, this, &TolvarService::groupCreated);
    connect(&m_groupRooms, &GroupRooms::updated, this, &TolvarService::groupUpdated);
    connect(&m_attachments, &AttachmentDownloads::changed, this, &TolvarService::changed);
    connect(&m_attachments, &AttachmentDownloads::saveReady, this, &TolvarService::attachmentSaveReady);
}

void TolvarService::wireDirectory() {
    // A room's title can depend on people's names, so it is worked out again before `changed`, and
    // both appear in the same update.
    connect(&m_directory, &TeamDirectory::usersLoaded, this, [this] {
        retitleActiveRoom();
        emit changed();
    });
    // Only rooms are retitled; an SMS list cannot change a room's name. Visibility is refreshed
    // last, from the list that has just been loaded.
    connect(&m_directory, &TeamDirectory::conversationsLoaded, this, [this](bool sms) {
        if (!sms)
            retitleActiveRoom();
        emit changed();
        refreshConversationVisibility(sms, sms ? m_directory.smsParties() : m_directory.rooms(), 0, -1);
    });
    connect(&m_directory, &TeamDirectory::sendersLoaded, this, &TolvarService::changed);
}

// Templates stay outside `changed`: their signals go straight to the interface and do not set off
// the list and context updates.
void TolvarService::wireTemplates() {
    connect(&m_templates, &MessageTemplates::changed, this, &TolvarService::templatesChanged);
    connect(&m_templates, &MessageTemplates::loaded, this, &TolvarService::templateLoaded);
    connect(&m_templates, &MessageTemplates::saved, this, &TolvarService::templateSaved);
    connect(&m_templates, &MessageTemplates::deleted, this, &TolvarService::templateDeleted);
}

void TolvarService::wireAlerts() {
    // Toasts, a clicked one opening its conversation, the mute state and the socket's notifications.
    m_alerts.toasts().install();
    // A clicked toast names its channel: "live" opens a live chat thread, "sms" a phone
    // conversation, and anything else counts as a room. The conversation is opened before the view
    // is asked for, so the view finds it in place.
    connect(&m_alerts.toasts(), &ChatToasts::routeOpened, this,
            [this](const QString &channel, const QString &target, const QString &title) {
                if (channel == QLatin1String("live")) {
                    owned().liveChat()->openThread(target);
                    emit openLiveChatRequested();
                } else if (channel == QLatin1String("sms")) {
                    openSms(target);
                    emit openMessagingRequested(true);
                } else {
                    openRoom(target, title);
                    emit openMessagingRequested(false);
                }
                ZarnithWindowsNotifications::raiseMainWindow();
            });
    connect(&m_alerts.mute(), &NotificationMute::changed, this, &TolvarService::changed);
    // The saving and saved signals bracket the request with `actionBusy`, so the flag stays up
    // until the reply.
    connect(&m_alerts, &ChatAlerts::roomSaving, this, [this] {
        m_open.actionBusy = true;
        emit changed();
    });
    connect(&m_alerts, &ChatAlerts::roomSaved, this, [this](const QString &error) {
        m_open.actionBusy = false;
        // An empty text means success, and an error already shown is left standing.
        if (!error.isEmpty())
            account().setError(error);
        emit changed();
    });
    connect(&chat(), &ChatSocket::notification, &m_alerts.notifications(), &ChatNotifications::handle);
    connect(&m_alerts.notifications(), &ChatNotifications::smsChanged, this, &TolvarService::republishNotifiedSms);
    // The reload was scheduled earlier and the connection may be gone by now. Skipping it loses
    // nothing, because a new connection reloads the conversations itself.
    connect(&m_alerts.notifications(), &ChatNotifications::reloadDue, this, [this] {
        if (!isConnected())
            return;
        directory(false);
        loadMessages();
    });
}

void TolvarService::wireSends() {
    connect(&m_outbox, &MessageOutbox::sendChanged, this, &TolvarService::changed);
    connect(&m_outbox, &MessageOutbox::sent, this, &TolvarService::messageSent);
}

void TolvarService::wireSocket() {
    // The messaging socket: its failures, its connection and its loss.
    connect(&chat(), &ChatSocket::failed, this, [this](const QString &text, bool overriding) {
        // A message already on display stays unless the new one is marked as overriding, so a
        // follow-up failure does not hide the first cause.
        if (overriding || account().error().isEmpty()) {
            account().setError(text);
            emit changed();
        }
    });
    connect(&chat(), &ChatSocket::unavailable, this, [this] {
        account().setError(QStringLiteral("Messaging is unavailable. Retrying…"));
        account().setBusy(false);
        emit changed();
    });
    connect(&chat(), &ChatSocket::opening, this, &TolvarService::reloadHiddenConversations);
    // Runs at the first connection and at each reconnection. Clearing the error removes the
    // reconnecting notice, and the reload at the end fetches what arrived while the socket was
    // down.
    connect(&chat(), &ChatSocket::connected, this, [this] {
        m_alerts.toasts().applyIdentity();
        account().setError(QString());
        m_presence.connected();
        m_directory.startPolling();
        emit changed();
        reloadConversations();
    });
    connect(&chat(), &ChatSocket::disconnected, this, [this] {
        // The counterpart of the connected handler, which starts presence and polling again.
        m_presence.disconnected();
        m_directory.stopPolling();
        // Signed out, the socket was aborted by the reset, which drops the calls without their completions.
        if (account().isSignedIn())
            chat().failCalls();
        // Every later step of an interrupted send is ignored; an SMS left without its receipt says so
        // rather than the reconnection notice.
        advanceSendGeneration();
        // Remembers whether an SMS was still waiting for its receipt, because its error must not
        // be overwritten by the notice below.
        const bool smsUnconfirmed = dropAwaitedSms(true);
        m_outbox.progress().stop();
        m_outbox.progress().uploadProgress = 0;
        // After a sign-out there is nothing to reconnect for, so neither the notice nor a new
        // attempt is made.
        if (account().isSignedIn()) {
            if (!smsUnconfirmed)
                account().setError(kReconnecting);
            chat().scheduleReconnect();
        }
        emit changed();
    });
}

TolvarService::~TolvarService() {
    // The runner's last listener reports go through this object's functions: it ends first.
    owned().endAssistant();
    // Shutting down changes state in the parts; blocked signals keep views and listeners from
    // being called on an object that is being destroyed.
    blockSignals(true);
    m_session.shutDown(this);
}

// To be called before the QML engine asks for the singleton, which is built from this
// configuration.
void TolvarService::setQmlConfig(const TolvarServiceConfig &config) {
    registeredConfig() = config;
}

// The factory QML calls for the singleton. The engine becomes the parent, so the service is
// deleted with it at the latest.
TolvarService *TolvarService::create(QQmlEngine *engine, QJSEngine *) {
    return new TolvarService(registeredConfig(), engine);
}

void TolvarService::onCoreStarted() {
    m_session.onCoreStarted();
}

void TolvarService::signOutCleanup(bool beforeSignIn) {
    m_session.signOut(beforeSignIn);
}

// Asks for the full directory, the presence and the open conversation's messages together; used
// after a connection and by `refresh`.
void TolvarService::reloadConversations() {
    directory(false);
    refreshPresence();
    loadMessages();
}

QString TolvarService::chatSettingsPrefix() const {
    return m_session.chatSettingsPrefix();
}

// --- Computed properties --------------------------------------------------------------------------

int TolvarService::unreadTotal(const QVariantList &rows, const QString &key) {
    return TeamDirectory::unreadTotal(rows, key);
}

// Rooms are identified by `id` and SMS parties by `phone`, so the two totals differ only in the
// list and the key they pass.
int TolvarService::getTeamUnread() const {
    return unreadTotal(getRooms(), QStringLiteral("id"));
}

int TolvarService::getSmsUnread() const {
    return unreadTotal(getSmsParties(), QStringLiteral("phone"));
}

// A slot of this object that `changed` can be connected to; the work is done by the object holding
// the services.
void TolvarService::syncSocialContext() {
    owned().syncSocialContext();
}

void TolvarService::syncSupervisorContext() {
    owned().syncSupervisorContext();
}

QObject *TolvarService::getSocial() const {
    return owned().social();
}
QObject *TolvarService::getLiveChat() const {
    return owned().liveChat();
}
QObject *TolvarService::getSupervisor() const {
    return owned().supervisor();
}
QObject *TolvarService::getAssistant() const {
    return owned().assistant();
}

// --- Operations of this object ----------------------------------------------------------------------

void TolvarService::clearGroupError() {
    m_groupRooms.groups().clearError();
}

// The session decides whether the conversations can be reloaded now. `changed` is sent either way,
// so the interface also learns of a refresh that reloaded nothing.
void TolvarService::refresh() {
    if (m_session.refresh())
        reloadConversations();
    emit changed();
}

bool TolvarService::copyText(const QString &text) {
    return copiedToClipboard(text);
}

QString TolvarService::receiptStatus(int status, bool sms) {
    return MessageLabels::receiptStatus(status, sms);
}

QString TolvarService::smsStatus(int status) {
    return MessageLabels::smsStatus(status);
}

// --- Message templates ------------------------------------------------------------------------------

QUrl TolvarService::templatesUrl(const QString &suffix) const {
    return m_templates.resourceUrl(suffix);
}

QString TolvarService::templateErrorText(int status, const QByteArray &body) {
    return MessageTemplates::errorText(status, body);
}

// This and the following template calls return nothing. Their results arrive through the signals
// passed on in `wireTemplates`.
void TolvarService::refreshTemplates(const QString &search) {
    m_templates.refresh(search);
}

void TolvarService::moreTemplates() {
    m_templates.more();
}

void TolvarService::loadTemplate(const QString &id) {
    m_templates.load(id);
}

void TolvarService::saveTemplate(const QString &id, const QString &revision, const QString &title,
                                 const QString &content) {
    m_templates.save(id, revision, title, content);
}

void TolvarService::deleteTemplate(const QString &id, const QString &revision) {
    m_templates.remove(id, revision);
}

// --- Attachments ------------------------------------------------------------------------------------

QVariantMap TolvarService::describeAttachment(const QUrl &link, bool localAllowed) {
    return AttachmentLinks::describe(link, localAllowed);
}

QVariantList TolvarService::describeAttachmentLinks(const QVariant &files) {
    return AttachmentLinks::describeList(files);
}

QString TolvarService::attachmentSizeText(qint64 size) {
    return AttachmentLinks::sizeText(size);
}

QString TolvarService::safeAttachmentName(const QString &name) {
    return AttachmentLinks::safeName(name);
}

bool TolvarService::canOpenDirectly(const QString &fileName) {
    return AttachmentLinks::canOpenDirectly(fileName);
}

QVariantList TolvarService::attachmentLinks(const QVariant &files) const {
    return AttachmentLinks::describeList(files);
}

// Allows local files, so one on this computer is described as well; `describeAttachment` leaves
// that choice to its caller.
QVariantMap TolvarService::attachmentInfo(const QUrl &file) const {
    return AttachmentLinks::describe(file, true);
}

// Taken from the same description as `attachmentInfo`, so both give a file the same name.
QString TolvarService::attachmentName(const QUrl &file) const {
    return AttachmentLinks::describe(file, true).value(QStringLiteral("name")).toString();
}

bool TolvarService::isAllowedRedirectHost(const QUrl &first, const QUrl &target) const {
    return m_attachments.isAllowedRedirectHost(first, target);
}

void TolvarService::downloadAttachment(const QUrl &source, const QUrl &target) {
    m_attachments.download(source, target);
}

// The empty target is what tells opening from saving, as both go through the same download.
void TolvarService::openAttachment(const QUrl &file) {
    m_attachments.download(file, QUrl());
}

// Any destination that is not a local path is ignored without a message. Passed on, an empty one
// would turn the save into an open.
void TolvarService::saveAttachment(const QUrl &file, const QUrl &destination) {
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        m_attachments.download(file, destination);
}

void TolvarService::requestAttachmentSave(const QUrl &file) {
    m_attachments.requestSave(file);
}

void TolvarService::clearAttachmentStatus() {
    m_attachments.clearStatus();
}

QString TolvarService::previewFolderPath() const {
    return m_attachments.previewFolderPath();
}

void TolvarService::uploadFiles(QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation,
                                UploadCompletion done) {
    m_outbox.uploadFiles(std::move(files), std::move(uploaded), token, generation, std::move(done));
}

// --- Voice drafts -----------------------------------------------------------------------------------

QString TolvarService::voiceDraftsFolder() {
    return VoiceDrafts::folder();
}

// Not static, unlike the folder: an error while making the file is shown through `fail`.
QUrl TolvarService::voiceRecordingFile() {
    return VoiceDrafts::newFile([this](const QString &error) { fail(error); });
}

void TolvarService::discardVoiceRecording(const QUrl &file) {
    VoiceDrafts::discard(file);
}

// --- Presence and typing --------------------------------------------------------------------------

void TolvarService::refreshPresence() {
    m_presence.refresh();
}

void TolvarService::applyPresenceUpdate(const QJsonArray &records) {
    m_presence.apply(records);
}

void TolvarService::resetPresenceAndTyping() {
    m_presence.reset();
}

// Typing notices exist only for team rooms; in an SMS conversation the call does nothing.
void TolvarService::notifyTyping() {
    if (!m_open.sms)
        m_presence.notifyTyping(m_open.target);
}

QString TolvarService::getTypingText() const {
    // Empty for SMS. For rooms, names are looked up while the text is built, so a name loaded
    // later appears at the next read.
    return m_open.sms ? QString() : m_presence.typingText(m_open.target, chat().userId(), [this](const QString &user) {
        return personName(user);
    });
}

void TolvarService::retitleActiveRoom() {
    // A room missing from the directory gives an empty map and the present title stays. No signal
    // is sent here; the directory handlers emit `changed` afterwards.
    if (const QVariantMap room = m_directory.room(m_open.target); !m_open.sms && !room.isEmpty())
        m_open.title = roomTitle(room);
}

void TolvarService::refreshNotificationSetting() {
    // The details shown may belong to the conversation just left, so they are cleared before the
    // new one's mute state is asked for.
    m_groupRooms.groups().clearDetails();
    m_alerts.mute().refresh(m_open.target, m_open.sms);
}

void TolvarService::setNotificationsMuted(bool muted) {
    // Passes the busy flag along, so the alerts can tell that another action is running. The flag
    // itself is changed by the saving and saved signals in `wireAlerts`.
    m_alerts.saveMuted(m_open.target, m_open.sms, muted, m_open.actionBusy);
}
