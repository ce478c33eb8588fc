/*
 * Shows toasts through the shell's callbacks and holds a clicked route until it can be opened.
 * activate() checks the launch text on the calling thread and queues the route to the
 * application's thread, where it is stored in m_waiting. deliver() hands it over once a handler is
 * registered and an identity has been set, in whichever order these arrive, and so is called after
 * each of the three events. The identity also decides which routes show() lets through.
 */
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QUuid>

namespace {
QMutex g_shellMutex;

// Call with g_shellMutex held: the reference is to the shared object itself.
ZarnithWindowsNotifications::Shell &shell() {
    static ZarnithWindowsNotifications::Shell installed;
    return installed;
}

// Returns a copy, so callbacks run after the lock is released and may call setShell() themselves
// without a deadlock.
ZarnithWindowsNotifications::Shell currentShell() {
    QMutexLocker lock(&g_shellMutex);
    return shell();
}

QString heading(const QString &channel) {
    if (channel == QLatin1String("sms"))
        return QStringLiteral("Zarnith · New text message");
    if (channel == QLatin1String("team"))
        return QStringLiteral("Zarnith · New team message");
    return QStringLiteral("Zarnith · Live Chat");
}
} // namespace

ZarnithWindowsNotifications::ZarnithWindowsNotifications(QObject *parent)
    : QObject(parent) {}

ZarnithWindowsNotifications *ZarnithWindowsNotifications::instance() {
    // The application deletes its children; the guarded pointer then reads as null instead of
    // dangling.
    static QPointer<ZarnithWindowsNotifications> object;
    if (!object)
        object = new ZarnithWindowsNotifications(QCoreApplication::instance());
    return object;
}

void ZarnithWindowsNotifications::setShell(Shell installed) {
    QMutexLocker lock(&g_shellMutex);
    shell() = std::move(installed);
}

void ZarnithWindowsNotifications::raiseMainWindow() {
    if (const Shell current = currentShell(); current.raiseMainWindow)
        current.raiseMainWindow();
}

QString ZarnithWindowsNotifications::toastXml(const ZarnithNotificationRoute &route) {
    if (!route.isValid())
        return {};
    // The three-argument arg() fills the places in one pass, so a title containing "%1" stays as
    // it is. Chained calls would replace it inside the title.
    return QStringLiteral("<toast launch=\"%1\"><visual><binding template=\"ToastGeneric\"><text>%2</text>"
                          "<text>%3</text></binding></visual></toast>")
        .arg(route.launchText().toHtmlEscaped(), heading(route.channel).toHtmlEscaped(), route.title.toHtmlEscaped());
}

// The same message in the same conversation gives the same tag, so Windows replaces its toast
// instead of adding a second. The first 16 hex digits keep 64 bits of the hash.
QString ZarnithWindowsNotifications::toastTag(const ZarnithNotificationRoute &route, const QString &messageId) {
    // Without a message id every toast is a toast of its own.
    const QString id = messageId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithBraces) : messageId;
    const QByteArray digest = QCryptographicHash::hash((route.scope + route.channel + route.target + id).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

void ZarnithWindowsNotifications::show(const ZarnithNotificationRoute &route, const QString &messageId) {
    // An empty identity shows nothing, as a valid scope has 64 digits.
    if (!route.isValid() || route.scope != m_identity)
        return;
    const Shell current = currentShell();
    if (current.show)
        current.show(toastXml(route), toastTag(route, messageId), QLatin1String(Group));
}

void ZarnithWindowsNotifications::removeShownToasts() {
    if (const Shell current = currentShell(); current.removeGroup)
        current.removeGroup(QLatin1String(Group));
}

// An empty scope removes the shown toasts even when the identity was already empty; setting the
// same non-empty scope again leaves them. Once called, m_identitySet stays true, which lets
// deliver() judge a click.
void ZarnithWindowsNotifications::setIdentity(const QString &scope) {
    if (scope != m_identity || scope.isEmpty())
        removeShownToasts();
    m_identity = scope;
    m_identitySet = true;
    if (scope.isEmpty())
        m_waiting.reset();
    deliver();
}

// Before the first setIdentity() this does nothing, so the click that started the application
// keeps waiting for the sign-in. Later, with the identity already empty, it drops only the waiting
// route.
void ZarnithWindowsNotifications::clearIdentity() {
    if (!m_identity.isEmpty())
        setIdentity(QString());
    else if (m_identitySet)
        m_waiting.reset();
}

void ZarnithWindowsNotifications::setRouteHandler(RouteHandler handler) {
    m_handler = std::move(handler);
    deliver();
}

void ZarnithWindowsNotifications::deliver() {
    if (!m_handler || !m_identitySet || !m_waiting)
        return;
    // Taken out before the handler runs, so a route is opened once at most, even if the handler
    // leads back here. A route of another account is dropped, not kept for a later sign-in.
    const ZarnithNotificationRoute route = *std::exchange(m_waiting, std::nullopt);
    if (m_identity.isEmpty() || route.scope != m_identity)
        return;
    m_handler(route);
}

void ZarnithWindowsNotifications::activate(const QString &launchText) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    const QJsonObject object = ZarnithNotificationRoute::decodeLaunchText(launchText);
    if (!ZarnithNotificationRoute::fromJson(object).isValid())
        return;
    // Queued to the application object, so the members are touched on its thread only. The JSON is
    // captured by value, as launchText may be gone by then.
    QMetaObject::invokeMethod(
        application,
        [object] {
            // Fetched inside the queued call, because the first use creates the object and it must
            // belong to the UI thread.
            ZarnithWindowsNotifications *self = instance();
            const ZarnithNotificationRoute route = ZarnithNotificationRoute::fromJson(object);
            if (!route.isValid())
                return;
            // There is one place to wait: a second click before delivery replaces the first.
            self->m_waiting = route;
            self->deliver();
        },
        Qt::QueuedConnection);
}
