/*
 * Carries one SMS from the draft to a settled result. `send` starts a new generation and has the
 * files uploaded, `handOver` caches the message as pending and calls the server, and `finish`
 * settles it after a failed call, an early status or the receipt wait. These steps run as
 * callbacks sharing one `Send`, whose generation is compared with `m_progress.generation` before
 * they act, so a superseded send changes nothing more. Outcomes go into the cache, from which the
 * open conversation's rows are rebuilt.
 */
#include "service/messaging/sms/SmsOutbox.hpp"

#include <QDateTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "framework/time/WallClock.hpp"
#include "service/messaging/composer/SendProgress.hpp"
#include "service/messaging/composer/TeamOutbox.hpp"
#include "service/messaging/composer/VoiceDrafts.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "service/messaging/sms/SmsReceiptWait.hpp"

namespace {
constexpr int kSmsFailedStatus = 99;
const QString kSmsSenderId = QStringLiteral("senderId");
const QString kSmsPreparing = QStringLiteral("Preparing attachments…");
const QString kSmsSendingText = QStringLiteral("Sending message…");
const QString kSmsNotConfirmed = QStringLiteral("The message was not confirmed. Your draft and attachments have been "
                                                "kept. Check the conversation before retrying.");

QUrl smsFileUrl(const QVariant &entry) {
    return entry.typeId() == QMetaType::QUrl ? entry.toUrl() : QUrl(entry.toString(), QUrl::TolerantMode);
}
} // namespace

// Owned jointly by the callbacks of one send, so the message outlives the call to `send` and the
// caller's copy.
struct SmsOutbox::Send {
    quint32 generation = 0;
    Message message;
};

SmsOutbox::SmsOutbox(OpenConversation &open, SendProgress &progress, SmsMessageCache &cache, SmsReceiptWait &receipt,
                     OutboxAccess access, SendUpload upload, int reloadMs, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_progress(progress)
    , m_cache(cache)
    , m_receipt(receipt)
    , m_access(std::move(access))
    , m_upload(std::move(upload))
    , m_reloadMs(reloadMs) {}

bool SmsOutbox::isApprovedSender(const QString &sender) const {
    const QVariantList senders = m_access.senders();
    return std::any_of(senders.cbegin(), senders.cend(),
                       [&sender](const QVariant &row) { return row.toMap().value(kSmsSenderId).toString() == sender; });
}

void SmsOutbox::stop(const QString &failure) {
    m_progress.stop();
    m_access.fail(failure);
}

void SmsOutbox::send(const Message &message) {
    auto send = std::make_shared<Send>();
    send->message = message;
    m_progress.sending = true;
    m_access.setError(QString());
    m_progress.uploadProgress = 0;
    m_progress.uploadStatus = message.attachments.isEmpty() ? kSmsSendingText : kSmsPreparing;
    // Raising the shared counter voids the callbacks of earlier sends: if this one gets 5, a
    // callback still holding 4 returns without effect.
    send->generation = ++m_progress.generation;
    emit sendChanged();
    m_upload(message.attachments, send->generation, [this, send](bool ok, const QJsonArray &links) {
        if (send->generation == m_progress.generation)
            handOver(send, ok, links);
    });
}

void SmsOutbox::handOver(const std::shared_ptr<Send> &send, bool uploaded, const QJsonArray &links) {
    const Message &message = send->message;
    // Asked again because the approved numbers may have changed during the upload. It comes before
    // the upload result, so this failure is the one shown when both apply.
    if (!isApprovedSender(message.sender)) {
        stop(QStringLiteral("The selected sending number is no longer available. Choose an approved number; "
                            "your draft has been kept."));
        return;
    }
    if (!uploaded) {
        stop(QStringLiteral("The attachment could not be uploaded. Your message has not been sent."));
        return;
    }
    const QJsonArray files = TeamOutbox::withLinkTexts(links, message.forwarded);
    m_progress.uploadStatus = kSmsSendingText;
    emit sendChanged();

    // Cached before the call goes out, so a status notification that overtakes the reply finds the
    // entry. The 0 cannot lower a status already reached, as `merge` keeps the higher one, and
    // `pending` protects the entry from eviction.
    m_cache.merge({{QStringLiteral("id"), message.id},
                   {QStringLiteral("phone"), message.phone},
                   {QStringLiteral("did"), message.sender},
                   {QStringLiteral("dir"), QStringLiteral("o")},
                   {QStringLiteral("msg"), message.text},
                   {QStringLiteral("files"), files.toVariantList()},
                   {QStringLiteral("time"), WallClock::nowUtc().toString(Qt::ISODateWithMs)},
                   {QStringLiteral("status"), 0},
                   {QStringLiteral("pending"), true}});
    if (m_open.sms && m_open.target == message.phone) {
        m_open.rows = m_cache.rows(m_open.rows, message.phone);
        emit sendChanged();
    }

    // The message's own id goes along as the last parameter; the status floor and the receipt wait
    // are looked up by that same id.
    m_access.rpc(QStringLiteral("sendSmsMessage"),
                 QJsonArray{message.phone, message.sender, message.text, files, message.id},
                 [this, send](bool ok, const QJsonValue &) {
                     if (send->generation != m_progress.generation)
                         return;
                     if (!ok) {
                         finish(send, false);
                         return;
                     }
                     // A status notification may have come before the reply.
                     if (const int floor = m_cache.statusFloor(send->message.id); floor >= 1) {
                         // Any floor from 1 up settles the send without a wait: 2 finishes it as
                         // delivered, 99 as failed.
                         finish(send, floor != kSmsFailedStatus);
                         return;
                     }
                     m_receipt.await(
                         send->message.id, send->message.phone,
                         [this, send] { return send->generation == m_progress.generation; },
                         [this, send](bool delivered) { finish(send, delivered); });
                 });
}

void SmsOutbox::finish(const std::shared_ptr<Send> &send, bool delivered) {
    // Needed although the callers check too: a receipt that arrives runs the completion without
    // asking the `current` function given to `await`.
    if (send->generation != m_progress.generation)
        return;
    const Message &message = send->message;
    m_progress.stop();
    // Unconfirmed means that no outcome is known. A message that failed with status 99 has a
    // positive floor, so it is not marked so.
    m_cache.merge({{QStringLiteral("id"), message.id},
                   {QStringLiteral("pending"), false},
                   {QStringLiteral("unconfirmed"), !delivered && m_cache.statusFloor(message.id) <= 0}});
    republish(message.phone);
    if (delivered) {
        m_access.setError(QString());
        emit sent(message.phone, message.text);
        // Runs only after delivery; otherwise the recordings stay for another attempt, as the
        // failure text promises.
        for (const QVariant &file : std::as_const(message.attachments))
            VoiceDrafts::discard(smsFileUrl(file));
        m_access.loadMessages();
        m_access.reloadDirectory();
        const QString phone = message.phone;
        // Loads the messages once more after the delay, but only if the same conversation is still
        // open. The timer holds a copy of the phone, not the send, and does not fire once this
        // object is gone.
        QTimer::singleShot(m_reloadMs, this, [this, phone] {
            if (m_open.sms && m_open.target == phone)
                m_access.loadMessages();
        });
    } else if (m_access.error().isEmpty()) {
        // Set only when no error is shown yet, so a more specific failure is not replaced.
        m_access.setError(kSmsNotConfirmed);
    }
    emit sendChanged();
}

void SmsOutbox::republish(const QString &phone) {
    // The rows shown serve as the server rows here. Repeating this is harmless, since rows are
    // folded by id and the cached fields simply replace their earlier values.
    if (m_open.sms && m_open.target == phone)
        m_open.rows = m_cache.rows(m_open.rows, phone);
}

bool SmsOutbox::dropAwaited(bool markUnconfirmed) {
    // The wait ends whatever is returned below. With no awaited id, or with a positive status that
    // has already settled the message, there is nothing to mark.
    const auto [id, phone] = m_receipt.drop();
    if (id.isEmpty() || !markUnconfirmed || m_cache.statusFloor(id) > 0)
        return false;
    // The send it belonged to is over: its row no longer shows as being sent.
    m_cache.merge(
        {{QStringLiteral("id"), id}, {QStringLiteral("pending"), false}, {QStringLiteral("unconfirmed"), true}});
    republish(phone);
    // No signal is raised here; the true returned tells the caller that the rows and the error
    // changed.
    m_access.setError(kSmsNotConfirmed);
    return true;
}
