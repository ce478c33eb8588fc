/*
 * Ties chat toasts to the signed-in account through a scope, a hash that each route carries.
 * show() builds a route with the current scope and passes it to the process-wide notifications
 * object, which drops it unless applyIdentity() has set the same scope there. Clicks come back
 * through the handler that install() registers, and open() compares the scope once more before
 * emitting routeOpened().
 */
#include "service/messaging/notifications/ChatToasts.hpp"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"

ChatToasts::ChatToasts(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

QString ChatToasts::scope() const {
    const QString user = m_access.userId();
    const QString identity = m_access.lineIdentity();
    if (!m_access.signedIn() || user.isEmpty() || identity.isEmpty())
        return {};
    // QJsonObject writes its keys sorted: api, identity, user.
    const QJsonObject account{{QStringLiteral("api"), m_access.apiBase()},
                              {QStringLiteral("user"), user},
                              {QStringLiteral("identity"), identity}};
    // Compact JSON with sorted keys gives the same bytes for the same account, so a toast from an
    // earlier run still matches. The field borders count too: user "ab" with line "c" differs from
    // "a" with "bc".
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(account).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

void ChatToasts::show(const QString &channel, const QString &target, const QString &title, const QString &messageId) {
    if (!m_access.signedIn() || target.isEmpty())
        return;
    install();
    const ZarnithNotificationRoute route{scope(), channel, target, ZarnithNotificationRoute::cutTitle(title)};
    ZarnithWindowsNotifications::instance()->show(route, messageId);
}

void ChatToasts::install() {
    if (m_installed)
        return;
    // Set before the handler is registered, because setRouteHandler() may deliver a waiting click
    // at once, inside this call.
    m_installed = true;
    // The notifications object belongs to the application and can outlive this one; the guarded
    // pointer turns a late click into a no-op.
    const QPointer<ChatToasts> self(this);
    ZarnithWindowsNotifications::instance()->setRouteHandler([self](const ZarnithNotificationRoute &route) {
        if (self)
            self->open(route);
    });
}

void ChatToasts::open(const ZarnithNotificationRoute &route) {
    if (!m_access.signedIn() || route.scope != scope())
        return;
    emit routeOpened(route.channel, route.target, route.title);
}

void ChatToasts::applyIdentity() {
    ZarnithWindowsNotifications::instance()->setIdentity(scope());
}

// The two calls differ only while no identity has been set yet: clearIdentity() then keeps a
// waiting click, whereas setIdentity() with an empty scope drops it and removes the shown toasts.
void ChatToasts::clearIdentity(bool beforeSignIn) {
    ZarnithWindowsNotifications *notifications = ZarnithWindowsNotifications::instance();
    if (beforeSignIn)
        notifications->clearIdentity();
    else
        notifications->setIdentity(QString());
}
