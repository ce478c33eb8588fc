/*
 * Grabs a screen chosen by its index in the application's screen list and scales the grab to fit
 * the requested size. A request it cannot serve gets placeholder(), which the window providers
 * share.
 */
#include "framework/provider/ScreenProvider.hpp"

#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

ScreenProvider::ScreenProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage ScreenProvider::placeholder(QSize *size) {
    QImage image(10, 10, QImage::Format_Indexed8);
    // A palette of one entry: index 0, filled in next, is gray.
    image.setColorTable({QColor(Qt::gray).rgb()});
    image.fill(0);
    if (size)
        *size = image.size();
    return image;
}

QImage ScreenProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    bool ok = false;
    const int index = id.toInt(&ok);
    // The index is checked against the list read just now, as screens come and go.
    if (requestedSize.isNull() || !ok || index < 0 || index >= screens.size())
        return placeholder(size);

    QScreen *screen = screens.at(index);
    const QRect geometry = screen->geometry();
    QImage image = screen->grabWindow(0, 0, 0, geometry.width(), geometry.height()).toImage();
    // A 1920 by 1080 grab asked for at 320 by 320 becomes 320 by 180; an invalid or empty size
    // leaves it unscaled.
    if (requestedSize.isValid() && !requestedSize.isEmpty() && !image.isNull())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    qDebug().nospace() << "Screen(" << index << ") = " << geometry << " VG:" << screen->virtualGeometry() << " / "
                       << screen->size() << " VS:" << screen->virtualSize()
                       << " DeviceRatio: " << screen->devicePixelRatio() << ", " << image.size() << " / "
                       << requestedSize;
    return image;
}
