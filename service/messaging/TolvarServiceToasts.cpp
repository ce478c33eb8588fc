// Chat toasts of the signed-in account: raised for new messages, cleared with the account, and opened
// again through their route when clicked.
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>

#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/messaging/ZarnithWindowsNotifications.hpp"

// Names the account that a toast belongs to as a SHA-256 of API address, chat user and line
// identity, in 64 hex digits. The same account gives the same text after a restart, and a change
// in any part gives another. While one of the sign-in parts is missing, the scope is empty.
QString TolvarService::toastScope() const {
    if (!m_account.isSignedIn() || m_chat.userId().isEmpty() || m_line.identity().isEmpty())
        return {};
    // QJsonObject writes its keys sorted: api, identity, user.
    const QJsonObject account{
        {QStringLiteral("api"), m_crm.section(QStringLiteral("crm")).value(QLatin1String("api_base_url"))},
        {QStringLiteral("user"), m_chat.userId()},
        {QStringLiteral("identity"), m_line.identity()}};
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(account).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

void TolvarService::showToast(const QString &channel, const QString &target, const QString &title,
                              const QString &messageId) {
    if (!m_account.isSignedIn() || target.isEmpty())
        return;
    ensureTrayNotifications();
    const ZarnithNotificationRoute route{toastScope(), channel, target, ZarnithNotificationRoute::cutTitle(title)};
    ZarnithWindowsNotifications::instance()->show(route, messageId);
}

void TolvarService::ensureTrayNotifications() {
    if (m_trayNotificationsInstalled)
        return;
    m_trayNotificationsInstalled = true;
    // The handler is kept by the shared notifier and may be called late. The QPointer turns null
    // when the service is destroyed, so such a click does nothing.
    const QPointer<TolvarService> self(this);
    ZarnithWindowsNotifications::instance()->setRouteHandler([self](const ZarnithNotificationRoute &route) {
        if (self)
            self->openRoute(route);
    });
}

// Opens what a clicked toast points to. The scope is computed again at the click, so a toast
// raised for another account is ignored. A channel other than "live" or "sms" is opened as a team
// room.
void TolvarService::openRoute(const ZarnithNotificationRoute &route) {
    if (!m_account.isSignedIn() || route.scope != toastScope())
        return;
    if (route.channel == QLatin1String("live")) {
        m_owned.liveChat()->openThread(route.target);
        emit openLiveChatRequested();
    } else if (route.channel == QLatin1String("sms")) {
        openSms(route.target);
        emit openMessagingRequested(true);
    } else {
        openRoom(route.target, route.title);
        emit openMessagingRequested(false);
    }
    ZarnithWindowsNotifications::raiseMainWindow();
}

// Useful only once chat user and line identity are known: before that the scope is empty, the same
// value that clearToastIdentity sets at sign-out.
void TolvarService::applyToastIdentity() {
    ZarnithWindowsNotifications::instance()->setIdentity(toastScope());
}

void TolvarService::clearToastIdentity(bool beforeSignIn) {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    // Before a sign-in a click of the first start may still wait; at sign-out the old toasts go.
    if (beforeSignIn)
        notifications->clearIdentity();
    else
        notifications->setIdentity(QString());
}
