// Sending the open thread's draft: one message per attachment, each photo or video checked by content
// and uploaded to the signed storage link the server hands out; every message saved as a command
// before "inbox-send" leaves, and tracked until the server reports a final state.
#include "service/social/TolvarSocialService.hpp"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "service/ComposerFiles.hpp"
#include "service/HttpsLinkHost.hpp"
#include "service/MediaTransfer.hpp"

namespace {
const QString kSendKind = QStringLiteral("send");
const QString kSendNotice = QStringLiteral("sendNotice");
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

bool isOpenSend(const QJsonValue &value) {
    return value.isObject() && !value.toObject().isEmpty();
}
} // namespace

bool TolvarSocialService::isSentState(const QString &state) {
    return state == QLatin1String("sent") || state == QLatin1String("confirmed_sent");
}

bool TolvarSocialService::isFinalState(const QString &state) {
    return isSentState(state) || state == QLatin1String("failed") || state == QLatin1String("confirmed_unsent");
}

bool TolvarSocialService::isSafeHttpsUrl(const QUrl &url) {
    return !httpsLinkHost(url).isEmpty() && (url.port() == -1 || url.port() == 443);
}

QString TolvarSocialService::draftHash(const QString &text, const QString &file) {
    return QString::fromLatin1(
        QCryptographicHash::hash((text + QLatin1Char('\n') + file).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void TolvarSocialService::setNetwork(const QNetworkProxy &proxy, const QSslConfiguration &tls) {
    if (proxy.type() != QNetworkProxy::DefaultProxy)
        m_network.setProxy(proxy);
    m_tls = tls;
}

// --- Sending ---------------------------------------------------------------------------------------------

void TolvarSocialService::send() {
    updateState();
    if (!m_state.value(QStringLiteral("canSend")).toBool())
        return;
    const qsizetype files = draftFileList(composerMap()).size();
    sendNext(files < 2 ? 1 : int(files), composedText());
}

void TolvarSocialService::sendNext(int remaining, const QString &text) {
    const QString id = threadId();
    if (remaining < 1 || id.isEmpty() || !savedCommand(kSendKind, QString()).isEmpty())
        return;
    m_sending = true;
    m_state.insert(kSendNotice, QString());
    updateState();
    const int generation = m_threadGeneration;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    request(QStringLiteral("inbox-detail"), query, QJsonObject(), false,
            [this, generation, id, text, remaining](int status, const QJsonObject &reply) {
                if (generation != m_threadGeneration)
                    return;
                const QJsonObject detail = replyData(reply);
                if (!replySucceeded(status, reply) || detail.value(QLatin1String("id")) != QJsonValue(id)) {
                    m_sending = false;
                    m_state.insert(kSendNotice, kSendNotRefreshed);
                    updateState();
                    return;
                }
                m_openThread = detail;
                if (!canReply() || isOpenSend(detail.value(QLatin1String("openSend")))) {
                    m_sending = false;
                    updateState();
                    return;
                }
                const QString file = composerMap().value(QStringLiteral("file")).toUrl().toString();
                const QString hash = draftHash(text, file);
                upload([this, generation, text, file, hash, remaining](const QString &mediaId) {
                    if (generation != m_threadGeneration)
                        return;
                    if (mediaId == kSendFailed) {
                        m_sending = false;
                        updateState();
                        return;
                    }
                    QJsonObject body{{QStringLiteral("id"), m_openThread.value(QLatin1String("id"))},
                                     {QStringLiteral("version"), m_openThread.value(QLatin1String("version"))},
                                     {QStringLiteral("message"), text},
                                     {QStringLiteral("requestId"), newRequestId()}};
                    if (!mediaId.isEmpty())
                        body.insert(QStringLiteral("mediaId"), mediaId);
                    // The exact body is kept, so a post the server never saw can go again unchanged.
                    const QJsonObject command{{QStringLiteral("requestId"), body.value(QLatin1String("requestId"))},
                                              {QStringLiteral("draftHash"), hash},
                                              {QStringLiteral("file"), file},
                                              {QStringLiteral("body"), body}};
                    if (!saveCommand(kSendKind, command, QString())) {
                        m_sending = false;
                        updateState();
                        return;
                    }
                    postSend(command, remaining);
                });
            });
}

void TolvarSocialService::postSend(const QJsonObject &command, int remaining) {
    const QString id = threadId();
    const QJsonValue requestId = command.value(QLatin1String("requestId"));
    const int generation = m_threadGeneration;
    request(QStringLiteral("inbox-send"), QUrlQuery(), command.value(QLatin1String("body")).toObject(), true,
            [this, generation, id, requestId, remaining](int status, const QJsonObject &reply) {
                if (generation != m_threadGeneration)
                    return;
                const QJsonObject data = replyData(reply);
                const bool matched = replySucceeded(status, reply) &&
                                     data.value(QLatin1String("id")) == QJsonValue(id) &&
                                     data.value(QLatin1String("requestId")) == requestId;
                const bool sent = matched && isSentState(data.value(QLatin1String("state")).toString());
                if (matched) {
                    m_sends.prepend(data);
                    applySendRecord(data);
                } else if (status >= 400 && status <= 499 && status != 408 && status != 429) {
                    removeSavedCommand(kSendKind, QString());
                    m_state.insert(kSendNotice, kSendRefused);
                }
                const bool tracked = !savedCommand(kSendKind, QString()).isEmpty();
                if (tracked)
                    m_state.insert(kSendNotice, kSendUnconfirmed);
                if (sent && remaining > 1 && !tracked) {
                    sendNext(remaining - 1, QString());
                    return;
                }
                m_sending = false;
                history(false);
                receipts();
                updateState();
            });
}

// --- Upload ----------------------------------------------------------------------------------------------

void TolvarSocialService::upload(const MediaDone &done) {
    const QVariantMap composer = composerMap();
    const QString path = composer.value(QStringLiteral("file")).toUrl().toLocalFile();
    if (path.isEmpty()) {
        done(QString());
        return;
    }
    const auto fail = [this, &done](const QString &text) { failUpload(text, done); };
    const QString type = mimeForSuffix(path);
    const bool tiktok = m_openThread.value(QLatin1String("platform")).toString() == QLatin1String("tiktok");
    const qint64 largest = tiktok ? kLargestTikTokAttachment : kLargestAttachment;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1 || file.size() > largest || type.isEmpty() ||
        (tiktok && type == QLatin1String("video/mp4")))
        return fail(kMediaUnavailable);
    // One read serves the content check and the upload; a file that grew meanwhile is refused all the same.
    const QByteArray bytes = file.read(largest + 1);
    if (bytes.size() < 1 || bytes.size() > largest)
        return fail(kMediaUnavailable);
    if (QMimeDatabase().mimeTypeForData(bytes).name() != type)
        return fail(kMediaMismatch);

    m_state.insert(QStringLiteral("uploadProgress"), 0.0);
    updateState();
    const QString assetId = composer.value(QStringLiteral("assetId")).toString();
    const int generation = m_threadGeneration;
    const QJsonObject body{{QStringLiteral("id"), assetId},
                           {QStringLiteral("name"), QFileInfo(path).fileName()},
                           {QStringLiteral("mime"), type},
                           {QStringLiteral("size"), bytes.size()}};
    request(QStringLiteral("media-prepare"), QUrlQuery(), body, true,
            [this, generation, assetId, type, bytes, done](int status, const QJsonObject &reply) {
                if (generation != m_threadGeneration) {
                    done(kSendFailed);
                    return;
                }
                const auto fail = [this, &done](const QString &text) { failUpload(text, done); };
                const QJsonObject data = replyData(reply);
                const QJsonObject asset = data.value(QLatin1String("asset")).toObject();
                if (!replySucceeded(status, reply) || asset.value(QLatin1String("id")) != QJsonValue(assetId))
                    return fail(kMediaNotPrepared);
                if (asset.value(QLatin1String("state")) == QJsonValue(QStringLiteral("ready"))) {
                    done(assetId);
                    return;
                }
                const QJsonObject link = data.value(QLatin1String("upload")).toObject();
                const QUrl url(link.value(QLatin1String("url")).toString(), QUrl::StrictMode);
                if (!isSafeHttpsUrl(url) || link.value(QLatin1String("method")) != QJsonValue(QStringLiteral("PUT")) ||
                    link.value(QLatin1String("headers")).toObject().value(QLatin1String("Content-Type")) !=
                        QJsonValue(type))
                    return fail(kMediaUnverified);
                putMedia(url, assetId, type, bytes, done);
            });
}

void TolvarSocialService::failUpload(const QString &text, const MediaDone &done) {
    showError(text);
    done(kSendFailed);
}

void TolvarSocialService::putMedia(const QUrl &url, const QString &assetId, const QString &type,
                                   const QByteArray &bytes, const MediaDone &done) {
    // Only the file's own type goes along: no cookies, no earlier authentication, no redirect.
    QNetworkRequest put = privateTransferRequest(url, kUploadTimeoutMs);
    put.setRawHeader(QByteArrayLiteral("Content-Type"), type.toLatin1());
    put.setSslConfiguration(m_tls);
    QNetworkReply *reply = m_network.put(put, bytes);
    const int generation = m_threadGeneration;
    const int context = m_contextGeneration;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, generation, context](qint64 sent, qint64 total) {
        // The manager reports (0, 0) once the upload is over; the share sent stays as it was.
        if (generation != m_threadGeneration || context != m_contextGeneration || total < 1)
            return;
        m_state.insert(QStringLiteral("uploadProgress"), double(sent) / double(total));
        updateState();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, context, assetId, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
        reply->deleteLater();
        if (context != m_contextGeneration)
            return;
        if (generation != m_threadGeneration) {
            done(kSendFailed);
            return;
        }
        if (!ok) {
            failUpload(kMediaNotUploaded, done);
            return;
        }
        request(QStringLiteral("media-complete"), QUrlQuery(), {{QStringLiteral("id"), assetId}}, true,
                [this, generation, assetId, done](int completeStatus, const QJsonObject &completed) {
                    if (generation != m_threadGeneration) {
                        done(kSendFailed);
                        return;
                    }
                    const QJsonObject data = replyData(completed);
                    if (replySucceeded(completeStatus, completed) &&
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

void TolvarSocialService::receipts(const std::function<void()> &after) {
    const QString id = threadId();
    if (id.isEmpty()) {
        if (after)
            after();
        return;
    }
    const int generation = m_threadGeneration;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    request(QStringLiteral("inbox-sends"), query, QJsonObject(), false,
            [this, generation, id, after](int status, const QJsonObject &reply) {
                if (generation != m_threadGeneration)
                    return;
                if (replySucceeded(status, reply)) {
                    const QJsonObject data = replyData(reply);
                    const QJsonArray items = data.value(QLatin1String("items")).toArray();
                    const QJsonObject open = data.value(QLatin1String("open")).toObject();
                    const QJsonValue thread(id);
                    const bool consistent = (open.isEmpty() || open.value(QLatin1String("id")) == thread) &&
                                            std::all_of(items.begin(), items.end(), [&thread](const QJsonValue &item) {
                                                return item.toObject().value(QLatin1String("id")) == thread;
                                            });
                    if (consistent) {
                        m_sends = items;
                        m_openThread.insert(QStringLiteral("openSend"), open);
                        for (const QJsonValue &item : items)
                            applySendRecord(item.toObject());
                    }
                } else if (status == 401 || status == 403 || status == 404) {
                    reportFailure(status);
                }
                updateState();
                if (after)
                    after();
            });
}

void TolvarSocialService::applySendRecord(const QJsonObject &record) {
    const QJsonObject tracked = savedCommand(kSendKind, QString());
    if (tracked.isEmpty() || record.value(QLatin1String("id")) != QJsonValue(threadId()) ||
        record.value(QLatin1String("requestId")) != tracked.value(QLatin1String("requestId")))
        return;
    const QString state = record.value(QLatin1String("state")).toString();
    if (!isFinalState(state))
        return;
    if (isSentState(state)) {
        const bool unchanged =
            tracked.value(QLatin1String("draftHash")).toString() ==
            draftHash(composedText(), composerMap().value(QStringLiteral("file")).toUrl().toString());
        if (m_composers.contains(threadId())) {
            QVariantMap &composer = composerEntry();
            if (unchanged) {
                composer.remove(QStringLiteral("text"));
                composer.remove(QStringLiteral("quote"));
            }
            if (tracked.contains(QLatin1String("file"))) {
                const QString file = tracked.value(QLatin1String("file")).toString();
                if (!file.isEmpty())
                    removeDraftFile(composer, QUrl(file));
            } else if (unchanged) {
                QVariantList files = draftFileList(composer);
                if (!files.isEmpty()) {
                    files.removeFirst();
                    setDraftFileList(composer, files);
                }
            }
        }
        m_state.insert(kSendNotice, QString());
    } else {
        m_state.insert(kSendNotice, kSendUndelivered);
    }
    removeSavedCommand(kSendKind, QString());
}

void TolvarSocialService::checkDelivery() {
    if (m_sending || threadId().isEmpty())
        return;
    m_sending = true;
    updateState();
    const int generation = m_threadGeneration;
    receipts([this, generation] {
        if (generation != m_threadGeneration)
            return;
        QJsonObject target;
        for (const QJsonValue &record : std::as_const(m_sends))
            if (!isFinalState(record.toObject().value(QLatin1String("state")).toString())) {
                target = record.toObject();
                break;
            }
        const QJsonValue openSend = m_openThread.value(QLatin1String("openSend"));
        if (target.isEmpty())
            target = openSend.toObject();
        const QJsonValue sendId = target.value(QLatin1String("sendId"));
        if (!sendId.isString() || sendId.toString().isEmpty()) {
            // A saved message that the server neither lists nor holds open never arrived: the same body
            // goes again, and its request id keeps the server from making a second message.
            const QJsonObject command = savedCommand(kSendKind, QString());
            const QJsonValue requestId = command.value(QLatin1String("requestId"));
            const bool reported = std::any_of(m_sends.begin(), m_sends.end(), [&requestId](const QJsonValue &record) {
                return record.toObject().value(QLatin1String("requestId")) == requestId;
            });
            if (!isOpenSend(openSend) && !reported && command.value(QLatin1String("body")).isObject()) {
                postSend(command, 1);
                return;
            }
            m_sending = false;
            updateState();
            return;
        }
        request(QStringLiteral("inbox-reconcile"), QUrlQuery(),
                {{QStringLiteral("id"), m_openThread.value(QLatin1String("id"))}, {QStringLiteral("sendId"), sendId}},
                true, [this, generation](int status, const QJsonObject &reply) {
                    if (generation != m_threadGeneration)
                        return;
                    m_sending = false;
                    if (replySucceeded(status, reply))
                        applySendRecord(replyData(reply));
                    history(false);
                    receipts();
                    updateState();
                });
    });
}
