/*
 * Joins socket notifications, mute settings and toasts: m_notifications asks whether a
 * conversation is muted and raises toasts through callbacks into this object, while saveMuted()
 * changes the setting.
 */
#include "service/messaging/notifications/ChatAlerts.hpp"

#include <QSettings>

// The callbacks use m_mute and m_toasts, which are declared before m_notifications and therefore
// outlive it. The mute setting is read anew on each query, and a conversation without one counts
// as not muted.
ChatAlerts::ChatAlerts(ChatNotifications::Access notifications, int reloadDelayMs, NotificationMute::Access mute,
                       ChatToasts::Access toasts, QObject *parent)
    : QObject(parent)
    , m_mute(std::move(mute))
    , m_toasts(std::move(toasts))
    , m_notifications(
          std::move(notifications),
          ChatNotifications::Toasts{
              .muted = [this](const QString &key,
                              bool sms) { return QSettings().value(m_mute.settingsKey(key, sms), false).toBool(); },
              .install = [this] { m_toasts.install(); },
              .show = [this](const QString &channel, const QString &key, const QString &title,
                             const QString &id) { m_toasts.show(channel, key, title, id); }},
          reloadDelayMs) {}

void ChatAlerts::saveMuted(const QString &target, bool sms, bool muted, bool busy) {
    if (!m_mute.isAvailable() || busy)
        return;
    if (sms) {
        m_mute.saveSms(target, muted);
        return;
    }
    // Emitted before the request, so that roomSaved follows it even if the reply comes at once.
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
