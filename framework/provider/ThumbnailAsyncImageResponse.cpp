/*
 * Builds the thumbnail of one local path inside the constructor. The path must be a regular file
 * inside an allowed folder before its content is read; loadImage() then decodes it and
 * createThumbnail() fits and turns it. Each branch ends in finished(), and a null image is how
 * textureFactory() and errorString() tell a failure.
 */
#include "framework/provider/ThumbnailAsyncImageResponse.hpp"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include "framework/file/ExifReader.hpp"
#include "framework/utils/Utils.hpp"

namespace {

bool isAllowed(const QString &path, const QStringList &folders) {
    for (const QString &folder : folders)
        if (Utils::isPathInside(path, folder))
            return true;
    return false;
}

QImage loadImage(const QString &path) {
    QImage image(path);
    if (!image.isNull())
        return image;
    // Second try, for a file whose suffix misleads the reader: the format is detected from the
    // content and passed by name.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!format.isEmpty())
        image.load(path, format.constData());
    return image;
}

} // namespace

ThumbnailAsyncImageResponse::ThumbnailAsyncImageResponse(const QString &id, const QSize &,
                                                         const QStringList &allowedFolders)
    : m_path(id) {
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        // Nothing to show; the view still gets its answer.
    } else if (!isAllowed(m_path, allowedFolders)) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Refused a file outside the allowed folders: `%1`.").arg(m_path));
    } else {
        const QImage image = loadImage(m_path);
        if (!image.isNull())
            m_image = createThumbnail(m_path, image);
    }
    emit finished();
}

QImage ThumbnailAsyncImageResponse::createThumbnail(const QString &filePath, const QImage &image) {
    ExifReader exif;
    // 0 stands for no EXIF data and skips the turn below.
    const quint16 orientation = exif.load(filePath) ? exif.getOrientation() : 0;

    // Beyond 5 to 1 either way a fitted picture would be a thin strip, so it fills the box and is
    // cropped: 2000 by 200 scales to 3450 by 345 and keeps its left 285 columns. A 1000 by 500
    // picture fits whole as 285 by 142.
    const qreal ratio = image.height() > 0 ? qreal(image.width()) / image.height() : 1.0;
    const Qt::AspectRatioMode mode = ratio < 0.2 || ratio > 5 ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSize box(Width, Height);

    QImage thumbnail;
    QImageReader reader(filePath);
    reader.setDecideFormatFromContent(true);
    QSvgRenderer svg;
    // An SVG is drawn anew from its vectors at box size instead of scaling the decoded pixels, and
    // keeps a transparent ground.
    if (reader.format() == "svg" && svg.load(filePath) && svg.isValid()) {
        thumbnail = QImage(box, QImage::Format_ARGB32_Premultiplied);
        thumbnail.fill(Qt::transparent);
        svg.setAspectRatioMode(mode);
        QPainter painter(&thumbnail);
        svg.render(&painter);
    } else {
        // Drawn in a paintable format: a paletted picture cannot be painted over.
        QImage background(image.size(), QImage::Format_RGB32);
        background.fill(Qt::white);
        {
            QPainter painter(&background);
            painter.drawImage(0, 0, image);
        }
        thumbnail = background.scaled(box, mode, Qt::SmoothTransformation);
        if (mode == Qt::KeepAspectRatioByExpanding)
            thumbnail = thumbnail.copy(0, 0, Width, Height);
    }

    // The turn comes first, then the mirror: 5 is a clockwise quarter turn plus a mirror, which
    // swaps rows and columns; 4 is a half turn plus a mirror, which is a vertical flip.
    // Orientation 1 changes nothing.
    if (orientation != 0) {
        QTransform rotation;
        if (orientation == 3 || orientation == 4)
            rotation.rotate(180);
        else if (orientation == 5 || orientation == 6)
            rotation.rotate(90);
        else if (orientation == 7 || orientation == 8)
            rotation.rotate(-90);
        thumbnail = thumbnail.transformed(rotation, Qt::FastTransformation);
        if (orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7)
            thumbnail = thumbnail.mirrored(true, false);
    }
    return thumbnail;
}

QQuickTextureFactory *ThumbnailAsyncImageResponse::textureFactory() const {
    return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
}

// A non-empty text is what makes the engine report the image as failed.
QString ThumbnailAsyncImageResponse::errorString() const {
    return m_image.isNull() ? QStringLiteral("No thumbnail for `%1`.").arg(m_path) : QString();
}
