#include "support/ExifJpeg.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>

QByteArray makeExifJpeg(const QSize &size, quint16 orientation, const QColor &color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    {
        // A red corner at the top left shows where the picture's origin went.
        QPainter painter(&image);
        painter.fillRect(0, 0, size.width() / 4, size.height() / 4, Qt::red);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);

    // APP1 "Exif": a big-endian TIFF header with one IFD entry, tag 0x0112 (orientation), type SHORT, count 1.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    jpeg.insert(2, app1);
    return jpeg;
}
