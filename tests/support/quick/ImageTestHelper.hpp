#pragma once

#include <QObject>
#include <QTemporaryDir>

// Writes the pictures that the image tests load, into a folder of its own.
class ImageTestHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ getFolder CONSTANT)
public:
    explicit ImageTestHelper(QObject *parent = nullptr);

    [[nodiscard]] QString getFolder() const { return m_dir.path(); }
    // A JPEG of the size whose EXIF header carries the orientation; its absolute path.
    Q_INVOKABLE QString writeExifJpeg(int width, int height, int orientation);

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};
