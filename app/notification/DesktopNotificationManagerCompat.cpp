/*
 * Keeps the process-wide notification identity and activator flag, and builds toast objects for
 * callers. Both registrations must have run before a notifier or a history can be had; making the
 * document and the toast does not check this. A toast is built in order: notifier, document from
 * XML, toast from the document. The identity is read and written under a mutex and the flag is
 * atomic, so threads may query them while another registers.
 */
#include "app/notification/DesktopNotificationManagerCompat.hpp"

#include <QDebug>
#include <atomic>
#include <mutex>

#include "app/notification/DesktopNotificationHistoryCompat.hpp"
#include "app/notification/NotificationActivator.hpp"
#include "desktop/Toast.hpp"
#include "desktop/ToastCenter.hpp"
#include "desktop/ToastDocument.hpp"
#include "desktop/ToastNotifier.hpp"

namespace {
std::mutex g_mutex;
QString g_aumid;
std::atomic_bool g_activator{false};
constexpr long kInvalidArgument = -2147024809; // 0x80070057

// Toasts need both the identity and the activator.
long registrationGuard() {
    // Both queries are made without holding g_mutex: hasRegisteredAumid locks it itself, and a
    // std::mutex locked twice by one thread is undefined behaviour.
    if (!DesktopNotificationManagerCompat::hasRegisteredAumid() ||
        !DesktopNotificationManagerCompat::hasRegisteredActivator())
        return DesktopNotificationManagerCompat::IllegalMethodCall;
    return 0;
}
} // namespace

QString DesktopNotificationManagerCompat::activatorClassId() {
    return QStringLiteral("{6F1D2C4A-93B7-4E2B-9A53-2B7C61E4D0F8}");
}

long DesktopNotificationManagerCompat::RegisterAumidAndComServer(const QString &aumid, const QString &classId,
                                                                 const QString &) {
    if (aumid.isEmpty() || classId.isEmpty())
        return kInvalidArgument;
    // The desktop knows the program by its desktop entry; the notifications name it in their hints.
    qDebug().noquote() << "Notifications go to the desktop's notification service (org.freedesktop.Notifications)";
    {
        // The inner block ends the lock before the toast centre is called, so g_mutex is not held
        // while that code runs.
        std::lock_guard lock(g_mutex);
        g_aumid = aumid;
    }
    desktop::ToastCenter::instance()->registerIdentity(aumid, QStringLiteral("Zarnith"));
    return 0;
}

long DesktopNotificationManagerCompat::RegisterActivator() {
    // The handler is in place before the flag is set, so whoever sees the flag as true finds
    // clicks already routed.
    desktop::ToastCenter::instance()->setActivator(
        [](const QString &aumid, const QString &arguments) { NotificationActivator::Activate(aumid, arguments); });
    g_activator = true;
    qDebug().noquote() << "Notification actions come back from the notification service";
    return 0;
}

bool DesktopNotificationManagerCompat::hasRegisteredAumid() {
    std::lock_guard lock(g_mutex);
    return !g_aumid.isEmpty();
}

bool DesktopNotificationManagerCompat::hasRegisteredActivator() {
    return g_activator;
}

QString DesktopNotificationManagerCompat::getAumid() {
    std::lock_guard lock(g_mutex);
    return g_aumid;
}

long DesktopNotificationManagerCompat::CreateToastNotifier(std::shared_ptr<desktop::ToastNotifier> &notifier) {
    if (const long guard = registrationGuard(); guard != 0)
        return guard;
    notifier = std::make_shared<desktop::ToastNotifier>(getAumid());
    return 0;
}

long DesktopNotificationManagerCompat::CreateXmlDocumentFromString(const QString &xml,
                                                                   std::shared_ptr<desktop::ToastDocument> &document) {
    long result = 0;
    // document receives whatever load returned, even on failure, so callers look at the result
    // code before using it.
    document = desktop::ToastDocument::load(xml, &result);
    return result;
}

long DesktopNotificationManagerCompat::CreateToastNotification(const std::shared_ptr<desktop::ToastDocument> &document,
                                                               std::shared_ptr<desktop::Toast> &toast) {
    if (!document)
        return kInvalidArgument;
    toast = std::make_shared<desktop::Toast>(document);
    return 0;
}

long DesktopNotificationManagerCompat::get_History(std::unique_ptr<DesktopNotificationHistoryCompat> &history) {
    // On failure the caller's pointer keeps what it held, so callers start from an empty one.
    if (const long guard = registrationGuard(); guard != 0)
        return guard;
    history = std::make_unique<DesktopNotificationHistoryCompat>(getAumid());
    return 0;
}
