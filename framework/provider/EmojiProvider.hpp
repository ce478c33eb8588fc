#pragma once

#include <QQuickAsyncImageProvider>

// Provider "emoji": emoji pictures ("emojiSvgs/…") and picker icons ("icons/…") of ":/data/emoji/".
class EmojiProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto ProviderId = "emoji";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
