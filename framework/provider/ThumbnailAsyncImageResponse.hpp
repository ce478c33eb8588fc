#pragma once

#include <QImage>
#include <QQuickImageResponse>

#include "framework/base/AbstractObject.hpp"

// A 285 by 345 thumbnail of a local picture on a white background, turned upright by its EXIF orientation.
class ThumbnailAsyncImageResponse : public QQuickImageResponse, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ThumbnailAsyncImageResponse)
public:
    static constexpr int Width = 285;
    static constexpr int Height = 345;

    ThumbnailAsyncImageResponse(const QString &id, const QSize &requestedSize, const QStringList &allowedFolders);

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override;
    [[nodiscard]] QString errorString() const override;

    // The thumbnail of a loaded picture; the path decides SVG drawing and orientation.
    [[nodiscard]] static QImage createThumbnail(const QString &filePath, const QImage &image);

private:
    QString m_path;
    QImage m_image;
};
