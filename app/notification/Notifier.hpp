#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include "app/notification/AbstractNotificationBackend.hpp"
#include "framework/base/AbstractObject.hpp"
#include "model/core/IncomingNotifier.hpp"

class QMutex;
class QQmlComponent;
class QWindow;

// Decides whether an incoming call or received messages raise a notification, on the library thread, and hands
// what it shows to the application's notification backend on the UI thread; announces the event to screen
// readers and plays the chat sound.
class Notifier : public QObject, public AbstractObject, public IncomingNotifier {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(Notifier)
public:
    explicit Notifier(QObject *parent = nullptr);
    ~Notifier() override;

    void notifyReceivedCall(const std::shared_ptr<vorlane::Call> &call) override;
    void notifyReceivedMessages(const std::shared_ptr<vorlane::ChatRoom> &room,
                                const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) override;

    bool createNotification(AbstractNotificationBackend::NotificationType type, const QVariantMap &data);
    // The application's own notification window of that type over `data`, for when the desktop shows no
    // notification, placed at the corner of the primary screen's free area; the handles in `data` live on with
    // the application. Null when it could not be made.
    QObject *showWindow(AbstractNotificationBackend::NotificationType type, const QVariantMap &data);
    // Deletes the windows of showWindow still open; before the engine that made them goes.
    void deleteWindows();

    // The component file of each notification type.
    static const QHash<int, QString> Notifications;

public slots:
    void deleteNotificationOnTimeout(QVariant notification);
    void deleteNotification(QVariant notification);

private:
    QHash<QString, int> m_windows;
    int m_windowCount = 0;
    QMutex *m_mutex = nullptr;
    QList<QQmlComponent *> m_components;
    QList<QPointer<QObject>> m_shownWindows;
    // The last window with the keyboard that is not a notice: a notice the platform activates hands it back.
    QPointer<QWindow> m_typingWindow;
};
