#pragma once

#include <QObject>
#include <QString>

#include "service/messaging/notifications/ChatNotifications.hpp"
#include "service/messaging/notifications/ChatToasts.hpp"
#include "service/messaging/notifications/NotificationMute.hpp"

// What tells the user of new chat activity: the socket's notifications turned into changes, the toasts they
// raise, and the open conversation's mute state, which silences a conversation's toasts.
class ChatAlerts : public QObject {
    Q_OBJECT
public:
    // The notifications reach the mute state and the toasts through this object.
    ChatAlerts(ChatNotifications::Access notifications, int reloadDelayMs, NotificationMute::Access mute,
               ChatToasts::Access toasts, QObject *parent = nullptr);

    [[nodiscard]] ChatNotifications &notifications() { return m_notifications; }
    [[nodiscard]] const ChatNotifications &notifications() const { return m_notifications; }
    [[nodiscard]] NotificationMute &mute() { return m_mute; }
    [[nodiscard]] const NotificationMute &mute() const { return m_mute; }
    [[nodiscard]] ChatToasts &toasts() { return m_toasts; }
    [[nodiscard]] const ChatToasts &toasts() const { return m_toasts; }

    // Mutes or unmutes the open conversation unless muting is unavailable or another action is `busy`: an SMS
    // conversation at once, a team room on the server between `roomSaving` and `roomSaved`.
    void saveMuted(const QString &target, bool sms, bool muted, bool busy);
    // Sign-out: the toasts' identity cleared (forgotten when a new sign-in follows), mute state and notification
    // batch forgotten, without announcing it.
    void reset(bool beforeSignIn);

signals:
    // A team room's mute state is being saved.
    void roomSaving();
    // The save ended; `error` is empty when the server confirmed it.
    void roomSaved(QString error);

private:
    NotificationMute m_mute;
    ChatToasts m_toasts;
    ChatNotifications m_notifications;
};
