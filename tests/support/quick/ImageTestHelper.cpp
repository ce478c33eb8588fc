#include "support/quick/ImageTestHelper.hpp"

#include <QFile>

#include "support/ExifJpeg.hpp"

ImageTestHelper::ImageTestHelper(QObject *parent)
    : QObject(parent) {}

QString ImageTestHelper::writeExifJpeg(int width, int height, int orientation) {
    const QString path = m_dir.filePath(QStringLiteral("photo-%1.jpg").arg(++m_count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(makeExifJpeg(QSize(width, height), quint16(orientation)));
    return path;
}
