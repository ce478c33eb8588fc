#pragma once

#include <QList>
#include <QString>

#include "app/notification/ChatToastShell.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "desktop/Toast.hpp"
#include "desktop/ToastCenter.hpp"
#include "desktop/ToastDocument.hpp"
#include "service/messaging/notifications/ZarnithWindowsNotifications.hpp"

// Chat toasts as the application shows them, recorded in this process: the toast functions of the application
// registered and the desktop's toasts kept only as records.
namespace ChatToastRecorder {
inline void install() {
    desktop::ToastCenter::instance()->setTransport(desktop::ToastCenter::Transport::Recorded);
    DesktopNotificationManagerCompat::RegisterAumidAndComServer(
        QStringLiteral("Tolvar"), DesktopNotificationManagerCompat::activatorClassId(), QString());
    DesktopNotificationManagerCompat::RegisterActivator();
    ChatToastShell::install();
}

// The chat toasts recorded, oldest first.
inline QList<desktop::ToastCenter::Record> chatToasts() {
    QList<desktop::ToastCenter::Record> toasts;
    for (const desktop::ToastCenter::Record &record : desktop::ToastCenter::instance()->records())
        if (record.toast->group() == QLatin1String(ZarnithWindowsNotifications::Group))
            toasts.append(record);
    return toasts;
}

// The route a recorded toast opens when clicked.
inline ZarnithNotificationRoute routeOf(const desktop::ToastCenter::Record &record) {
    return ZarnithNotificationRoute::fromJson(
        ZarnithNotificationRoute::decodeLaunchText(record.toast->document()->launch()));
}
} // namespace ChatToastRecorder
