/*
 * Forwards a toast's arguments to the chat notification service; a null string is dropped, an
 * empty one is passed on.
 */
#include "app/notification/NotificationActivator.hpp"

#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"

long NotificationActivator::Activate(const QString &, const QString &invokedArguments) {
    if (!invokedArguments.isNull())
        ZarnithWindowsNotifications::activate(invokedArguments);
    return 0;
}
