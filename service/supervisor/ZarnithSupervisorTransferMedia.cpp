// Media the assistant sends back: attachments through short-lived signed links, links after checks of
// their host and its addresses; fetched one at a time into a small preview cache, a chosen file or a
// file opened with the desktop, always through an owner-only atomic save file.
#include "desktop/WholeFile.hpp"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include "desktop/DefaultApplication.hpp"
#include "desktop/OwnerOnlyFile.hpp"
#include "service/MediaLinkGuard.hpp"
#include "service/MediaTransfer.hpp"
#include "service/ZarnithMediaFacts.hpp"
#include "service/ZarnithStorageLinks.hpp"
#include "service/ZarnithUploadChecks.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
constexpr qint64 kImagePreviewLimit = 25000000;
// Applies to "Save as" and "Open file" as well as to previews that are not images.
constexpr qint64 kMediaLimit = 500000000;
constexpr qint64 kReadChunk = 65536;
// Two read chunks. The reply holds no more than this in memory and waits for drain() before taking
// more from the network.
constexpr qint64 kReadBuffer = 131072;
constexpr int kMaxPreviews = 6;
// Leaves room for one preview at the full media limit plus 100 MB of others.
constexpr qint64 kMaxPreviewBytes = 600000000;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

const QString kUnsafeText = QStringLiteral("This attachment cannot be opened safely.");
const QString kBlockedText = QStringLiteral("This media address cannot be previewed.");
const QString kUnavailableText = QStringLiteral("This attachment is unavailable. Try again.");
const QString kLinkFailedText = QStringLiteral("This link could not be previewed. Open the website, or try again.");
const QString kAttachmentFailedText = QStringLiteral("The attachment download was not completed. Try again.");

// Compares exactly, so the caller must pass the type in lower case and without parameters.
bool acceptedLinkType(const QString &type) {
    static const QStringList types{
        QStringLiteral("image/jpeg"),  QStringLiteral("image/png"),       QStringLiteral("image/webp"),
        QStringLiteral("image/gif"),   QStringLiteral("image/heic"),      QStringLiteral("image/heif"),
        QStringLiteral("video/mp4"),   QStringLiteral("video/quicktime"), QStringLiteral("video/webm"),
        QStringLiteral("audio/mpeg"),  QStringLiteral("audio/mp4"),       QStringLiteral("audio/wav"),
        QStringLiteral("audio/x-wav"), QStringLiteral("audio/ogg")};
    return types.contains(type);
}

// The suffix of a name or path when it is a short lower-case word; empty otherwise.
QString usableSuffix(const QString &path) {
    static const QRegularExpression word(QStringLiteral("^[a-z0-9]+$"));
    // Lower-cased before the test, so "Photo.JPG" gives "jpg". A name without a suffix fails the
    // pattern, which needs at least one character.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.size() <= 8 && word.match(suffix).hasMatch() ? suffix : QString();
}

// The hash keeps sender-chosen text out of the path and gives the same media key the same base
// name. The extension comes from the name, then from the link's path, then falls back to "media".
QString previewName(const QString &mediaKey, const QString &name, const QUrl &source) {
    QString extension = usableSuffix(name);
    if (extension.isEmpty())
        extension = usableSuffix(source.path(QUrl::FullyDecoded));
    if (extension.isEmpty())
        extension = QStringLiteral("media");
    return QString::fromLatin1(QCryptographicHash::hash(mediaKey.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QLatin1Char('.') + extension;
}

QString localPath(const QVariant &fileUrl) {
    return QUrl(fileUrl.toString()).toLocalFile();
}

// A missing file counts as 0 bytes, so cache totals reflect what is really on disk.
qint64 localSize(const QVariant &fileUrl) {
    const QFileInfo info(localPath(fileUrl));
    return info.isFile() ? info.size() : 0;
}
} // namespace

// State of one transfer, shared by the reply's three signal handlers through a shared_ptr and
// released when the last of them goes.
struct ZarnithSupervisorTransfer::Download {
    QVariantMap file;
    QString mediaKey;
    QString target;
    bool preview = false;
    bool link = false;
    bool openAfter = false;
    QString kind;
    // 0 means the size is unknown, and then no exact length is demanded.
    qint64 expected = 0;
    qint64 limit = 0;
    qint64 received = 0;
    qint64 generation = 0;
    // Once set it stays set, so later calls of drain() read and write nothing more.
    bool cut = false;
    desktop::WholeFile save;
    // Not owned here: downloadFinished() hands it to deleteLater().
    QNetworkReply *reply = nullptr;

    // Moves what has arrived into the save file; false once the download was cut at a limit or a write.
    bool drain() {
        while (!cut && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kReadChunk);
            received += chunk.size();
            // Goes by the type the server sent, so a preview of kind "media", allowed 500 MB at
            // first, is still held to 25 MB when it turns out to be an image.
            const bool image = preview && reply->rawHeader("Content-Type").startsWith("image/");
            // The count is tested before the write, so the chunk that crosses a limit never
            // reaches the file. With 10 bytes expected, the eleventh ends the download.
            if (received > limit || (image && received > kImagePreviewLimit) || (expected > 0 && received > expected) ||
                save.write(chunk) != chunk.size()) {
                // Set before abort(), which emits finished() immediately: downloadFinished() then
                // calls drain() again and must get false without reading.
                cut = true;
                reply->abort();
            }
        }
        return !cut;
    }
};

void ZarnithSupervisorTransfer::previewFile(const QVariantMap &file) {
    fetchFile(file, QUrl(), true);
}

void ZarnithSupervisorTransfer::downloadFile(const QVariantMap &file, const QUrl &destination) {
    fetchFile(file, destination, false);
}

void ZarnithSupervisorTransfer::cancelPreview() {
    // Moved first, so a host lookup, a signed-link request or the aborted reply's own handler
    // finds itself outdated and leaves the new state alone.
    ++m_downloadGeneration;
    if (QNetworkReply *reply = m_mediaReply) {
        m_mediaReply = nullptr;
        reply->abort();
    }
    m_downloading.clear();
    m_mediaError.clear();
    m_downloadProgress = 0;
    emit mediaChanged();
}

// Clearing m_downloading frees the single download slot. No generation moves and no reply is
// aborted here.
void ZarnithSupervisorTransfer::mediaFail(const QString &text) {
    m_downloading.clear();
    m_mediaError = text;
    emit mediaChanged();
}

void ZarnithSupervisorTransfer::clearPreviews() {
    m_previews.clear();
    m_posters.clear();
    m_mediaKinds.clear();
    // Deleting the QTemporaryDir removes the folder with its contents, including files fetched for
    // "Open file".
    m_previewFolder.reset();
    emit mediaChanged();
}

void ZarnithSupervisorTransfer::fetchFile(const QVariantMap &file, const QUrl &destination, bool preview) {
    if (m_key.isEmpty())
        return;
    const QString id = file.value(QStringLiteral("id")).toString();
    const QString name = file.value(QStringLiteral("name")).toString();
    const QString url = file.value(QStringLiteral("url")).toString();
    // An id wins over a url: an attachment goes through a signed link, and a url is used when
    // there is no id.
    const QString mediaKey = id.isEmpty() ? url : id;
    // An attachment needs a well-formed id and a name whose type is known; a link needs neither. A
    // destination, when given, must be a local file.
    if (mediaKey.isEmpty() || (!id.isEmpty() && (!isUploadId(id) || mimeForName(name).isEmpty())) ||
        (!destination.isEmpty() && !destination.isLocalFile())) {
        mediaFail(kUnsafeText);
        return;
    }
    // Tested before the busy check, so a cached preview stays available during another download.
    // An entry whose file has vanished is fetched again.
    if (preview && m_previews.contains(mediaKey) && QFileInfo::exists(localPath(m_previews.value(mediaKey)))) {
        m_mediaError.clear();
        emit mediaChanged();
        return;
    }
    if (!m_downloading.isEmpty()) {
        // Asking again for the file already on its way is ignored. For another file the error is
        // set directly, because mediaFail() would clear m_downloading and free the slot of the
        // running download.
        if (m_downloading != mediaKey) {
            m_mediaError = QStringLiteral("Another file is downloading. Cancel it before opening a different preview.");
            emit mediaChanged();
        }
        return;
    }
    const qint64 generation = ++m_downloadGeneration;
    m_downloading = mediaKey;
    m_mediaError.clear();
    m_downloadProgress = 0;
    emit mediaChanged();

    QPointer<ZarnithSupervisorTransfer> self(this);
    if (id.isEmpty()) {
        const QUrl link = safeLinkUrl(url);
        // Refused on the link's own text, before any host lookup is made.
        if (link.isEmpty() || !MediaLinkGuard::literalAllowed(link)) {
            mediaFail(kBlockedText);
            return;
        }
        const QUrl canonical = publicMediaUrl(link, m_config.publicMediaHost);
        // An empty canonical form means the link is used as it was given.
        const QUrl source = canonical.isEmpty() ? link : canonical;
        // The host's addresses are checked too, and the download connects to the one checked.
        MediaLinkGuard::resolve(source.host(QUrl::FullyDecoded), m_config.hostAddresses, this,
                                [self, file, source, destination, preview, generation](const QHostAddress &address) {
                                    if (!self || self->m_downloadGeneration != generation)
                                        return;
                                    if (address.isNull())
                                        self->mediaFail(kBlockedText);
                                    else
                                        self->startDownload(file, source, destination, preview, generation, true,
                                                            address);
                                });
        return;
    }
    if (!m_transport) {
        mediaFail(kUnavailableText);
        return;
    }
    const qint64 uploadGeneration = m_uploadGeneration;
    m_transport(
        QStringLiteral("transport"),
        {{QStringLiteral("action"), QStringLiteral("download")},
         {QStringLiteral("id"), id},
         {QStringLiteral("conversationId"), m_conversationId}},
        true,
        [self, file, id, destination, preview, generation, uploadGeneration](int status, const QJsonObject &reply) {
            if (!self || self->m_downloadGeneration != generation || self->m_uploadGeneration != uploadGeneration)
                return;
            // The signed link has to pass the check against this id and origin before it is used.
            // The null address passed along makes the request connect by host name.
            if (isSupervisorSuccess(status) && validMediaLink(reply, id, self->origin(), self->m_config))
                self->startDownload(file, QUrl(reply.value(QLatin1String("url")).toString(), QUrl::TolerantMode),
                                    destination, preview, generation, false, QHostAddress());
            else
                self->mediaFail(kUnavailableText);
        });
}

// Readies the folder, the save file and the limits before any request goes out, so a refusal up to
// that point costs no traffic. Expects m_downloading to hold the media key set by fetchFile().
void ZarnithSupervisorTransfer::startDownload(const QVariantMap &file, const QUrl &source, const QUrl &destination,
                                              bool preview, qint64 generation, bool link, const QHostAddress &address) {
    if (m_downloadGeneration != generation)
        return;
    if (!desktop::OwnerOnlyFile::ensureFolder(m_privateFolder).isEmpty()) {
        mediaFail(QStringLiteral("The preview folder could not be created."));
        return;
    }
    // Made on first use and shared by later downloads until clearPreviews(); Qt replaces the
    // XXXXXX with random characters.
    if (!m_previewFolder)
        m_previewFolder =
            std::make_unique<QTemporaryDir>(QDir(m_privateFolder).filePath(QStringLiteral("preview-XXXXXX")));
    if (!m_previewFolder->isValid()) {
        // Dropped so that the next download tries to create a new folder.
        m_previewFolder.reset();
        mediaFail(QStringLiteral("The preview folder is unavailable."));
        return;
    }
    const QString mediaKey = m_downloading;
    auto download = std::make_shared<Download>();
    download->file = file;
    download->mediaKey = mediaKey;
    download->preview = preview;
    download->link = link;
    // Three uses: a preview goes to the cache, a destination means "Save as", and neither means
    // the file is opened when complete.
    download->openAfter = !preview && destination.isEmpty();
    download->generation = generation;
    download->target =
        destination.isEmpty()
            ? m_previewFolder->filePath(previewName(mediaKey, file.value(QStringLiteral("name")).toString(), source))
            : destination.toLocalFile();
    download->save.setFileName(download->target);
    // Permissions are narrowed before the first byte arrives, so the content is not readable by
    // others while it is being written.
    if (!download->save.open(QIODevice::WriteOnly) || !download->save.setPermissions(kOwnerOnly)) {
        download->save.cancelWriting();
        mediaFail(QStringLiteral("The attachment could not be saved at this location."));
        return;
    }
    // A missing or non-numeric size becomes 0, which later checks treat as unknown.
    download->expected = file.value(QStringLiteral("size")).toLongLong();
    download->kind = file.value(QStringLiteral("kind")).toString();
    if (download->kind.isEmpty())
        download->kind = fileKind(file.value(QStringLiteral("name")).toString());
    // An image announced at 30,000,000 bytes is refused as a preview but accepted by "Save as",
    // where the limit is 500,000,000.
    download->limit = preview && download->kind == QLatin1String("image") ? kImagePreviewLimit : kMediaLimit;
    if (download->expected > download->limit) {
        download->save.cancelWriting();
        mediaFail(QStringLiteral("This file is too large for a preview. Use Save as instead."));
        return;
    }

    QUrl connectTo = source;
    if (!address.isNull())
        connectTo.setHost(address.toString());
    QNetworkRequest request = privateTransferRequest(connectTo, m_config.timing.supervisorTransferStall);
    request.setSslConfiguration(m_config.sslConfiguration());
    if (!address.isNull()) {
        // Connected to the checked address, while the server and its certificate still see the name.
        request.setRawHeader("Host", source.authority(QUrl::FullyEncoded).toUtf8());
        request.setPeerVerifyName(source.host(QUrl::FullyDecoded));
        // HTTP/2 would name the address, not the host, as the request's authority.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    // A download dropped by a refusal may still run: it belongs to no one now.
    if (QNetworkReply *previous = m_mediaReply) {
        // The older reply carries an earlier generation, so its finished handler discards its own
        // save file and does not touch this download.
        m_mediaReply = nullptr;
        previous->abort();
    }
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(kReadBuffer);
    download->reply = reply;
    m_mediaReply = reply;
    connect(reply, &QIODevice::readyRead, this, [download] { download->drain(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, download](qint64 received, qint64 total) {
        if (m_downloadGeneration != download->generation)
            return;
        // Ends the transfer as soon as the announced length is too large. An unknown length
        // arrives as -1 and passes here, leaving drain() to count the bytes.
        if (total > download->limit) {
            download->reply->abort();
            return;
        }
        m_downloadProgress = total > 0 ? double(received) / double(total) : 0;
        emit mediaChanged();
    });
    connect(reply, &QNetworkReply::finished, this, [this, download] { downloadFinished(download); });
}

void ZarnithSupervisorTransfer::downloadFinished(const std::shared_ptr<Download> &download) {
    QNetworkReply *reply = download->reply;
    // Takes the bytes still buffered since the last readyRead; without this the size check below
    // could fail on a complete download.
    const bool drained = download->drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // "Image/PNG; charset=x" becomes "image/png", the form acceptedLinkType() expects.
    const QString type =
        QString::fromLatin1(reply->rawHeader("Content-Type")).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const bool networkError = reply->error() != QNetworkReply::NoError;
    // Deferred, because this code runs inside a signal of the reply itself.
    reply->deleteLater();
    // The members may describe a newer download by now, so only this download's own file is
    // discarded.
    if (m_downloadGeneration != download->generation) {
        download->save.cancelWriting();
        return;
    }
    m_mediaReply = nullptr;
    const QString &kind = download->kind;
    // Links must deliver a listed type that suits their kind: "video" with image/png fails, while
    // "file" and "media" take any listed type. Attachments skip this test.
    const bool fits = !download->link ||
                      (acceptedLinkType(type) && (kind == QLatin1String("file") || kind == QLatin1String("media") ||
                                                  type.startsWith(kind + QLatin1Char('/'))));
    // An empty body counts as a failure, and a known size must match to the byte.
    const bool good = drained && isSupervisorSuccess(status) && !networkError && download->received >= 1 &&
                      (download->expected == 0 || download->expected == download->received) && fits;
    // commit() runs only for a good download, so a partial one does not replace a file already at
    // the target.
    if (!good || !download->save.commit()) {
        download->save.cancelWriting();
        m_downloading.clear();
        m_mediaError = download->link ? kLinkFailedText : kAttachmentFailedText;
        emit mediaChanged();
        return;
    }
    m_downloading.clear();
    m_mediaError.clear();
    m_downloadProgress = 1;
    if (download->preview) {
        const QString &key = download->mediaKey;
        m_previews.insert(key, QUrl::fromLocalFile(download->target).toString());
        // The general kind "media" is narrowed by the type received: video/mp4 gives "video",
        // which then also gets a poster.
        const QString mediaKind = kind == QLatin1String("media") ? type.section(QLatin1Char('/'), 0, 0) : kind;
        m_mediaKinds.insert(key, mediaKind);
        // Runs after the insert so the new file counts towards the limits, and its key is passed
        // to keep it from being evicted.
        evictPreviews(key);
        if (mediaKind == QLatin1String("video"))
            makePoster(key, download->target);
    }
    emit mediaChanged();
    if (download->openAfter)
        desktop::DefaultApplication::openFile(download->target);
}

void ZarnithSupervisorTransfer::evictPreviews(const QString &kept) {
    qint64 total = 0;
    for (const QVariant &preview : std::as_const(m_previews))
        total += localSize(preview);
    const QStringList keys = m_previews.keys();
    for (const QString &key : keys) {
        // Tested anew for each key, so eviction stops once both limits hold. Keys come in sorted
        // order, not by age: with seven small previews, the first key other than the kept one goes
        // and the rest stay.
        if ((m_previews.size() <= kMaxPreviews && total <= kMaxPreviewBytes) || key == kept)
            continue;
        const QVariant preview = m_previews.take(key);
        // Measured before the file is removed, since localSize() gives 0 afterwards.
        total -= localSize(preview);
        QFile::remove(localPath(preview));
        m_mediaKinds.remove(key);
        const QVariant poster = m_posters.take(key);
        // Previews without a poster yield an invalid value here, and there is nothing to delete.
        if (poster.isValid())
            QFile::remove(localPath(poster));
    }
}

void ZarnithSupervisorTransfer::makePoster(const QString &mediaKey, const QString &previewPath) {
    QPointer<ZarnithSupervisorTransfer> self(this);
    const QString key = m_key;
    // Placed beside the preview, so deleting the preview folder removes the poster too.
    const QString posterPath = previewPath + QStringLiteral(".png");
    // Decoding a video frame would block the UI thread. The worker uses captured copies and passes
    // self on without dereferencing it.
    QThreadPool::globalInstance()->start([self, key, mediaKey, previewPath, posterPath] {
        const QImage image = grabPoster(previewPath);
        // Without a usable frame the preview simply stays without a poster.
        if (image.isNull())
            return;
        desktop::WholeFile poster(posterPath);
        if (!poster.open(QIODevice::WriteOnly) || !poster.setPermissions(kOwnerOnly) || !image.save(&poster, "PNG") ||
            !poster.commit())
            return;
        // The transfer is asked for on the UI thread, where it lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, mediaKey, posterPath] {
                // The conversation may have changed or the preview been evicted while the worker
                // ran; no map would then refer to the new file, so it is deleted.
                if (!self || self->m_key != key || !self->m_previews.contains(mediaKey)) {
                    QFile::remove(posterPath);
                    return;
                }
                QFile::setPermissions(posterPath, kOwnerOnly);
                self->m_posters.insert(mediaKey, QUrl::fromLocalFile(posterPath).toString());
                emit self->mediaChanged();
            },
            Qt::QueuedConnection);
    });
}
