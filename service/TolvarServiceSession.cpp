// The remembered sign-in: the session file, its restore, and the reset of the service at sign-out
// and before every new sign-in.
#include "service/TolvarService.hpp"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>

#include "service/SessionFile.hpp"
#include "service/TolvarAssistant.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include <desktop/DataProtection.hpp>

namespace {
const QString kNotSaved =
    QStringLiteral("Your sign-in could not be saved securely. You may need to sign in again after closing Zarnith.");
const QString kNotDisabled =
    QStringLiteral("Saved sign-in could not be disabled. Check access to your profile folder before closing Zarnith.");
const QString kNotRemoved =
    QStringLiteral("You are signed out. The saved sign-in could not be removed; automatic sign-in is disabled.");
} // namespace

void TolvarService::saveSession() {
    if (!m_remember)
        return;
    const bool saved = saveProtectedFile(sessionFilePath(), QJsonDocument(m_session).toJson(QJsonDocument::Compact));
    QSettings settings;
    settings.setValue(sessionRestoreKey(), !saved);
    settings.sync();
    const QString notice = saved && settings.status() == QSettings::NoError ? QString() : kNotSaved;
    // Saved in the middle of other handlers too (a token refresh): the notice is announced by itself.
    if (notice != m_sessionNotice) {
        m_sessionNotice = notice;
        emit changed();
    }
}

void TolvarService::restoreSession() {
    if (m_busy || m_signedIn || QSettings().value(sessionRestoreKey(), false).toBool())
        return;
    QByteArray plaintext = readProtectedFile(sessionFilePath());
    const QJsonObject session = QJsonDocument::fromJson(plaintext).object();
    desktop::DataProtection::wipe(plaintext);

    const QUrl crm(session.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    const QJsonValue token = session.value(QLatin1String("tokens")).toObject().value(QLatin1String("access_token"));
    if (!isTolvarHost(crm, QStringLiteral("https")) || !token.isString() || token.toString().isEmpty()) {
        m_session = QJsonObject();
        return;
    }
    m_session = session;
    restoreProvisioning();
}

void TolvarService::signOut() {
    signOutCleanup(false);
}

void TolvarService::setRestoreDisabled() {
    QSettings settings;
    settings.setValue(sessionRestoreKey(), true);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        m_sessionNotice = kNotDisabled;
}

void TolvarService::deleteSessionFile() {
    const QString path = sessionFilePath();
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        m_sessionNotice = kNotRemoved;
}

void TolvarService::signOutCleanup(bool beforeSignIn) {
    // Answers still under way are dropped from here on: batch items, HTTPS replies, the SIP line set-up.
    m_batch.reset();
    advanceRequestGeneration();
    ++m_sendGeneration;
    ++m_pendingMessageGeneration;
    m_pendingTeamMessage.clear();
    m_sessionNotice.clear();
    // Before anything else can fail, the saved sign-in is no longer restored.
    setRestoreDisabled();
    m_remember = false;
    m_profileRequested = false;

    if (m_supervisor)
        m_supervisor->context(QUrl(), QString(), false, {}, {}, {});
    if (m_assistant) {
        m_assistant->stopAll();
        m_assistant->forgetPass(true);
    }
    m_lineNumberTimer.stop();
    m_lineNumberLoading = false;
    m_activeNumber.clear();
    // Its last presence goes out while the session is still whole.
    if (m_liveChat)
        m_liveChat->leave();
    m_refresh.cancel();
    m_provisioningRetryTimer.stop();
    clearToastIdentity(beforeSignIn);
    resetConversationState();

    m_messageActionBusy = false;
    m_historyReady = true;
    m_notificationsMuted = false;
    m_notificationSettingAvailable = false;
    m_groups.reset();
    resetPresenceAndTyping();

    m_loginCodeEmail.clear();
    m_countdown.stop();

    // Template replies still under way are void; mute settings stay under the account's prefix.
    m_templates.reset();

    m_attachments.reset();
    resetMessageState();
    m_uploadStatus.clear();
    m_uploadProgress = 0;
    m_conversationVisible = false;
    m_busy = false;
    m_signedIn = false;
    m_sending = false;

    m_reconnectTimer.stop();
    m_reloadTimer.stop();
    stopSocketHealth();
    m_socket.abort();
    abortRunningRequests();
    dropPendingCalls();

    const QString lineIdentity = m_lineIdentity;
    m_session = QJsonObject();
    m_lineIdentity.clear();
    m_activeTarget.clear();
    m_activeTitle.clear();
    m_error.clear();
    m_messages.clear();
    m_users.clear();
    m_rooms.clear();
    m_smsParties.clear();
    m_senders.clear();
    m_callStatus = QStringLiteral("Offline");

    deleteSessionFile();
    if (!lineIdentity.isEmpty())
        removeSipAccount(lineIdentity);
    emit changed();
}
