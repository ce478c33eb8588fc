#include "service/social/TolvarSocialService.hpp"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QUuid>

namespace {
const QString kSocialGenericError = QStringLiteral("Could not connect to Social. Check your connection and try again.");

// Posts that may pass the read-only validation, and only with "hide" false.
bool isReadOnlyVisibilityCheck(const QString &operation, const QJsonObject &body) {
    return (operation == QLatin1String("inbox-message-visibility") ||
            operation == QLatin1String("inbox-conversation-visibility")) &&
           body.value(QLatin1String("hide")) == QJsonValue(false);
}
} // namespace

TolvarSocialService::TolvarSocialService(QObject *parent)
    : QObject(parent)
    , m_batch(this) {
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    m_accountsTimer.setInterval(kAccountsIntervalMs);
    m_unreadTimer.setInterval(kUnreadIntervalMs);
    connect(&m_unreadTimer, &QTimer::timeout, this, [this] { unreadSnapshot(QString()); });
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &TolvarSocialService::onApplicationStateChanged);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TolvarSocialService::refreshTick);
    connect(&m_accountsTimer, &QTimer::timeout, this, &TolvarSocialService::accountsTick);
    updateState();
}

TolvarSocialService::~TolvarSocialService() {
    // Files written for viewing never outlive the service, nor do the drafts that may refer to them.
    m_composers.clear();
    releaseMedia();
}

QObject *TolvarSocialService::getConversationBatch() {
    return &m_batch;
}

QString TolvarSocialService::threadId() const {
    return m_openThread.value(QLatin1String("id")).toVariant().toString();
}

// --- Context and request layer ------------------------------------------------------------------------

void TolvarSocialService::setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport) {
    if (scope == m_scope) {
        m_transport = std::move(transport);
        return;
    }
    m_batch.reset();
    ++m_contextGeneration;
    ++m_inboxGeneration;
    ++m_threadGeneration;
    ++m_historyGeneration;
    ++m_unreadGeneration;
    m_unreadCounts.clear();
    m_snapshotCounts.clear();
    m_snapshotCursors.clear();
    m_snapshotRunning = false;
    m_readMarkInFlight = false;
    m_unreadTimer.stop();
    m_transport = std::move(transport);
    m_scope = scope;
    m_dataFolder = dataFolder;
    const auto replies = m_network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
    m_composers.clear();
    releaseMedia();
    m_refreshTimer.stop();
    m_accountsTimer.stop();
    m_state.clear();
    m_threads = {};
    m_messages = {};
    m_sends = {};
    m_openThread = {};
    m_forwardTargets = {};
    m_forwardCursor.clear();
    ++m_forwardGeneration;
    m_previews.clear();
    m_previewAttempts.clear();
    m_previewsInFlight.clear();
    m_hiddenMessages.clear();
    m_searchFilter.clear();
    m_platformFilter.clear();
    m_accountFilter.clear();
    m_inboxCursor.clear();
    m_historyCursor.clear();
    m_historyBusy = m_historyReady = m_sending = m_actionBusy = false;
    m_inboxBusy = false;
    updateState();
    if (m_scope.isEmpty())
        return;
    m_unreadTimer.start();
    QTimer::singleShot(0, this, [this] { unreadSnapshot(QString()); });
    if (m_visible) {
        loadAccounts();
        inbox(false);
        m_refreshTimer.start();
        m_accountsTimer.start();
    }
}

void TolvarSocialService::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                                  JsonCompletion callback) {
    if (m_scope.isEmpty() || !m_transport) {
        callback(401, QJsonObject());
        return;
    }
    if (post && qEnvironmentVariableIsSet(kReadOnlyVariable) && !isReadOnlyVisibilityCheck(operation, body)) {
        callback(405, QJsonObject());
        return;
    }
    const QPointer<TolvarSocialService> guard(this);
    const int generation = m_contextGeneration;
    m_transport(operation, query, body, post,
                [guard, generation, callback = std::move(callback)](int status, const QJsonObject &reply) {
                    if (!guard || guard->m_contextGeneration != generation)
                        return;
                    callback(status, reply);
                });
}

void TolvarSocialService::reportFailure(int status) {
    QString text;
    switch (status) {
    case 401:
        text = QStringLiteral("Your Tolvar session expired. Sign in again.");
        break;
    case 403:
        text = QStringLiteral("This account no longer has access to this conversation.");
        break;
    case 404:
        text = QStringLiteral("This conversation is no longer available.");
        break;
    case 429:
        text = QStringLiteral("Please wait a moment before refreshing again.");
        break;
    default:
        text = kSocialGenericError;
    }
    m_state.insert(QStringLiteral("error"), text);
    if (status == 401) {
        ++m_unreadGeneration;
        m_unreadCounts.clear();
        m_threads = {};
        m_state.insert(QStringLiteral("accounts"), QVariantList());
        // A new sign-in finds the draft of the thread again.
        clearOpenThread(true);
    } else if (status == 403 || status == 404) {
        ++m_unreadGeneration;
        const QJsonValue open = m_openThread.value(QLatin1String("id"));
        m_unreadCounts.remove(threadId());
        QJsonArray kept;
        for (const QJsonValue &row : std::as_const(m_threads))
            if (row.toObject().value(QLatin1String("id")) != open)
                kept.append(row);
        m_threads = kept;
        clearOpenThread();
    }
    updateState();
}

// --- Page visibility, refresh and timers ----------------------------------------------------------------

void TolvarSocialService::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_visible && !m_scope.isEmpty()) {
        loadAccounts();
        m_state.insert(QStringLiteral("error"), QString());
        updateState();
        inbox(false);
        if (!threadId().isEmpty()) {
            history(false);
            receipts();
        }
        m_refreshTimer.start();
        m_accountsTimer.start();
        return;
    }
    m_refreshTimer.stop();
    m_accountsTimer.stop();
}

void TolvarSocialService::refresh() {
    m_state.insert(QStringLiteral("error"), QString());
    updateState();
    inbox(false);
    if (!threadId().isEmpty()) {
        history(false);
        receipts();
    }
}

bool TolvarSocialService::isApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void TolvarSocialService::refreshTick() {
    if (!m_visible || !isApplicationActive())
        return;
    inbox(false);
    if (!threadId().isEmpty()) {
        history(false);
        receipts();
    }
}

void TolvarSocialService::accountsTick() {
    if (m_visible && isApplicationActive())
        loadAccounts();
}

void TolvarSocialService::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
        unreadSnapshot(QString());
}

// --- The open thread -------------------------------------------------------------------------------------

void TolvarSocialService::releaseMedia() {
    // A file a draft refers to, such as a forwarded attachment, stays until no draft refers to it.
    const QSet<QString> drafted = draftFiles();
    QStringList kept;
    for (const QString &file : std::as_const(m_mediaFiles)) {
        if (drafted.contains(file))
            kept.append(file);
        else
            QFile::remove(file);
    }
    m_mediaFiles = kept;
    m_mediaCache.clear();
    m_downloadsInFlight.clear();
    m_thumbnailsRequested.clear();
    m_state.insert(QStringLiteral("media"), QVariantMap());
}

// --- Shared functions ----------------------------------------------------------------------------------

bool TolvarSocialService::replySucceeded(int status, const QJsonObject &reply) {
    return status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true);
}

QString TolvarSocialService::threadTitle(const QJsonObject &thread) {
    for (const QLatin1String key : {QLatin1String("name"), QLatin1String("participantHandle")}) {
        const QString text = thread.value(key).toString();
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QStringLiteral("Social conversation");
}

QString TolvarSocialService::newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QSet<QString> TolvarSocialService::idSet(const QJsonArray &values) {
    QSet<QString> set;
    set.reserve(values.size());
    for (const QJsonValue &value : values)
        set.insert(value.toVariant().toString());
    return set;
}

QString TolvarSocialService::savedCommandKey(const QString &kind, const QString &item) const {
    const QByteArray hash =
        QCryptographicHash::hash((threadId() + QLatin1Char('/') + item).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tolvar/social/") + m_scope + QLatin1Char('/') + kind + QLatin1Char('/') +
           QString::fromLatin1(hash);
}

QJsonObject TolvarSocialService::savedCommand(const QString &kind, const QString &item) const {
    const QSettings settings;
    const QVariant value = settings.value(savedCommandKey(kind, item));
    if (!value.isValid())
        return QJsonObject();
    return QJsonDocument::fromJson(value.toByteArray()).object();
}
