/*
 * Plays the media upload service and the object storage behind it, in memory. "start" records an
 * upload, "parts" hands out a presigned PUT link, and storage() checks the signature of the
 * request before put() keeps the bytes. After "complete", repeated "status" requests move the
 * upload through "validating" to "ready" or "rejected" by comparing the SHA-256 of the stored
 * bytes. "attach" copies ready uploads into m_media, from where "download" gives a presigned GET
 * link that storage() answers through media(). The links lead back here only once install() has
 * registered the handlers with the server.
 */
#include "support/business/BusinessFakeAssistantUploads.hpp"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrlQuery>
#include <QUuid>

#include "support/business/BusinessFakeAssistant.hpp"

namespace {
// Size in bytes of each part but the last, which holds the rest; partCount() and ticket() both
// derive from it.
constexpr qint64 kPartSize = 8388608;
constexpr int kPartLinkSeconds = 300;
constexpr int kMediaLinkSeconds = 300;
// Start of the object paths and also the prefix the storage handlers are registered under, so
// links and handlers stay in step.
const QString kObjectPrefix = QStringLiteral("/zarnith-supervisor/v1/");

// Errors of the storage side are XML, unlike those of the upload steps, which come from failure()
// in the JSON envelope.
HttpResponse storageError(int status, const char *code) {
    HttpResponse response;
    response.status = status;
    response.body = QByteArrayLiteral("<?xml version=\"1.0\"?><Error><Code>") + code + "</Code></Error>";
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/xml")});
    return response;
}

HttpResponse failure(int status, const char *error) {
    return BusinessFakeAssistant::envelope(status, {}, QString::fromLatin1(error));
}

// Rounds up: 8388608 bytes make one part, 8388609 make two.
qint64 partCount(qint64 size) {
    return (size + kPartSize - 1) / kPartSize;
}
} // namespace

// The signer's last argument is the second label of the endpoint host: "s3.north.example" gives
// "north".
BusinessFakeAssistantUploads::BusinessFakeAssistantUploads(const QString &apiHost, const TolvarServiceConfig &config,
                                                           QObject *parent)
    : QObject(parent)
    , m_apiHost(apiHost)
    , m_bucket(config.storageBucket)
    , m_bucketHost(config.storageBucketHost())
    , m_endpointHost(config.storageEndpointHost)
    , m_publicMediaHost(config.publicMediaHost)
    , m_signer(QStringLiteral("TOLVARTESTKEY"), QByteArrayLiteral("tolvar test storage key"),
               config.storageEndpointHost.section(QLatin1Char('.'), 1, 1)) {}

// Hosts and signer stay, so installed handlers keep working. An unexpired PUT link from before the
// reset still passes the signature check, but put() finds no upload for it and answers 404.
void BusinessFakeAssistantUploads::reset() {
    m_uploads.clear();
    m_held.clear();
    m_media.clear();
    m_publicMedia.clear();
    m_verificationPolls = 1;
    m_pathStyle = false;
    m_mediaAnswer = MediaAnswer::Normal;
    m_storedParts.clear();
    m_refusedPuts = 0;
    m_mediaRequests = 0;
    m_attached = QJsonArray();
}

// Registers the storage under both link forms, with the bucket in the host name or as the first
// path segment, so setting m_pathStyle needs no new install. The handlers capture this object,
// which must outlive their use.
void BusinessFakeAssistantUploads::install(BusinessFakeServer &server) {
    server.setPrefixHandler(m_bucketHost, kObjectPrefix, [this](const BusinessFakeServer::Request &request) {
        return storage(request, request.path);
    });
    const QString pathPrefix = QLatin1Char('/') + m_bucket;
    server.setPrefixHandler(m_endpointHost, pathPrefix + kObjectPrefix,
                            [this, pathPrefix](const BusinessFakeServer::Request &request) {
                                // Only the object key loses the bucket segment. request.path keeps
                                // it, because ticket() and download() sign the path with the
                                // bucket and storage() verifies that same path.
                                return storage(request, request.path.mid(pathPrefix.size()));
                            });
    server.setPrefixHandler(m_publicMediaHost, QStringLiteral("/editor/studio/public-media/"),
                            [this](const BusinessFakeServer::Request &request) {
                                // Counted and signalled before the lookup, so a request for
                                // unknown media is seen as well.
                                ++m_mediaRequests;
                                emit mediaRequested(request.path);
                                const auto found = m_publicMedia.constFind(request.path.section(QLatin1Char('/'), -1));
                                if (request.method != "GET" || found == m_publicMedia.constEnd())
                                    return storageError(404, "NoSuchKey");
                                return media(*found);
                            });
}

void BusinessFakeAssistantUploads::addMedia(const QString &id, const QByteArray &bytes, const QByteArray &type) {
    m_media.insert(id, {bytes, type});
}

void BusinessFakeAssistantUploads::addPublicMedia(const QString &hex, const QByteArray &bytes, const QByteArray &type) {
    m_publicMedia.insert(hex, {bytes, type});
}

QByteArray BusinessFakeAssistantUploads::uploadedBytes(const QString &id) const {
    QByteArray bytes;
    // The loop runs over a member of the temporary copy that value() returns; the range-for keeps
    // that copy alive until it ends. An unknown id gives an empty upload and so no bytes.
    for (const QByteArray &part : m_uploads.value(id).parts)
        bytes += part;
    return bytes;
}

// Depends only on the id and the API host, so storage() can rebuild the path and compare it with
// the one requested. An id must not contain a slash, since storage() reads it back from the last
// segment.
QString BusinessFakeAssistantUploads::objectPath(const QString &id) const {
    return kObjectPrefix + m_apiHost + QStringLiteral("/17/1/") + id;
}

// The bucket goes into the path under the same flag, so host and path of a link have to be built
// together.
QString BusinessFakeAssistantUploads::linkHost() const {
    return m_pathStyle ? m_endpointHost : m_bucketHost;
}

QJsonObject BusinessFakeAssistantUploads::status(const QString &id) const {
    const Upload &upload = m_uploads[id];
    const qint64 size = qint64(upload.file.value(QLatin1String("size")).toDouble());
    QJsonArray uploaded;
    for (auto part = upload.parts.begin(); part != upload.parts.end(); ++part)
        uploaded.append(QJsonObject{{QStringLiteral("number"), part.key()}, {QStringLiteral("size"), part->size()}});
    QJsonObject reply{{QStringLiteral("version"), 1},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("conversationId"), upload.conversationId},
                      {QStringLiteral("size"), upload.file.value(QLatin1String("size"))},
                      {QStringLiteral("sha256"), upload.file.value(QLatin1String("sha256"))},
                      {QStringLiteral("partSize"), kPartSize},
                      {QStringLiteral("partCount"), partCount(size)},
                      {QStringLiteral("uploaded"), uploaded},
                      {QStringLiteral("state"), upload.state}};
    // The attachment is described only once the digest has matched; in other states the key is
    // absent.
    if (upload.state == QLatin1String("ready")) {
        QJsonObject attachment{{QStringLiteral("id"), id}};
        for (const char *field : {"name", "size", "mime", "sha256"})
            attachment.insert(QLatin1String(field), upload.file.value(QLatin1String(field)));
        reply.insert(QStringLiteral("attachment"), attachment);
    }
    return reply;
}

HttpResponse BusinessFakeAssistantUploads::answer(const QString &action, const QString &conversationId,
                                                  const QJsonObject &body) {
    // Looks the id up in m_media alone, so media added by addMedia() can be downloaded without an
    // upload, and the conversation is not compared.
    if (action == QLatin1String("download"))
        return download(body);
    if (action == QLatin1String("attach"))
        return attach(conversationId, body);
    const QString id = body.value(QLatin1String("id")).toString();
    if (action == QLatin1String("start")) {
        // Only these fields are kept and compared when a start is repeated; other fields of the
        // body cause no conflict.
        const QJsonObject file{{QStringLiteral("name"), body.value(QLatin1String("name"))},
                               {QStringLiteral("mime"), body.value(QLatin1String("mime"))},
                               {QStringLiteral("size"), body.value(QLatin1String("size"))},
                               {QStringLiteral("sha256"), body.value(QLatin1String("sha256"))},
                               {QStringLiteral("partMD5"), body.value(QLatin1String("partMD5"))}};
        // A size that is missing or not a number reads as 0 and is refused here, under the same
        // error as an id that is not a UUID.
        if (QUuid::fromString(id).isNull() || file.value(QLatin1String("size")).toDouble() < 1)
            return failure(400, "media_size_invalid");
        const auto existing = m_uploads.constFind(id);
        // Repeating a start with the same file and conversation changes nothing and returns the
        // current status, with the parts stored so far, so a client can resume.
        if (existing != m_uploads.constEnd()) {
            if (existing->file != file || existing->conversationId != conversationId)
                return failure(409, "media_request_conflict");
            return BusinessFakeAssistant::envelope(200, status(id));
        }
        // Parts held for this id are moved into the new upload, which then reports them as
        // uploaded from the first answer. The fresh upload id is what put() later expects in the
        // query.
        m_uploads.insert(id, {conversationId, file, QUuid::createUuid().toString(QUuid::WithoutBraces), m_held.take(id),
                              QStringLiteral("uploading"), 0});
        return BusinessFakeAssistant::envelope(200, status(id));
    }
    // An upload of another conversation is answered like one that does not exist.
    if (!m_uploads.contains(id) || m_uploads.value(id).conversationId != conversationId)
        return failure(404, "upload_not_found");
    Upload &upload = m_uploads[id];
    if (action == QLatin1String("status")) {
        if (upload.state == QLatin1String("completing") || upload.state == QLatin1String("validating")) {
            // With m_verificationPolls at 1, the first status request compares 0 >= 1 and reports
            // "validating"; the second compares 1 >= 1 and settles the result. At 0 the first
            // request settles it, and a negative value leaves the upload in "validating".
            if (m_verificationPolls >= 0 && upload.polls++ >= m_verificationPolls) {
                // toHex() writes lower case and the comparison is exact, so a digest announced in
                // upper case leads to "rejected".
                const QByteArray digest = QCryptographicHash::hash(uploadedBytes(id), QCryptographicHash::Sha256);
                upload.state =
                    QString::fromLatin1(digest.toHex()) == upload.file.value(QLatin1String("sha256")).toString()
                        ? QStringLiteral("ready")
                        : QStringLiteral("rejected");
            } else {
                upload.state = QStringLiteral("validating");
            }
        }
        return BusinessFakeAssistant::envelope(200, status(id));
    }
    if (action == QLatin1String("parts")) {
        const QJsonArray parts = body.value(QLatin1String("parts")).toArray();
        // Tickets are given for one part per request, and only before "complete" or "abort".
        if (parts.size() != 1 || upload.state != QLatin1String("uploading"))
            return failure(409, "media_upload_not_writable");
        return ticket(id, parts.first().toInt());
    }
    if (action == QLatin1String("complete")) {
        // Only the number of parts is compared: 20000000 bytes need 3. Wrong contents show up
        // later, in the digest check of "status".
        if (upload.parts.size() != partCount(qint64(upload.file.value(QLatin1String("size")).toDouble())))
            return failure(409, "media_upload_incomplete");
        // A repeated "complete" leaves a later state as it is, so a "ready" upload is not
        // validated again.
        if (upload.state == QLatin1String("uploading"))
            upload.state = QStringLiteral("completing");
        return BusinessFakeAssistant::envelope(200, status(id));
    }
    // The entry stays without its parts, so a later start with the same id and file reports
    // "aborted" instead of beginning again.
    if (action == QLatin1String("abort")) {
        upload.state = QStringLiteral("aborted");
        upload.parts.clear();
        return BusinessFakeAssistant::envelope(200, status(id));
    }
    return failure(400, "unknown_action");
}

HttpResponse BusinessFakeAssistantUploads::ticket(const QString &id, int number) {
    const Upload &upload = m_uploads[id];
    const QJsonArray digests = upload.file.value(QLatin1String("partMD5")).toArray();
    const qint64 size = qint64(upload.file.value(QLatin1String("size")).toDouble());
    // The range comes from the announced MD5 list; an entry that is not a number reads as 0 and is
    // refused.
    if (number < 1 || number > digests.size())
        return failure(400, "media_part_invalid");
    // For 20000000 bytes, parts 1 and 2 get 8388608 each and part 3 gets 20000000 - 16777216 =
    // 3222784.
    const qint64 bytes = qMin(size - (number - 1) * kPartSize, kPartSize);
    const QString md5 = digests.at(number - 1).toString();
    const QString host = linkHost();
    const QString path = (m_pathStyle ? QLatin1Char('/') + m_bucket : QString()) + objectPath(id);
    // Length and MD5 are signed along with the host, so a PUT has to send exactly these values;
    // the reply lists both under "headers" for the client to copy.
    const QUrl url = m_signer.presign(
        "PUT", host, path,
        {{QStringLiteral("partNumber"), QString::number(number)}, {QStringLiteral("uploadId"), upload.uploadId}},
        {{"content-length", QByteArray::number(bytes)}, {"content-md5", md5.toLatin1()}, {"host", host.toLatin1()}},
        QDateTime::currentDateTimeUtc(), kPartLinkSeconds);
    const QJsonObject part{
        {QStringLiteral("number"), number},
        {QStringLiteral("size"), bytes},
        {QStringLiteral("md5"), md5},
        {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
        {QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Length"), QString::number(bytes)},
                                                {QStringLiteral("Content-MD5"), md5}}}};
    return BusinessFakeAssistant::envelope(
        200, {{QStringLiteral("version"), 1}, {QStringLiteral("id"), id}, {QStringLiteral("parts"), QJsonArray{part}}});
}

HttpResponse BusinessFakeAssistantUploads::attach(const QString &conversationId, const QJsonObject &body) {
    const QString id = body.value(QLatin1String("id")).toString();
    QJsonArray ids = body.value(QLatin1String("ids")).toArray();
    // A request may name a single "id" or a list "ids", which must then begin with that "id".
    if (ids.isEmpty())
        ids.append(id);
    if (ids.first().toString() != id)
        return failure(400, "media_request_conflict");
    // All uploads are checked before the first is copied, so a refusal leaves m_media and
    // m_attached unchanged.
    for (const QJsonValue &value : std::as_const(ids)) {
        const auto upload = m_uploads.constFind(value.toString());
        if (upload == m_uploads.constEnd() || upload->conversationId != conversationId ||
            upload->state != QLatin1String("ready"))
            return failure(409, "media_upload_closed");
    }
    for (const QJsonValue &value : std::as_const(ids)) {
        const QString attachment = value.toString();
        m_media.insert(attachment,
                       {uploadedBytes(attachment),
                        m_uploads.value(attachment).file.value(QLatin1String("mime")).toString().toLatin1()});
    }
    m_attached.append(body);
    QJsonObject reply{{QStringLiteral("id"), id},
                      {QStringLiteral("conversationId"), conversationId},
                      {QStringLiteral("received"), true}};
    // The list is echoed only if the request had the key; an empty list comes back holding the
    // single id.
    if (body.contains(QLatin1String("ids")))
        reply.insert(QStringLiteral("ids"), ids);
    return BusinessFakeAssistant::envelope(200, reply);
}

HttpResponse BusinessFakeAssistantUploads::download(const QJsonObject &body) const {
    const QString id = body.value(QLatin1String("id")).toString();
    if (!m_media.contains(id))
        return failure(404, "media_attachment_expired");
    const QString host = linkHost();
    // One time is used for both the signature and "expiresAt", so the announced expiry matches the
    // link.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QUrl url =
        m_signer.presign("GET", host, (m_pathStyle ? QLatin1Char('/') + m_bucket : QString()) + objectPath(id), {},
                         {{"host", host.toLatin1()}}, now, kMediaLinkSeconds);
    return BusinessFakeAssistant::envelope(
        200, {{QStringLiteral("id"), id},
              {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
              {QStringLiteral("expiresAt"), now.addSecs(kMediaLinkSeconds).toMSecsSinceEpoch()}});
}

HttpResponse BusinessFakeAssistantUploads::storage(const BusinessFakeServer::Request &request,
                                                   const QString &objectKey) {
    const QString id = objectKey.section(QLatin1Char('/'), -1);
    // Rebuilding the path from its last segment refuses a key with the wrong host or folders
    // before the signature is looked at.
    if (objectKey != objectPath(id) || !m_signer.verify(request.method, request.path, request.query, request.headers,
                                                        QDateTime::currentDateTimeUtc())) {
        if (request.method == "PUT")
            ++m_refusedPuts;
        return storageError(403, "SignatureDoesNotMatch");
    }
    if (request.method == "PUT")
        return put(request, id);
    // PUTs and requests with a bad signature do not get this far, so they are not counted as media
    // requests; a missing object is.
    ++m_mediaRequests;
    emit mediaRequested(request.path);
    const auto found = m_media.constFind(id);
    if (request.method != "GET" || found == m_media.constEnd())
        return storageError(404, "NoSuchKey");
    return media(*found);
}

HttpResponse BusinessFakeAssistantUploads::put(const BusinessFakeServer::Request &request, const QString &id) {
    const QUrlQuery query(request.query);
    const int number = query.queryItemValue(QStringLiteral("partNumber")).toInt();
    const auto upload = m_uploads.find(id);
    // Content-MD5 carries the base64 form of the raw digest, not hex, so the body's digest is
    // brought into the same form.
    const QByteArray md5 = QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toBase64();
    if (upload == m_uploads.end() || upload->uploadId != query.queryItemValue(QStringLiteral("uploadId")) ||
        upload->state != QLatin1String("uploading")) {
        ++m_refusedPuts;
        return storageError(404, "NoSuchUpload");
    }
    // The signature covers the header, and this check ties the body to the header.
    if (request.header("Content-MD5") != md5) {
        ++m_refusedPuts;
        return storageError(400, "BadDigest");
    }
    // Sending a part again replaces its bytes, while m_storedParts lists the number once more.
    upload->parts.insert(number, request.body);
    m_storedParts.append(number);
    // Emitted after the part is stored, so a slot already sees it; nothing below uses the upload,
    // which a slot may have changed.
    emit partStored(id, number);
    HttpResponse stored;
    stored.headers.append({QByteArrayLiteral("ETag"), '"' + md5 + '"'});
    return stored;
}

HttpResponse BusinessFakeAssistantUploads::media(const Media &media) {
    HttpResponse response;
    response.headers.append({QByteArrayLiteral("Content-Type"), media.type});
    switch (m_mediaAnswer) {
    case MediaAnswer::Normal:
        response.body = media.bytes;
        break;
    // Announces the full length but sends half and closes: of 1001 bytes, 500 arrive.
    case MediaAnswer::Truncated:
        response.body = media.bytes.left(media.bytes.size() / 2);
        response.announcedLength = media.bytes.size();
        response.close = true;
        break;
    // The type stays right and the file's own bytes come first, so only the length gives it away:
    // 100 bytes arrive as 4196.
    case MediaAnswer::OverSent:
        response.body = media.bytes + QByteArray(4096, 'x');
        break;
    case MediaAnswer::Redirect:
        response.status = 302;
        // Replaces the whole header list, so no Content-Type is sent, and points to a path outside
        // kObjectPrefix.
        response.headers = {
            {QByteArrayLiteral("Location"), QByteArrayLiteral("https://") + m_bucketHost.toLatin1() + "/elsewhere"}};
        break;
    // The status is the same as in a normal answer; only the type and the body show that this is
    // not the media.
    case MediaAnswer::Html:
        response.body = QByteArrayLiteral("<!doctype html><html><body>Sign in to continue</body></html>");
        response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8")}};
        break;
    case MediaAnswer::Stall:
        response.silent = true;
        break;
    }
    return response;
}
