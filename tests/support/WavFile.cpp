/*
 * Builds a whole WAV file in memory and writes it in one go. writeSine() makes the samples first,
 * since the chunk sizes written ahead of them depend on their length, then the fmt chunk, then
 * joins the parts. Numbers are stored little-endian on any host.
 */
#include "support/WavFile.hpp"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

template <class T> void put(QByteArray &out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// G.711 mu-law of a 16-bit sample.
quint8 muLaw(qint16 sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    // Widening to int before the negation lets -32768 through, and the clip keeps the biased
    // magnitude within 15 bits: 32635 + 132 = 32767.
    int magnitude = std::min(sample < 0 ? -int(sample) : int(sample), kClip) + kBias;
    // The highest set bit picks the exponent. Sample 1000 is biased to 1132, whose top bit is 10,
    // so the exponent is 3, the mantissa (1132 >> 6) & 15 = 1, and the inverted byte 0xCE.
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && !(magnitude & mask); mask >>= 1)
        --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0f;
    return quint8(~(sign | (exponent << 4) | mantissa));
}

int bitsOf(WavFile::Format format) {
    switch (format) {
    case WavFile::Format::Pcm8:
    case WavFile::Format::MuLaw:
        return 8;
    case WavFile::Format::Pcm24:
        return 24;
    case WavFile::Format::Float32:
        return 32;
    default:
        return 16;
    }
}

void putSample(QByteArray &out, double value, WavFile::Format format) {
    switch (format) {
    case WavFile::Format::Pcm8:
        // Eight-bit WAV samples are unsigned around 128: 1.0 gives 255 and -1.0 gives 1.
        out.append(char(quint8(std::lround(128. + value * 127.))));
        break;
    case WavFile::Format::Pcm24: {
        const auto v = qint32(std::lround(value * 8388607.));
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
        out.append(char((v >> 16) & 0xff));
        break;
    }
    case WavFile::Format::Float32:
        put(out, float(value));
        break;
    case WavFile::Format::MuLaw:
        out.append(char(muLaw(qint16(std::lround(value * 32767.)))));
        break;
    default:
        put(out, qint16(std::lround(value * 32767.)));
        break;
    }
}

} // namespace

bool WavFile::writeSine(const QString &path, int rate, int channels, int ms, double peak, Format format) {
    const int bits = bitsOf(format);
    const int blockAlign = channels * bits / 8;
    // Widened before multiplying to avoid overflow; a partial frame is dropped, so 11025 Hz for 10
    // ms gives 110 frames.
    const qint64 frames = qint64(rate) * ms / 1000;
    QByteArray data;
    data.reserve(int(frames * blockAlign));
    for (qint64 i = 0; i < frames; ++i) {
        // The peak must stay within 1.0, because the integer formats scale without clamping.
        const double value = peak * std::sin(2. * std::numbers::pi * 440. * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            putSample(data, value, format);
    }
    const bool extensible = format == Format::Pcm16Extensible;
    QByteArray fmt;
    put(fmt, quint16(extensible ? 0xFFFE : format == Format::Float32 ? 3 : format == Format::MuLaw ? 7 : 1));
    put(fmt, quint16(channels));
    put(fmt, quint32(rate));
    put(fmt, quint32(rate * blockAlign));
    put(fmt, quint16(blockAlign));
    put(fmt, quint16(bits));
    if (extensible) {
        // Size of the extension that follows: 2 bytes of valid bits, 4 of mask, 16 of subtype.
        put(fmt, quint16(22));
        put(fmt, quint16(bits));
        put(fmt, quint32(0)); // channel mask
        // KSDATAFORMAT_SUBTYPE_PCM
        fmt.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));
    }
    QByteArray file("RIFF");
    // Counts what follows this field: "WAVE", two 8-byte chunk headers and both bodies, so 36 plus
    // the data for a 16-byte fmt.
    put(file, quint32(4 + 8 + fmt.size() + 8 + data.size()));
    file.append("WAVEfmt ");
    put(file, quint32(fmt.size()));
    file.append(fmt);
    file.append("data");
    put(file, quint32(data.size()));
    file.append(data);
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size();
}
