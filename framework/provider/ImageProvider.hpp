#pragma once

#include <QQuickAsyncImageProvider>

// Provider "internal": the interface icons of ":/data/image/", tinted by an optional "color" query item.
class ImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto ProviderId = "internal";
    // Reserved for pictures of outside origin; no provider is registered under it.
    static constexpr auto ExternalProviderId = "external";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
