#include "framework/provider/WindowProvider.hpp"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "framework/provider/ScreenProvider.hpp"

WindowProvider::WindowProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    bool ok = false;
    const qint64 handle = id.toLongLong(&ok);
    if (requestedSize.isNull() || !ok || handle <= 0)
        return ScreenProvider::placeholder(size);

    // The windowing system captures the window by its native handle.
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage image = screen ? screen->grabWindow(WId(handle)).toImage() : QImage();
    if (requestedSize.isValid() && !image.isNull())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    return image;
}
