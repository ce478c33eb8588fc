#pragma once

#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QStringList>

// Provider "thumbnail": a thumbnail of a local picture, by its absolute path. Only files inside the allowed
// folders and the download folder are served.
class ThumbnailProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto ProviderId = "thumbnail";

    // Without folders: the application's own data, download and captures folders.
    explicit ThumbnailProvider(const QStringList &allowedFolders = QStringList());

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The download folder chosen in the settings; callable from any thread.
    void setDownloadFolder(const QString &folder);
    [[nodiscard]] QStringList getAllowedFolders() const;

private:
    QStringList m_allowedFolders;
    QString m_downloadFolder;
    mutable QMutex m_mutex;
};
