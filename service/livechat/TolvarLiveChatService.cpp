#include "service/livechat/TolvarLiveChatService.hpp"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

#include "desktop/DesktopLock.hpp"
#include "framework/time/WallClock.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

TolvarLiveChatService::TolvarLiveChatService(QObject *parent)
    : QObject(parent)
    , m_batch(new ZarnithConversationBatch(this))
    , m_pollTimer(new QTimer(this))
    , m_heartbeatTimer(new QTimer(this))
    , m_tickTimer(new QTimer(this))
    , m_active(QGuiApplication::applicationState() == Qt::ApplicationActive)
    , m_media(LiveChatMedia::Access{.messages = [this] { return m_messages; },
                                    .threadId = [this] { return threadId(); },
                                    .portal = [this] { return m_portal; },
                                    .folder = [this] { return scopeFolder(); },
                                    .threadGeneration = [this] { return m_threadGeneration; },
                                    .requestGeneration = [this] { return m_requestGeneration; },
                                    .messagesPage =
                                        [this](const QUrlQuery &query, JsonCompletion done) {
                                            request(QStringLiteral("messages"), query, {}, false, std::move(done));
                                        },
                                    .fail = [this](int status) { fail(status, QString(), true); },
                                    .showError = [this](const QString &text) { showError(text); },
                                    .changed = [this] { updateState(); },
                                    .addMessages = [this](const QJsonArray &messages) { addMessages(messages); }}) {
    connect(&m_media, &LiveChatMedia::previewReady, this, &TolvarLiveChatService::previewReady);
    connect(&m_media, &LiveChatMedia::saveReady, this, &TolvarLiveChatService::saveReady);
    m_pollTimer->setObjectName(QStringLiteral("livechatPoll"));
    m_heartbeatTimer->setObjectName(QStringLiteral("livechatHeartbeat"));
    m_tickTimer->setObjectName(QStringLiteral("livechatTick"));
    m_pollTimer->setSingleShot(true);
    m_heartbeatTimer->setInterval(kHeartbeatMs);
    m_tickTimer->setInterval(kTickMs);
    connect(m_pollTimer, &QTimer::timeout, this, &TolvarLiveChatService::pollCycle);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &TolvarLiveChatService::heartbeat);
    connect(m_tickTimer, &QTimer::timeout, this, &TolvarLiveChatService::tick);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
        connect(application, &QCoreApplication::aboutToQuit, this, &TolvarLiveChatService::leave);
    }
    updateState();
}

TolvarLiveChatService::~TolvarLiveChatService() = default;

void TolvarLiveChatService::showError(const QString &message) {
    m_state.insert(QStringLiteral("error"), message);
    updateState();
}

QObject *TolvarLiveChatService::getConversationBatch() const {
    return m_batch;
}

void TolvarLiveChatService::setTimeDivisor(int divisor) {
    m_timeDivisor = std::max(1, divisor);
    m_heartbeatTimer->setInterval(scaled(kHeartbeatMs));
    m_tickTimer->setInterval(scaled(kTickMs));
}

int TolvarLiveChatService::scaled(int ms) const {
    return std::max(1, ms / m_timeDivisor);
}

// --- Context ------------------------------------------------------------------------------------------

void TolvarLiveChatService::setContext(const QString &scope, const QUrl &portal, const QString &deviceId,
                                       const QString &dataFolder, ChannelTransport transport) {
    if (scope == m_context.scope()) {
        m_context.set(scope, std::move(transport));
        return;
    }
    // The saved replies of the scope that ends are of no use to the next one.
    m_saved.removeAll(m_context.scope());
    m_context.set(scope, std::move(transport));
    m_batch->reset();
    ++m_requestGeneration;
    ++m_listGeneration;
    ++m_threadGeneration;
    ++m_snapshotGeneration;
    m_media.release();
    m_unreadCounts.clear();
    m_snapshotCounts.clear();
    m_snapshotKeys.clear();

    m_portal = portal.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    m_deviceId = deviceId;
    m_dataFolder = dataFolder;
    m_saved.setFolder(scopeFolder());

    m_state.clear();
    m_drafts.clear();
    m_gone.clear();
    m_lastMessageIds.clear();
    m_capabilities = {};
    m_thread = {};
    m_availability = {};
    m_sites = {};
    m_threads = {};
    m_messages = {};
    m_preferences = {};
    m_search.clear();
    m_siteFilter.clear();
    m_statusFilter.clear();
    m_before.clear();
    m_beforeId.clear();
    m_presence.clear();
    m_away = m_mine = m_unreadOnly = m_ready = m_locked = false;
    m_listBusy = m_historyBusy = m_sending = m_actionBusy = m_readBusy = false;
    m_snapshotPrimed = m_discovering = m_heartbeatBusy = m_snapshotBusy = false;
    m_moreMessages = false;
    m_olderCursor = m_newestId = m_readMark = m_lastTyping = 0;
    m_lastSitesLoad = 0;
    m_retryDelay = 0;
    stopTimers();
    m_tickTimer->stop();
    m_muted.clear();
    if (!scope.isEmpty())
        readPreferences();
    updateState();
    if (!scope.isEmpty())
        discover();
}

QString TolvarLiveChatService::scopeFolder() const {
    if (m_context.scope().isEmpty() || m_dataFolder.isEmpty())
        return QString();
    return m_dataFolder + QLatin1Char('/') + m_context.scope();
}

void TolvarLiveChatService::readPreferences() {
    const QString folder = scopeFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QStringLiteral("/preferences.ini");
    if (!QFileInfo::exists(path))
        return;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &id : file.value(QStringLiteral("muted")).toStringList())
        if (validUuid(id))
            m_muted.insert(id);
}

// --- Requests -----------------------------------------------------------------------------------------

void TolvarLiveChatService::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body,
                                    bool post, JsonCompletion callback) {
    if (!m_context.isReady()) {
        callback(401, {});
        return;
    }
    if (post && qEnvironmentVariableIsSet(kReadOnlyVariable)) {
        callback(405, {});
        return;
    }
    const int generation = m_requestGeneration;
    m_context.request(this, operation, query, body, post,
                      [this, generation, callback = std::move(callback)](int status, const QJsonObject &reply) {
                          // The context drops replies for a destroyed service or an earlier scope.
                          if (generation == m_requestGeneration)
                              callback(status, reply);
                      });
}

bool TolvarLiveChatService::permits(const QString &operation) const {
    return m_ready && !m_locked &&
           m_capabilities.value(QLatin1String("operations")).toArray().contains(QJsonValue(operation));
}

void TolvarLiveChatService::discover() {
    if (m_discovering || m_context.scope().isEmpty())
        return;
    m_discovering = true;
    request(QStringLiteral("capabilities"), {}, {}, false,
            [this](int status, const QJsonObject &reply) { discoverReply(status, reply); });
}

void TolvarLiveChatService::discoverReply(int status, const QJsonObject &reply) {
    m_discovering = false;
    if (!replySucceeded(status, reply)) {
        fail(status, QString(), false);
        return;
    }
    const QJsonObject capabilities = data(reply);
    const QJsonValue version = capabilities.value(QLatin1String("version"));
    const double number = version.toDouble(-1);
    const bool wholeVersion = version.isDouble() && number == std::floor(number) && number >= 2 && number <= 5;
    if (!wholeVersion || capabilities.value(QLatin1String("category")) != QJsonValue(QStringLiteral("livechat"))) {
        fail(503, QString(), false);
        return;
    }
    m_capabilities = capabilities;
    m_ready = true;
    m_locked = false;
    m_retryDelay = 0;
    sites();
    inbox(false);
    alerts(QString(), QString());
    heartbeat();
    m_heartbeatTimer->start(scaled(kHeartbeatMs));
    m_tickTimer->start(scaled(kTickMs));
    startPoll(kPollVisibleMs);
    updateState();
}

void TolvarLiveChatService::sites() {
    request(QStringLiteral("sites"), {}, {}, false,
            [this](int status, const QJsonObject &reply) { sitesReply(status, reply); });
}

void TolvarLiveChatService::sitesReply(int status, const QJsonObject &reply) {
    if (!replySucceeded(status, reply)) {
        fail(status, QString(), false);
        return;
    }
    const QJsonObject answer = data(reply);
    m_lastSitesLoad = WallClock::secsSinceEpoch();
    m_sites = answer.value(QLatin1String("sites")).toArray();
    m_preferences = answer.value(QLatin1String("preferences")).toArray();
    QSet<QString> ids;
    for (const QJsonValue &row : std::as_const(m_sites))
        ids.insert(row.toObject().value(QLatin1String("id")).toString());
    const QString openSite = text(m_thread.value(QLatin1String("site_id")));
    if (!threadId().isEmpty() && !openSite.isEmpty() && !ids.contains(openSite))
        clearThread(true);
    QJsonArray kept;
    for (const QJsonValue &row : std::as_const(m_threads))
        if (ids.contains(text(row.toObject().value(QLatin1String("site_id")))))
            kept.append(row);
    m_threads = kept;
    if (!m_siteFilter.isEmpty() && !ids.contains(m_siteFilter))
        filters(m_search, QString(), m_statusFilter, m_mine, m_unreadOnly);
    availability();
    updateState();
}

// --- Failures -----------------------------------------------------------------------------------------

void TolvarLiveChatService::fail(int status, const QString &code, bool threadScoped) {
    QString message;
    switch (status) {
    case 401:
        message = QStringLiteral("Your Tolvar session expired. Sign in again.");
        break;
    case 403:
        message = QStringLiteral("Live Chat access is unavailable for this account.");
        break;
    case 404:
        message = QStringLiteral("This website or conversation is no longer available.");
        break;
    case 429:
        message = QStringLiteral("Please wait before trying again.");
        break;
    default:
        message = code == QLatin1String("request_conflict")
                      ? QStringLiteral("This reply needs review. The saved request was already used with different "
                                       "content.")
                      : QStringLiteral("Could not connect to Live Chat. Your draft is still saved.");
    }
    m_state.insert(QStringLiteral("error"), message);

    const bool accessLost = status == 401 || status == 403 || status == 404;
    if (!accessLost) {
        m_retryDelay = m_retryDelay == 0 ? kFirstRetryMs : std::min(m_retryDelay * 2, kLongestRetryMs);
    } else if (status != 401 && threadScoped) {
        const QString id = threadId();
        ++m_snapshotGeneration;
        if (!id.isEmpty()) {
            m_unreadCounts.remove(id);
            m_gone.insert(id);
        }
        clearThread(true);
        QJsonArray kept;
        for (const QJsonValue &row : std::as_const(m_threads))
            if (id.isEmpty() || row.toObject().value(QLatin1String("id")).toString() != id)
                kept.append(row);
        m_threads = kept;
    } else {
        lock();
    }
    updateState();
}

// Drafts and saved replies outlive a lock: the operator signs in again and finds them, and the open
// conversation is only closed. A sign-out or another account (`setContext`) drops them.
void TolvarLiveChatService::lock() {
    ++m_requestGeneration;
    ++m_snapshotGeneration;
    m_unreadCounts.clear();
    m_lastMessageIds.clear();
    m_discovering = m_heartbeatBusy = m_snapshotBusy = false;
    m_locked = true;
    m_listBusy = false;
    m_ready = false;
    stopTimers();
    m_sites = {};
    m_threads = {};
    m_preferences = {};
    clearThread(false);
    ++m_listGeneration;
}

// --- Activity, presence and polling -----------------------------------------------------------------

void TolvarLiveChatService::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible && m_ready)
        refresh();
    updateState();
}

void TolvarLiveChatService::setActive(bool active) {
    const bool effective = active && desktop::DesktopLock::isUnlocked();
    if (effective == m_active)
        return;
    m_active = effective;
    heartbeat();
    if (effective && m_ready)
        refresh();
    updateState();
}

bool TolvarLiveChatService::onScreen() const {
    return m_visible && m_active;
}

void TolvarLiveChatService::refresh() {
    clearError();
    if (!m_ready) {
        discover();
        return;
    }
    sites();
    inbox(false);
    alerts(QString(), QString());
    if (!threadId().isEmpty())
        loadMessages(false);
}

void TolvarLiveChatService::clearError() {
    m_state.insert(QStringLiteral("error"), QString());
    updateState();
}

void TolvarLiveChatService::pollCycle() {
    if (m_ready && !m_locked) {
        inbox(false);
        alerts(QString(), QString());
        if (onScreen() && !threadId().isEmpty())
            loadMessages(false);
        if (WallClock::secsSinceEpoch() - m_lastSitesLoad >= 60)
            sites();
    }
    startPoll(m_retryDelay != 0 ? m_retryDelay : onScreen() ? kPollVisibleMs : kPollHiddenMs);
}

void TolvarLiveChatService::startPoll(int ms) {
    m_pollInterval = ms;
    m_pollTimer->start(scaled(ms));
}

void TolvarLiveChatService::stopTimers() {
    m_pollTimer->stop();
    m_heartbeatTimer->stop();
}

void TolvarLiveChatService::tick() {
    setActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    if (visitorTyping() != m_state.value(QStringLiteral("visitorTyping")).toBool())
        updateState();
}
