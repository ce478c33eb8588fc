#pragma once

#include <QImage>
#include <QQuickImageResponse>

// One interface icon: an SVG of the interface folder drawn at the requested size, tinted by an optional colour.
class ImageAsyncImageResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    ImageAsyncImageResponse(const QString &id, const QSize &requestedSize);

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override;

    // The picture of a file of the resources; null when it is missing, unreadable or cannot be drawn.
    // The log lines carry the provider's name; missingPath is the path named when the file does not exist.
    [[nodiscard]] static QImage loadPicture(const QString &filePath, const QString &missingPath,
                                            const QSize &requestedSize, const QString &providerName);
    [[nodiscard]] static QImage warningPicture(const QSize &requestedSize);

private:
    QImage m_image;
    QString m_path;
};
