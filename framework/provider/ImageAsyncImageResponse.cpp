/*
 * Turns an icon id such as `phone.svg?color=red` into a finished image inside the constructor. The
 * id is parsed as a URL, its path is looked up in the interface folder, loadPicture() checks the
 * file and sends SVGs through renderSvg(), and a valid colour is painted over the result. When
 * nothing could be loaded, the warning picture takes its place. textureFactory() then wraps the
 * stored image.
 */
#include "framework/provider/ImageAsyncImageResponse.hpp"

#include <QColor>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString InterfaceFolder = QStringLiteral(":/data/image/");
const QString WarningPicture = QStringLiteral(":/data/image/warning-circle.svg");

qreal primaryScreenRatio() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QImage renderSvg(const QString &filePath, const QSize &requestedSize) {
    QSvgRenderer renderer(filePath);
    if (!renderer.isValid()) {
        qWarning().noquote() << QStringLiteral("Invalid svg file: `%1`.").arg(filePath);
        return QImage(filePath);
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    // A 24 by 16 picture asked for at width 48 gets the height 16 * 48 / 24 = 32. The lower limit
    // of 1 keeps a very flat picture from rounding to 0, which would count as empty below.
    QSize size = requestedSize;
    const QSize own = renderer.defaultSize();
    // One side given: the other follows the picture's shape, as an Image's sourceSize does.
    if (size.width() > 0 && size.height() <= 0 && own.width() > 0)
        size.setHeight(std::max(1, int(std::lround(qreal(own.height()) * size.width() / own.width()))));
    else if (size.height() > 0 && size.width() <= 0 && own.height() > 0)
        size.setWidth(std::max(1, int(std::lround(qreal(own.width()) * size.height() / own.height()))));
    // Still no usable size: a 24 by 16 picture on a screen of ratio 1.25 is drawn at 30 by 20.
    if (size.isEmpty()) {
        const qreal ratio = primaryScreenRatio();
        size = QSize(int(std::lround(own.width() * ratio)), int(std::lround(own.height() * ratio)));
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        qWarning().noquote() << QStringLiteral("Unable to create image from path: `%1`.").arg(filePath);
        return QImage(filePath);
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

} // namespace

QImage ImageAsyncImageResponse::warningPicture(const QSize &requestedSize) {
    return renderSvg(WarningPicture, requestedSize);
}

QImage ImageAsyncImageResponse::loadPicture(const QString &filePath, const QString &missingPath,
                                            const QSize &requestedSize, const QString &providerName) {
    if (!QFileInfo::exists(filePath)) {
        qDebug().noquote() << QStringLiteral("[%1] File doesn't exist: `%2`.").arg(providerName, missingPath);
        return QImage();
    }
    // Opened just to find and log an unreadable file; the loaders below open the path themselves.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("[%1] Unable to open file: `%2`.").arg(providerName, filePath);
        return QImage();
    }
    file.close();
    if (QFileInfo(filePath).suffix() != QStringLiteral("svg"))
        return QImage(filePath);
    return renderSvg(filePath, requestedSize);
}

ImageAsyncImageResponse::ImageAsyncImageResponse(const QString &id, const QSize &requestedSize) {
    // The prefix makes the id parse as path and query. A `#` in the colour must come as `%23`, or
    // it would start the URL's fragment.
    const QUrl url(QStringLiteral("image://internal/") + id);
    const QString colorName = QUrlQuery(url).queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
    const QColor color = colorName.isEmpty() ? QColor() : QColor::fromString(colorName);
    m_path = InterfaceFolder + url.path(QUrl::FullyDecoded).mid(1);

    m_image = loadPicture(m_path, InterfaceFolder + id, requestedSize, QStringLiteral("ImageProvider"));
    // SourceIn keeps the picture's alpha and replaces its colours, so the image needs a paintable
    // format with an alpha channel.
    if (!m_image.isNull() && color.isValid()) {
        m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(m_image.rect(), color);
    }
    // Comes after the tint, so the warning keeps its own colours.
    if (m_image.isNull())
        m_image = warningPicture(requestedSize);
    emit finished();
}

QQuickTextureFactory *ImageAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}
