#pragma once

#include <QQuickImageProvider>

// Provider "avatar": the users' avatar files, by file name inside the avatars folder.
class AvatarProvider : public QQuickImageProvider {
public:
    static constexpr auto ProviderId = "avatar";

    // The folder defaults to the application's avatars folder.
    explicit AvatarProvider(const QString &avatarsFolder = QString());

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QString m_avatarsPath;
};
