/*
 * Serves a window's icon by numeric handle, scaled smoothly to fit the requested size. Unparsable
 * or non-positive handles get the gray placeholder, while a valid handle without an icon gets a
 * transparent picture.
 */
#include "framework/provider/WindowIconProvider.hpp"

#include "framework/provider/ScreenProvider.hpp"
#include "framework/qml/DesktopTools.hpp"

WindowIconProvider::WindowIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    bool ok = false;
    const qint64 handle = id.toLongLong(&ok);
    if (requestedSize.isNull() || !ok || handle <= 0)
        return ScreenProvider::placeholder(size);

    QImage image = DesktopTools::getWindowIcon(quint64(handle));
    // With an invalid requested size a missing icon stays a null image.
    if (image.isNull() && requestedSize.isValid()) {
        // Many windows carry no icon: an empty picture of the size asked for, not a failed load.
        image = QImage(requestedSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else if (requestedSize.isValid() && !image.isNull()) {
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Reports the size after scaling, not the icon's own.
    if (size)
        *size = image.size();
    return image;
}
