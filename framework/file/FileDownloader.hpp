/*
 * Declares a downloader that can be used again for one file after another. The caller sets the
 * address and, if wanted, the folder and checksum, then calls download() and learns the outcome
 * from downloadFinished or downloadFailed. The properties expose settings and progress to QML. The
 * private handlers are driven by the network reply and the stall timer.
 */
#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "framework/base/AbstractObject.hpp"

class QSslError;

// Fetches one file over HTTP or HTTPS into a folder, with progress, a stall time-out, rejection of
// redirects that reach it and an optional SHA-256 check. UI thread.
class FileDownloader : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FileDownloader)

    Q_PROPERTY(QUrl url READ getUrl WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString downloadFolder READ getDownloadFolder WRITE setDownloadFolder NOTIFY downloadFolderChanged)
    Q_PROPERTY(qint64 readBytes READ getReadBytes NOTIFY readBytesChanged)
    Q_PROPERTY(qint64 totalBytes READ getTotalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(bool downloading READ getDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString checksum READ getChecksum WRITE setChecksum NOTIFY checksumChanged)

public:
    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    // Does nothing but warn when a download is already running.
    Q_INVOKABLE void download();
    Q_INVOKABLE bool remove();

    [[nodiscard]] QUrl getUrl() const { return m_url; }
    void setUrl(const QUrl &url);
    [[nodiscard]] QString getDownloadFolder() const { return m_downloadFolder; }
    void setDownloadFolder(const QString &downloadFolder);
    [[nodiscard]] QString getChecksum() const { return m_checksum; }
    // Expects lower-case hexadecimal SHA-256, or an empty string for no check.
    void setChecksum(const QString &checksum);
    [[nodiscard]] qint64 getReadBytes() const { return m_readBytes; }
    [[nodiscard]] qint64 getTotalBytes() const { return m_totalBytes; }
    [[nodiscard]] bool getDownloading() const { return m_downloading; }

    // Interval of the stall check in milliseconds (5000 by default).
    void setStallInterval(int milliseconds);
    // When false, any redirect ends the download as a failure: the file comes from the address itself.
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    [[nodiscard]] int getStallInterval() const { return m_stallTimer.interval(); }

signals:
    void urlChanged(QUrl url);
    void downloadFolderChanged(QString downloadFolder);
    // Also emitted with 0 when a new download resets an earlier count.
    void readBytesChanged(qint64 readBytes);
    void totalBytesChanged(qint64 totalBytes);
    // The change to false is emitted before the signal that tells the outcome.
    void downloadingChanged(bool downloading);
    void checksumChanged();
    // The file is closed and has passed the checksum, if one is set, by the time this is emitted.
    void downloadFinished(QString filePath);
    void downloadFailed();

private:
    void handleReadyRead();
    void handleDownloadProgress(qint64 readBytes, qint64 totalBytes);
    void handleSslErrors(const QList<QSslError> &errors);
    void handleError(QNetworkReply::NetworkError code);
    void handleFinished();
    void handleStallCheck();
    void setProgress(qint64 readBytes, qint64 totalBytes);
    [[nodiscard]] bool isCurrentReply() const;
    void writeFailure();
    void endDownload();
    void setDownloading(bool downloading);
    [[nodiscard]] QString getDestinationPath(const QString &prefix) const;

    QUrl m_url;
    QString m_downloadFolder;
    // Keeps its name after the download, which is how remove() finds the file.
    QFile m_destinationFile;
    QString m_checksum;
    bool m_followRedirects = true;
    qint64 m_readBytes = 0;
    qint64 m_totalBytes = 0;
    bool m_downloading = false;
    // Still set after a download ends; it becomes null by itself once the deferred deletion of the
    // reply has run.
    QPointer<QNetworkReply> m_reply;
    // Parent of the replies it creates, so destroying it destroys a reply that is still there.
    QNetworkAccessManager m_manager;
    // The value of m_readBytes at the last stall check; reset before the timer starts.
    qint64 m_readBytesAtLastCheck = 0;
    QTimer m_stallTimer;
};
