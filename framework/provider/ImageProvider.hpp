#pragma once

#include <QQuickAsyncImageProvider>

// Provider "internal": the interface icons of ":/data/image/", tinted by an optional "color" query item.
class ImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto ProviderId = "internal";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
