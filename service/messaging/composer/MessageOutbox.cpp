/*
 * Takes a send from the composer through the checks shared by both roads, then hands it to the
 * team or the SMS outbox. Both roads call back into the upload step here, which fetches the
 * messaging token before any file goes out, and both share one progress object that the upload
 * signals also update. The generation in that progress ties the asynchronous steps to their send,
 * so a token reply for an older send is dropped. The signals of the two roads are merged, with a
 * flag that tells SMS from team.
 */
#include "service/messaging/composer/MessageOutbox.hpp"

#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "service/messaging/attachments/AttachmentLinks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"

namespace {
constexpr qsizetype kSendFileLimit = 5;
// 20971520 bytes is 20 * 1024 * 1024, the 20 MB named in the refusal; a file of exactly that size
// passes.
constexpr qint64 kSendFileSizeLimit = 20971520;

// A string is parsed as a URL, so a bare path without the file scheme is not a local file to the
// check below.
QUrl sendFileUrl(const QVariant &entry) {
    return entry.typeId() == QMetaType::QUrl ? entry.toUrl() : QUrl(entry.toString(), QUrl::TolerantMode);
}

bool isSendableFile(const QVariant &entry) {
    const QUrl url = sendFileUrl(entry);
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.isFile() && info.isReadable() && info.size() <= kSendFileSizeLimit;
}

} // namespace

// The progress and the receipt wait are declared before the two outboxes in the class, so they
// exist when the outboxes are built with them; keep that order.
MessageOutbox::MessageOutbox(OpenConversation &open, SmsMessageCache &cache, OutboxAccess access,
                             AttachmentUploads::Access uploads, const TolvarServiceConfig::Timing &timing,
                             QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_access(access)
    , m_receipt(timing.smsReceipt)
    , m_uploads(std::move(uploads))
    , m_team(
          open, m_progress, access,
          [this](const QVariantList &files, quint32 generation, AttachmentUploads::Completion done) {
              upload(files, generation, std::move(done));
          },
          timing.teamReceiptStep)
    , m_sms(
          open, m_progress, cache, m_receipt, access,
          [this](const QVariantList &files, quint32 generation, AttachmentUploads::Completion done) {
              upload(files, generation, std::move(done));
          },
          timing.smsReload) {
    connect(&m_uploads, &AttachmentUploads::statusChanged, this, [this](const QString &status) {
        m_progress.uploadStatus = status;
        emit sendChanged();
    });
    connect(&m_uploads, &AttachmentUploads::progressChanged, this, [this](double progress) {
        m_progress.uploadProgress = progress;
        emit sendChanged();
    });
    connect(&m_team, &TeamOutbox::sendChanged, this, &MessageOutbox::sendChanged);
    connect(&m_sms, &SmsOutbox::sendChanged, this, &MessageOutbox::sendChanged);
    connect(&m_team, &TeamOutbox::sent, this,
            [this](const QString &room, const QString &text) { emit sent(room, false, text); });
    connect(&m_sms, &SmsOutbox::sent, this,
            [this](const QString &phone, const QString &text) { emit sent(phone, true, text); });
}

void MessageOutbox::send(const QString &text, const QString &sender, const QVariantList &attachments,
                         const QVariantList &forwardedFiles) {
    const QString trimmed = text.trimmed();
    // An empty message, a send already running or no open conversation ends here without a failure
    // text, unlike the refusals that follow.
    if (m_progress.sending || (trimmed.isEmpty() && attachments.isEmpty() && forwardedFiles.isEmpty()) ||
        m_open.target.isEmpty())
        return;
    if (!m_access.connected()) {
        m_access.fail(QStringLiteral("Messaging is disconnected."));
        return;
    }
    if (!m_open.sms && OpenConversation::roomId(m_open.target).isNull()) {
        m_access.fail(QStringLiteral("This team conversation is unavailable. Reopen it before sending."));
        return;
    }
    // Local and forwarded files share the limit: 3 of one and 3 of the other make 6 and are
    // refused, 5 together pass.
    if (attachments.size() + forwardedFiles.size() > kSendFileLimit) {
        m_access.fail(QStringLiteral("Attach up to five files per message."));
        return;
    }
    if (std::any_of(forwardedFiles.cbegin(), forwardedFiles.cend(), [](const QVariant &link) {
            return AttachmentLinks::describe(sendFileUrl(link), false).isEmpty();
        })) {
        m_access.fail(QStringLiteral("This forwarded attachment is not available."));
        return;
    }
    // An empty list passes this test, so text or forwarded files can go alone.
    if (!std::all_of(attachments.cbegin(), attachments.cend(), isSendableFile)) {
        m_access.fail(QStringLiteral("Choose readable files of 20 MB or less."));
        return;
    }
    if (!m_open.sms) {
        m_team.send(trimmed, attachments, forwardedFiles, false);
        return;
    }
    if (!m_sms.isApprovedSender(sender)) {
        m_access.fail(QStringLiteral("Select an approved Tolvar sending number."));
        return;
    }
    m_sms.send({QUuid::createUuid().toString(QUuid::WithoutBraces), m_open.target, trimmed, sender, attachments,
                forwardedFiles});
}

// Without files `done` runs before this returns and no token is fetched; otherwise it runs later,
// from a reply.
void MessageOutbox::upload(const QVariantList &attachments, quint32 generation, AttachmentUploads::Completion done) {
    if (attachments.isEmpty()) {
        done(true, QJsonArray());
        return;
    }
    m_access.api(QStringLiteral("mobile/chat/bootstrap"),
                 [this, attachments, generation, done = std::move(done)](bool ok, const QJsonValue &data) {
                     if (generation != m_progress.generation)
                         return;
                     // Data that is no object yields an empty token, which counts as a failure
                     // just like a failed call.
                     const QString token = data.toObject().value(QLatin1String("token")).toString();
                     if (!ok || token.isEmpty()) {
                         done(false, QJsonArray());
                         return;
                     }
                     uploadFiles(attachments, QJsonArray(), token, generation, done);
                 });
}
