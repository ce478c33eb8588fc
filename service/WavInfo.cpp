/*
 * Walks the chunks of a RIFF/WAVE file and turns its format fields and the length of its sound
 * into a map of facts, without loading the samples. The 12-byte file header is checked first; then
 * a loop reads one 8-byte chunk head at a time and seeks to the next. The format chunk has to come
 * before the data chunk, because the duration is worked out from its frame size and rate. A broken
 * rule gives an empty map, even when facts were already gathered.
 */
#include "service/WavInfo.hpp"

#include <QFile>
#include <QtEndian>

namespace {
constexpr quint16 kFormatPcm = 1;
constexpr int kMaxChunks = 128;
constexpr qint64 kMinFmtSize = 16;
// A longer format chunk is accepted but cut here; the fields used lie within its first 16 bytes.
constexpr qint64 kMaxFmtRead = 40;

quint16 le16(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 le32(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
} // namespace

QVariantMap wavInfo(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 fileSize = file.size();
    const QByteArray header = file.read(12);
    if (header.size() != 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE" ||
        qint64(le32(header, 4)) != fileSize - 8)
        return {};

    QVariantMap facts;
    bool haveFormat = false;
    bool haveData = false;
    qint64 blockAlign = 0;
    qint64 sampleRate = 0;
    qint64 position = 12;
    // Fewer than 8 bytes left over cannot hold a chunk head and are ignored. The chunk limit
    // bounds the work on a file made of many tiny chunks.
    for (int chunk = 0; chunk < kMaxChunks && position + 8 <= fileSize; ++chunk) {
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return {};
        const QByteArray id = head.left(4);
        // Widened to 64 bits, so adding the position to a size near 4 GiB cannot wrap around.
        const qint64 size = le32(head, 4);
        // Chunks are padded to an even length.
        const qint64 next = position + 8 + size + (size & 1);
        // A chunk of 5 bytes at position 36 ends at 36 + 8 + 5 + 1 = 50; a file of 49 bytes is
        // refused.
        if (next > fileSize)
            return {};
        if (id == "fmt ") {
            if (size < kMinFmtSize || haveFormat)
                return {};
            const QByteArray format = file.read(qMin(size, kMaxFmtRead));
            if (format.size() < kMinFmtSize)
                return {};
            const quint16 tag = le16(format, 0);
            const int channels = le16(format, 2);
            const quint32 rate = le32(format, 4);
            const int align = le16(format, 12);
            const int bits = le16(format, 14);
            // The frame size must agree with the other fields: 16-bit stereo needs 16 * 2 / 8 = 4.
            if (tag != kFormatPcm || (channels != 1 && channels != 2) || rate < 8000 || rate > 192000 ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32) || align != bits * channels / 8)
                return {};
            haveFormat = true;
            blockAlign = align;
            sampleRate = rate;
            facts.insert(QStringLiteral("sampleRate"), rate);
            facts.insert(QStringLiteral("channels"), channels);
            facts.insert(QStringLiteral("bits"), bits);
            facts.insert(QStringLiteral("formatText"),
                         QStringLiteral("WAV · %1 kHz · %2-bit · %3")
                             .arg(QString::number(double(rate) / 1000.0, 'g', 5))
                             .arg(bits)
                             .arg(channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo")));
        } else if (id == "data") {
            // At least 200 ms of whole sample frames.
            if (!haveFormat || blockAlign == 0 || size < blockAlign * (sampleRate / 5) || size % blockAlign != 0)
                return {};
            // Multiplied before dividing to keep the milliseconds: 176400 bytes at 44100 Hz with
            // 4-byte frames give 1000.
            facts.insert(QStringLiteral("durationMs"), qint64(size * 1000 / (blockAlign * sampleRate)));
            haveData = true;
        }
        // Needed because the sample bytes were not read and a long format chunk was read in part.
        if (!file.seek(next))
            return {};
        position = next;
    }
    return haveData ? facts : QVariantMap();
}
