// Attachments of received messages: their files fetched behind the server's short-lived links into an
// owner-only cache of the scope, shown as thumbnails or in the page's viewer, copied and saved. Only files
// of that cache and of the drafts leave the service.
#include "service/social/TolvarSocialService.hpp"

#include "desktop/WholeFile.hpp"
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>
#include <memory>

#include "desktop/OwnerOnlyFile.hpp"
#include "service/ComposerFiles.hpp"
#include "service/MediaTransfer.hpp"

namespace {
constexpr int kDownloadTimeoutMs = 90000;
constexpr qint64 kCopyBlock = 65536;

const QString kUnavailable = QStringLiteral("This attachment is unavailable. Refresh the conversation and try again.");
const QString kNotLoaded = QStringLiteral("Could not load this photo or video. Try again.");
const QString kNotCached = QStringLiteral("Could not save the attachment preview. Check available storage.");
const QString kImageGone = QStringLiteral("This image is no longer available. Open it again.");
const QString kNotCopied = QStringLiteral("Could not copy this image.");
const QString kAttachmentGone = QStringLiteral("This attachment is no longer available. Open it again.");
const QString kNoLocation = QStringLiteral("Choose a local file location for this attachment.");
const QString kNotOpened = QStringLiteral("Could not save the attachment. Check the selected folder.");
const QString kNotFinished = QStringLiteral("Could not finish saving the attachment. Check available storage.");
const QString kMedia = QStringLiteral("media");
const QString kBusy = QStringLiteral("attachmentBusy");

QString attachmentKey(const QString &threadId, const QString &messageId, int index) {
    return threadId + QLatin1Char('/') + messageId + QLatin1Char('/') + QString::number(index);
}

// The last entry of the message's attachments with this index; empty when none has it.
QVariantMap attachmentEntry(const QVariantMap &message, int index) {
    QVariantMap found;
    for (const QVariant &entry : message.value(QStringLiteral("attachments")).toList()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("index"), 0).toInt() == index)
            found = map;
    }
    return found;
}

bool isUsableMessage(const QVariantMap &message) {
    return !message.isEmpty() && !message.value(QStringLiteral("deleted")).toBool() &&
           !message.value(QStringLiteral("unavailable")).toBool();
}

QString suffixForType(const QString &type) {
    if (type == QLatin1String("image/png"))
        return QStringLiteral(".png");
    if (type == QLatin1String("video/mp4"))
        return QStringLiteral(".mp4");
    return QStringLiteral(".jpg");
}

// The path that names the file itself; the absolute path when it does not exist (yet).
QString canonicalPath(const QString &path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

void TolvarSocialService::showError(const QString &text) {
    m_state.insert(QStringLiteral("error"), text);
    updateState();
}

bool TolvarSocialService::isShownMessage(const QString &messageId) {
    return !messageById(messageId).isEmpty() && !hiddenMessages(threadId()).contains(messageId);
}

// --- Actions and thumbnails ------------------------------------------------------------------------------

void TolvarSocialService::attachment(const QString &messageId, int index, const QString &action) {
    const QVariantMap message = messageById(messageId);
    if (!isUsableMessage(message))
        return;
    const QVariantMap entry = attachmentEntry(message, index);
    if (entry.isEmpty())
        return;
    const QString name = entry.value(QStringLiteral("name")).toString();
    m_state.insert(kBusy, true);
    updateState();
    const int generation = m_threadGeneration;
    download(threadId(), messageId, index,
             [this, generation, messageId, name, action](const QUrl &file, const QString &mime) {
                 if (generation != m_threadGeneration)
                     return;
                 m_state.insert(kBusy, false);
                 if (!file.isEmpty() && isShownMessage(messageId)) {
                     if (action == QLatin1String("copy")) {
                         copyImage(file);
                     } else if (action == QLatin1String("save")) {
                         requestSave(file, name);
                     } else if (action == QLatin1String("open")) {
                         m_state.insert(QStringLiteral("preview"), file);
                         emit previewReady(file, mime, name);
                     }
                 }
                 updateState();
             });
}

void TolvarSocialService::thumbnail(const QString &messageId, int index) {
    const QString key = attachmentKey(threadId(), messageId, index);
    if (m_thumbnailsRequested.contains(key) || m_downloadsInFlight.size() >= kThumbnailsAtOnce)
        return;
    const QVariantMap message = messageById(messageId);
    if (!isUsableMessage(message))
        return;
    const QString type = attachmentEntry(message, index).value(QStringLiteral("type")).toString();
    if (type != QLatin1String("image") && type != QLatin1String("photo") && !type.startsWith(QLatin1String("image/")))
        return;
    m_thumbnailsRequested.insert(key);
    const int generation = m_threadGeneration;
    download(threadId(), messageId, index, [this, key, generation, messageId](const QUrl &file, const QString &mime) {
        if (generation != m_threadGeneration || file.isEmpty() || !mime.startsWith(QLatin1String("image/")) ||
            !isShownMessage(messageId))
            return;
        QVariantMap media = m_state.value(kMedia).toMap();
        media.insert(key, file);
        m_state.insert(kMedia, media);
        updateState();
    });
}

// --- Fetching --------------------------------------------------------------------------------------------

void TolvarSocialService::download(const QString &threadId, const QString &messageId, int index,
                                   const DownloadDone &done) {
    const QString key = attachmentKey(threadId, messageId, index);
    if (const auto cached = m_mediaCache.constFind(key);
        cached != m_mediaCache.cend() && QFileInfo::exists(cached->toLocalFile())) {
        done(*cached, mimeForSuffix(cached->toLocalFile()));
        return;
    }
    if (m_downloadsInFlight.contains(key)) {
        done(QUrl(), QString());
        return;
    }
    m_downloadsInFlight.insert(key);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), threadId);
    query.addQueryItem(QStringLiteral("messageId"), messageId);
    query.addQueryItem(QStringLiteral("index"), QString::number(index));
    const int context = m_contextGeneration;
    request(QStringLiteral("inbox-attachment"), query, QJsonObject(), false,
            [this, key, context, done](int status, const QJsonObject &reply) {
                fetchAttachment(key, context, replyData(reply), replySucceeded(status, reply), done);
            });
}

void TolvarSocialService::fetchAttachment(const QString &key, int context, const QJsonObject &data, bool ok,
                                          const DownloadDone &done) {
    const QUrl link(data.value(QLatin1String("url")).toString(), QUrl::TolerantMode);
    if (!ok || !isSafeHttpsUrl(link)) {
        m_downloadsInFlight.remove(key);
        showError(kUnavailable);
        done(QUrl(), QString());
        return;
    }
    QNetworkRequest get = privateTransferRequest(link, kDownloadTimeoutMs);
    get.setSslConfiguration(m_tls);
    QNetworkReply *reply = m_network.get(get);
    auto body = std::make_shared<QByteArray>();
    // Too large by its announced length or by what came: stopped at once instead of read to its end.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kLargestDownload)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        body->append(reply->readAll());
        if (body->size() > kLargestDownload)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, context, body, done] { attachmentFetched(reply, key, context, *body, done); });
}

void TolvarSocialService::attachmentFetched(QNetworkReply *reply, const QString &key, int context,
                                            const QByteArray &received, const DownloadDone &done) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader)
                             .toString()
                             .section(QLatin1Char(';'), 0, 0)
                             .trimmed()
                             .toLower();
    QByteArray body = received;
    if (reply->isOpen())
        body.append(reply->readAll());
    bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 && !body.isEmpty() &&
              body.size() <= kLargestDownload &&
              (type == QLatin1String("image/jpeg") || type == QLatin1String("image/png") ||
               type == QLatin1String("video/mp4"));
    reply->deleteLater();
    if (context != m_contextGeneration)
        return;
    m_downloadsInFlight.remove(key);
    if (ok && QMimeDatabase().mimeTypeForData(body).name() != type)
        ok = false;
    if (!ok) {
        showError(kNotLoaded);
        done(QUrl(), QString());
        return;
    }
    const QString folder = m_dataFolder + QLatin1Char('/') + m_scope;
    const QString path =
        folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + suffixForType(type);
    if (m_dataFolder.isEmpty() || m_scope.isEmpty() || !desktop::OwnerOnlyFile::ensureFolder(folder).isEmpty() ||
        !desktop::OwnerOnlyFile::write(path, body).isEmpty()) {
        showError(kNotCached);
        done(QUrl(), QString());
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_mediaFiles.append(absolute);
    m_mediaCache.insert(key, QUrl::fromLocalFile(absolute));
    trimMedia(absolute);
    done(QUrl::fromLocalFile(absolute), type);
}

void TolvarSocialService::trimMedia(const QString &newest) {
    qint64 total = 0;
    for (const QString &file : std::as_const(m_mediaFiles))
        total += QFileInfo(file).size();
    QSet<QString> kept = draftFiles();
    kept.insert(newest);
    const QUrl preview = m_state.value(QStringLiteral("preview")).toUrl();
    if (preview.isLocalFile())
        kept.insert(QFileInfo(preview.toLocalFile()).absoluteFilePath());
    const QStringList oldestFirst = m_mediaFiles;
    QVariantMap media = m_state.value(kMedia).toMap();
    for (const QString &file : oldestFirst) {
        if (total <= kMediaBudget)
            break;
        if (kept.contains(file))
            continue;
        const qint64 size = QFileInfo(file).size();
        if (!QFile::remove(file))
            continue;
        m_mediaFiles.removeAll(file);
        total -= size;
        // The attachment counts as never fetched: the page asks again and gets it back.
        const QUrl gone = QUrl::fromLocalFile(file);
        for (auto it = m_mediaCache.begin(); it != m_mediaCache.end();) {
            if (it.value() != gone) {
                ++it;
                continue;
            }
            media.remove(it.key());
            m_thumbnailsRequested.remove(it.key());
            it = m_mediaCache.erase(it);
        }
    }
    m_state.insert(kMedia, media);
}

QSet<QString> TolvarSocialService::draftFiles() const {
    QSet<QString> files;
    for (const QVariantMap &composer : std::as_const(m_composers))
        for (const QVariant &record : draftFileList(composer)) {
            const QUrl file = record.toMap().value(QStringLiteral("file")).toUrl();
            if (file.isLocalFile())
                files.insert(QFileInfo(file.toLocalFile()).absoluteFilePath());
        }
    return files;
}

// --- Copying and saving ----------------------------------------------------------------------------------

bool TolvarSocialService::isKnownFile(const QUrl &url) {
    if (!url.isLocalFile())
        return false;
    const QString path = canonicalPath(url.toLocalFile());
    bool known = false;
    for (const QString &file : std::as_const(m_mediaFiles))
        known = known || canonicalPath(file) == path;
    for (const QVariantMap &composer : std::as_const(m_composers)) {
        const QUrl file = composer.value(QStringLiteral("file")).toUrl();
        known = known || (file.isLocalFile() && canonicalPath(file.toLocalFile()) == path);
    }
    for (auto it = m_mediaCache.cbegin(); it != m_mediaCache.cend(); ++it) {
        if (it.value() != url)
            continue;
        const QString thread = it.key().section(QLatin1Char('/'), 0, 0);
        if (hiddenMessages(thread).contains(it.key().section(QLatin1Char('/'), 1, 1)))
            return false;
    }
    return known && QFileInfo(path).isFile();
}

void TolvarSocialService::copyImage(const QUrl &source) {
    if (!isKnownFile(source)) {
        showError(kImageGone);
        return;
    }
    const QImage image = clipboardImage(source.toLocalFile());
    if (image.isNull()) {
        showError(kNotCopied);
        return;
    }
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void TolvarSocialService::requestSave(const QUrl &source, const QString &name) {
    if (!isKnownFile(source)) {
        showError(kAttachmentGone);
        return;
    }
    QString suggestion = name.section(QLatin1Char('/'), -1);
    for (QChar &character : suggestion)
        if (character.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(character))
            character = QLatin1Char('_');
    const QString suffix = QFileInfo(source.toLocalFile()).suffix().toLower();
    if (suggestion.trimmed().isEmpty() || suggestion == QLatin1String("Attachment"))
        suggestion = (suffix == QLatin1String("mp4") ? QStringLiteral("video.") : QStringLiteral("image.")) + suffix;
    else if (QFileInfo(suggestion).suffix().isEmpty())
        suggestion += QLatin1Char('.') + suffix;
    const QString folder = m_dataFolder + QStringLiteral("/Saved images");
    QDir().mkpath(folder);
    emit saveReady(source, QUrl::fromLocalFile(folder + QLatin1Char('/') + suggestion));
}

void TolvarSocialService::saveFile(const QUrl &source, const QUrl &destination) {
    if (!isKnownFile(source) || !destination.isLocalFile() || destination.toLocalFile().isEmpty()) {
        showError(kNoLocation);
        return;
    }
    if (canonicalPath(source.toLocalFile()) == canonicalPath(destination.toLocalFile()))
        return;
    QFile in(source.toLocalFile());
    desktop::WholeFile out(destination.toLocalFile());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        showError(kNotOpened);
        return;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(kCopyBlock);
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            showError(kNotFinished);
            return;
        }
    }
    if (!out.commit())
        showError(kNotFinished);
}
