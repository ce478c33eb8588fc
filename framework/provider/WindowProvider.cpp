/*
 * Captures a window by numeric handle and scales the capture to fit, trading smoothness for speed.
 */
#include "framework/provider/WindowProvider.hpp"

#include "framework/provider/ScreenProvider.hpp"
#include "framework/qml/DesktopTools.hpp"

WindowProvider::WindowProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    bool ok = false;
    const qint64 handle = id.toLongLong(&ok);
    if (requestedSize.isNull() || !ok || handle <= 0)
        return ScreenProvider::placeholder(size);

    // A null capture skips the scaling and is returned as it is, with an empty size.
    QImage image = DesktopTools::captureWindow(quint64(handle));
    if (requestedSize.isValid() && !image.isNull())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    return image;
}
