#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The wait of an SMS send for the receipt of its message: one message at a time, ended by its receipt, by a time-out
// or by a drop; the completion runs at most once.
class SmsReceiptWait : public QObject {
    Q_OBJECT
public:
    explicit SmsReceiptWait(int timeoutMs, QObject *parent = nullptr);

    // Waits for the receipt of the message `id` of the conversation `phone`, replacing any wait. After the time-out
    // `done(false)` runs, unless `current` says the send is over by then.
    void await(const QString &id, const QString &phone, std::function<bool()> current,
               std::function<void(bool delivered)> done);
    // The receipt of a message: when it is the awaited one, the wait ends with `done(delivered)`; true then.
    bool receive(const QString &id, bool delivered);
    // Ends the wait without its completion; the message and conversation it waited for (empty when none).
    struct Dropped {
        QString id;
        QString phone;
    };
    Dropped drop();
    [[nodiscard]] const QString &awaitedId() const { return m_id; }

private:
    int m_timeoutMs;
    QString m_id;
    QString m_phone;
    std::function<void(bool delivered)> m_done;
    // Advanced by every wait and drop; a time-out of an older wait is void.
    quint32 m_serial = 0;
};
