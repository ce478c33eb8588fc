// Sending the open thread's draft: one message per attachment, each photo or video checked by content
// and uploaded to the signed storage link the server hands out; every message saved as a command
// before "inbox-send" leaves, and tracked until the server reports a final state.
#include "service/social/reply/SocialSender.hpp"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "service/ComposerFiles.hpp"
#include "service/MediaTransfer.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/thread/SocialThread.hpp"

using namespace SocialReplies;

namespace {
// The kind under which the thread keeps its command. While one is saved, sendNext() starts no
// further message.
const QString kSendKind = QStringLiteral("send");
const QString kSendNotice = QStringLiteral("sendNotice");
// Handed to MediaDone in place of an asset id to report failure. It has to differ from the empty
// string, which means a message without an attachment.
const QString kSendFailed = QStringLiteral("!error");
constexpr int kUploadTimeoutMs = 90000;

const QString kSendNotRefreshed =
    QStringLiteral("Could not refresh this chat. Remaining attachments are ready to retry.");
const QString kSendRefused = QStringLiteral("Message was not sent. Refresh the conversation and review your draft.");
const QString kSendUnconfirmed =
    QStringLiteral("Delivery is unconfirmed. Check delivery before sending again. Remaining files are kept.");
const QString kSendUndelivered = QStringLiteral("Message was not sent. Review the draft before trying again.");
const QString kMediaUnavailable =
    QStringLiteral("The attachment is unavailable or exceeds the connected account\u2019s limit.");
const QString kMediaMismatch =
    QStringLiteral("The attachment\u2019s contents do not match its file type. Choose a JPG, PNG, or MP4.");
const QString kMediaNotPrepared = QStringLiteral("Could not prepare the attachment. Please try again.");
const QString kMediaUnverified = QStringLiteral("The attachment upload could not be verified.");
const QString kMediaNotUploaded =
    QStringLiteral("The attachment did not finish uploading. Your draft is still available.");
const QString kMediaNotReady = QStringLiteral("The attachment is not ready. Please try again.");

// receipts() stores an empty object when the server holds nothing open, so being an object is not
// enough.
bool isOpenSend(const QJsonValue &value) {
    return value.isObject() && !value.toObject().isEmpty();
}
} // namespace

// --- Sending ---------------------------------------------------------------------------------------------

SocialSender::SocialSender(SocialChannel &channel, SocialPageState &page, SocialThread &thread,
                           SocialComposer &composer, SocialMedia &media, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_page(page)
    , m_thread(thread)
    , m_composer(composer)
    , m_media(media) {}

// A draft with no file or one file is one message, and three files make three. The text goes with
// the first; the later ones are sent with an empty text.
void SocialSender::send() {
    const qsizetype files = draftFileList(m_composer.current()).size();
    sendNext(files < 2 ? 1 : int(files), m_composer.composedText());
}

// Sends one message and, through postSend(), calls itself for the rest. The chain is detail,
// upload, saved command, post; each step checks that the thread generation is still the one it
// began with. An unresolved command blocks the start, as its message may already have been
// delivered.
void SocialSender::sendNext(int remaining, const QString &text) {
    const QString id = m_thread.id();
    if (remaining < 1 || id.isEmpty() || !m_thread.saved().value(kSendKind, QString()).isEmpty())
        return;
    m_thread.setSending(true);
    m_page.set(kSendNotice, QString());
    emit sendChanged();
    const int generation = m_thread.generation();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    // The detail is fetched anew for each message because the body must carry the thread's current
    // version, and the previous message may have changed it.
    m_channel.request(
        QStringLiteral("inbox-detail"), query, QJsonObject(), false,
        [this, generation, id, text, remaining](int status, const QJsonObject &reply) {
            if (generation != m_thread.generation())
                return;
            const QJsonObject detail = dataOf(reply);
            // An answer for another thread counts as a failure, so it cannot replace the open
            // thread's detail.
            if (!succeeded(status, reply) || detail.value(QLatin1String("id")) != QJsonValue(id)) {
                m_thread.setSending(false);
                m_page.set(kSendNotice, kSendNotRefreshed);
                emit sendChanged();
                return;
            }
            m_thread.detail() = detail;
            // Asked after the refresh, so the decision rests on the server's latest word, and
            // before the upload, so no file is transferred for a message that cannot go.
            if (!m_thread.canReply() || isOpenSend(detail.value(QLatin1String("openSend")))) {
                m_thread.setSending(false);
                emit sendChanged();
                return;
            }
            // Read again for each message, since the composer's current file may be a different
            // one after the previous send.
            const QString file = m_composer.current().value(QStringLiteral("file")).toUrl().toString();
            // Computed before the upload from exactly what will be sent; the operator may edit the
            // draft while the file is on its way.
            const QString hash = SocialComposer::draftHash(text, file);
            // Without an attachment this callback runs before upload() returns.
            upload([this, generation, text, file, hash, remaining](const QString &mediaId) {
                if (generation != m_thread.generation())
                    return;
                // The reason has already been shown by failUpload(), so just the sending state is
                // ended here.
                if (mediaId == kSendFailed) {
                    m_thread.setSending(false);
                    emit sendChanged();
                    return;
                }
                // The request id is new for each message and identifies it from here on: in the
                // answer, in the receipts and when the same body is posted again.
                QJsonObject body{{QStringLiteral("id"), m_thread.detail().value(QLatin1String("id"))},
                                 {QStringLiteral("version"), m_thread.detail().value(QLatin1String("version"))},
                                 {QStringLiteral("message"), text},
                                 {QStringLiteral("requestId"), newRequestId()}};
                if (!mediaId.isEmpty())
                    body.insert(QStringLiteral("mediaId"), mediaId);
                // The exact body is kept, so a post the server never saw can go again unchanged.
                const QJsonObject command{{QStringLiteral("requestId"), body.value(QLatin1String("requestId"))},
                                          {QStringLiteral("draftHash"), hash},
                                          {QStringLiteral("file"), file},
                                          {QStringLiteral("body"), body}};
                // Saved before the post: if the application ended in between, the message could
                // otherwise have gone out with no record of it. When saving fails, nothing is
                // posted.
                if (!m_thread.saveCommand(kSendKind, command, QString())) {
                    m_thread.setSending(false);
                    emit sendChanged();
                    return;
                }
                postSend(command, remaining);
            });
        });
}

// Posts a saved command, for a new message from sendNext() or a repeated one from checkDelivery().
// Afterwards the saved command tells the outcome: gone means settled, still there means the
// delivery is open.
void SocialSender::postSend(const QJsonObject &command, int remaining) {
    const QString id = m_thread.id();
    const QJsonValue requestId = command.value(QLatin1String("requestId"));
    const int generation = m_thread.generation();
    m_channel.request(QStringLiteral("inbox-send"), QUrlQuery(), command.value(QLatin1String("body")).toObject(), true,
                      [this, generation, id, requestId, remaining](int status, const QJsonObject &reply) {
                          if (generation != m_thread.generation())
                              return;
                          const QJsonObject data = dataOf(reply);
                          // Thread and request id must both agree; an answer about another message
                          // proves nothing about this one.
                          const bool matched = succeeded(status, reply) &&
                                               data.value(QLatin1String("id")) == QJsonValue(id) &&
                                               data.value(QLatin1String("requestId")) == requestId;
                          const bool sent = matched && isSentState(data.value(QLatin1String("state")).toString());
                          // A final state in the answer removes the saved command here, which the
                          // test for `tracked` below relies on.
                          if (matched) {
                              m_thread.prependSend(data);
                              applySendRecord(data);
                          } else if (status >= 400 && status <= 499 && status != 408 && status != 429) {
                              // A client error such as 422 means the server refused the message,
                              // so the command goes and the draft can be sent again. After 408,
                              // 429, a 5xx or a broken connection the message may have arrived, so
                              // the command stays.
                              m_thread.saved().remove(kSendKind, QString());
                              m_page.set(kSendNotice, kSendRefused);
                          }
                          // Read after the branches above, since either may have removed the
                          // command. What is left is a message without a final state.
                          const bool tracked = !m_thread.saved().value(kSendKind, QString()).isEmpty();
                          if (tracked)
                              m_page.set(kSendNotice, kSendUnconfirmed);
                          // The next file goes out once this message is confirmed and its command
                          // cleared. With three files `remaining` runs 3, 2, 1, and the thread
                          // stays marked as sending in between. The text is empty because the
                          // first message carried it.
                          if (sent && remaining > 1 && !tracked) {
                              sendNext(remaining - 1, QString());
                              return;
                          }
                          m_thread.setSending(false);
                          m_thread.history(false);
                          receipts();
                          emit sendChanged();
                      });
}

// --- Upload ----------------------------------------------------------------------------------------------

void SocialSender::upload(const MediaDone &done) {
    // Reports through `done`: an empty string without a file, the asset id once the server calls
    // it ready, or kSendFailed. The way there is media-prepare, a PUT to the signed link, then
    // media-complete.
    const QVariantMap composer = m_composer.current();
    const QString path = composer.value(QStringLiteral("file")).toUrl().toLocalFile();
    if (path.isEmpty()) {
        done(QString());
        return;
    }
    // Holds `done` by reference, which is valid during this call alone. The reply handler below
    // outlives it and therefore copies `done` and builds its own helper.
    const auto fail = [this, &done](const QString &text) { failUpload(text, done); };
    const QString type = mimeForSuffix(path);
    // For TikTok threads a size limit of their own applies and videos are refused.
    const bool tiktok = m_thread.detail().value(QLatin1String("platform")).toString() == QLatin1String("tiktok");
    const qint64 largest = tiktok ? SocialComposer::kLargestTikTokAttachment : SocialComposer::kLargestAttachment;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1 || file.size() > largest || type.isEmpty() ||
        (tiktok && type == QLatin1String("video/mp4")))
        return fail(kMediaUnavailable);
    // One read serves the content check and the upload; a file that grew meanwhile is refused all the same.
    const QByteArray bytes = file.read(largest + 1);
    // The read asks for one byte more than the limit, so a result of that length reveals a file
    // that is now too large.
    if (bytes.size() < 1 || bytes.size() > largest)
        return fail(kMediaUnavailable);
    // The type so far came from the suffix. A PNG renamed to .jpg gives image/png against
    // image/jpeg and stops here, before the server is asked for a link.
    if (QMimeDatabase().mimeTypeForData(bytes).name() != type)
        return fail(kMediaMismatch);

    m_page.set(QStringLiteral("uploadProgress"), 0.0);
    emit sendChanged();
    // The id comes from the draft, not from the server, so a retry of the same draft names the
    // same asset and can find it already uploaded.
    const QString assetId = composer.value(QStringLiteral("assetId")).toString();
    const int generation = m_thread.generation();
    const QJsonObject body{{QStringLiteral("id"), assetId},
                           {QStringLiteral("name"), QFileInfo(path).fileName()},
                           {QStringLiteral("mime"), type},
                           {QStringLiteral("size"), bytes.size()}};
    m_channel.request(QStringLiteral("media-prepare"), QUrlQuery(), body, true,
                      [this, generation, assetId, type, bytes, done](int status, const QJsonObject &reply) {
                          // The caller is told even though the thread has changed; its callback
                          // compares the generation first and then does nothing.
                          if (generation != m_thread.generation()) {
                              done(kSendFailed);
                              return;
                          }
                          const auto fail = [this, &done](const QString &text) { failUpload(text, done); };
                          const QJsonObject data = dataOf(reply);
                          const QJsonObject asset = data.value(QLatin1String("asset")).toObject();
                          if (!succeeded(status, reply) || asset.value(QLatin1String("id")) != QJsonValue(assetId))
                              return fail(kMediaNotPrepared);
                          // The asset was completed by an earlier attempt, so the transfer is
                          // skipped.
                          if (asset.value(QLatin1String("state")) == QJsonValue(QStringLiteral("ready"))) {
                              done(assetId);
                              return;
                          }
                          const QJsonObject link = data.value(QLatin1String("upload")).toObject();
                          const QUrl url(link.value(QLatin1String("url")).toString(), QUrl::StrictMode);
                          // The link is used just when it fits the request putMedia() will make:
                          // HTTPS, method PUT and the same Content-Type as the file.
                          if (!isSafeHttpsUrl(url) ||
                              link.value(QLatin1String("method")) != QJsonValue(QStringLiteral("PUT")) ||
                              link.value(QLatin1String("headers")).toObject().value(QLatin1String("Content-Type")) !=
                                  QJsonValue(type))
                              return fail(kMediaUnverified);
                          putMedia(url, assetId, type, bytes, done);
                      });
}

// The error is set before `done` runs, because the callback ends the sending state and signals the
// page.
void SocialSender::failUpload(const QString &text, const MediaDone &done) {
    m_page.setError(text);
    emit sendChanged();
    done(kSendFailed);
}

void SocialSender::putMedia(const QUrl &url, const QString &assetId, const QString &type, const QByteArray &bytes,
                            const MediaDone &done) {
    // Only the file's own type goes along: no cookies, no earlier authentication, no redirect.
    QNetworkRequest put = privateTransferRequest(url, kUploadTimeoutMs);
    put.setRawHeader(QByteArrayLiteral("Content-Type"), type.toLatin1());
    if (m_media.tls())
        put.setSslConfiguration(*m_media.tls());
    // The upload goes through the manager of SocialMedia, so it shares that proxy, and
    // SocialMedia::reset() stops it along with the downloads.
    QNetworkReply *reply = m_media.network().put(put, bytes);
    const int generation = m_thread.generation();
    const int context = m_channel.generation();
    connect(reply, &QNetworkReply::uploadProgress, this, [this, generation, context](qint64 sent, qint64 total) {
        // The manager reports (0, 0) once the upload is over; the share sent stays as it was.
        if (generation != m_thread.generation() || context != m_channel.generation() || total < 1)
            return;
        // A share from 0 to 1: 512 of 2048 bytes give 0.25.
        m_page.set(QStringLiteral("uploadProgress"), double(sent) / double(total));
        emit sendChanged();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, context, assetId, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
        reply->deleteLater();
        // Tested before the thread: after a change of scope the callback is not run at all, while
        // a mere change of thread still reports a failure to it.
        if (context != m_channel.generation())
            return;
        if (generation != m_thread.generation()) {
            done(kSendFailed);
            return;
        }
        if (!ok) {
            failUpload(kMediaNotUploaded, done);
            return;
        }
        // A successful PUT just means that the storage took the bytes. The server has to confirm
        // the asset as ready before its id may go into a message.
        m_channel.request(QStringLiteral("media-complete"), QUrlQuery(), {{QStringLiteral("id"), assetId}}, true,
                          [this, generation, assetId, done](int completeStatus, const QJsonObject &completed) {
                              if (generation != m_thread.generation()) {
                                  done(kSendFailed);
                                  return;
                              }
                              const QJsonObject data = dataOf(completed);
                              // Success without the state "ready" is a failure too, since the
                              // message would refer to an unfinished asset.
                              if (succeeded(completeStatus, completed) &&
                                  data.value(QLatin1String("id")) == QJsonValue(assetId) &&
                                  data.value(QLatin1String("state")) == QJsonValue(QStringLiteral("ready"))) {
                                  done(assetId);
                                  return;
                              }
                              failUpload(kMediaNotReady, done);
                          });
    });
}

// --- Delivery tracking -----------------------------------------------------------------------------------

void SocialSender::receipts(const std::function<void()> &after) {
    // With no thread open there is nothing to ask, but `after` still runs so that its caller can
    // go on. An answer for an earlier thread generation drops `after` instead.
    const QString id = m_thread.id();
    if (id.isEmpty()) {
        if (after)
            after();
        return;
    }
    const int generation = m_thread.generation();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    m_channel.request(QStringLiteral("inbox-sends"), query, QJsonObject(), false,
                      [this, generation, id, after](int status, const QJsonObject &reply) {
                          if (generation != m_thread.generation())
                              return;
                          if (succeeded(status, reply)) {
                              const QJsonObject data = dataOf(reply);
                              const QJsonArray items = data.value(QLatin1String("items")).toArray();
                              const QJsonObject open = data.value(QLatin1String("open")).toObject();
                              const QJsonValue thread(id);
                              // The answer is taken whole or not at all: one item of another
                              // thread discards the list and the open send together. An empty list
                              // is consistent and clears the sends shown so far.
                              const bool consistent =
                                  (open.isEmpty() || open.value(QLatin1String("id")) == thread) &&
                                  std::all_of(items.begin(), items.end(), [&thread](const QJsonValue &item) {
                                      return item.toObject().value(QLatin1String("id")) == thread;
                                  });
                              if (consistent) {
                                  m_thread.setSends(items);
                                  // Stored even when empty, which is how a send that the server
                                  // has closed stops blocking the next one.
                                  m_thread.detail().insert(QStringLiteral("openSend"), open);
                                  // This is where a message left unconfirmed by its post gets
                                  // settled: the item with the saved request id removes the
                                  // command.
                                  for (const QJsonValue &item : items)
                                      applySendRecord(item.toObject());
                              }
                          } else if (status == 401 || status == 403 || status == 404) {
                              // These codes concern access to the thread itself, so they are
                              // passed on. Other failures leave the lists as they were.
                              emit failed(status);
                          }
                          emit sendChanged();
                          // Runs after a failed answer as well, with the sends and the open send
                          // of the last good one.
                          if (after)
                              after();
                      });
}

// Settles the saved command when the record belongs to it. Records arrive from the post, the
// receipts and the reconcile answer, so the same one may come twice; the second finds no command
// and changes nothing.
void SocialSender::applySendRecord(const QJsonObject &record) {
    const QJsonObject tracked = m_thread.saved().value(kSendKind, QString());
    if (tracked.isEmpty() || record.value(QLatin1String("id")) != QJsonValue(m_thread.id()) ||
        record.value(QLatin1String("requestId")) != tracked.value(QLatin1String("requestId")))
        return;
    const QString state = record.value(QLatin1String("state")).toString();
    // A message still on its way keeps its command, and with it the block on further sends.
    if (!isFinalState(state))
        return;
    if (isSentState(state)) {
        // The composer gets the saved command, with the draft hash and file of what was sent,
        // instead of relying on the draft as it is now.
        m_composer.sent(tracked);
        m_page.set(kSendNotice, QString());
    } else {
        // The composer is not told, so the draft is left for another try.
        m_page.set(kSendNotice, kSendUndelivered);
    }
    // Removed for both outcomes, since the server has decided and a new message may start.
    m_thread.saved().remove(kSendKind, QString());
}

// Finds out what became of an unconfirmed message: it reloads the receipts, then asks the server
// to reconcile an unfinished send, or posts the saved command again if the server knows nothing of
// it. The sending mark set here holds until one of these paths ends.
void SocialSender::checkDelivery() {
    if (m_thread.isSending() || m_thread.id().isEmpty())
        return;
    m_thread.setSending(true);
    emit sendChanged();
    const int generation = m_thread.generation();
    receipts([this, generation] {
        if (generation != m_thread.generation())
            return;
        QJsonObject target;
        // The first send without a final state is chosen; the open send of the detail is the
        // fallback when the list has none.
        for (const QJsonValue &record : std::as_const(m_thread.sends()))
            if (!isFinalState(record.toObject().value(QLatin1String("state")).toString())) {
                target = record.toObject();
                break;
            }
        const QJsonValue openSend = m_thread.detail().value(QLatin1String("openSend"));
        if (target.isEmpty())
            target = openSend.toObject();
        const QJsonValue sendId = target.value(QLatin1String("sendId"));
        if (!sendId.isString() || sendId.toString().isEmpty()) {
            // A saved message that the server neither lists nor holds open never arrived: the same body
            // goes again, and its request id keeps the server from making a second message.
            const QJsonObject command = m_thread.saved().value(kSendKind, QString());
            const QJsonValue requestId = command.value(QLatin1String("requestId"));
            // The list is searched by request id, so a message that is listed with a final state
            // also counts as known and is not posted again.
            const bool reported =
                std::any_of(m_thread.sends().begin(), m_thread.sends().end(), [&requestId](const QJsonValue &record) {
                    return record.toObject().value(QLatin1String("requestId")) == requestId;
                });
            // Without a saved command `body` is missing and this test fails, so the check simply
            // ends.
            if (!isOpenSend(openSend) && !reported && command.value(QLatin1String("body")).isObject()) {
                // One message alone: files that were waiting behind it are not sent by a check.
                // The sending mark stays on until postSend() has its answer.
                postSend(command, 1);
                return;
            }
            m_thread.setSending(false);
            emit sendChanged();
            return;
        }
        m_channel.request(
            QStringLiteral("inbox-reconcile"), QUrlQuery(),
            {{QStringLiteral("id"), m_thread.detail().value(QLatin1String("id"))}, {QStringLiteral("sendId"), sendId}},
            true, [this, generation](int status, const QJsonObject &reply) {
                if (generation != m_thread.generation())
                    return;
                m_thread.setSending(false);
                // The record is applied before the reload, so the command is already settled when
                // history and receipts are fetched. Both are fetched after a failure too, as the
                // state on the server may have moved.
                if (succeeded(status, reply))
                    applySendRecord(dataOf(reply));
                m_thread.history(false);
                receipts();
                emit sendChanged();
            });
    });
}
