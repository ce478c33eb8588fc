#pragma once

#include <QQuickAsyncImageProvider>
#include <QStringList>

// Provider "thumbnail": a thumbnail of a local picture, by its absolute path. Only files inside the allowed
// folders are served.
class ThumbnailProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto ProviderId = "thumbnail";

    // Without folders: the application's own folders and its download folder.
    explicit ThumbnailProvider(const QStringList &allowedFolders = QStringList());

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    [[nodiscard]] QStringList getAllowedFolders() const { return m_allowedFolders; }

private:
    QStringList m_allowedFolders;
};
