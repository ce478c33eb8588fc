/*
 * Builds sample attachments in memory and writes them to disk by kind name. GIFs are assembled
 * byte by byte, with lzwPixels() supplying the image data of each frame, while JPEGs come from
 * makeExifJpeg(). write() picks the content first and touches the disk only once the kind is
 * known.
 */
#include "support/SampleFiles.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/ExifJpeg.hpp"

namespace {

// GIF stores its numbers low byte first: 300 becomes 2c 01.
void put16(QByteArray &out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// LZW data of a frame of one colour index: each pixel code follows a clear code, so that the code width stays
// at three bits and the table never grows.
QByteArray lzwPixels(int count, int index) {
    // With a minimum code size of 2, colours take codes 0 to 3, and the clear and end codes follow
    // as 4 and 5.
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    QByteArray bytes;
    quint32 bits = 0;
    int used = 0;
    // Packs three-bit codes from the lowest bit up. For index 1 the codes 4, 1, 4 make 4 + 8 + 256
    // = 268 in nine bits: byte 0c goes out and one bit, a 1, stays for the next byte.
    auto write = [&](int code) {
        bits |= quint32(code) << used;
        used += 3;
        while (used >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            used -= 8;
        }
    };
    for (int pixel = 0; pixel < count; ++pixel) {
        write(kClear);
        write(index);
    }
    write(kEnd);
    // The last codes rarely end on a byte boundary; the remaining high bits are zero.
    if (used > 0)
        bytes.append(char(bits & 0xff));
    return bytes;
}

} // namespace

namespace SampleFiles {

QByteArray gif(const QSize &size, int frames) {
    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    out.append(char(0xf1)); // a global table of four colours
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray::fromHex("e53935" "43a047" "1e88e5" "fdd835"));
    // The looping extension is written only for animations; its count of 0 means repeat forever.
    if (frames > 1) {
        out.append(QByteArray::fromHex("21ff0b"));
        out.append("NETSCAPE2.0");
        out.append(QByteArray::fromHex("030100" "0000"));
    }
    for (int frame = 0; frame < frames; ++frame) {
        out.append(QByteArray::fromHex("21f904" "00"));
        put16(out, 20); // 200 ms a frame
        out.append(QByteArray::fromHex("0000"));
        out.append(char(0x2c));
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out.append(char(0));
        out.append(char(2)); // LZW minimum code size
        // The table has four colours, so the fifth frame looks like the first.
        const QByteArray data = lzwPixels(size.width() * size.height(), frame % 4);
        // Image data goes in blocks of at most 255 bytes, each after its length. A 20 by 20 frame
        // needs 400 * 6 + 3 = 2403 bits, 301 bytes, hence blocks of 255 and 46; the zero length
        // after the loop ends them.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}

QByteArray pdf() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                             "trailer << /Root 1 0 R >>\n%%EOF\n");
}

bool write(const QString &path, const QString &kind, int width, int height, int extra) {
    QByteArray data;
    if (kind == QLatin1String("jpeg"))
        data = makeExifJpeg(QSize(width, height), quint16(extra));
    else if (kind == QLatin1String("gif"))
        data = gif(QSize(width, height), extra);
    else if (kind == QLatin1String("pdf"))
        data = pdf();
    else if (kind == QLatin1String("text"))
        data = QByteArrayLiteral("Minutes of the meeting\n");
    else if (kind == QLatin1String("video"))
        data = QByteArray(4096, '\0');
    else if (kind == QLatin1String("bytes"))
        data = QByteArray(width, '\0');
    else if (kind != QLatin1String("sparse"))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    // For "sparse" nothing was written and the size comes from resize alone. The cast comes first
    // because 2048 MiB would already overflow an int.
    return kind != QLatin1String("sparse") || file.resize(qint64(width) * 1024 * 1024 + extra);
}

} // namespace SampleFiles
