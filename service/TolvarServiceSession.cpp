// The reset of the service at sign-out and before every new sign-in.
#include "service/TolvarService.hpp"

#include <QDateTime>

void TolvarService::signOut() {
    signOutCleanup(false);
}

void TolvarService::signOutCleanup(bool) {
    m_batch.reset();
    advanceRequestGeneration();
    m_sessionNotice.clear();
    m_remember = false;

    m_lineNumberTimer.stop();
    m_lineNumberLoading = false;
    m_activeNumber.clear();
    m_refresh.cancel();
    m_provisioningRetryTimer.stop();

    m_loginCodeEmail.clear();
    m_loginCodeDeadline = QDateTime::currentMSecsSinceEpoch();
    m_countdownTimer.stop();
    emit loginCodeCountdownChanged();

    m_busy = false;
    m_signedIn = false;
    m_sending = false;
    abortRunningRequests();

    const QString lineIdentity = m_lineIdentity;
    m_session = QJsonObject();
    m_lineIdentity.clear();
    m_activeTarget.clear();
    m_activeTitle.clear();
    m_error.clear();
    m_callStatus = QStringLiteral("Offline");
    if (!lineIdentity.isEmpty())
        removeSipAccount(lineIdentity);
    emit changed();
}
