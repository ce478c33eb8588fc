#pragma once

#include <QQuickImageProvider>

// Provider "window_icon": the icon of a native window, by the decimal value of its handle.
class WindowIconProvider : public QQuickImageProvider {
public:
    static constexpr auto ProviderId = "window_icon";

    WindowIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
