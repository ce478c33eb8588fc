/*
 * Uploads the files of a message one after another. For each file the service is asked for a pair
 * of signed links, the bytes are put to the first, the second joins the result, and the chain
 * calls itself with the files that remain. The completion gets all links in file order, or false
 * and an empty array at the first failure. When a generation has moved on, the chain ends silently
 * and the completion is not called.
 */
#include "service/messaging/attachments/AttachmentUploads.hpp"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>
#include <algorithm>

#include "service/TolvarServiceConfig.hpp"

namespace {
constexpr qint64 kUploadLimit = 20971520;
constexpr int kAddressTimeoutMs = 20000;
constexpr int kPutTimeoutMs = 120000;
} // namespace

AttachmentUploads::AttachmentUploads(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

// The host is demanded of the address the bytes are sent to; the other link is only passed on in
// the result.
bool AttachmentUploads::isSignedLink(const QUrl &url, bool needsHost) {
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
           (!needsHost || !url.host().isEmpty());
}

bool AttachmentUploads::isHeaderSafe(const QString &value) {
    // A line break in the value would end the header and let the rest pass as further headers.
    return std::none_of(value.cbegin(), value.cend(),
                        [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull(); });
}

void AttachmentUploads::upload(QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation,
                               Completion done) {
    if (generation != m_access.sendGeneration())
        return;
    // Reached after the last file, and at once for an empty list, which counts as success.
    if (files.isEmpty()) {
        done(true, uploaded);
        return;
    }
    const QVariant entry = files.takeFirst();
    const QUrl url = entry.typeId() == QMetaType::QUrl ? entry.toUrl() : QUrl(entry.toString());
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // Shared, because the open file has to outlive this call and pass through the callbacks up to
    // the end of the put.
    auto file = std::make_shared<QFile>(path);
    if (path.isEmpty() || !info.isFile() || !file->open(QIODevice::ReadOnly) || file->size() > kUploadLimit) {
        done(false, QJsonArray());
        return;
    }
    // The total stays the same through the chain: with three files it is 2 + 0 + 1, then 1 + 1 +
    // 1, then 0 + 2 + 1.
    const qsizetype total = files.size() + uploaded.size() + 1;
    emit statusChanged(
        QStringLiteral("Uploading %1 (%2 of %3)").arg(info.fileName()).arg(uploaded.size() + 1).arg(total));

    const QString mimeType = QMimeDatabase().mimeTypeForFile(info).name();
    // Name and extension split at the last dot, so "a.tar.gz" is sent as "a.tar" and "gz". JSON
    // numbers are doubles, which hold every size up to the limit exactly.
    const QJsonObject body{{QStringLiteral("name"), info.completeBaseName()},
                           {QStringLiteral("ext"), info.suffix()},
                           {QStringLiteral("type"), mimeType},
                           {QStringLiteral("size"), double(file->size())}};
    m_access.post(
        m_access.uploadUrl(), body, token, kAddressTimeoutMs,
        [this, file, mimeType, files, uploaded, token, generation, done](int status, const QByteArray &answer) {
            // Checked again because a newer send may have begun while the answer was on its way.
            if (generation != m_access.sendGeneration())
                return;
            if (status < 200 || status > 299) {
                done(false, QJsonArray());
                return;
            }
            put(file, mimeType, answer, files, uploaded, token, generation, done);
        });
}

void AttachmentUploads::put(const std::shared_ptr<QFile> &file, const QString &mimeType, const QByteArray &answer,
                            QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation,
                            Completion done) {
    // An answer that is not a JSON object leaves both links empty, and they fail the check below.
    const QJsonObject links = QJsonDocument::fromJson(answer).object();
    const QUrl putUrl(links.value(QLatin1String("putUrl")).toString());
    const QUrl getUrl(links.value(QLatin1String("getUrl")).toString());
    const QString disposition = links.value(QLatin1String("contentDisposition")).toString();
    if (!isSignedLink(putUrl, true) || !isSignedLink(getUrl, false) || !isHeaderSafe(disposition)) {
        done(false, QJsonArray());
        return;
    }

    QNetworkRequest request(putUrl);
    request.setTransferTimeout(kPutTimeoutMs);
    // A redirect is not followed but ends as a status outside 200 to 299, a failure, so the file
    // goes only to the checked address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (const auto tls = m_access.config->connectionTls())
        request.setSslConfiguration(*tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
    if (!disposition.isEmpty())
        request.setRawHeader("Content-Disposition", disposition.toUtf8());
    // The network stack reads from the file while it sends, so the file must stay open until
    // finished; the shared pointer captured by that handler sees to it.
    QNetworkReply *reply = m_access.network->put(request, file.get());
    // The host only: the signed link's query is a credential.
    qDebug().noquote() << logFormat().arg(QStringLiteral("Attachment upload to %1").arg(putUrl.host()));

    // Taken when the put begins, so the finished handler can tell whether the service's requests
    // were voided during the transfer.
    const quint32 requestGeneration = *m_access.requestGeneration;
    const qsizetype finishedFiles = uploaded.size();
    const qsizetype total = files.size() + uploaded.size() + 1;
    if (QWebSocket *socket = m_access.socket ? m_access.socket() : nullptr)
        connect(socket, &QWebSocket::disconnected, reply, &QNetworkReply::abort);
    // The stack's last report may come without a total; the bar never moves back within one file.
    auto fraction = std::make_shared<double>(0.0);
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, generation, finishedFiles, total, fraction](qint64 sent, qint64 size) {
                if (generation != m_access.sendGeneration())
                    return;
                *fraction = std::max(*fraction, size > 0 ? double(sent) / double(size) : 0.0);
                // Each file counts as an equal share whatever its size: half of the second of four
                // files gives (1 + 0.5) / 4 = 0.375.
                emit progressChanged((double(finishedFiles) + *fraction) / double(total));
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, file, getUrl, files, uploaded, token, generation, requestGeneration, done]() mutable {
                // Without any answer the attribute is empty and reads as 0, which falls under the
                // failures below.
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                reply->deleteLater();
                if (requestGeneration != *m_access.requestGeneration || generation != m_access.sendGeneration())
                    return;
                if (status < 200 || status > 299) {
                    done(false, QJsonArray());
                    return;
                }
                // The link is added only after the put succeeded, and the next file starts only
                // then, so the order of the links is that of the files.
                uploaded.append(getUrl.toString());
                upload(std::move(files), std::move(uploaded), token, generation, std::move(done));
            });
}
