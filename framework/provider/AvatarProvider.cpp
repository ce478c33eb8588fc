#include "framework/provider/AvatarProvider.hpp"

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"

AvatarProvider::AvatarProvider(const QString &avatarsFolder)
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
    , m_avatarsPath(avatarsFolder.isEmpty() ? Paths::getAvatarsDirPath() : avatarsFolder) {}

QImage AvatarProvider::requestImage(const QString &id, QSize *size, const QSize &) {
    // The id is a file name of the folder: it can name nothing outside it.
    const QString path = Utils::getContainedFilePath(m_avatarsPath, id);
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    if (size)
        *size = image.size();
    return image;
}
