/*
 * Runs one download at a time from request to checked file. download() starts the request and
 * opens the destination, handleReadyRead appends the data, and handleFinished or handleError
 * closes the attempt through endDownload. The stall check and writeFailure do not clean up
 * themselves: they abort the reply, whose error signal brings control to handleError. The reply,
 * the destination file and the downloading flag are shared by these steps, so their order matters
 * where a signal lets a slot start the next download.
 */
#include "framework/file/FileDownloader.hpp"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSslError>
#include <QSslSocket>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

namespace {
constexpr int DefaultStallInterval = 5000;
}

FileDownloader::FileDownloader(QObject *parent)
    : QObject(parent)
    , m_manager(this)
    , m_stallTimer(this) {
    // The timer repeats, because each tick compares the progress with that of the tick before.
    m_stallTimer.setInterval(DefaultStallInterval);
    m_stallTimer.setSingleShot(false);
    connect(&m_stallTimer, &QTimer::timeout, this, &FileDownloader::handleStallCheck);
}

FileDownloader::~FileDownloader() {
    if (m_reply) {
        // No signal of this object may run while it is being destroyed.
        m_reply->disconnect(this);
        // abort() emits its error and finished signals before it returns, so the disconnection has
        // to come first.
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// The address stays fixed during a transfer, as the log messages go on reading it until the end.
void FileDownloader::setUrl(const QUrl &url) {
    if (m_downloading) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to set url, a file is downloading."));
        return;
    }
    if (m_url == url)
        return;
    m_url = url;
    // An https request is never weakened to http: without TLS support it simply fails.
    if (!QSslSocket::supportsSsl() && m_url.scheme() == QStringLiteral("https"))
        qWarning().noquote() << logFormat().arg(QStringLiteral("Https has been requested but SSL is not supported."));
    emit urlChanged(m_url);
}

void FileDownloader::setDownloadFolder(const QString &downloadFolder) {
    if (m_downloading) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Unable to set download folder, a file is downloading."));
        return;
    }
    if (m_downloadFolder == downloadFolder)
        return;
    m_downloadFolder = downloadFolder;
    emit downloadFolderChanged(m_downloadFolder);
}

// Accepted during a transfer too: the value is read when the download has finished.
void FileDownloader::setChecksum(const QString &checksum) {
    if (m_checksum == checksum)
        return;
    m_checksum = checksum;
    emit checksumChanged();
}

void FileDownloader::setStallInterval(int milliseconds) {
    m_stallTimer.setInterval(milliseconds);
}

void FileDownloader::download() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_downloading) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to download file. Already downloading!"));
        return;
    }
    // Set before the signals below are emitted, so that a slot cannot change the address or folder
    // or start a second download.
    setDownloading(true);
    // Progress and the stall check of a new download start from nothing.
    setProgress(0, 0);

    QNetworkRequest request(m_url);
    if (!m_followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_manager.get(request);
    // Stored before the connections are made, because the handlers compare their sender with it.
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &FileDownloader::handleReadyRead);
    connect(reply, &QNetworkReply::finished, this, &FileDownloader::handleFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &FileDownloader::handleError);
    connect(reply, &QNetworkReply::downloadProgress, this, &FileDownloader::handleDownloadProgress);
    connect(reply, &QNetworkReply::sslErrors, this, &FileDownloader::handleSslErrors);

    // The member is set directly, since setDownloadFolder refuses changes while downloading is
    // true.
    if (m_downloadFolder.isEmpty()) {
        m_downloadFolder = Paths::getDownloadDirPath();
        emit downloadFolderChanged(m_downloadFolder);
    }

    // A free name is chosen, so opening for writing does not truncate an existing file. This
    // happens before control returns to the event loop, so the file is ready for the first data.
    m_destinationFile.setFileName(getDestinationPath(QDir::cleanPath(m_downloadFolder) + QDir::separator()));
    if (m_destinationFile.open(QIODevice::WriteOnly)) {
        m_readBytesAtLastCheck = 0;
        m_stallTimer.start();
    } else {
        // The abort inside runs handleError at once, so downloadFailed can be emitted before
        // download() returns.
        writeFailure();
    }
}

// Deletes the file of the last download. Gives false while it is still open for a transfer, or
// when it no longer exists.
bool FileDownloader::remove() {
    return m_destinationFile.exists() && !m_destinationFile.isOpen() && m_destinationFile.remove();
}

// Decoding comes before the name is cut out, so an encoded slash counts as a separator:
// "/files/a%2Fb.zip" gives "b.zip". An address ending in a slash has no name and falls back to
// "download".
QString FileDownloader::getDestinationPath(const QString &prefix) const {
    // The name comes from the server's address: it must stay a plain name inside the folder.
    QString name = Utils::sanitizeOutsideFileName(QFileInfo(m_url.path(QUrl::FullyDecoded)).fileName());
    if (name.isEmpty())
        name = QStringLiteral("download");
    return Utils::getFreeFilePath(prefix, name);
}

void FileDownloader::handleReadyRead() {
    if (!isCurrentReply())
        return;
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    // A short write, as on a full disk, counts as a failure; otherwise the file would miss bytes
    // in the middle.
    if (!m_destinationFile.isOpen() || m_destinationFile.write(data) != data.size())
        writeFailure();
}

void FileDownloader::handleDownloadProgress(qint64 readBytes, qint64 totalBytes) {
    if (!isCurrentReply())
        return;
    setProgress(readBytes, totalBytes);
}

// Signals go out for changed values alone. Qt reports a total of -1 when the size is unknown.
void FileDownloader::setProgress(qint64 readBytes, qint64 totalBytes) {
    if (m_readBytes != readBytes) {
        m_readBytes = readBytes;
        emit readBytesChanged(m_readBytes);
    }
    if (m_totalBytes != totalBytes) {
        m_totalBytes = totalBytes;
        emit totalBytesChanged(m_totalBytes);
    }
}

// Relies on sender(), so it is meaningful only in a slot called by a signal of the reply.
bool FileDownloader::isCurrentReply() const {
    // A reply of an earlier download may still report after a new download has started from a slot.
    return m_reply && sender() == m_reply;
}

// The errors are logged and not ignored, so Qt ends the request with an error and handleError does
// the rest.
void FileDownloader::handleSslErrors(const QList<QSslError> &errors) {
    for (const QSslError &error : errors)
        qWarning().noquote() << logFormat().arg(QStringLiteral("SSL error: %1").arg(error.errorString()));
}

void FileDownloader::handleError(QNetworkReply::NetworkError code) {
    if (!isCurrentReply())
        return;
    // One failure per download, whatever the network layer reports afterwards.
    if (!m_downloading)
        return;
    // A cancelled reply comes from abort(), and the code that called it has already logged the
    // cause.
    if (code != QNetworkReply::OperationCanceledError)
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Download of %1 failed: %2")
                .arg(m_url.toString(), m_reply ? m_reply->errorString() : QString()));
    // QFile closes the file before removing it, so the partial download can go while still open.
    m_destinationFile.remove();
    // The state is idle again before downloadFailed goes out, so a slot may call download() at
    // once.
    endDownload();
    emit downloadFailed();
}

void FileDownloader::handleFinished() {
    if (!isCurrentReply())
        return;
    // finished also follows an error, which handleError has already reported.
    if (!m_reply || m_reply->error() != QNetworkReply::NoError)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    static const QList<int> redirects = {301, 302, 303, 305, 307, 308};
    // Under the manual policy a redirect ends without a network error; without this test the body
    // of a 302 answer would be kept as the file.
    if (redirects.contains(status)) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Request was redirected."));
        m_destinationFile.remove();
        endDownload();
        emit downloadFailed();
        return;
    }
    // Copied now, because a slot of downloadingChanged may start another download and rename the
    // member file.
    const QString path = m_destinationFile.fileName();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Download of %1 finished to %2").arg(m_url.toString(), path));
    // Closing flushes the buffered bytes; the checksum reads the file through a second handle and
    // would miss them otherwise.
    m_destinationFile.close();
    endDownload();
    const QString fileChecksum = Utils::getFileChecksum(path);
    // Compared as plain text with lower-case hexadecimal, so an upper-case checksum does not
    // match. An empty one turns the check off.
    if (!m_checksum.isEmpty() && m_checksum != fileChecksum) {
        qCritical().noquote() << logFormat().arg(QStringLiteral("File cannot be downloaded : Bad checksum ") +
                                                 fileChecksum);
        QFile::remove(path);
        emit downloadFailed();
        return;
    }
    emit downloadFinished(path);
}

void FileDownloader::handleStallCheck() {
    // With 5000 ms, 100 bytes at the first tick are recorded; if the count is still 100 at the
    // second, the transfer is aborted. A stall is thus noticed one to two intervals after the last
    // progress, or at the first tick if nothing came.
    if (m_readBytes != m_readBytesAtLastCheck) {
        m_readBytesAtLastCheck = m_readBytes;
        return;
    }
    qWarning().noquote() << logFormat().arg(QStringLiteral("Download of %1 failed: timeout.").arg(m_url.toString()));
    if (m_reply)
        m_reply->abort();
}

void FileDownloader::writeFailure() {
    // Logged before the abort, since removing the file in handleError resets its error text.
    qWarning().noquote() << logFormat().arg(QStringLiteral("Could not write into `%1` (%2).")
                                                .arg(m_destinationFile.fileName(), m_destinationFile.errorString()));
    if (m_reply)
        m_reply->abort();
}

// The reply is released later because this runs inside one of its own signals. The flag comes
// last: its signal may start a new download, whose timer and reply must not be touched by this
// ending.
void FileDownloader::endDownload() {
    m_stallTimer.stop();
    if (m_reply)
        m_reply->deleteLater();
    setDownloading(false);
}

void FileDownloader::setDownloading(bool downloading) {
    if (m_downloading == downloading)
        return;
    m_downloading = downloading;
    emit downloadingChanged(m_downloading);
}
