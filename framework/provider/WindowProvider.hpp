#pragma once

#include <QQuickImageProvider>

// Provider "window": a capture of a native window, by the decimal value of its handle.
class WindowProvider : public QQuickImageProvider {
public:
    static constexpr auto ProviderId = "window";

    WindowProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
