#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

// The server's notifications on the messaging socket turned into changes of the business service: SMS merges and
// receipts, reaction and presence updates, a complete team message applied in place, the new-message toast, the
// assistant's status request, and one reload after a burst of other changes.
//
// A flood is applied in batches: every SMS notification of one event-loop turn is merged into the cache, shows a
// failure and raises its toast at once, but the open SMS conversation's rows are built again and announced once for
// the whole batch, when the turn ends (at once for the receipt a sender awaits); a repeat of an SMS notification
// already applied in the batch changes nothing, and the mute state of a conversation is read once per batch.
class ChatNotifications : public QObject {
    Q_OBJECT
public:
    // What the notifications read and change of the business service.
    struct Access {
        // The assistant's status, the answer to "assistantWanted", and the frame that carries it back.
        std::function<QJsonObject()> assistantStatus;
        std::function<void(const QJsonObject &frame)> send;
        // A reaction update of the conversation (key, sms); the records of an "updatePresence".
        std::function<void(const QJsonObject &update, const QString &key, bool sms)> applyReaction;
        std::function<void(const QJsonArray &records)> applyPresence;
        // One SMS message into the cache, the status floor the cache records for an id, and a receipt of it.
        std::function<void(const QVariantMap &message)> mergeSms;
        std::function<int(const QString &id)> smsStatusFloor;
        std::function<void(const QString &id, bool delivered)> receiveSms;
        // The id of the SMS whose receipt a sender awaits; empty when none.
        std::function<QString()> awaitedSms;
        // Shows that an SMS was reported failed, without announcing it.
        std::function<void()> failSms;
        // Whether the open conversation is an SMS one.
        std::function<bool()> smsOpen;
        // A pushed team message applied in place; false when a reload has to bring it.
        std::function<bool(const QJsonObject &payload)> applyTeamMessage;
        std::function<QString()> userId;
        std::function<QString(const QString &user)> personName;
        // Whether the conversation is on screen in the active application.
        std::function<bool(const QString &key, bool sms)> onScreen;
    };
    // What the notifications use of the toasts: a conversation's mute state, the toasts' installation and one toast.
    struct Toasts {
        std::function<bool(const QString &key, bool sms)> muted;
        std::function<void()> install;
        std::function<void(const QString &channel, const QString &key, const QString &title, const QString &id)> show;
    };

    ChatNotifications(Access access, Toasts toasts, int reloadDelayMs, QObject *parent = nullptr);

    // Handles one frame that answers no call.
    void handle(const QJsonObject &frame);
    // Starts the reload unless it is already due: a burst leads to one reload, counted from its first notification.
    void scheduleReload();
    [[nodiscard]] bool isReloadScheduled() const { return m_reloadTimer.isActive(); }
    // Sign-out: no reload, and the batch under way is forgotten.
    void reset();

signals:
    // The rows of the open SMS conversation are to be built again, or a failure was shown: once per batch.
    void smsChanged();
    // The reload is due.
    void reloadDue();

private:
    void answerAssistantWanted(const QJsonObject &frame);
    // False for a repeat of a notification the batch applied already.
    bool mergeSms(const QString &method, const QJsonObject &payload);
    void toast(const QJsonObject &payload, bool sms);
    void startBatch();
    void endBatch();

    Access m_access;
    Toasts m_toasts;
    QTimer m_reloadTimer;
    QTimer m_batchTimer;
    // Of the batch under way: the SMS notifications applied, by method and id, and the mute state read per
    // conversation.
    QHash<QString, QJsonObject> m_applied;
    QHash<QString, bool> m_muted;
    bool m_rowsChanged = false;
    bool m_failed = false;
};
