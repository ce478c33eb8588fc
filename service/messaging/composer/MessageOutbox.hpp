#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "service/TolvarServiceConfig.hpp"
#include "service/messaging/attachments/AttachmentUploads.hpp"
#include "service/messaging/composer/OutboxAccess.hpp"
#include "service/messaging/composer/SendProgress.hpp"
#include "service/messaging/composer/TeamOutbox.hpp"
#include "service/messaging/sms/SmsOutbox.hpp"
#include "service/messaging/sms/SmsReceiptWait.hpp"

class OpenConversation;
class SmsMessageCache;

// The composer's sends to the open conversation: the checks every send passes, the upload of its files, and the
// team road (saved first) or the SMS road (settled by its receipt), with the progress the messaging page shows.
class MessageOutbox : public QObject {
    Q_OBJECT
public:
    // `uploads` reads its send generation from this outbox's `progress()`.
    MessageOutbox(OpenConversation &open, SmsMessageCache &cache, OutboxAccess access,
                  AttachmentUploads::Access uploads, const TolvarServiceConfig::Timing &timing,
                  QObject *parent = nullptr);

    // Sends the text and files to the open conversation, SMS from `sender`; a refused send sets the failure shown.
    void send(const QString &text, const QString &sender, const QVariantList &attachments,
              const QVariantList &forwardedFiles);
    // The messaging token, then every local file; `done` gets (ok, links) unless the send generation moves on.
    void upload(const QVariantList &attachments, quint32 generation, AttachmentUploads::Completion done);
    // Uploads the local files after those `uploaded` already under the messaging `token`.
    void uploadFiles(QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation,
                     AttachmentUploads::Completion done) {
        m_uploads.upload(std::move(files), std::move(uploaded), token, generation, std::move(done));
    }

    [[nodiscard]] SendProgress &progress() { return m_progress; }
    [[nodiscard]] const SendProgress &progress() const { return m_progress; }
    [[nodiscard]] TeamOutbox &team() { return m_team; }
    [[nodiscard]] SmsOutbox &sms() { return m_sms; }
    [[nodiscard]] SmsReceiptWait &receipt() { return m_receipt; }
    [[nodiscard]] const SmsReceiptWait &receipt() const { return m_receipt; }

signals:
    // The send's progress, the pending team message, the open rows or the failure shown changed.
    void sendChanged();
    // A message arrived: its conversation, whether it is an SMS, and its text.
    void sent(QString target, bool sms, QString text);

private:
    OpenConversation &m_open;
    OutboxAccess m_access;
    SendProgress m_progress;
    SmsReceiptWait m_receipt;
    AttachmentUploads m_uploads;
    TeamOutbox m_team;
    SmsOutbox m_sms;
};
