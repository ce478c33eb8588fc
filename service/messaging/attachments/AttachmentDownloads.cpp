/*
 * Opens or saves one attachment at a time and publishes a busy flag and a status text. A request
 * is described and checked first, then its target file is opened, and the content arrives either
 * by a local copy or by a chain of network hops. The hops share one AttachmentDownload, which
 * holds the file, the byte count, the deadline and the redirect budget. The file is committed only
 * after the whole content has passed the checks; otherwise it is discarded. A reset or a new
 * request generation voids a running download, whose handler then drops its file and leaves the
 * published state alone.
 */
#include "service/messaging/attachments/AttachmentDownloads.hpp"

#include "desktop/WholeFile.hpp"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>

#include "framework/file/Paths.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/messaging/attachments/AttachmentLinks.hpp"

// What the handlers of one download share; they all run on the UI thread.
struct AttachmentDownload {
    desktop::WholeFile file;
    // The address first requested: every redirect is checked against it.
    QUrl first;
    // One deadline for all hops: a redirect answered after 20000 ms leaves the next hop 40000 of
    // the 60000 ms.
    QDeadlineTimer deadline;
    int redirectsLeft = 0;
    bool failed = false;
    // Counts only bytes of a 200 answer, since drainReply throws other bodies away uncounted.
    qint64 received = 0;
};

namespace {
constexpr qint64 kDownloadLimit = 52428800;
constexpr qint64 kChunkSize = 65536;
constexpr qint64 kDownloadReadBuffer = 131072;
constexpr int kAttachmentDownloadTimeoutMs = 60000;
constexpr int kMaxRedirects = 3;

const QString kSaveAs = QStringLiteral("Use Save as to save this type of file.");
const QString kAttachmentNotOpened = QStringLiteral("The file could not be opened.");
const QString kNoPreviewFolder = QStringLiteral("The preview folder could not be created.");
const QString kCannotSave = QStringLiteral("Could not save the file. Check the selected folder.");
const QString kSaved = QStringLiteral("Saved.");
const QString kAttachmentNotSaved = QStringLiteral("The file could not be saved.");
const QString kDownloading = QStringLiteral("Downloading…");
const QString kDownloadFailed = QStringLiteral("The download did not finish. Try again.");
const QString kNoApp = QStringLiteral("The file downloaded, but no app could open it. Use Save as.");

// Drops the save file's temporary file, leaving the target as it was.
void discardDownload(desktop::WholeFile &file) {
    // Makes the call harmless after a failed open or a second discard.
    if (!file.isOpen())
        return;
    // The cancel must come first, as a plain commit would put the partial content in place of the
    // target.
    file.cancelWriting();
    file.commit();
}

// Writes what the reply holds to the save file in chunks; false when the download must fail.
bool drainReply(QNetworkReply *reply, AttachmentDownload &download) {
    // The body of a redirect or an error must not reach the file, but it is still read so that the
    // bounded read buffer cannot fill up and stall the reply.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        reply->readAll();
        return true;
    }
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkSize);
        download.received += chunk.size();
        // The count is raised before the write, so the chunk that crosses the limit is never
        // written, while exactly 52428800 bytes pass. An empty chunk despite available bytes is a
        // failure, which also keeps the loop from spinning.
        if (chunk.isEmpty() || download.received > kDownloadLimit || download.file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

bool isRedirect(const QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without a Location header there is nothing to follow, and the reply is judged as a final
    // answer, which fails for lack of status 200.
    return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
           reply->hasRawHeader("Location");
}

QString appFolder(const QString &name) {
    return QDir(Paths::getAppLocalDirPath()).filePath(name);
}
} // namespace

AttachmentDownloads::AttachmentDownloads(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

AttachmentDownloads::~AttachmentDownloads() = default;

bool AttachmentDownloads::isAllowedRedirectHost(const QUrl &first, const QUrl &target) const {
    if (!target.isValid() || target.scheme() != QLatin1String("https") || !target.userInfo().isEmpty() ||
        target.host().isEmpty() || target.port(443) != 443)
        return false;
    if (first.scheme() == QLatin1String("https") && first.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
        first.port(443) == target.port(443))
        return true;
    const QString firstHost = first.host().toLower();
    const TolvarServiceConfig &config = *m_access.config;
    const QString &domain = config.domain;
    // The dot before the domain matters: for "example.com" the host "cdn.example.com" belongs to
    // it and "notexample.com" does not. Only the host is lowered here, so the configured domain
    // has to be in lower case.
    if (domain.isEmpty() || (firstHost != domain && !firstHost.endsWith(QLatin1Char('.') + domain)) ||
        config.storageDomain.isEmpty())
        return false;
    // With the storage domain "example.net", both "s3.eu-1.example.net" and
    // "files.s3.eu-1.example.net" match, while "s3.example.net" lacks the label after "s3" and
    // fails. The escape keeps the dots of the configured domain literal.
    const QRegularExpression storage(QStringLiteral("^(?:[a-z0-9][a-z0-9.-]*\\.)?s3\\.[a-z0-9-]+\\.") +
                                         QRegularExpression::escape(config.storageDomain) + QLatin1Char('$'),
                                     QRegularExpression::CaseInsensitiveOption);
    return storage.match(target.host()).hasMatch();
}

void AttachmentDownloads::requestSave(const QUrl &file) {
    const QVariantMap described = AttachmentLinks::describe(file, true);
    if (described.isEmpty() || m_busy)
        return;
    // Only a suggestion leaves this method; the folder is created already, but no file is written
    // until download is called with a target.
    const QString folder = appFolder(QStringLiteral("Saved attachments"));
    QDir().mkpath(folder);
    const QString name = AttachmentLinks::safeName(described.value(QStringLiteral("name")).toString());
    emit saveReady(file, QUrl::fromLocalFile(QDir(folder).filePath(name)));
}

QString AttachmentDownloads::previewFolderPath() const {
    return m_previewFolder && m_previewFolder->isValid() ? m_previewFolder->path() : QString();
}

void AttachmentDownloads::reset() {
    if (QNetworkReply *reply = m_reply.data()) {
        // Cleared before the abort because abort can emit finished at once: the handler must find
        // that its reply is no longer the current one, so that it discards the file and publishes
        // nothing.
        m_reply.clear();
        reply->abort();
    }
    // Destroying the QTemporaryDir deletes the folder together with the previews in it.
    m_previewFolder.reset();
    m_busy = false;
    m_status.clear();
}

void AttachmentDownloads::clearStatus() {
    if (m_busy)
        return;
    m_status.clear();
    emit changed();
}

void AttachmentDownloads::setBusy(bool busy) {
    // Changes the flag alone and neither starts nor stops a transfer; while it is set, download
    // and requestSave return early.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit changed();
}

void AttachmentDownloads::setStatus(const QString &status) {
    if (status == m_status)
        return;
    m_status = status;
    emit changed();
}

// Ends a request that never reached the network, so the busy flag needs no change.
void AttachmentDownloads::finish(const QString &status) {
    m_status = status;
    emit changed();
}

void AttachmentDownloads::download(const QUrl &source, const QUrl &target) {
    if (m_busy || !m_access.signedIn())
        return;
    const QVariantMap described = AttachmentLinks::describe(source, true);
    if (described.isEmpty())
        return;
    m_status.clear();
    emit changed();
    const QString safeName = AttachmentLinks::safeName(described.value(QStringLiteral("name")).toString());
    const bool local = described.value(QStringLiteral("local")).toBool();
    const bool open = target.isEmpty();

    QString path;
    if (open) {
        // The type is checked on the cleaned name before any file or request is made, so a refused
        // type costs no download.
        if (!AttachmentLinks::canOpenDirectly(safeName))
            return finish(kSaveAs);
        if (local) {
            // A local file is opened where it lies, without a copy in the preview folder.
            const QString file = source.toLocalFile();
            if (QFileInfo(file).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
                return;
            return finish(kAttachmentNotOpened);
        }
        const QString previews = appFolder(QStringLiteral("attachment-previews"));
        QDir().mkpath(previews);
        if (!m_previewFolder)
            m_previewFolder =
                std::make_unique<QTemporaryDir>(QDir(previews).filePath(QStringLiteral("session-XXXXXX")));
        // An unusable folder stays kept: later previews of this sign-in fail the same way.
        if (!m_previewFolder->isValid())
            return finish(kNoPreviewFolder);
        // The UUID keeps two previews of the same name apart, and the name comes last so that the
        // suffix still tells the system which app to use.
        path = QDir(m_previewFolder->path())
                   .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('-') + safeName);
    } else {
        // Any target that is not a local file ends here silently, with the old status already
        // emptied.
        if (!target.isLocalFile())
            return;
        path = target.toLocalFile();
    }

    auto download = std::make_shared<AttachmentDownload>();
    download->file.setFileName(path);
    // The permissions are narrowed before the first byte is written, so the content is not
    // readable by others even while it arrives.
    if (!download->file.open(QIODevice::WriteOnly) ||
        !download->file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        discardDownload(download->file);
        return finish(kCannotSave);
    }
    if (local)
        return copyLocal(source.toLocalFile(), download);
    start(QUrl(described.value(QStringLiteral("url")).toString(), QUrl::TolerantMode), download, open);
}

void AttachmentDownloads::copyLocal(const QString &source, const std::shared_ptr<AttachmentDownload> &download) {
    QFile in(source);
    // The size is checked here and again by the running count, because the source can grow while
    // it is copied. The copy runs to its end within this call, so it never sets the busy flag. An
    // empty source skips the loop and is saved as an empty file, unlike an empty remote answer,
    // which fails.
    bool ok = in.open(QIODevice::ReadOnly) && in.size() <= kDownloadLimit;
    qint64 copied = 0;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(kChunkSize);
        copied += chunk.size();
        ok = !chunk.isEmpty() && copied <= kDownloadLimit && download->file.write(chunk) == chunk.size();
    }
    if (ok && download->file.commit()) {
        m_status = kSaved;
    } else {
        discardDownload(download->file);
        m_status = kAttachmentNotSaved;
    }
    emit changed();
}

void AttachmentDownloads::start(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download, bool open) {
    // Set before the request goes out, so a second download is turned away. The deadline and the
    // redirect budget below are set once here and not renewed by later hops.
    m_busy = true;
    m_status = kDownloading;
    emit changed();
    download->first = url;
    download->deadline.setRemainingTime(kAttachmentDownloadTimeoutMs);
    download->redirectsLeft = kMaxRedirects;
    // The host only: signed links carry their credentials in the query.
    qDebug().noquote() << logFormat().arg(QStringLiteral("Attachment download from %1").arg(url.host()));
    // The generation is read once and handed from hop to hop, so a sign-out between two hops is
    // still noticed.
    requestHop(url, download, open, *m_access.generation);
}

// One hop of a download. Redirects are followed here, one request each, after the host check.
void AttachmentDownloads::requestHop(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download, bool open,
                                     quint32 generation) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kAttachmentDownloadTimeoutMs);
    // Asking for an unencoded body keeps Qt from unpacking it, so the bytes counted can be
    // compared with Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt must not follow redirects itself, or the host check in the finished handler would be
    // passed by.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Cookies and cached logins of the shared network manager are neither sent to these hosts nor
    // stored from them.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (const auto tls = m_access.config->connectionTls())
        request.setSslConfiguration(*tls);
    QNetworkReply *reply = m_access.network->get(request);
    m_reply = reply;
    // A bounded buffer makes Qt stop reading from the connection until drainReply empties it, so a
    // large file does not pile up in memory.
    reply->setReadBufferSize(kDownloadReadBuffer);

    // Aborted from the event loop: the reply may be inside its own signal handling.
    const auto fail = [reply, download] {
        // Set at once, while the abort waits in the queue, so that a readyRead in between writes
        // nothing more.
        download->failed = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, fail] {
        // Refuses a file announced as too large before its body is fetched. A missing header reads
        // as 0 and passes, which leaves the limit to the count in drainReply.
        if (!isRedirect(reply) && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kDownloadLimit)
            fail();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, download, fail] {
        if (!download->failed && !drainReply(reply, *download))
            fail();
    });
    // The transfer timeout ends only a stalled request; this timer also ends one that keeps
    // trickling. With the reply as context it disappears together with the reply.
    QTimer::singleShot(int(std::max<qint64>(0, download->deadline.remainingTime())), reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, generation, open] {
        // The last bytes can still be buffered when finished arrives. A reply that is no longer
        // open cannot be read and is skipped.
        if (!download->failed && reply->isOpen() && !drainReply(reply, *download))
            download->failed = true;
        reply->deleteLater();
        // A sign-out's generation or a reset has voided the download.
        if (generation != *m_access.generation || m_reply.data() != reply) {
            // Busy flag and status stay untouched, as they may already belong to a newer download.
            discardDownload(download->file);
            return;
        }
        if (!download->failed && reply->error() == QNetworkReply::NoError && isRedirect(reply)) {
            const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location").trimmed(), QUrl::StrictMode);
            // A relative Location is resolved against the address of this hop, while the host
            // check below uses the first address.
            const QUrl next = reply->url().resolved(location);
            if (location.isValid() && !location.isEmpty() && download->received == 0 && download->redirectsLeft > 0 &&
                isAllowedRedirectHost(download->first, next)) {
                // The budget of 3 allows four requests in all; a fourth redirect finds 0 left and
                // fails the download.
                --download->redirectsLeft;
                // The next hop replaces m_reply and keeps the same file, and the download stays
                // busy in between.
                requestHop(next, download, open, generation);
                return;
            }
            download->failed = true;
        }
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // An announced length must match exactly: 900 bytes received of 1000 announced fail.
        // Without a usable header the length is 0 and the comparison is skipped.
        const bool ok = !download->failed &&
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
                        reply->error() == QNetworkReply::NoError && download->received > 0 &&
                        (announced <= 0 || announced == download->received);
        // Cleared before changed is emitted, so a listener can start the next download from its
        // handler.
        m_busy = false;
        m_reply.clear();
        const QString path = download->file.fileName();
        // Opening has to wait for the commit, which puts the finished file under its final name.
        // When no app takes it, the preview stays on disk and only the status tells.
        if (ok && download->file.commit()) {
            if (open) {
                m_status.clear();
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                    m_status = kNoApp;
            } else {
                m_status = kSaved;
            }
        } else {
            discardDownload(download->file);
            m_status = kDownloadFailed;
        }
        emit changed();
    });
}
