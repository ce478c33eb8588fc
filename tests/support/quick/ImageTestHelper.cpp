/*
 * Provides the pictures and image providers that QML image tests work with. Registering creates
 * one helper per call, parented to the engine, and passes its temporary folder to the avatar and
 * thumbnail providers, so files written by the helper can be loaded through them. The probe
 * provider notes what size was asked of it in a table shared by the whole process, which the
 * helper reads back.
 */
#include "support/quick/ImageTestHelper.hpp"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include "framework/provider/AvatarProvider.hpp"
#include "framework/provider/EmojiProvider.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/provider/ScreenProvider.hpp"
#include "framework/file/Paths.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/provider/WindowIconProvider.hpp"
#include "framework/provider/WindowProvider.hpp"
#include "support/ExifJpeg.hpp"

namespace {

// Guards the table below: Qt may call requestImage on an image loading thread while a test reads
// the sizes on its own.
QMutex g_sizesMutex;
QHash<QString, QSize> g_requestedSizes;

// "image://sizeprobe/<id>": an opaque square of the requested size (16 × 16 without one); records the size.
class SizeProbeProvider : public QQuickImageProvider {
public:
    SizeProbeProvider()
        : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override {
        {
            QMutexLocker lock(&g_sizesMutex);
            g_requestedSizes.insert(id, requestedSize);
        }
        // A request with one side left open, such as 40 × 0, is valid but empty and also falls
        // back to 16 × 16; the table keeps 40 × 0 as it was asked.
        const QSize out = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(16, 16);
        QImage image(out, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkBlue);
        if (size)
            *size = out;
        return image;
    }
};

} // namespace

ImageTestHelper::ImageTestHelper(QObject *parent)
    : QObject(parent) {}

QSize ImageTestHelper::requestedSize(const QString &id) const {
    QMutexLocker lock(&g_sizesMutex);
    // An unknown id gives a default QSize, which is invalid (-1 × -1).
    return g_requestedSizes.value(id);
}

QString ImageTestHelper::writeExifJpeg(int width, int height, int orientation) {
    // The counter gives each picture a new name, photo-1.jpg and then photo-2.jpg, so a picture
    // cached under an earlier URL is not shown in its place.
    const QString path = m_dir.filePath(QStringLiteral("photo-%1.jpg").arg(++m_count));
    QFile file(path);
    // An empty path tells the test that the file could not be written.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(makeExifJpeg(QSize(width, height), quint16(orientation)));
    return path;
}

void ImageTestHelper::registerImageProviders(QQmlEngine *engine) {
    auto *images = new ImageTestHelper(engine);
    const QString folder = images->getFolder();
    engine->rootContext()->setContextProperty(QStringLiteral("imageTestHelper"), images);
    // The engine takes ownership of the providers added here and below.
    engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    engine->addImageProvider(QLatin1String(EmojiProvider::ProviderId), new EmojiProvider());
    engine->addImageProvider(QLatin1String(AvatarProvider::ProviderId), new AvatarProvider(folder + QLatin1Char('/')));
    engine->addImageProvider(QLatin1String(ScreenProvider::ProviderId), new ScreenProvider());
    engine->addImageProvider(QLatin1String(WindowProvider::ProviderId), new WindowProvider());
    engine->addImageProvider(QLatin1String(WindowIconProvider::ProviderId), new WindowIconProvider());
    // The helper's pictures, and the files that chat tests write or download as the application does.
    engine->addImageProvider(QLatin1String(ThumbnailProvider::ProviderId),
                             new ThumbnailProvider({folder, Paths::getDownloadDirPath()}));
    engine->addImageProvider(QStringLiteral("sizeprobe"), new SizeProbeProvider());
}
