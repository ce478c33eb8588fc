#pragma once

#include <QImage>
#include <QQuickImageResponse>

// One emoji picture or picker icon of ":/data/emoji/", never tinted.
class EmojiAsyncImageResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    EmojiAsyncImageResponse(const QString &id, const QSize &requestedSize);

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override;

private:
    QImage m_image;
    QString m_path;
};
