#pragma once

#include <QQuickImageProvider>

// Provider "screen": a grab of one of the application's screens, by index.
class ScreenProvider : public QQuickImageProvider {
public:
    static constexpr auto ProviderId = "screen";

    ScreenProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The 10 by 10 gray picture given for a request without size or with a bad index or handle.
    [[nodiscard]] static QImage placeholder(QSize *size);
};
