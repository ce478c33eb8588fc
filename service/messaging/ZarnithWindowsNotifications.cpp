/*
 * Turns the launch text of a clicked toast into a route for the messaging service. The static
 * entry point filters, decodes and checks the text on the calling thread, then queues a call to
 * the application's thread, where the route is stored and announced by a signal. There is one
 * slot, so a newer activation replaces a route not yet taken.
 */
#include "service/messaging/ZarnithWindowsNotifications.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>

namespace {
const QString kPrefix = QStringLiteral("zarnith-chat:");
constexpr qsizetype kMaxLaunchText = 4096;
constexpr qsizetype kMaxTitle = 256;
} // namespace

ZarnithWindowsNotifications::ZarnithWindowsNotifications(QObject *parent)
    : QObject(parent) {}

ZarnithWindowsNotifications *ZarnithWindowsNotifications::instance() {
    static QPointer<ZarnithWindowsNotifications> object;
    // The application object owns the instance; the QPointer turns null when that parent deletes
    // it, so no dangling pointer is returned.
    if (!object)
        object = new ZarnithWindowsNotifications(QCoreApplication::instance());
    return object;
}

bool ZarnithWindowsNotifications::isValidRoute(const QJsonObject &route) {
    static const QStringList channels{QStringLiteral("live"), QStringLiteral("sms"), QStringLiteral("team")};
    const auto text = [&route](const char *key) { return route.value(QLatin1String(key)); };
    // A missing title passes and counts as length 0, while a JSON null is neither undefined nor a
    // string and fails.
    return text("scope").isString() && !text("scope").toString().isEmpty() &&
           channels.contains(text("channel").toString()) && text("target").isString() &&
           !text("target").toString().isEmpty() && (text("title").isUndefined() || text("title").isString()) &&
           text("title").toString().size() <= kMaxTitle;
}

void ZarnithWindowsNotifications::activate(const QString &launchText) {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || launchText.size() > kMaxLaunchText || !launchText.startsWith(kPrefix))
        return;
    // Without the abort flag Qt would skip characters outside the alphabet and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(launchText.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return;
    // Malformed JSON or a non-object gives an empty object, which then fails the scope check.
    const QJsonObject route = QJsonDocument::fromJson(*decoded).object();
    if (!isValidRoute(route))
        return;
    QMetaObject::invokeMethod(
        application,
        [route] {
            ZarnithWindowsNotifications *self = instance();
            self->m_waitingRoute = route;
            emit self->routeWaiting();
        },
        Qt::QueuedConnection);
}

QJsonObject ZarnithWindowsNotifications::takeWaitingRoute() {
    return std::exchange(m_waitingRoute, QJsonObject());
}
