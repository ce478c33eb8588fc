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

#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceFunctions.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/messaging/VoiceDrafts.hpp"
#include "service/messaging/attachments/AttachmentLinks.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include <vorlane/Core.hpp>

namespace {
constexpr auto kDeviceIdKey = "tolvar/deviceId";
constexpr int kMaxCount = std::numeric_limits<int>::max();
constexpr int kTemplatesTimeoutMs = 20000;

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
    , m_socket(QString(), QWebSocketProtocol::Version13)
    , m_health(&m_socket, nullptr, config.timing.pingInterval, config.timing.pongDeadline)
    , m_rpc(&m_socket, config.timing.rpcTimeout, this)
    , m_presence(TeamPresenceFeed::Access{[this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                              rpc(method, params, std::move(done), false);
                                          },
                                          [this] { return isConnected(); }},
                 config.timing.presence, config.timing.typing)
    , m_groups(TeamGroups::Access{[this](const QString &method, const QJsonArray &params, RpcCompletion done) {
                                      rpc(method, params, std::move(done), false);
                                  },
                                  [this] { return eligibleGroupIds(); }, [this] { return m_currentUserId; },
                                  [this] { return isConnected(); },
                                  [this](const QString &room) { return m_activeTarget == room && !m_activeSms; }})
    , m_countdown(config.timing.countdownTick)
    , m_templates(MessageTemplates::Access{[this](const QString &path) { return crmUrl(path); },
                                           [this](const QUrl &url, const QJsonObject &body, bool post,
                                                  const QByteArray &method, MessageTemplates::Completion done) {
                                               crmRequest(url, body, post, std::move(done), true, kTemplatesTimeoutMs,
                                                          method);
                                           },
                                           [this] { return m_signedIn; }})
    , m_smsReceipt(config.timing.smsReceipt)
    , m_attachments(
          AttachmentDownloads::Access{&m_network, &m_config, m_requestGeneration, [this] { return m_signedIn; }})
    , m_uploads(AttachmentUploads::Access{
          &m_network, &m_config, m_requestGeneration, [this] { return m_sendGeneration; },
          [this] { return chatApiUrl(QStringLiteral("upload")); },
          [this](const QUrl &url, const QJsonObject &body, const QString &token, int timeoutMs, HttpCompletion done) {
              httpJson(url, body, true, token, std::move(done), QByteArray(), timeoutMs);
          },
          &m_socket})
    , m_reconnectDelay(config.timing.reconnectDelay) {
    if (m_config.proxy.type() != QNetworkProxy::DefaultProxy)
        m_network.setProxy(m_config.proxy);

    ZarnithKeychain::setStorageFolder(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("secure-chat")));
    m_store = new ZarnithSessionStore(this);
    m_social = new TolvarSocialService(this);
    m_social->setNetwork(m_config.proxy, m_config.sslConfiguration());
    m_liveChat = new TolvarLiveChatService(this);
    m_liveChat->setNetworkConfiguration(m_config.proxy, m_config.sslConfiguration());
    connect(m_liveChat, &TolvarLiveChatService::notification, this,
            [this](const QString &conversation, const QString &title, const QString &messageId) {
                showToast(QStringLiteral("live"), conversation, title, messageId);
            });
    m_supervisor = new ZarnithSupervisor(this);
    m_supervisor->portalHosts = m_config.portalHosts;
    m_supervisor->publicMediaHost = m_config.publicMediaHost;
    m_supervisor->builder()->setAccountHost(m_config.accountHost);
    m_supervisor->builder()->setExtraAuthorities(m_config.caCertificates);
    m_supervisor->setIntervals(m_config.timing.supervisorStatus, m_config.timing.supervisorPoll,
                               m_config.timing.supervisorSave, m_config.timing.supervisorUnconfirmed);
    qobject_cast<ZarnithSupervisorTransfer *>(m_supervisor->getTransfer())->setConfig(m_config);
    auto *voice = qobject_cast<ZarnithSupervisorVoice *>(m_supervisor->getVoice());
    voice->setNetwork(m_config.proxy, m_config.sslConfiguration());
    voice->setConnectLimit(m_config.timing.voiceConnect);
    const QDir dataFolder(Paths::getAppLocalDirPath());
    m_supervisor->mediaFolder = dataFolder.filePath(QStringLiteral("assistant-media"));
    m_liveChatFolder = dataFolder.filePath(QStringLiteral("livechat"));
    m_socialFolder = dataFolder.filePath(QStringLiteral("social-media"));
    // These read the session at each call, so they are installed once.
    const QPointer<TolvarService> self(this);
    m_supervisor->voiceTicket = [self](const QJsonObject &body, VoiceTicketCompletion done) {
        if (self)
            self->supervisorVoiceTicket(body, std::move(done), true);
    };
    // On every `changed`: the published lists' own signals, the supervisor's context, the runner's online state,
    // then the channels' contexts.
    connect(this, &TolvarService::changed, this, &TolvarService::announceLists);
    connect(this, &TolvarService::changed, this, &TolvarService::syncSupervisorContext);
    m_assistant = new TolvarAssistant(m_config, this);
    m_assistant->setPassFunctions(
        [self](PassCompletion done) {
            if (self)
                self->requestAssistantPass(std::move(done));
        },
        [self] {
            if (self)
                self->endAssistantPass();
        });
    m_assistant->listenerHeartbeat = [self](const QString &listenerId, bool active) {
        if (self)
            self->sendListenerHeartbeat(listenerId, active);
    };
    connect(this, &TolvarService::changed, m_assistant,
            [this] { m_assistant->setOnline(m_signedIn && isConnected()); });
    connect(this, &TolvarService::changed, this, &TolvarService::syncSocialContext);

    connect(this, &TolvarService::authenticated, this, [this] {
        refreshLineNumber();
        m_lineNumberTimer.start();
    });
    connect(&m_attachments, &AttachmentDownloads::changed, this, &TolvarService::changed);
    connect(&m_uploads, &AttachmentUploads::statusChanged, this, [this](const QString &status) {
        m_uploadStatus = status;
        emit changed();
    });
    connect(&m_uploads, &AttachmentUploads::progressChanged, this, [this](double progress) {
        m_uploadProgress = progress;
        emit changed();
    });
    connect(&m_attachments, &AttachmentDownloads::saveReady, this, &TolvarService::attachmentSaveReady);
    connect(&m_presence, &TeamPresenceFeed::changed, this, &TolvarService::changed);
    connect(&m_groups, &TeamGroups::changed, this, &TolvarService::changed);
    connect(&m_groups, &TeamGroups::created, this, &TolvarService::onGroupCreated);
    connect(&m_countdown, &LoginCodeCountdown::changed, this, &TolvarService::loginCodeCountdownChanged);
    connect(&m_templates, &MessageTemplates::changed, this, &TolvarService::templatesChanged);
    connect(&m_templates, &MessageTemplates::loaded, this, &TolvarService::templateLoaded);
    connect(&m_templates, &MessageTemplates::saved, this, &TolvarService::templateSaved);
    connect(&m_templates, &MessageTemplates::deleted, this, &TolvarService::templateDeleted);
    setUpDeviceId();
    setUpTimers();
    watchApplication();
    ensureTrayNotifications();

    connect(&m_rpc, &ChatRpc::failed, this, [this](const QString &text, bool overriding) {
        if (overriding || m_error.isEmpty()) {
            m_error = text;
            emit changed();
        }
    });
    connect(&m_socket, &QWebSocket::connected, this, &TolvarService::onSocketConnected);
    connect(&m_socket, &QWebSocket::disconnected, this, &TolvarService::onSocketDisconnected);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &TolvarService::onSocketText);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &TolvarService::onSocketError);
}

TolvarService::~TolvarService() {
    disconnect(m_registrationConnection);
    // The runner's last listener reports go through this object's functions: it ends first.
    delete m_assistant.data();
    blockSignals(true);
    m_socket.disconnect(this);
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
    }
    m_socket.abort();
}

void TolvarService::setQmlConfig(const TolvarServiceConfig &config) {
    registeredConfig() = config;
}

TolvarService *TolvarService::create(QQmlEngine *engine, QJSEngine *) {
    return new TolvarService(registeredConfig(), engine);
}

void TolvarService::setUpDeviceId() {
    QSettings settings;
    m_deviceId = settings.value(QLatin1String(kDeviceIdKey)).toString();
    if (m_deviceId.isEmpty()) {
        m_deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        settings.setValue(QLatin1String(kDeviceIdKey), m_deviceId);
    }
}

void TolvarService::setUpTimers() {
    const TolvarServiceConfig::Timing &timing = m_config.timing;
    const auto configure = [this](QTimer &timer, int interval, bool singleShot, void (TolvarService::*handler)()) {
        timer.setInterval(interval);
        timer.setSingleShot(singleShot);
        connect(&timer, &QTimer::timeout, this, handler);
    };
    configure(m_provisioningRetryTimer, timing.provisioningRetry, true, &TolvarService::restoreProvisioning);
    configure(m_reconnectTimer, m_reconnectDelay, true, &TolvarService::bootstrap);
    configure(m_reloadTimer, timing.reload, true, &TolvarService::onReloadTimeout);
    // The reload gathers a burst of notifications: it never fires before its delay (a coarse timer may, by 5 %).
    m_reloadTimer.setTimerType(Qt::PreciseTimer);
    // Runs only while the socket is connected (started and stopped by the socket handlers).
    configure(m_directoryTimer, timing.directory, false, &TolvarService::onDirectoryTimeout);
    configure(m_lineNumberTimer, timing.lineNumber, false, &TolvarService::onLineNumberTimeout);
    // Runs only while someone types (started by the typing store).
}

void TolvarService::watchApplication() {
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            refreshLineNumber();
            if (isConnected()) {
                m_health.ping();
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
    watchLineRegistration();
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
                if (self && self->m_supervisor)
                    self->m_supervisor->setCallActive(active);
            },
            Qt::QueuedConnection);
    });
}

void TolvarService::onDirectoryTimeout() {
    if (isConnected())
        directory(true);
}

void TolvarService::onReloadTimeout() {
    if (!isConnected())
        return;
    directory(false);
    loadMessages();
}

void TolvarService::onLineNumberTimeout() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        refreshLineNumber();
}

void TolvarService::fail(const QString &text) {
    m_error = text;
    m_busy = false;
    emit changed();
}

// --- Computed properties --------------------------------------------------------------------------

bool TolvarService::isConnected() const {
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

int TolvarService::getLoginCodeResendSeconds() const {
    return m_countdown.seconds();
}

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

QObject *TolvarService::getSocial() const {
    return m_social;
}
QObject *TolvarService::getLiveChat() const {
    return m_liveChat;
}
QObject *TolvarService::getSupervisor() const {
    return m_supervisor;
}
QObject *TolvarService::getAssistant() const {
    return m_assistant;
}

// --- Operations of this object ----------------------------------------------------------------------

void TolvarService::clearLoginCode() {
    if (m_busy || m_signedIn)
        return;
    m_loginCodeEmail.clear();
    m_error.clear();
    emit changed();
}

void TolvarService::clearGroupError() {
    m_groups.clearError();
}

void TolvarService::refresh() {
    m_error.clear();
    if (isConnected()) {
        m_health.ping();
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
    m_uploads.upload(std::move(files), std::move(uploaded), token, generation, std::move(done));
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
    if (!m_activeSms)
        m_presence.notifyTyping(m_activeTarget);
}

QString TolvarService::getTypingText() const {
    if (!isConnected() || m_activeSms)
        return {};
    QStringList names;
    for (const QString &user :
         m_presence.store().typists(m_activeTarget, m_currentUserId, QDateTime::currentMSecsSinceEpoch()))
        names.append(personName(user));
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}
