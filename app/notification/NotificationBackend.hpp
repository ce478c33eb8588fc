#pragma once

#include <QList>
#include <QSharedPointer>

#include "app/notification/AbstractNotificationBackend.hpp"

class CallCore;

// The toasts of calls and received messages; an incoming call whose toast the desktop does not take (no
// notification service, or refused) shows in the application's own window instead. Holds them back while the session is
// locked and shows them, oldest first, at unlock; removes a call toast once its call is answered, ends or fails;
// carries out what the user does with a toast. Owns the handles ("call", "chat") of the maps it is given. UI thread.
class NotificationBackend : public AbstractNotificationBackend {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(NotificationBackend)
public:
    explicit NotificationBackend(QObject *parent = nullptr);
    ~NotificationBackend() override;

    void sendNotification(NotificationType type, const QVariantMap &data) override;
    void sendCallNotification(const QVariantMap &data);
    void sendMessageNotification(const QVariantMap &data);

    // The XML of the toasts, every inserted text escaped.
    [[nodiscard]] static QString callToastXml(const QString &displayName, const QString &remoteAddress,
                                              const QString &logoPath, const QString &acceptPath,
                                              const QString &declinePath);
    [[nodiscard]] static QString messageToastXml(const QString &chatRoomName, const QString &senderLine,
                                                 const QString &message, const QString &logoPath);

    [[nodiscard]] int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        NotificationType type;
        QVariantMap data;
    };
    void flushPending();
    // The application's own window for a call that still rings and whose toast the desktop did not take.
    void showCallWindow(const QSharedPointer<CallCore> &call, const QVariantMap &data);
    void showCallWindowLater(const QSharedPointer<CallCore> &call, const QVariantMap &data);
    // The handles of a map are the backend's: released once the toast no longer needs them.
    static void releaseHandles(const QVariantMap &data);

    QList<Pending> m_pending;
};
