/*
 * Gives the chat notification service three functions: show a toast from XML, remove a group of
 * toasts and bring the main window forward. Both toast functions go through
 * DesktopNotificationManagerCompat, so they return its error code until the identity and the
 * activator are registered. Installing only hands the functions over; no toast is shown by it.
 */
#include "app/notification/ChatToastShell.hpp"

#include <QQuickWindow>
#include <memory>

#include "app/App.hpp"
#include "app/notification/DesktopNotificationHistoryCompat.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "desktop/Toast.hpp"
#include "desktop/ToastDocument.hpp"
#include "desktop/ToastNotifier.hpp"
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"

namespace {
// Stops at the first step with a non-zero code and returns that code. Tag and group are set before
// show, so that removeGroup can find the toast later.
long showToast(const QString &xml, const QString &tag, const QString &group) {
    std::shared_ptr<desktop::ToastNotifier> notifier;
    std::shared_ptr<desktop::ToastDocument> document;
    std::shared_ptr<desktop::Toast> toast;
    if (const long result = DesktopNotificationManagerCompat::CreateToastNotifier(notifier); result != 0)
        return result;
    if (const long result = DesktopNotificationManagerCompat::CreateXmlDocumentFromString(xml, document); result != 0)
        return result;
    if (const long result = DesktopNotificationManagerCompat::CreateToastNotification(document, toast); result != 0)
        return result;
    toast->setTag(tag);
    toast->setGroup(group);
    return notifier->show(toast);
}

long removeGroup(const QString &group) {
    std::unique_ptr<DesktopNotificationHistoryCompat> history;
    if (const long result = DesktopNotificationManagerCompat::get_History(history); result != 0 || !history)
        return result;
    return history->RemoveGroup(group);
}

void raiseMainWindow() {
    App *app = App::getInstance();
    QQuickWindow *window = app ? app->getMainWindow() : nullptr;
    if (!window)
        return;
    // First, because raising does not bring back a hidden or minimized window.
    window->showNormal();
    window->raise();
    window->requestActivate();
}
} // namespace

void ChatToastShell::install() {
    ZarnithWindowsNotifications::setShell({showToast, removeGroup, raiseMainWindow});
}
