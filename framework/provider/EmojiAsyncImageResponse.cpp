/*
 * Loads the picture entirely within the constructor, so textureFactory only wraps a finished
 * image.
 */
#include "framework/provider/EmojiAsyncImageResponse.hpp"

#include "framework/provider/EmojiResource.hpp"
#include "framework/provider/ImageAsyncImageResponse.hpp"

EmojiAsyncImageResponse::EmojiAsyncImageResponse(const QString &id, const QSize &requestedSize)
    : m_path(QStringLiteral(":/data/emoji/") + id) {
    // Must come before loading: the path resolves only once the resource file is registered.
    EmojiResource::ensureRegistered();
    m_image = ImageAsyncImageResponse::loadPicture(m_path, m_path, requestedSize, QStringLiteral("EmojiProvider"));
    // An unreadable picture shows as a warning picture, not as a failed response.
    if (m_image.isNull())
        m_image = ImageAsyncImageResponse::warningPicture(requestedSize);
    emit finished();
}

QQuickTextureFactory *EmojiAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(m_image);
}
