#include "service/TolvarService.hpp"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>
#include <limits>
#include <tuple>

#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/messaging/attachments/AttachmentLinks.hpp"
#include "service/messaging/composer/VoiceDrafts.hpp"
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include <vorlane/Core.hpp>

namespace {
constexpr int kMaxCount = std::numeric_limits<int>::max();
constexpr int kTemplatesTimeoutMs = 20000;
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
const QString kSmsFailed =
    QStringLiteral("This text message could not be sent. Check the sending number and try again.");

// The configuration the QML singleton is made with.
TolvarServiceConfig &registeredConfig() {
    static TolvarServiceConfig config;
    return config;
}

// The count of one conversation row: "unreadCount" when present, else "unread".
qint64 rowUnread(const QVariantMap &row) {
    const QVariant value = row.contains(QStringLiteral("unreadCount")) ? row.value(QStringLiteral("unreadCount"))
                                                                       : row.value(QStringLiteral("unread"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::floor(number) || number < 0 || number > kMaxCount)
        return 0;
    return qint64(number);
}
} // namespace

TolvarService::TolvarService(QObject *parent)
    : TolvarService(registeredConfig(), parent) {}

TolvarService::TolvarService(const TolvarServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_batch(this)
    , m_http(m_config)
    , m_crm(m_http, config.timing.request)
    , m_account(m_config, m_http, m_crm,
                AccountSession::Access{[this] { signOutCleanup(true); },
                                       [this](const QByteArray &document) { m_line.import(document); },
                                       [this] { m_line.fetch(); }})
    , m_owned(m_config, m_http, m_crm,
              OwnedServices::Access{[this] { return m_account.isSignedIn(); }, [this] { return m_line.identity(); },
                                    [this] { return m_account.deviceId(); }, [this] { return m_store; },
                                    [this] { saveSession(); }})
    , m_line(m_config, m_http, m_crm,
             SipLine::Access{[this] { return m_account.isSignedIn(); }, [this] { return m_account.displayName(); }})
    , m_chat(m_config, m_http, m_crm,
             ChatSocket::Access{[this] { return m_account.isSignedIn(); }, [this] { return m_account.deviceId(); }},
             this)
    , m_notifications(ChatNotifications::Access{
                          [this] { return m_owned.assistant() ? m_owned.assistant()->wantedStatus() : QJsonObject(); },
                          [this](const QJsonObject &frame) { m_chat.send(frame); },
                          [this](const QJsonObject &update, const QString &key, bool sms) {
                              applyReactionUpdate(update, key, sms);
                          },
                          [this](const QJsonArray &records) { m_presence.apply(records); },
                          [this](const QVariantMap &message) { mergeMessage(message); },
                          [this](const QString &id) { return smsStatusFloor(id); },
                          [this](const QString &id, bool delivered) { m_outbox.receipt().receive(id, delivered); },
                          [this] { return m_outbox.receipt().awaitedId(); }, [this] { m_account.setError(kSmsFailed); },
                          [this] { return m_open.sms; },
                          [this](const QJsonObject &payload) { return applyPushedTeamMessage(payload); },
                          [this] { return m_chat.userId(); }, [this](const QString &user) { return personName(user); },
                          [this](const QString &key, bool sms) {
                              return QSettings().value(muteSettingsKey(key, sms), false).toBool();
                          },
                          [this](const QString &key, bool sms) {
                              return m_open.visible && QGuiApplication::applicationState() == Qt::ApplicationActive &&
                                     m_open.sms == sms && m_open.target == key;
                          },
                          [this] { m_toasts.install(); },
                          [this](const QString &channel, const QString &key, const QString &title, const QString &id) {
                              showToast(channel, key, title, id);
                          }},
                      config.timing.reload)
    , m_presence(TeamPresenceFeed::Access{[this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                              rpc(method, params, std::move(done), false);
                                          },
                                          [this] { return isConnected(); }},
                 config.timing.presence, config.timing.typing)
    // Group rooms: their creation and the actions on the open group.
    , m_groupRooms(m_open,
                   GroupRooms::Access{[this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                          rpc(method, params, std::move(done), false);
                                      },
                                      [this] { return m_directory.users(); }, [this] { return m_directory.rooms(); },
                                      [this] { return m_chat.userId(); }, [this] { return isConnected(); },
                                      [this] { return m_http.generation(); }, [this] { directory(false); },
                                      [this](const QString &text) { m_account.setError(text); },
                                      [this](const QString &text) { fail(text); },
                                      [this](const QVariantMap &room, const QString &id) {
                                          m_directory.putRoomFirst(room, id);
                                          openRoom(id, roomTitle(room));
                                      }})
    // The open conversation and its history.
    , m_open(OpenConversation::Access{[this] { return m_directory.users(); }, [this] { return m_directory.rooms(); },
                                      [this] { return m_chat.userId(); }, [this] { return m_account.isSignedIn(); },
                                      [this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                          rpc(method, params, std::move(done), true);
                                      },
                                      [this] { directory(false); },
                                      [this](bool sms) {
                                          // The first keystroke in a new room sends a typing notice at once.
                                          if (!sms)
                                              m_presence.forgetTypingNotice();
                                          ++m_outbox.progress().pendingGeneration;
                                          m_outbox.progress().pendingTeamMessage.clear();
                                          if (!sms)
                                              restorePendingTeamMessage();
                                          refreshNotificationSetting();
                                      },
                                      [this] { emit changed(); }, [this] { loadMessages(); },
                                      [this](const QString &text) { fail(text); }})
    , m_history(m_open, m_directory,
                TeamHistory::Access{
                    [this](const QString &method, const QJsonArray &params, RpcCompletion done, bool report) {
                        rpc(method, params, std::move(done), report);
                    },
                    [this] { return isConnected(); }, [this] { return m_chat.userId(); },
                    [this] { return m_http.generation(); },
                    [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
                    [this](quint32 generation, const QString &target, bool sms, const QVariantList &rows) {
                        refreshVisibility(generation, target, sms, rows, 0, {});
                    },
                    [this](bool listsOnly) { directory(listsOnly); },
                    [this](quint64 generation) { return m_batch.isBusy() && m_batch.epoch() == generation; },
                    [this](const QString &key) { return m_edits.conversations().contains(key); },
                    MessagingRows::Lists{[this] { return getUsers(); }, [this] { return getRooms(); },
                                         [this] { return getSmsParties(); }, [this] { return getMessages(); }}})
    // Hidden conversations and messages, and the user's reactions.
    , m_edits(m_open, m_history.marks(),
              ConversationEdits::Access{
                  [this](const QString &path, const QJsonObject &body, const QByteArray &method, HttpCompletion done) {
                      chatHttp(path, body, method, std::move(done), true);
                  },
                  [this] { return chatSettingsPrefix(); }, [this] { return m_chat.userId(); },
                  [this] { return isConnected(); },
                  [](const QString &emoji) { return !EmojiCatalog::shared().image(emoji).isEmpty(); },
                  [this](const QString &text) { m_account.setError(text); },
                  [this](const QString &text) { fail(text); }, [this] { loadMessages(); }})
    , m_directory(m_presence.store(), m_edits.conversations().keys(), config.timing.directory,
                  TeamDirectory::Access{[this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                            rpc(method, params, std::move(done), true);
                                        },
                                        [this] { return m_chat.userId(); }, [this] { return isConnected(); }},
                  this)
    // The actions on conversations.
    , m_actions(m_open, m_edits.conversations(), m_batch, m_history,
                ConversationActions::Access{
                    [this](const QString &path, const QJsonObject &body, const QByteArray &method,
                           HttpCompletion done) { chatHttp(path, body, method, std::move(done), true); },
                    [this] {
                        return m_crm.section(QStringLiteral("crm")).value(QLatin1String("api_base_url")).toString() +
                               QLatin1Char('\n') + m_chat.userId() + QLatin1Char('\n') + m_line.identity();
                    },
                    [this] { return chatSettingsPrefix(); }, [this] { return isConnected(); },
                    [this] { return m_outbox.progress().sending; }, [this](bool listsOnly) { directory(listsOnly); },
                    [this](const QString &text) { fail(text); },
                    [this](const QString &text) { m_account.setError(text); }})
    , m_mute(NotificationMute::Access{
          [this](const QString &path, const QJsonObject &body, const QByteArray &method, HttpCompletion done) {
              chatHttp(path, body, method, std::move(done), true);
          },
          [this] { return chatSettingsPrefix(); }, [this](const QString &room) { return isTeamRoomOpen(room); }})
    , m_toasts(ChatToasts::Access{
          [this] { return m_account.isSignedIn(); }, [this] { return m_chat.userId(); },
          [this] { return m_line.identity(); },
          [this] { return m_crm.section(QStringLiteral("crm")).value(QLatin1String("api_base_url")); }})
    , m_templates(MessageTemplates::Access{[this](const QString &path) { return crmUrl(path); },
                                           [this](const QUrl &url, const QJsonObject &body, bool post,
                                                  const QByteArray &method, MessageTemplates::Completion done) {
                                               crmRequest(url, body, post, std::move(done), true, kTemplatesTimeoutMs,
                                                          method);
                                           },
                                           [this] { return m_account.isSignedIn(); }})
    // The composer's sends: progress, uploads, the team outbox and the SMS outbox with its receipt wait.
    , m_outbox(m_open, m_history.smsCache(),
               OutboxAccess{
                   [this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                       rpc(method, params, std::move(done), true);
                   },
                   [this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                       rpc(method, params, std::move(done), false);
                   },
                   [this](const QString &path, CrmSession::ApiCompletion done) { api(path, std::move(done), true); },
                   [this] { return isConnected(); }, [this] { return m_chat.userId(); },
                   [this] { return m_http.generation(); }, [this] { return m_store; },
                   [this](const QString &room) { return teamMessageKey(room); },
                   [this] { return m_directory.senders(); }, [this] { return m_account.error(); },
                   [this](const QString &text) { m_account.setError(text); },
                   [this](const QString &text) { fail(text); }, [this] { m_account.setBusy(false); },
                   [this] { loadMessages(); }, [this] { directory(false); }},
               AttachmentUploads::Access{m_http.network(),
                                         &m_config,
                                         m_http.generationRef(),
                                         {},
                                         [this] { return chatApiUrl(QStringLiteral("upload")); },
                                         [this](const QUrl &url, const QJsonObject &body, const QString &token,
                                                int timeoutMs, HttpCompletion done) {
                                             httpJson(url, body, true, token, std::move(done), QByteArray(), timeoutMs);
                                         },
                                         m_chat.socket()},
               config.timing)
    , m_attachments(AttachmentDownloads::Access{m_http.network(), &m_config, m_http.generationRef(),
                                                [this] { return m_account.isSignedIn(); }}) {
    ZarnithKeychain::setStorageFolder(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("secure-chat")));
    m_store = new ZarnithSessionStore(this);
    m_owned.create(this);
    connect(m_owned.liveChat(), &TolvarLiveChatService::notification, this,
            [this](const QString &conversation, const QString &title, const QString &messageId) {
                showToast(QStringLiteral("live"), conversation, title, messageId);
            });
    // On every `changed`: the published lists' own signals, the supervisor's context, the runner's online state,
    // then the channels' contexts.
    connect(&m_crm, &CrmSession::tokensRefreshed, this, &TolvarService::saveSession);
    connect(this, &TolvarService::changed, this, &TolvarService::announceLists);
    connect(this, &TolvarService::changed, this, &TolvarService::syncSupervisorContext);
    connect(this, &TolvarService::changed, m_owned.assistant(),
            [this] { m_owned.assistant()->setOnline(m_account.isSignedIn() && isConnected()); });
    connect(this, &TolvarService::changed, this, &TolvarService::syncSocialContext);

    connect(this, &TolvarService::authenticated, &m_line, &SipLine::startNumberPolling);
    connect(&m_line, &SipLine::changed, this, &TolvarService::changed);
    connect(&m_line, &SipLine::failed, this, &TolvarService::fail);
    connect(&m_line, &SipLine::retryDue, this, &TolvarService::restoreProvisioning);
    connect(&m_line, &SipLine::installed, this, [this] {
        m_account.setSignedIn(true);
        m_account.setBusy(false);
        // A restore that succeeded on a retry leaves no stale failure behind.
        m_account.setError(QString());
        saveSession();
        emit changed();
        emit authenticated();
        bootstrap();
    });
    connect(&m_attachments, &AttachmentDownloads::changed, this, &TolvarService::changed);
    connect(&m_attachments, &AttachmentDownloads::saveReady, this, &TolvarService::attachmentSaveReady);
    connect(&m_presence, &TeamPresenceFeed::changed, this, &TolvarService::changed);
    connect(&m_history.pushed(), &PushedTeamMessages::changed, this, &TolvarService::changed);
    // The open conversation's history, its row models and the actions on conversations.
    connect(&m_history, &TeamHistory::rowsChanged, this, &TolvarService::changed);
    connect(this, &TolvarService::usersChanged, &m_history.rows(), &MessagingRows::usersChanged);
    connect(this, &TolvarService::roomsChanged, &m_history.rows(), &MessagingRows::roomsChanged);
    connect(this, &TolvarService::smsPartiesChanged, &m_history.rows(), &MessagingRows::smsPartiesChanged);
    connect(this, &TolvarService::messagesChanged, &m_history.rows(), &MessagingRows::messagesChanged);
    connect(&m_actions, &ConversationActions::stateChanged, this, &TolvarService::changed);
    connect(&m_actions, &ConversationActions::deleted, this, &TolvarService::conversationDeleted);
    connect(&m_directory, &TeamDirectory::usersLoaded, this, [this] {
        retitleActiveRoom();
        emit changed();
    });
    connect(&m_directory, &TeamDirectory::conversationsLoaded, this, [this](bool sms) {
        if (!sms)
            retitleActiveRoom();
        emit changed();
        refreshConversationVisibility(sms, sms ? m_directory.smsParties() : m_directory.rooms(), 0, -1);
    });
    connect(&m_directory, &TeamDirectory::sendersLoaded, this, &TolvarService::changed);
    connect(&m_account.countdown(), &LoginCodeCountdown::changed, this, &TolvarService::loginCodeCountdownChanged);
    connect(&m_account, &AccountSession::changed, this, &TolvarService::changed);
    connect(&m_account, &AccountSession::loginCodeRequested, this, &TolvarService::loginCodeRequested);
    connect(&m_templates, &MessageTemplates::changed, this, &TolvarService::templatesChanged);
    connect(&m_templates, &MessageTemplates::loaded, this, &TolvarService::templateLoaded);
    connect(&m_templates, &MessageTemplates::saved, this, &TolvarService::templateSaved);
    connect(&m_templates, &MessageTemplates::deleted, this, &TolvarService::templateDeleted);
    watchApplication();
    m_toasts.install();
    connect(&m_toasts, &ChatToasts::routeOpened, this, &TolvarService::openRoute);
    connect(&m_mute, &NotificationMute::changed, this, &TolvarService::changed);
    // Sends, hidden conversations and messages, reactions and group rooms.
    connect(&m_outbox, &MessageOutbox::sendChanged, this, &TolvarService::changed);
    connect(&m_outbox, &MessageOutbox::sent, this, &TolvarService::messageSent);
    connect(&m_edits, &ConversationEdits::hiddenChanged, this, &TolvarService::changed);
    connect(&m_edits, &ConversationEdits::reactionsChanged, this, &TolvarService::changed);
    connect(&m_edits, &ConversationEdits::messagesHidden, this, &TolvarService::messagesHidden);
    connect(&m_groupRooms, &GroupRooms::groupsChanged, this, &TolvarService::changed);
    connect(&m_groupRooms, &GroupRooms::created, this, &TolvarService::groupCreated);
    connect(&m_groupRooms, &GroupRooms::updated, this, &TolvarService::groupUpdated);

    connect(&m_chat, &ChatSocket::failed, this, [this](const QString &text, bool overriding) {
        if (overriding || m_account.error().isEmpty()) {
            m_account.setError(text);
            emit changed();
        }
    });
    connect(&m_chat, &ChatSocket::unavailable, this, [this] {
        m_account.setError(QStringLiteral("Messaging is unavailable. Retrying…"));
        m_account.setBusy(false);
        emit changed();
    });
    connect(&m_chat, &ChatSocket::opening, this, &TolvarService::reloadHiddenConversations);
    connect(&m_chat, &ChatSocket::connected, this, &TolvarService::onSocketConnected);
    connect(&m_chat, &ChatSocket::disconnected, this, &TolvarService::onSocketDisconnected);
    connect(&m_chat, &ChatSocket::notification, &m_notifications, &ChatNotifications::handle);
    connect(&m_notifications, &ChatNotifications::smsChanged, this, &TolvarService::republishNotifiedSms);
    connect(&m_notifications, &ChatNotifications::reloadDue, this, &TolvarService::onReloadTimeout);
}

TolvarService::~TolvarService() {
    // The runner's last listener reports go through this object's functions: it ends first.
    m_owned.endAssistant();
    blockSignals(true);
    m_chat.disconnect(this);
    m_http.abortAll();
    m_chat.stop();
}

void TolvarService::setQmlConfig(const TolvarServiceConfig &config) {
    registeredConfig() = config;
}

TolvarService *TolvarService::create(QQmlEngine *engine, QJSEngine *) {
    return new TolvarService(registeredConfig(), engine);
}

void TolvarService::watchApplication() {
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            refreshLineNumber();
            if (isConnected()) {
                m_chat.health().ping();
                directory(true);
            }
        });

    // The application object tells when the VoIP core has started through its `coreStarted` property.
    QObject *application = QCoreApplication::instance();
    const QMetaObject *meta = application ? application->metaObject() : nullptr;
    const int index = meta ? meta->indexOfProperty("coreStarted") : -1;
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (property.read(application).toBool()) {
        QTimer::singleShot(0, this, &TolvarService::onCoreStarted);
        return;
    }
    if (!property.hasNotifySignal())
        return;
    const int slot = metaObject()->indexOfMethod("onApplicationCoreStartedChanged()");
    m_coreStartedConnection =
        connect(application, property.notifySignal(), this, metaObject()->method(slot), Qt::QueuedConnection);
}

void TolvarService::onApplicationCoreStartedChanged() {
    disconnect(m_coreStartedConnection);
    if (QCoreApplication::instance()->property("coreStarted").toBool())
        onCoreStarted();
}

void TolvarService::onCoreStarted() {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (coreModel)
        connect(coreModel.get(), &CoreModel::callStateChanged, this, &TolvarService::relayCallActivity,
                Qt::QueuedConnection);
    m_line.watchRegistration();
    restoreSession();
}

void TolvarService::relayCallActivity() {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QPointer<TolvarService> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self] {
        const std::shared_ptr<CoreModel> model = CoreModel::getInstance();
        const std::shared_ptr<vorlane::Core> core = model ? model->getCore() : nullptr;
        const bool active = core && core->getCallsNb() > 0;
        // Back on the UI thread, where the guard is read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, active] {
                if (self)
                    self->m_owned.setCallActive(active);
            },
            Qt::QueuedConnection);
    });
}

// --- The messaging socket's connection and loss ------------------------------------------------------

void TolvarService::onSocketConnected() {
    m_toasts.applyIdentity();
    m_account.setError(QString());
    m_presence.connected();
    m_directory.startPolling();
    emit changed();
    directory(false);
    refreshPresence();
    loadMessages();
}

void TolvarService::onSocketDisconnected() {
    m_presence.disconnected();
    m_directory.stopPolling();

    // Signed out, the socket was aborted by the reset, which drops the calls without their completions.
    if (m_account.isSignedIn())
        m_chat.failCalls();

    // Every later step of an interrupted send is ignored; an SMS left without its receipt says so
    // rather than the reconnection notice.
    advanceSendGeneration();
    const bool smsUnconfirmed = dropAwaitedSms(true);
    m_outbox.progress().stop();
    m_outbox.progress().uploadProgress = 0;
    if (m_account.isSignedIn()) {
        if (!smsUnconfirmed)
            m_account.setError(kReconnecting);
        m_chat.scheduleReconnect();
    }
    emit changed();
}

void TolvarService::resetConversationState() {
    m_chat.forgetToken();
    m_edits.conversations().clear();
    m_directory.clearViews();
}

void TolvarService::onReloadTimeout() {
    if (!isConnected())
        return;
    directory(false);
    loadMessages();
}

QString TolvarService::chatSettingsPrefix() const {
    return m_chat.settingsPrefix(m_line.identity());
}

// --- Computed properties --------------------------------------------------------------------------

int TolvarService::unreadTotal(const QVariantList &rows, const QString &key) {
    QSet<QString> counted;
    qint64 total = 0;
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        const QString id = row.value(key).toString();
        if (id.isEmpty() || counted.contains(id))
            continue;
        counted.insert(id);
        total = std::min<qint64>(total + rowUnread(row), kMaxCount);
    }
    return int(total);
}

int TolvarService::getTeamUnread() const {
    return unreadTotal(getRooms(), QStringLiteral("id"));
}

int TolvarService::getSmsUnread() const {
    return unreadTotal(getSmsParties(), QStringLiteral("phone"));
}

void TolvarService::syncSocialContext() {
    m_owned.syncSocialContext();
}

void TolvarService::syncSupervisorContext() {
    m_owned.syncSupervisorContext();
}

QObject *TolvarService::getSocial() const {
    return m_owned.social();
}
QObject *TolvarService::getLiveChat() const {
    return m_owned.liveChat();
}
QObject *TolvarService::getSupervisor() const {
    return m_owned.supervisor();
}
QObject *TolvarService::getAssistant() const {
    return m_owned.assistant();
}

// --- Operations of this object ----------------------------------------------------------------------

void TolvarService::clearGroupError() {
    m_groupRooms.groups().clearError();
}

void TolvarService::refresh() {
    m_account.setError(QString());
    if (isConnected()) {
        m_chat.health().ping();
        directory(false);
        refreshPresence();
        loadMessages();
    } else {
        bootstrap();
    }
    emit changed();
}

bool TolvarService::copyText(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return clipboard->text(QClipboard::Clipboard) == text;
}

QString TolvarService::receiptStatus(int status, bool sms) {
    switch (status) {
    case 99:
        return QStringLiteral("Failed");
    case 3:
        return sms ? QString() : QStringLiteral("Read");
    case 2:
        return QStringLiteral("Delivered");
    case 0:
    case 1:
        return QStringLiteral("Sent");
    default:
        return QString();
    }
}

QString TolvarService::smsStatus(int status) {
    if (status == 99)
        return QStringLiteral("Failed");
    return status >= 2 ? QStringLiteral("Delivered") : QStringLiteral("Sent");
}

// --- Message templates ------------------------------------------------------------------------------

QUrl TolvarService::templatesUrl(const QString &suffix) const {
    return m_templates.resourceUrl(suffix);
}

QString TolvarService::templateErrorText(int status, const QByteArray &body) {
    return MessageTemplates::errorText(status, body);
}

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

QVariantMap TolvarService::attachmentInfo(const QUrl &file) const {
    return AttachmentLinks::describe(file, true);
}

QString TolvarService::attachmentName(const QUrl &file) const {
    return AttachmentLinks::describe(file, true).value(QStringLiteral("name")).toString();
}

bool TolvarService::isAllowedRedirectHost(const QUrl &first, const QUrl &target) const {
    return m_attachments.isAllowedRedirectHost(first, target);
}

void TolvarService::downloadAttachment(const QUrl &source, const QUrl &target) {
    m_attachments.download(source, target);
}

void TolvarService::openAttachment(const QUrl &file) {
    m_attachments.download(file, QUrl());
}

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

QUrl TolvarService::voiceRecordingFile() {
    const QUrl file = VoiceDrafts::newFile();
    if (file.isEmpty())
        fail(QStringLiteral("A voice recording could not be prepared."));
    return file;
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

void TolvarService::notifyTyping() {
    if (!m_open.sms)
        m_presence.notifyTyping(m_open.target);
}

QString TolvarService::getTypingText() const {
    if (!isConnected() || m_open.sms)
        return {};
    QStringList names;
    for (const QString &user :
         m_presence.store().typists(m_open.target, m_chat.userId(), QDateTime::currentMSecsSinceEpoch()))
        names.append(personName(user));
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}

void TolvarService::retitleActiveRoom() {
    if (m_open.sms || m_open.target.isEmpty())
        return;
    for (const QVariant &room : m_directory.rooms())
        if (room.toMap().value(QStringLiteral("id")).toString() == m_open.target)
            m_open.title = roomTitle(room.toMap());
}

void TolvarService::announceLists() {
    if (m_directory.takeUsersChange())
        emit usersChanged();
    if (m_directory.takeRoomsChange())
        emit roomsChanged();
    if (m_directory.takeSmsPartiesChange())
        emit smsPartiesChanged();
    // The getter brings the list up to date before its change is taken.
    std::ignore = getMessages();
    if (m_history.takeMessagesChange())
        emit messagesChanged();
}

void TolvarService::refreshNotificationSetting() {
    m_groupRooms.groups().clearDetails();
    m_mute.refresh(m_open.target, m_open.sms);
}

void TolvarService::setNotificationsMuted(bool muted) {
    if (!m_mute.isAvailable() || m_open.actionBusy)
        return;
    if (m_open.sms) {
        m_mute.saveSms(m_open.target, muted);
        return;
    }
    m_open.actionBusy = true;
    emit changed();
    m_mute.saveRoom(m_open.target, muted, [this](bool ok) {
        m_open.actionBusy = false;
        if (!ok)
            m_account.setError(QStringLiteral("Notification settings could not be saved."));
        emit changed();
    });
}

void TolvarService::openRoute(const QString &channel, const QString &target, const QString &title) {
    if (channel == QLatin1String("live")) {
        m_owned.liveChat()->openThread(target);
        emit openLiveChatRequested();
    } else if (channel == QLatin1String("sms")) {
        openSms(target);
        emit openMessagingRequested(true);
    } else {
        openRoom(target, title);
        emit openMessagingRequested(false);
    }
    ZarnithWindowsNotifications::raiseMainWindow();
}
