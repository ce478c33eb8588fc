#pragma once

#include <QObject>
#include <QSize>
#include <QTemporaryDir>

class QQmlEngine;

// Writes the pictures that the image tests load, into a folder of its own.
class ImageTestHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ getFolder CONSTANT)
public:
    explicit ImageTestHelper(QObject *parent = nullptr);

    // Registers the image providers as the application does, with thumbnails and avatars from a helper's
    // folder, the helper as the context property "imageTestHelper", and the recording "sizeprobe" provider.
    static void registerImageProviders(QQmlEngine *engine);

    [[nodiscard]] QString getFolder() const { return m_dir.path(); }
    // A JPEG of the size whose EXIF header carries the orientation; its absolute path.
    Q_INVOKABLE QString writeExifJpeg(int width, int height, int orientation);
    // The size last asked of "image://sizeprobe/<id>"; invalid before any request.
    Q_INVOKABLE QSize requestedSize(const QString &id) const;

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};
