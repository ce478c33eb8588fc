// Attachments of received messages: their files fetched behind the server's short-lived links into an
// owner-only cache of the scope, shown as thumbnails or in the page's viewer, copied and saved. Only files
// of that cache and of the drafts leave the service.
#include "service/social/reply/SocialMedia.hpp"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>
#include <memory>

#include "desktop/OwnerOnlyFile.hpp"
#include "desktop/WholeFile.hpp"
#include "service/ComposerFiles.hpp"
#include "service/MediaTransfer.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/thread/SocialThread.hpp"

using namespace SocialReplies;

namespace {
// Handed to privateTransferRequest() for a download, 90 seconds in milliseconds.
constexpr int kDownloadTimeoutMs = 90000;
// Saving copies 64 KiB at a time, so a video near the 25 MiB download limit is not held in memory
// whole.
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

// Message 2 of thread t1 gives "t1/2/0" for its first attachment. isKnownFile() splits the key at
// the slashes again to find the thread and the message, so the ids themselves must not contain
// one.
QString attachmentKey(const QString &threadId, const QString &messageId, int index) {
    return threadId + QLatin1Char('/') + messageId + QLatin1Char('/') + QString::number(index);
}

// The last entry of the message's attachments with this index; empty when none has it.
QVariantMap attachmentEntry(const QVariantMap &message, int index) {
    QVariantMap found;
    for (const QVariant &entry : message.value(QStringLiteral("attachments")).toList()) {
        const QVariantMap map = entry.toMap();
        // An entry without an index counts as index 0.
        if (map.value(QStringLiteral("index"), 0).toInt() == index)
            found = map;
    }
    return found;
}

// An empty map is unusable too, so callers need no separate test for a message that was not found.
bool isUsableMessage(const QVariantMap &message) {
    return !message.isEmpty() && !message.value(QStringLiteral("deleted")).toBool() &&
           !message.value(QStringLiteral("unavailable")).toBool();
}

// fetched() accepts three types before it asks for a suffix, so what falls through to the last
// line there is image/jpeg. The suffix has to match the content type, because a cache hit in
// download() derives the type from the file name alone.
QString suffixForType(const QString &type) {
    if (type == QLatin1String("image/png"))
        return QStringLiteral(".png");
    if (type == QLatin1String("video/mp4"))
        return QStringLiteral(".mp4");
    return QStringLiteral(".jpg");
}

// The path that names the file itself; the absolute path when it does not exist (yet).
QString canonicalPath(const QString &path) {
    // Symbolic links and relative parts are resolved, so two spellings of one file compare equal.
    // The fallback matters for a save destination, which usually does not exist before the copy.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

void SocialMedia::showError(const QString &text) {
    m_page.set(QStringLiteral("error"), text);
    emit mediaChanged();
}

SocialMedia::SocialMedia(SocialChannel &channel, SocialPageState &page, SocialThread &thread, SocialComposer &composer,
                         QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_page(page)
    , m_thread(thread)
    , m_composer(composer) {}

void SocialMedia::setNetwork(const QNetworkProxy &proxy, const std::optional<QSslConfiguration> &tls) {
    // DefaultProxy stands for no choice of its own; the manager then keeps following the
    // application's proxy.
    if (proxy.type() != QNetworkProxy::DefaultProxy)
        m_network.setProxy(proxy);
    // Kept here instead of in the manager, since Qt takes TLS settings per request: fetch() sets
    // them on downloads and the sender on its uploads.
    m_tls = tls;
}

void SocialMedia::release() {
    // A file a draft refers to, such as a forwarded attachment, stays until no draft refers to it.
    const QSet<QString> drafted = m_composer.files();
    // Files that stay are still listed in m_files, so a later release() or trim() can delete them
    // once the drafts let go of them.
    QStringList kept;
    for (const QString &file : std::as_const(m_files)) {
        if (drafted.contains(file))
            kept.append(file);
        else
            QFile::remove(file);
    }
    m_files = kept;
    // The cache is emptied even for files that were kept. Their attachments are downloaded anew
    // when asked for, while the kept copies remain known files through m_files.
    m_cache.clear();
    m_downloadsInFlight.clear();
    m_thumbnailsRequested.clear();
    m_page.set(QStringLiteral("media"), QVariantMap());
}

void SocialMedia::reset() {
    // The manager's replies are its children, and they include uploads of the sender, which uses
    // the same manager. The list is taken first because abort() emits finished() at once and so
    // runs handlers inside the loop. release() follows, so that it also clears what those handlers
    // changed.
    const auto replies = m_network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
    release();
}

// --- Actions and thumbnails ------------------------------------------------------------------------------

void SocialMedia::attachment(const QString &messageId, int index, const QString &action) {
    const QVariantMap message = m_thread.messageById(messageId);
    if (!isUsableMessage(message))
        return;
    const QVariantMap entry = attachmentEntry(message, index);
    if (entry.isEmpty())
        return;
    const QString name = entry.value(QStringLiteral("name")).toString();
    // Set before download(), which answers at once on a cache hit; set afterwards, the flag would
    // stay on after the answer had cleared it.
    m_page.set(kBusy, true);
    emit mediaChanged();
    const int generation = m_thread.generation();
    download(m_thread.id(), messageId, index,
             [this, generation, messageId, name, action](const QUrl &file, const QString &mime) {
                 // An answer for an earlier visit of a thread must not touch the page of the
                 // current one.
                 if (generation != m_thread.generation())
                     return;
                 m_page.set(kBusy, false);
                 // The message is tested again because it may have been hidden while the file was
                 // on its way. An empty URL means there is no file, and then just the busy flag is
                 // cleared.
                 if (!file.isEmpty() && m_thread.isShown(messageId)) {
                     if (action == QLatin1String("copy")) {
                         copyImage(file);
                     } else if (action == QLatin1String("save")) {
                         requestSave(file, name);
                     } else if (action == QLatin1String("open")) {
                         // Besides feeding the viewer, this value keeps trim() from deleting the
                         // file while it is the page's preview.
                         m_page.set(QStringLiteral("preview"), file);
                         emit previewReady(file, mime, name);
                     }
                 }
                 emit mediaChanged();
             });
}

void SocialMedia::thumbnail(const QString &messageId, int index) {
    const QString key = attachmentKey(m_thread.id(), messageId, index);
    // The limit counts downloads started by attachment() as well. With three under way a fourth
    // request returns before its key is recorded, so the page can ask for it again later.
    if (m_thumbnailsRequested.contains(key) || m_downloadsInFlight.size() >= kThumbnailsAtOnce)
        return;
    const QVariantMap message = m_thread.messageById(messageId);
    if (!isUsableMessage(message))
        return;
    // The server's type may be a bare word or a full MIME type. Videos and messages without a
    // matching entry, whose type is empty, end here.
    const QString type = attachmentEntry(message, index).value(QStringLiteral("type")).toString();
    if (type != QLatin1String("image") && type != QLatin1String("photo") && !type.startsWith(QLatin1String("image/")))
        return;
    // Marked before the outcome is known, so a failed thumbnail is not asked for over and over.
    // The mark goes with release(), forgetThumbnails() or the removal of the file in trim().
    m_thumbnailsRequested.insert(key);
    const int generation = m_thread.generation();
    download(m_thread.id(), messageId, index,
             [this, key, generation, messageId](const QUrl &file, const QString &mime) {
                 // The type found on download counts here, not the one the message announced: a
                 // video labelled as a photo is cached but gets no thumbnail.
                 if (generation != m_thread.generation() || file.isEmpty() ||
                     !mime.startsWith(QLatin1String("image/")) || !m_thread.isShown(messageId))
                     return;
                 // The map is a copy, so it has to be put back whole for the page to see the new
                 // entry.
                 QVariantMap media = m_page.value(kMedia).toMap();
                 media.insert(key, file);
                 m_page.set(kMedia, media);
                 emit mediaChanged();
             });
}

// --- Fetching --------------------------------------------------------------------------------------------

void SocialMedia::download(const QString &threadId, const QString &messageId, int index, const DownloadDone &done) {
    const QString key = attachmentKey(threadId, messageId, index);
    // An entry whose file has vanished from the disk is passed over; the new download then
    // overwrites it.
    if (const auto cached = m_cache.constFind(key);
        cached != m_cache.cend() && QFileInfo::exists(cached->toLocalFile())) {
        done(*cached, mimeForSuffix(cached->toLocalFile()));
        return;
    }
    // A second request for the same attachment does not wait for the first: it is answered at once
    // without a file and without an error text.
    if (m_downloadsInFlight.contains(key)) {
        done(QUrl(), QString());
        return;
    }
    m_downloadsInFlight.insert(key);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), threadId);
    query.addQueryItem(QStringLiteral("messageId"), messageId);
    query.addQueryItem(QStringLiteral("index"), QString::number(index));
    // This is the channel's generation, not the thread's. A file that arrives after a switch to
    // another thread is still worth caching, whereas one from an earlier scope must be dropped.
    const int context = m_channel.generation();
    m_channel.request(QStringLiteral("inbox-attachment"), query, QJsonObject(), false,
                      [this, key, context, done](int status, const QJsonObject &reply) {
                          fetch(key, context, dataOf(reply), succeeded(status, reply), done);
                      });
}

void SocialMedia::fetch(const QString &key, int context, const QJsonObject &link, bool ok, const DownloadDone &done) {
    const QUrl url(link.value(QLatin1String("url")).toString(), QUrl::TolerantMode);
    // The key leaves the in-flight set before `done` runs, so the attachment can be requested
    // again straight away.
    if (!ok || !isSafeHttpsUrl(url)) {
        m_downloadsInFlight.remove(key);
        showError(kUnavailable);
        done(QUrl(), QString());
        return;
    }
    QNetworkRequest get = privateTransferRequest(url, kDownloadTimeoutMs);
    if (m_tls)
        get.setSslConfiguration(*m_tls);
    QNetworkReply *reply = m_network.get(get);
    // Shared by the two handlers below, because the bytes must outlive this method and last until
    // finished() has read them.
    auto body = std::make_shared<QByteArray>();
    // Too large by its announced length or by what came: stopped at once instead of read to its end.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        // A missing length reads as 0 and passes; the count of received bytes below then enforces
        // the limit.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kLargestDownload)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        body->append(reply->readAll());
        // The abort leaves an error on the reply, so fetched() treats the partial body as a
        // failure instead of caching it.
        if (body->size() > kLargestDownload)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, context, body, done] { fetched(reply, key, context, *body, done); });
}

void SocialMedia::fetched(QNetworkReply *reply, const QString &key, int context, const QByteArray &received,
                          const DownloadDone &done) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Parameters are cut off and case is ignored: "Image/JPEG; charset=binary" becomes
    // "image/jpeg".
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader)
                             .toString()
                             .section(QLatin1Char(';'), 0, 0)
                             .trimmed()
                             .toLower();
    QByteArray body = received;
    // Picks up bytes that came without a further readyRead. An aborted reply is already closed and
    // must not be read.
    if (reply->isOpen())
        body.append(reply->readAll());
    bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 && !body.isEmpty() &&
              body.size() <= kLargestDownload &&
              (type == QLatin1String("image/jpeg") || type == QLatin1String("image/png") ||
               type == QLatin1String("video/mp4"));
    // Deferred because this runs inside the reply's own signal, and placed before the returns
    // below so that the reply is freed on each path.
    reply->deleteLater();
    // After a change of scope the in-flight set, the cache and the page belong to the new one, so
    // the late answer leaves them alone and `done` is not called.
    if (context != m_channel.generation())
        return;
    m_downloadsInFlight.remove(key);
    // The content must be what the header claims: PNG bytes sent as image/jpeg are refused,
    // although both types are accepted by themselves.
    if (ok && QMimeDatabase().mimeTypeForData(body).name() != type)
        ok = false;
    if (!ok) {
        showError(kNotLoaded);
        done(QUrl(), QString());
        return;
    }
    // A random name keeps two attachments apart and takes nothing from the server into the path
    // except the suffix chosen here.
    const QString folder = m_channel.dataFolder() + QLatin1Char('/') + m_channel.scope();
    const QString path =
        folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + suffixForType(type);
    // Both helpers return an error text, empty on success. The order matters: the folder has to
    // exist before the file is written, and an empty data folder or scope would give a path
    // outside the cache.
    if (m_channel.dataFolder().isEmpty() || m_channel.scope().isEmpty() ||
        !desktop::OwnerOnlyFile::ensureFolder(folder).isEmpty() ||
        !desktop::OwnerOnlyFile::write(path, body).isEmpty()) {
        showError(kNotCached);
        done(QUrl(), QString());
        return;
    }
    // Absolute paths are stored because release() and trim() compare them as plain strings with
    // the files of the drafts.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.append(absolute);
    m_cache.insert(key, QUrl::fromLocalFile(absolute));
    trim(absolute);
    done(QUrl::fromLocalFile(absolute), type);
}

// m_files grows at its end, so walking from the front removes the oldest first. Five free files of
// 24 MiB make 120 MiB against a budget of 100 MiB: deleting one leaves 96 MiB and the walk stops.
// Files in use are skipped, so the total can stay above the budget.
void SocialMedia::trim(const QString &newest) {
    qint64 total = 0;
    for (const QString &file : std::as_const(m_files))
        total += QFileInfo(file).size();
    QSet<QString> kept = m_composer.files();
    // The file just fetched is about to be handed to `done` and is in no draft or preview yet.
    kept.insert(newest);
    const QUrl preview = m_page.value(QStringLiteral("preview")).toUrl();
    if (preview.isLocalFile())
        kept.insert(QFileInfo(preview.toLocalFile()).absoluteFilePath());
    // A separate copy, since the loop takes entries out of m_files.
    const QStringList oldestFirst = m_files;
    QVariantMap media = m_page.value(kMedia).toMap();
    for (const QString &file : oldestFirst) {
        if (total <= kBudget)
            break;
        if (kept.contains(file))
            continue;
        const qint64 size = QFileInfo(file).size();
        // A file that cannot be removed stays in the list and in the total, so the next trim tries
        // it again.
        if (!QFile::remove(file))
            continue;
        m_files.removeAll(file);
        total -= size;
        // The attachment counts as never fetched: the page asks again and gets it back.
        const QUrl gone = QUrl::fromLocalFile(file);
        // The lookup goes by value, hence the walk through the whole cache. erase() already yields
        // the next position, so the iterator advances by itself on a mismatch alone.
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (it.value() != gone) {
                ++it;
                continue;
            }
            media.remove(it.key());
            m_thumbnailsRequested.remove(it.key());
            it = m_cache.erase(it);
        }
    }
    m_page.set(kMedia, media);
}

// --- Copying and saving ----------------------------------------------------------------------------------

bool SocialMedia::isKnownFile(const QUrl &url) {
    // The gate for copying and saving: the page hands in a URL, and what passes is a regular local
    // file listed in m_files or referred to by a draft. Both sides are made canonical, so a link
    // or a path with ".." is judged by the file it leads to.
    if (!url.isLocalFile())
        return false;
    const QString path = canonicalPath(url.toLocalFile());
    bool known = false;
    for (const QString &file : std::as_const(m_files))
        known = known || canonicalPath(file) == path;
    known = known || m_composer.refersTo(path);
    // A cached file may outlive the visibility of its message. The key "t1/m2/0" names thread t1
    // and message m2; if m2 is among the hidden messages of t1, the file is refused even though it
    // is still on the disk.
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        if (it.value() != url)
            continue;
        const QString thread = it.key().section(QLatin1Char('/'), 0, 0);
        if (m_thread.hidden().of(thread).contains(it.key().section(QLatin1Char('/'), 1, 1)))
            return false;
    }
    return known && QFileInfo(path).isFile();
}

void SocialMedia::copyImage(const QUrl &source) {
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

void SocialMedia::requestSave(const QUrl &source, const QString &name) {
    if (!isKnownFile(source)) {
        showError(kAttachmentGone);
        return;
    }
    // The name comes with the message, so it is cut to its last path segment, and control
    // characters and those reserved in Windows file names become underscores: "a/b:c.png" turns
    // into "b_c.png".
    QString suggestion = name.section(QLatin1Char('/'), -1);
    for (QChar &character : suggestion)
        if (character.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(character))
            character = QLatin1Char('_');
    const QString suffix = QFileInfo(source.toLocalFile()).suffix().toLower();
    // A blank or generic name gives "image.jpg" or "video.mp4", after the cached file's suffix.
    // "holiday" becomes "holiday.png" for a PNG, while a name that already has a suffix keeps it.
    if (suggestion.trimmed().isEmpty() || suggestion == QLatin1String("Attachment"))
        suggestion = (suffix == QLatin1String("mp4") ? QStringLiteral("video.") : QStringLiteral("image.")) + suffix;
    else if (QFileInfo(suggestion).suffix().isEmpty())
        suggestion += QLatin1Char('.') + suffix;
    // The folder is made beforehand so that the suggested location can exist when the page offers
    // it. Nothing is copied until saveFile() is called with the chosen destination.
    const QString folder = m_channel.dataFolder() + QStringLiteral("/Saved images");
    QDir().mkpath(folder);
    emit saveReady(source, QUrl::fromLocalFile(folder + QLatin1Char('/') + suggestion));
}

void SocialMedia::saveFile(const QUrl &source, const QUrl &destination) {
    // The source is tested again, since time passes between the suggestion and the choice: the
    // file may have been trimmed or its message hidden.
    if (!isKnownFile(source) || !destination.isLocalFile() || destination.toLocalFile().isEmpty()) {
        showError(kNoLocation);
        return;
    }
    // Saving a file onto itself would read and replace it at once; it is already there, so this
    // ends without an error.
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
        // An empty block before the end is a read error. Without this test the loop would not end,
        // because atEnd() stays false.
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            showError(kNotFinished);
            return;
        }
    }
    // The last step can still fail, for instance on a full disk, so success is not assumed before
    // it.
    if (!out.commit())
        showError(kNotFinished);
}
