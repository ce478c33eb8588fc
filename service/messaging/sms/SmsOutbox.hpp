#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "service/messaging/composer/OutboxAccess.hpp"

class OpenConversation;
class SendProgress;
class SmsMessageCache;
class SmsReceiptWait;

// Sending an SMS from an approved number: the files uploaded first, the message shown as pending in its conversation
// at once, and the send finished once the provider's receipt, the status notifications or a time-out settle it.
class SmsOutbox : public QObject {
    Q_OBJECT
public:
    // One message on its way: its client id, conversation, text, sending number and files.
    struct Message {
        QString id;
        QString phone;
        QString text;
        QString sender;
        QVariantList attachments;
        QVariantList forwarded;
    };

    SmsOutbox(OpenConversation &open, SendProgress &progress, SmsMessageCache &cache, SmsReceiptWait &receipt,
              OutboxAccess access, SendUpload upload, int reloadMs, QObject *parent = nullptr);

    // Whether `sender` is one of the approved sending numbers.
    [[nodiscard]] bool isApprovedSender(const QString &sender) const;
    // Sends the message; the caller has checked the conversation, the text and the files.
    void send(const Message &message);
    // The open conversation's rows built again from the cache, when it is the SMS conversation of `phone`.
    void republish(const QString &phone);
    // Ends the wait for a receipt without its completion; a message still unconfirmed is marked so when
    // `markUnconfirmed`, true then.
    bool dropAwaited(bool markUnconfirmed);

signals:
    // The send's progress, the open rows or the failure shown changed.
    void sendChanged();
    // The provider accepted the message.
    void sent(QString phone, QString text);

private:
    struct Send;
    void handOver(const std::shared_ptr<Send> &send, bool uploaded, const QJsonArray &links);
    void finish(const std::shared_ptr<Send> &send, bool delivered);
    void stop(const QString &failure);

    OpenConversation &m_open;
    SendProgress &m_progress;
    SmsMessageCache &m_cache;
    SmsReceiptWait &m_receipt;
    OutboxAccess m_access;
    SendUpload m_upload;
    int m_reloadMs;
};
