// Sending the composer's text and files to the open conversation: the checks every send passes, and the
// SMS road, delivered once a receipt of the message is known.
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>
#include <algorithm>

#include "service/TolvarService.hpp"

namespace {
constexpr qsizetype kSendFileLimit = 5;
// This is 20 * 1024 * 1024 bytes, the 20 MB named in the error text. A file of exactly this size
// is still accepted.
constexpr qint64 kSendFileSizeLimit = 20971520;
// A status floor of 99 means the message failed, although it is higher than the floors that count
// as delivered. Test for it before treating a floor of 1 or more as success.
constexpr int kSmsFailedStatus = 99;
const QString kSendSenderId = QStringLiteral("senderId");
const QString kSendPreparing = QStringLiteral("Preparing attachments…");
const QString kSendSendingText = QStringLiteral("Sending message…");
const QString kSmsNotConfirmed = QStringLiteral("The message was not confirmed. Your draft and attachments have been "
                                                "kept. Check the conversation before retrying.");

QUrl sendUrlOf(const QVariant &entry) {
    // Entries may hold a URL or plain text, so both forms are brought to a QUrl before they are
    // checked.
    return entry.typeId() == QMetaType::QUrl ? entry.toUrl() : QUrl(entry.toString(), QUrl::TolerantMode);
}

bool isSendableFile(const QVariant &entry) {
    const QUrl url = sendUrlOf(entry);
    // A remote URL is refused here, before its path could be looked up as a file.
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.isFile() && info.isReadable() && info.size() <= kSendFileSizeLimit;
}

// This is asked twice for an SMS: before the send starts and again after the upload, since the
// list of senders can change in between.
bool hasSmsSender(const QVariantList &senders, const QString &sender) {
    return std::any_of(senders.cbegin(), senders.cend(), [&sender](const QVariant &row) {
        return row.toMap().value(kSendSenderId).toString() == sender;
    });
}
} // namespace

// One send's data, shared by its callbacks. It is copied from the composer and the open
// conversation at the start, so switching conversations during an upload does not redirect the
// message. The generation is filled in by sendSms and tells a late callback whether the send is
// still current.
struct TolvarService::SmsSend {
    quint32 generation = 0;
    QString id;
    QString phone;
    QString text;
    QString sender;
    QVariantList attachments;
    QVariantList forwarded;
};

void TolvarService::sendMessage(const QString &text, const QString &sender, const QVariantList &attachments,
                                const QVariantList &forwardedFiles) {
    const QString trimmed = text.trimmed();
    // A second send, an empty message or no open conversation is ignored without an error. Text of
    // nothing but spaces counts as empty, yet it may go with a file.
    if (m_send.sending || (trimmed.isEmpty() && attachments.isEmpty() && forwardedFiles.isEmpty()) ||
        m_open.target.isEmpty())
        return;
    if (!isConnected()) {
        fail(QStringLiteral("Messaging is disconnected."));
        return;
    }
    if (!m_open.sms && roomIdValue(m_open.target).isNull()) {
        fail(QStringLiteral("This team conversation is unavailable. Reopen it before sending."));
        return;
    }
    // The limit covers both kinds together: three attachments and two forwarded files pass, three
    // and three do not.
    if (attachments.size() + forwardedFiles.size() > kSendFileLimit) {
        fail(QStringLiteral("Attach up to five files per message."));
        return;
    }
    if (std::any_of(forwardedFiles.cbegin(), forwardedFiles.cend(),
                    [](const QVariant &link) { return describeAttachment(sendUrlOf(link), false).isEmpty(); })) {
        fail(QStringLiteral("This forwarded attachment is not available."));
        return;
    }
    // With no attachments this check passes, as all_of is true for an empty list.
    if (!std::all_of(attachments.cbegin(), attachments.cend(), isSendableFile)) {
        fail(QStringLiteral("Choose readable files of 20 MB or less."));
        return;
    }
    if (!m_open.sms) {
        sendTeamSecure(trimmed, attachments, forwardedFiles, false);
        return;
    }
    if (!hasSmsSender(m_directory.senders(), sender)) {
        fail(QStringLiteral("Select an approved Tolvar sending number."));
        return;
    }
    auto send = std::make_shared<SmsSend>();
    // The id is made here and travels with the cached row, the request and the receipt, which is
    // how a later status finds its message.
    send->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    send->phone = m_open.target;
    send->text = trimmed;
    send->sender = sender;
    send->attachments = attachments;
    send->forwarded = forwardedFiles;
    sendSms(send);
}

void TolvarService::stopSending(const QString &failure) {
    m_send.stop();
    fail(failure);
}

// The list is taken by value, so the caller's array stays as it was. Uploaded links come first and
// the forwarded ones follow in their given order.
QJsonArray TolvarService::withLinkTexts(QJsonArray list, const QVariantList &entries) {
    for (const QVariant &entry : entries)
        list.append(entry.typeId() == QMetaType::QUrl ? entry.toUrl().toString() : entry.toString());
    return list;
}

bool TolvarService::isTeamRoomOpen(const QString &room) const {
    return m_open.isTeamRoom(room);
}

void TolvarService::uploadForSend(const QVariantList &attachments, quint32 generation, UploadCompletion done) {
    if (attachments.isEmpty()) {
        // Without attachments the completion runs before this function returns, so callers must
        // have their state ready beforehand.
        done(true, QJsonArray());
        return;
    }
    api(
        QStringLiteral("mobile/chat/bootstrap"),
        [this, attachments, generation, done = std::move(done)](bool ok, const QJsonValue &data) {
            // When the send has been replaced or interrupted, the completion is not called at all.
            if (generation != m_send.generation)
                return;
            const QString token = data.toObject().value(QLatin1String("token")).toString();
            // A successful answer without a token is a failure too, since the upload needs one.
            if (!ok || token.isEmpty()) {
                done(false, QJsonArray());
                return;
            }
            uploadFiles(attachments, QJsonArray(), token, generation, done);
        },
        true);
}

void TolvarService::sendSms(const std::shared_ptr<SmsSend> &send) {
    m_send.sending = true;
    account().setError(QString());
    m_send.uploadProgress = 0;
    m_send.uploadStatus = send->attachments.isEmpty() ? kSendSendingText : kSendPreparing;
    // The generation has to be stored before uploadForSend, whose completion may run at once and
    // compares it.
    send->generation = advanceSendGeneration();
    emit changed();
    uploadForSend(send->attachments, send->generation, [this, send](bool ok, const QJsonArray &links) {
        if (send->generation == m_send.generation)
            handOverSms(send, ok, links);
    });
}

void TolvarService::handOverSms(const std::shared_ptr<SmsSend> &send, bool uploaded, const QJsonArray &links) {
    // The sender is checked before the upload result, so if both have gone wrong the user is told
    // about the number.
    if (!hasSmsSender(m_directory.senders(), send->sender)) {
        stopSending(QStringLiteral("The selected sending number is no longer available. Choose an approved number; "
                                   "your draft has been kept."));
        return;
    }
    if (!uploaded) {
        stopSending(QStringLiteral("The attachment could not be uploaded. Your message has not been sent."));
        return;
    }
    const QJsonArray files = withLinkTexts(links, send->forwarded);
    m_send.uploadStatus = kSendSendingText;
    emit changed();

    // The row enters the cache before the request, so the message shows as pending without waiting
    // for the server. Its number and id are the ones sent below.
    mergeMessage({{QStringLiteral("id"), send->id},
                  {QStringLiteral("phone"), send->phone},
                  {QStringLiteral("did"), send->sender},
                  {QStringLiteral("dir"), QStringLiteral("o")},
                  {QStringLiteral("msg"), send->text},
                  {QStringLiteral("files"), files.toVariantList()},
                  {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("status"), 0},
                  {QStringLiteral("pending"), true}});
    // If the user has moved to another conversation, the row stays in the cache and the shown rows
    // are left alone.
    if (m_open.sms && m_open.target == send->phone) {
        m_open.rows = messageRows(m_open.rows, send->phone);
        emit changed();
    }

    rpc(
        QStringLiteral("sendSmsMessage"), QJsonArray{send->phone, send->sender, send->text, files, send->id},
        [this, send](bool ok, const QJsonValue &) {
            // A send given up in the meantime, for instance by a lost connection, ignores its
            // reply.
            if (send->generation != m_send.generation)
                return;
            if (!ok) {
                finishSms(send, false);
                return;
            }
            // A status notification may have come before the reply.
            if (const int floor = smsStatusFloor(send->id); floor >= 1) {
                // A receipt that came early is not awaited again: floor 1 finishes the send as
                // delivered, floor 99 as failed.
                finishSms(send, floor != kSmsFailedStatus);
                return;
            }
            // An accepted request is not yet a delivery, so the send stays open until the receipt
            // decides. The first function lets the waiting side check that the send is still
            // current.
            m_smsReceipt.await(
                send->id, send->phone, [this, send] { return send->generation == m_send.generation; },
                [this, send](bool delivered) { finishSms(send, delivered); });
        },
        true);
}

void TolvarService::finishSms(const std::shared_ptr<SmsSend> &send, bool delivered) {
    if (send->generation != m_send.generation)
        return;
    m_send.stop();
    // A failure counts as unconfirmed only while no status is known. With delivered false, floor 0
    // sets the mark, but floor 99 does not, because the outcome is then certain.
    mergeMessage({{QStringLiteral("id"), send->id},
                  {QStringLiteral("pending"), false},
                  {QStringLiteral("unconfirmed"), !delivered && smsStatusFloor(send->id) <= 0}});
    republishSms(send->phone);
    if (delivered) {
        account().setError(QString());
        emit messageSent(send->phone, true, send->text);
        for (const QVariant &file : std::as_const(send->attachments))
            discardVoiceRecording(sendUrlOf(file));
        // The history is loaded now and once more after the configured delay. The later load is
        // skipped if another conversation is open by then.
        loadMessages();
        directory(false);
        const QString phone = send->phone;
        QTimer::singleShot(config().timing.smsReload, this, [this, phone] {
            if (m_open.sms && m_open.target == phone)
                loadMessages();
        });
    } else if (account().error().isEmpty()) {
        // An error already set, such as the one for a failed status, is more exact and is kept.
        account().setError(kSmsNotConfirmed);
    }
    emit changed();
}

void TolvarService::republishSms(const QString &phone) {
    if (m_open.sms && m_open.target == phone)
        m_open.rows = messageRows(m_open.rows, phone);
}

bool TolvarService::dropAwaitedSms(bool markUnconfirmed) {
    // The receipt is dropped in every case; the parameter only decides whether the row and the
    // error follow. True is returned when the error was set, so that onSocketDisconnected does not
    // cover it with the reconnection notice.
    const auto [id, phone] = m_smsReceipt.drop();
    // A floor above 0 means a status for the message is already known, so calling it unconfirmed
    // would be wrong.
    if (id.isEmpty() || !markUnconfirmed || smsStatusFloor(id) > 0)
        return false;
    // The send it belonged to is over: its row no longer shows as being sent.
    mergeMessage(
        {{QStringLiteral("id"), id}, {QStringLiteral("pending"), false}, {QStringLiteral("unconfirmed"), true}});
    republishSms(phone);
    account().setError(kSmsNotConfirmed);
    return true;
}
