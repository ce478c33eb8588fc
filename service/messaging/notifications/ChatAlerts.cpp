#include "service/messaging/notifications/ChatAlerts.hpp"

#include <QSettings>

namespace {
// The notifications' access completed with the mute state and toasts of `alerts`.
ChatNotifications::Access completed(ChatNotifications::Access access, NotificationMute &mute, ChatToasts &toasts) {
    access.muted = [&mute](const QString &key, bool sms) {
        return QSettings().value(mute.settingsKey(key, sms), false).toBool();
    };
    access.installToasts = [&toasts] { toasts.install(); };
    access.showToast = [&toasts](const QString &channel, const QString &key, const QString &title, const QString &id) {
        toasts.show(channel, key, title, id);
    };
    return access;
}
} // namespace

ChatAlerts::ChatAlerts(ChatNotifications::Access notifications, int reloadDelayMs, NotificationMute::Access mute,
                       ChatToasts::Access toasts, QObject *parent)
    : QObject(parent)
    , m_mute(std::move(mute))
    , m_toasts(std::move(toasts))
    , m_notifications(completed(std::move(notifications), m_mute, m_toasts), reloadDelayMs) {}

void ChatAlerts::saveMuted(const QString &target, bool sms, bool muted, bool busy) {
    if (!m_mute.isAvailable() || busy)
        return;
    if (sms) {
        m_mute.saveSms(target, muted);
        return;
    }
    emit roomSaving();
    m_mute.saveRoom(target, muted, [this](bool ok) {
        emit roomSaved(ok ? QString() : QStringLiteral("Notification settings could not be saved."));
    });
}

void ChatAlerts::reset(bool beforeSignIn) {
    ChatToasts::clearIdentity(beforeSignIn);
    m_mute.reset();
    m_notifications.reset();
}
