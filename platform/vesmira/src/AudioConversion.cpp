#include "AudioConversion.hpp"

#include <QAudioDevice>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesmira {

namespace {
constexpr float kSilenceDb = -120.f;

template <class T> T read(const char *p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
template <class T> void write(char *p, T value) {
    std::memcpy(p, &value, sizeof(T));
}
} // namespace

QAudioFormat deviceFormat(const QAudioDevice &device, int rate, int channels) {
    QAudioFormat format = device.preferredFormat();
    if (rate > 0)
        format.setSampleRate(rate);
    if (channels > 0)
        format.setChannelCount(channels);
    QAudioFormat int16 = format;
    int16.setSampleFormat(QAudioFormat::Int16);
    if (device.isFormatSupported(int16))
        return int16;
    if (format.sampleFormat() == QAudioFormat::Unknown)
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

void appendSamples(AudioBlock &block, const QAudioFormat &format, const QByteArray &bytes) {
    const int size = format.bytesPerSample();
    if (size <= 0)
        return;
    const qsizetype count = bytes.size() / size;
    const char *p = bytes.constData();
    block.samples.reserve(block.samples.size() + std::size_t(count));
    for (qsizetype i = 0; i < count; ++i, p += size) {
        float value = 0.f;
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            value = (float(read<std::uint8_t>(p)) - 128.f) / 128.f;
            break;
        case QAudioFormat::Int16:
            value = float(read<std::int16_t>(p)) / 32768.f;
            break;
        case QAudioFormat::Int32:
            value = float(double(read<std::int32_t>(p)) / 2147483648.0);
            break;
        case QAudioFormat::Float:
            value = read<float>(p);
            break;
        default:
            break;
        }
        block.samples.push_back(std::isfinite(value) ? value : 0.f);
    }
}

QByteArray toBytes(const AudioBlock &block, const QAudioFormat &format) {
    const int size = format.bytesPerSample();
    if (size <= 0)
        return {};
    QByteArray bytes(qsizetype(block.samples.size()) * size, Qt::Uninitialized);
    char *p = bytes.data();
    for (float sample : block.samples) {
        const float v = std::clamp(sample, -1.f, 1.f);
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            write<std::uint8_t>(p, std::uint8_t(std::lround(v * 127.f + 128.f)));
            break;
        case QAudioFormat::Int16:
            write<std::int16_t>(p, std::int16_t(std::lround(v * 32767.f)));
            break;
        case QAudioFormat::Int32:
            write<std::int32_t>(p, std::int32_t(std::llround(double(v) * 2147483647.0)));
            break;
        case QAudioFormat::Float:
            write<float>(p, v);
            break;
        default:
            std::memset(p, 0, std::size_t(size));
            break;
        }
        p += size;
    }
    return bytes;
}

AudioBlock remapChannels(const AudioBlock &block, int channels) {
    if (channels <= 0 || block.channels <= 0 || channels == block.channels)
        return block;
    AudioBlock out;
    out.rate = block.rate;
    out.channels = channels;
    const std::size_t frames = block.frames();
    out.samples.resize(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const float *in = &block.samples[f * std::size_t(block.channels)];
        float *o = &out.samples[f * std::size_t(channels)];
        if (channels == 1) {
            float sum = 0.f;
            for (int c = 0; c < block.channels; ++c)
                sum += in[c];
            o[0] = sum / float(block.channels);
        } else {
            for (int c = 0; c < channels; ++c)
                o[c] = in[block.channels == 1 ? 0 : std::min(c, block.channels - 1)];
        }
    }
    return out;
}

float levelDb(const AudioBlock &block) {
    if (block.samples.empty())
        return kSilenceDb;
    double sum = 0.;
    for (float s : block.samples)
        sum += double(s) * double(s);
    const double rms = std::sqrt(sum / double(block.samples.size()));
    if (rms <= 1e-6)
        return kSilenceDb;
    return std::max(kSilenceDb, float(20. * std::log10(rms)));
}

} // namespace vesmira
