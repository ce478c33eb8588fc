/*
 * Interface that hands a notification, as a type and a map of named values, to whatever displays
 * it.
 */
#pragma once

#include <QObject>
#include <QVariantMap>

#include "framework/base/AbstractObject.hpp"

// What shows the notifications that the notifier decided on.
class AbstractNotificationBackend : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AbstractNotificationBackend)
public:
    enum NotificationType { ReceivedMessage = 0, ReceivedCall = 1 };
    Q_ENUM(NotificationType)

    explicit AbstractNotificationBackend(QObject *parent = nullptr)
        : QObject(parent) {}

    // An implementation may take over objects in data: NotificationBackend deletes those under
    // "call" and "chat".
    virtual void sendNotification(NotificationType type, const QVariantMap &data) = 0;
};
