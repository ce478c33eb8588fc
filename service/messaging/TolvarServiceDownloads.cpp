// Opening and saving attachments: local files directly or by copy, remote ones through one guarded
// download written chunk by chunk into an owner-only save file.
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
#include "service/TolvarService.hpp"

// What the handlers of one download share; they all run on the UI thread.
struct AttachmentDownload {
    desktop::WholeFile file;
    // The address first requested: every redirect is checked against it.
    QUrl first;
    // Covers the whole chain of redirects, not each request by itself.
    QDeadlineTimer deadline;
    int redirectsLeft = 0;
    // Once set, no more data is written and the download counts as failed, even if the reply
    // itself ends without an error.
    bool failed = false;
    // Counts only bytes from answers with status 200, since drain throws other bodies away.
    qint64 received = 0;
};

namespace {
// 50 MiB, applied to downloads and to local copies alike.
constexpr qint64 kDownloadLimit = 52428800;
constexpr qint64 kChunkSize = 65536;
// Two chunks. It bounds what Qt holds in memory for a reply while the rest waits on the
// connection.
constexpr qint64 kReadBuffer = 131072;
constexpr int kDownloadTimeoutMs = 60000;
constexpr int kMaxRedirects = 3;

const QString kSaveAs = QStringLiteral("Use Save as to save this type of file.");
const QString kNotOpened = QStringLiteral("The file could not be opened.");
const QString kNoPreviewFolder = QStringLiteral("The preview folder could not be created.");
const QString kCannotSave = QStringLiteral("Could not save the file. Check the selected folder.");
const QString kSaved = QStringLiteral("Saved.");
const QString kNotSaved = QStringLiteral("The file could not be saved.");
const QString kDownloading = QStringLiteral("Downloading…");
const QString kDownloadFailed = QStringLiteral("The download did not finish. Try again.");
const QString kNoApp = QStringLiteral("The file downloaded, but no app could open it. Use Save as.");

// Drops the save file's temporary file, leaving the target as it was.
void discard(desktop::WholeFile &file) {
    // Failure paths call this even when opening the file was what failed, so a file that is not
    // open is passed over.
    if (!file.isOpen())
        return;
    // Cancelling has to come first: a commit without it would put the partial file in place of the
    // target.
    file.cancelWriting();
    file.commit();
}

// Writes what the reply holds to the save file in chunks; false when the download must fail.
bool drain(QNetworkReply *reply, AttachmentDownload &download) {
    // The body of a redirect or an error page must not reach the file. It is still read, to free
    // the limited buffer, and does not count as a failure here because the finished handler judges
    // the status.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        reply->readAll();
        return true;
    }
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(kChunkSize);
        // Counted before writing, so the chunk that crosses the limit is not written: 800 full
        // chunks make exactly 52428800 bytes and pass, one byte more fails. An empty chunk despite
        // available bytes is a read error.
        download.received += chunk.size();
        if (chunk.isEmpty() || download.received > kDownloadLimit || download.file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Without a Location header a 3xx answer is no redirect, and the finished handler then fails it
// for not being 200.
bool isRedirect(const QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
           reply->hasRawHeader("Location");
}

QString appFolder(const QString &name) {
    return QDir(Paths::getAppLocalDirPath()).filePath(name);
}
} // namespace

// Decides whether a redirect may be followed. The target must be plain https on port 443 without
// user info. Beyond that it must either stay on the first host or lead from the configured domain
// to its storage hosts. An empty setting rules out the second way.
bool TolvarService::isAllowedRedirectHost(const QUrl &first, const QUrl &target) const {
    if (!target.isValid() || target.scheme() != QLatin1String("https") || !target.userInfo().isEmpty() ||
        target.host().isEmpty() || target.port(443) != 443)
        return false;
    if (first.scheme() == QLatin1String("https") && first.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
        first.port(443) == target.port(443))
        return true;
    const QString firstHost = first.host().toLower();
    const QString &domain = m_config.domain;
    // The leading dot makes this a match on whole labels: for the domain "example.org",
    // "files.example.org" passes and "badexample.org" does not. The host was lowered but the
    // domain is used as configured, so it must be lower case to match.
    if (domain.isEmpty() || (firstHost != domain && !firstHost.endsWith(QLatin1Char('.') + domain)) ||
        m_config.storageDomain.isEmpty())
        return false;
    // With the storage domain "example.com" this accepts "s3.eu-1.example.com" and
    // "files.s3.eu-1.example.com", but not "s3.example.com", which lacks the label after "s3".
    // Escaping keeps the dots of the domain literal.
    const QRegularExpression storage(QStringLiteral("^(?:[a-z0-9][a-z0-9.-]*\\.)?s3\\.[a-z0-9-]+\\.") +
                                         QRegularExpression::escape(m_config.storageDomain) + QLatin1Char('$'),
                                     QRegularExpression::CaseInsensitiveOption);
    return storage.match(target.host()).hasMatch();
}

void TolvarService::openAttachment(const QUrl &file) {
    // An empty target is what tells downloadAttachment to open the file rather than save it.
    downloadAttachment(file, QUrl());
}

void TolvarService::saveAttachment(const QUrl &file, const QUrl &destination) {
    // An empty destination must not get through, because it would turn the save into an open.
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        downloadAttachment(file, destination);
}

// Only prepares a save: it creates the default folder and signals a suggested path. Nothing is
// written until saveAttachment is called with a destination.
void TolvarService::requestAttachmentSave(const QUrl &file) {
    const QVariantMap described = describeAttachment(file, true);
    if (described.isEmpty() || m_attachmentBusy)
        return;
    const QString folder = appFolder(QStringLiteral("Saved attachments"));
    QDir().mkpath(folder);
    const QString name = safeAttachmentName(described.value(QStringLiteral("name")).toString());
    emit attachmentSaveReady(file, QUrl::fromLocalFile(QDir(folder).filePath(name)));
}

QString TolvarService::previewFolderPath() const {
    return m_previewFolder && m_previewFolder->isValid() ? m_previewFolder->path() : QString();
}

void TolvarService::abortAttachmentDownload() {
    if (QNetworkReply *reply = m_download.data()) {
        // Cleared before the abort, since aborting can run the finished handler before the call
        // returns.
        m_download.clear();
        reply->abort();
    }
    // Destroying the temporary folder also deletes the previews in it.
    m_previewFolder.reset();
}

// Checks the request, picks the path, opens the save file and then copies or downloads into it.
// Only one download runs at a time, and a source that describeAttachment does not describe is
// dropped without a status.
void TolvarService::downloadAttachment(const QUrl &source, const QUrl &target) {
    if (m_attachmentBusy || !m_signedIn)
        return;
    const QVariantMap described = describeAttachment(source, true);
    if (described.isEmpty())
        return;
    m_attachmentStatus.clear();
    emit changed();
    const auto finish = [this](const QString &status) {
        m_attachmentStatus = status;
        emit changed();
    };
    const QString safeName = safeAttachmentName(described.value(QStringLiteral("name")).toString());
    const bool local = described.value(QStringLiteral("local")).toBool();
    const bool open = target.isEmpty();

    QString path;
    if (open) {
        // Checked before anything is fetched or created, and for local files as well.
        if (!canOpenDirectly(safeName))
            return finish(kSaveAs);
        if (local) {
            // A local file is opened where it lies, without a copy, so the size limit plays no
            // part.
            const QString file = source.toLocalFile();
            if (QFileInfo(file).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
                return;
            return finish(kNotOpened);
        }
        const QString previews = appFolder(QStringLiteral("attachment-previews"));
        QDir().mkpath(previews);
        // Made on first use and shared by later previews until abortAttachmentDownload drops it.
        if (!m_previewFolder)
            m_previewFolder =
                std::make_unique<QTemporaryDir>(QDir(previews).filePath(QStringLiteral("session-XXXXXX")));
        // An unusable folder stays kept: later previews of this sign-in fail the same way.
        if (!m_previewFolder->isValid())
            return finish(kNoPreviewFolder);
        // The random prefix keeps two attachments of the same name apart. The name comes last so
        // that its extension still tells the system which app to use.
        path = QDir(m_previewFolder->path())
                   .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('-') + safeName);
    } else {
        if (!target.isLocalFile())
            return;
        path = target.toLocalFile();
    }

    // Shared because the network handlers outlive this call, and each redirect passes the same
    // state on.
    auto download = std::make_shared<AttachmentDownload>();
    download->file.setFileName(path);
    // Access is narrowed to the owner before the first byte of content is written.
    if (!download->file.open(QIODevice::WriteOnly) ||
        !download->file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        discard(download->file);
        return finish(kCannotSave);
    }
    // Only saves get here with a local source, as opening one returned earlier. The copy is
    // finished when this call returns.
    if (local)
        return copyLocalAttachment(source.toLocalFile(), download);
    startAttachmentDownload(QUrl(described.value(QStringLiteral("url")).toString(), QUrl::TolerantMode), download,
                            open);
}

void TolvarService::copyLocalAttachment(const QString &source, const std::shared_ptr<AttachmentDownload> &download) {
    QFile in(source);
    // The size is checked up front to refuse early, and again while copying because the file can
    // grow meanwhile. An empty file is copied successfully, unlike a download, which needs at
    // least one byte.
    bool ok = in.open(QIODevice::ReadOnly) && in.size() <= kDownloadLimit;
    qint64 copied = 0;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(kChunkSize);
        copied += chunk.size();
        // An empty chunk before the end is a read error. Ending the loop on it keeps a failing
        // file from being read forever.
        ok = !chunk.isEmpty() && copied <= kDownloadLimit && download->file.write(chunk) == chunk.size();
    }
    if (ok && download->file.commit()) {
        m_attachmentStatus = kSaved;
    } else {
        discard(download->file);
        m_attachmentStatus = kNotSaved;
    }
    emit changed();
}

void TolvarService::startAttachmentDownload(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download,
                                            bool open) {
    // Stays set across redirects and is cleared when the last reply has been judged.
    m_attachmentBusy = true;
    m_attachmentStatus = kDownloading;
    emit changed();
    download->first = url;
    download->deadline.setRemainingTime(kDownloadTimeoutMs);
    download->redirectsLeft = kMaxRedirects;
    // The host only: signed links carry their credentials in the query.
    qDebug().noquote() << logFormat().arg(QStringLiteral("Attachment download from %1").arg(url.host()));
    // The generation is passed by value, so the handlers can tell later whether it has moved on.
    requestAttachment(url, download, open, *m_requestGeneration);
}

// One hop of a download. Redirects are followed here, one request each, after the host check.
void TolvarService::requestAttachment(const QUrl &url, const std::shared_ptr<AttachmentDownload> &download, bool open,
                                      quint32 generation) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kDownloadTimeoutMs);
    // Asks for the body uncompressed, so that the bytes received can be compared with
    // Content-Length at the end.
    request.setRawHeader("Accept-Encoding", "identity");
    // Makes Qt deliver a redirect as an ordinary finished reply, which is what gives
    // isAllowedRedirectHost its say before the next host is contacted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // With this and the next two settings, stored cookies and cached credentials are not sent to
    // the file host, and its cookies are not kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (m_config.hasExtraAuthorities())
        request.setSslConfiguration(m_config.sslConfiguration());
    QNetworkReply *reply = m_network.get(request);
    m_download = reply;
    reply->setReadBufferSize(kReadBuffer);

    // Aborted from the event loop: the reply may be inside its own signal handling.
    const auto fail = [reply, download] {
        download->failed = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, fail] {
        // Refuses an oversized file before its body arrives. A missing length reads as 0 and
        // passes; drain then enforces the limit by counting.
        if (!isRedirect(reply) && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kDownloadLimit)
            fail();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, download, fail] {
        // The abort is only queued, so more data can arrive after a failure; the flag keeps it out
        // of the file.
        if (!download->failed && !drain(reply, *download))
            fail();
    });
    // Each hop gets what is left of the common deadline: if the first took 20 seconds, the second
    // has 40. With the reply as context the timer goes away together with it.
    QTimer::singleShot(int(std::max<qint64>(0, download->deadline.remainingTime())), reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, generation, open] {
        // Picks up data still buffered after the last readyRead. It must run before the checks
        // below, which rely on the final byte count.
        if (!download->failed && reply->isOpen() && !drain(reply, *download))
            download->failed = true;
        reply->deleteLater();
        // The result belongs to an earlier generation, so its file is dropped and the current
        // status is left alone.
        if (generation != *m_requestGeneration) {
            discard(download->file);
            return;
        }
        if (!download->failed && reply->error() == QNetworkReply::NoError && isRedirect(reply)) {
            const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location").trimmed(), QUrl::StrictMode);
            // Location may be relative, so it is resolved against the address that answered, while
            // the host check still uses the first address.
            const QUrl next = reply->url().resolved(location);
            if (location.isValid() && !location.isEmpty() && download->received == 0 && download->redirectsLeft > 0 &&
                isAllowedRedirectHost(download->first, next)) {
                // Starting from 3, a fourth redirect is refused, so one download makes at most
                // four requests. File, deadline and busy state carry over to the next hop.
                --download->redirectsLeft;
                requestAttachment(next, download, open, generation);
                return;
            }
            download->failed = true;
        }
        // A missing length gives 0 and skips the comparison. Otherwise a short body fails: 1000
        // bytes announced and 900 received is no success, even without a network error.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        const bool ok = !download->failed &&
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
                        reply->error() == QNetworkReply::NoError && download->received > 0 &&
                        (announced <= 0 || announced == download->received);
        m_attachmentBusy = false;
        m_download.clear();
        const QString path = download->file.fileName();
        // Committed before opening, because the finished file is at its path only afterwards. A
        // failed commit takes the same way out as a failed download.
        if (ok && download->file.commit()) {
            if (open) {
                m_attachmentStatus.clear();
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                    m_attachmentStatus = kNoApp;
            } else {
                m_attachmentStatus = kSaved;
            }
        } else {
            discard(download->file);
            m_attachmentStatus = kDownloadFailed;
        }
        emit changed();
    });
}
