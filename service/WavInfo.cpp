#include "service/WavInfo.hpp"

#include <QFile>
#include <QtEndian>

namespace {
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr qint64 kFmtSize = 16;

quint16 le16(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 le32(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
// Moves past `count` bytes; false when that runs beyond the end of the file.
bool skip(QFile &file, qint64 count) {
    const qint64 next = file.pos() + count;
    return next <= file.size() && file.seek(next);
}
} // namespace

QVariantMap wavInfo(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(12);
    if (header.size() != 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return {};

    QByteArray format;
    qint64 dataSize = -1;
    // Walks the chunks; each is padded to an even length.
    while (dataSize < 0) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() != 8)
            return {};
        const QByteArray id = chunk.left(4);
        const qint64 size = le32(chunk, 4);
        if (id == "fmt ") {
            if (size < kFmtSize)
                return {};
            format = file.read(kFmtSize);
            if (format.size() != kFmtSize || !skip(file, size - kFmtSize + (size & 1)))
                return {};
        } else if (id == "data") {
            dataSize = qMin(size, file.size() - file.pos());
        } else if (!skip(file, size + (size & 1))) {
            return {};
        }
    }
    if (format.isEmpty())
        return {};

    const quint16 tag = le16(format, 0);
    const int channels = le16(format, 2);
    const qint64 sampleRate = le32(format, 4);
    const qint64 byteRate = le32(format, 8);
    const int bits = le16(format, 14);
    if ((tag != kFormatPcm && tag != kFormatExtensible) || channels < 1 || sampleRate < 1 || byteRate < 1 ||
        bits < 1)
        return {};

    const QString layout = channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo");
    return {{QStringLiteral("sampleRate"), sampleRate},
            {QStringLiteral("channels"), channels},
            {QStringLiteral("bits"), bits},
            {QStringLiteral("formatText"), QStringLiteral("WAV · %1 kHz · %2-bit · %3")
                                               .arg(QString::number(double(sampleRate) / 1000.0))
                                               .arg(bits)
                                               .arg(layout)},
            {QStringLiteral("durationMs"), dataSize * 1000 / byteRate}};
}
