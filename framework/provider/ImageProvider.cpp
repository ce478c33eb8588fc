/*
 * Each request gets a new response, whose constructor already loads and tints the picture.
 */
#include "framework/provider/ImageProvider.hpp"

#include "framework/provider/ImageAsyncImageResponse.hpp"

QQuickImageResponse *ImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new ImageAsyncImageResponse(id, requestedSize);
}
