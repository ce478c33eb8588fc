/*
 * Answers each request with a new response, which loads the picture itself.
 */
#include "framework/provider/EmojiProvider.hpp"

#include "framework/provider/EmojiAsyncImageResponse.hpp"

QQuickImageResponse *EmojiProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new EmojiAsyncImageResponse(id, requestedSize);
}
