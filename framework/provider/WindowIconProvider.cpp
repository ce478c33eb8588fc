#include "framework/provider/WindowIconProvider.hpp"

#include "framework/provider/ScreenProvider.hpp"

WindowIconProvider::WindowIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    bool ok = false;
    const qint64 handle = id.toLongLong(&ok);
    if (requestedSize.isNull() || !ok || handle <= 0)
        return ScreenProvider::placeholder(size);

    // The windowing system here offers no class icon of another program's window: a null image, as for a
    // failed capture.
    if (size)
        *size = QSize();
    return QImage();
}
