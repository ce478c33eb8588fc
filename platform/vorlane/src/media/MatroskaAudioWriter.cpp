/*
 * Builds Matroska elements in memory from the inside out, because an element's size precedes its
 * payload, and writes them to disk in whole clusters. The constructor writes the header with two
 * placeholders and remembers their offsets. append() and appendSamples() both end in
 * writeCluster(), which advances m_goodSize and m_writtenFrames only after a successful write, and
 * finish() fills the placeholders from those two counters. Nothing here locks, so callers on
 * several threads have to take turns.
 */
#include "media/MatroskaAudioWriter.hpp"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlane {

namespace {

constexpr int kBytesPerFrame = 2;

// Leading zero bytes are dropped, as an id carries its own length: 0x4286 goes out as 42 86 and
// 0x9F as one byte.
void putId(QByteArray &out, uint32_t id) {
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || shift == 0)
            out.append(char((id >> shift) & 0xff));
}

// An element size as an EBML variable-length integer of 8 bytes.
QByteArray sizeField(uint64_t size) {
    // The width is fixed, whatever the value, so that finish() can overwrite a size in place: 300
    // becomes 01 00 00 00 00 00 01 2C.
    QByteArray out;
    out.append(char(0x01));
    for (int shift = 48; shift >= 0; shift -= 8)
        out.append(char((size >> shift) & 0xff));
    return out;
}

QByteArray element(uint32_t id, const QByteArray &payload) {
    QByteArray out;
    putId(out, id);
    out += sizeField(uint64_t(payload.size()));
    out.append(payload);
    return out;
}

// Big-endian in as few bytes as the value needs: 320 gives 01 40, and zero still gives one byte.
QByteArray uinteger(uint32_t id, uint64_t value) {
    QByteArray payload;
    for (int shift = 56; shift >= 0; shift -= 8)
        if ((value >> shift) != 0 || shift == 0 || !payload.isEmpty())
            payload.append(char((value >> shift) & 0xff));
    return element(id, payload);
}

QByteArray text(uint32_t id, const char *value) {
    return element(id, QByteArray(value));
}

QByteArray floatBytes(double value) {
    QByteArray payload(8, Qt::Uninitialized);
    qToBigEndian(value, payload.data());
    return payload;
}

QByteArray floating(uint32_t id, double value) {
    return element(id, floatBytes(value));
}

QByteArray tracks(int rate, bool withVideoTrack) {
    const QByteArray audio = floating(0xB5, rate) + uinteger(0x9F, 1) + uinteger(0x6264, 16);
    const QByteArray track = uinteger(0xD7, 1) + uinteger(0x73C5, 1) + uinteger(0x83, 2) + text(0x86, "A_PCM/INT/LIT") +
                             element(0xE1, audio);
    QByteArray out = element(0xAE, track);
    if (withVideoTrack) {
        const QByteArray video = uinteger(0xB0, 320) + uinteger(0xBA, 240);
        out += element(0xAE, uinteger(0xD7, 2) + uinteger(0x73C5, 2) + uinteger(0x83, 1) +
                                 text(0x86, "V_UNCOMPRESSED") + element(0xE0, video));
    }
    return element(0x1654AE6B, out);
}

void appendSample(QByteArray &pcm, float value) {
    // Clamped before scaling, so that a sample beyond full scale saturates instead of wrapping in
    // 16 bits: 1.5 gives 32767.
    const auto sample = qint16(std::lround(std::clamp(value, -1.f, 1.f) * 32767.f));
    char bytes[kBytesPerFrame];
    qToLittleEndian(sample, bytes);
    pcm.append(bytes, kBytesPerFrame);
}

} // namespace

MatroskaAudioWriter::MatroskaAudioWriter(const std::string &path, bool withVideoTrack, int sampleRate)
    : m_file(QString::fromStdString(path))
    , m_rate(sampleRate > 0 ? sampleRate : kSampleRate) {
    // Unbuffered: a write the disk refuses fails at once, with nothing of it left in a buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return;
    const QByteArray ebml = uinteger(0x4286, 1) + uinteger(0x42F7, 1) + uinteger(0x42F2, 4) + uinteger(0x42F3, 8) +
                            text(0x4282, "matroska") + uinteger(0x4287, 4) + uinteger(0x4285, 2);
    QByteArray out = element(0x1A45DFA3, ebml);
    // The segment's size stays unknown until finish().
    putId(out, 0x18538067);
    // Offset of the 8 size bytes that finish() replaces; the placeholder has to be exactly as wide
    // as sizeField()'s result.
    m_segmentSizeAt = out.size();
    out.append(QByteArray::fromHex("01FFFFFFFFFFFFFF"));
    // The duration comes last in the information, so that finish() finds it at the element's end.
    out += element(0x1549A966, uinteger(0x2AD7B1, 1000000) + text(0x4D80, "vorlane") + text(0x5741, "vorlane") +
                                   floating(0x4489, 0.));
    m_durationAt = out.size() - 8;
    out += tracks(m_rate, withVideoTrack);
    if (m_file.write(out) != out.size() || !m_file.flush()) {
        // Removing the file also closes it, so isOpen() reports the failure and later calls return
        // early.
        m_file.remove();
        return;
    }
    m_goodSize = m_file.size();
}

MatroskaAudioWriter::~MatroskaAudioWriter() {
    finish();
}

void MatroskaAudioWriter::append(int ms) {
    if (!m_file.isOpen() || !m_error.empty() || ms <= 0)
        return;
    const int64_t samples = int64_t(m_rate) * ms / 1000;
    QByteArray pcm;
    pcm.reserve(int(samples) * kBytesPerFrame);
    const double step = 2 * std::numbers::pi * 440.0 / m_rate;
    for (int64_t i = 0; i < samples; ++i) {
        appendSample(pcm, float(2000. / 32767. * std::sin(m_phase)));
        // The phase carries over to the next call, so the tone runs on without a jump between
        // clusters; the wrap keeps it below one turn.
        m_phase = std::fmod(m_phase + step, 2 * std::numbers::pi);
    }
    writeCluster(pcm);
}

void MatroskaAudioWriter::appendSamples(const float *samples, int frames) {
    if (!m_file.isOpen() || !m_error.empty() || frames <= 0)
        return;
    for (int i = 0; i < frames; ++i)
        appendSample(m_pending, samples[i]);
    // At 16000 Hz the threshold is 3200 bytes, or 1600 frames; a longer call goes out as one
    // larger cluster.
    if (m_pending.size() >= m_rate / 10 * kBytesPerFrame) {
        writeCluster(m_pending);
        m_pending.clear();
    }
}

int MatroskaAudioWriter::durationMs() const {
    // After a failure the pending samples will never reach the file, so they no longer count.
    const int64_t frames = m_writtenFrames + (m_error.empty() ? m_pending.size() / kBytesPerFrame : 0);
    return int(frames * 1000 / m_rate);
}

void MatroskaAudioWriter::writeCluster(const QByteArray &pcm) {
    if (pcm.isEmpty() || !m_error.empty())
        return;
    QByteArray block;
    block.append(char(0x81)); // track 1
    block.append(2, char(0)); // at the cluster's time
    block.append(char(0x80)); // key frame
    block += pcm;
    // Taken from the total of frames already written, so rounding does not add up: after 1600
    // frames at 16000 Hz the next cluster starts at 100 ms.
    const auto timecode = uint64_t(m_writtenFrames * 1000 / m_rate);
    const QByteArray cluster = element(0x1F43B675, uinteger(0xE7, timecode) + element(0xA3, block));
    if (m_file.write(cluster) != cluster.size() || !m_file.flush()) {
        // What reached the disk of this cluster goes: the file ends at its last whole one.
        m_error = m_file.errorString().toStdString();
        // The message is copied first, since unsetError() clears it.
        m_file.unsetError();
        m_file.resize(m_goodSize);
        return;
    }
    m_goodSize += cluster.size();
    m_writtenFrames += pcm.size() / kBytesPerFrame;
}

void MatroskaAudioWriter::finish() {
    if (!m_file.isOpen())
        return;
    // Writes the last samples short of a tenth of a second; does nothing once the writer has
    // failed.
    writeCluster(m_pending);
    m_pending.clear();
    const qint64 end = m_goodSize;
    // The size counts what follows the 8-byte field: with the field at byte 100 and the end at
    // 1000, it is 892.
    if (m_file.seek(m_segmentSizeAt))
        m_file.write(sizeField(uint64_t(end - m_segmentSizeAt - 8)));
    if (m_file.seek(m_durationAt))
        m_file.write(floatBytes(double(m_writtenFrames) * 1000. / m_rate));
    // Closing makes a second finish(), such as the destructor's, return at once.
    m_file.close();
}

} // namespace vorlane
