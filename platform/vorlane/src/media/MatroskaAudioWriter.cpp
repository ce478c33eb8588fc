#include "media/MatroskaAudioWriter.hpp"

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace vorlane {

namespace {

void putId(QByteArray &out, uint32_t id) {
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0 || shift == 0)
            out.append(char((id >> shift) & 0xff));
}

// An element size as an EBML variable-length integer of 8 bytes.
void putSize(QByteArray &out, uint64_t size) {
    out.append(char(0x01));
    for (int shift = 48; shift >= 0; shift -= 8)
        out.append(char((size >> shift) & 0xff));
}

QByteArray element(uint32_t id, const QByteArray &payload) {
    QByteArray out;
    putId(out, id);
    putSize(out, uint64_t(payload.size()));
    out.append(payload);
    return out;
}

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

QByteArray floating(uint32_t id, double value) {
    QByteArray payload(8, Qt::Uninitialized);
    qToBigEndian(value, payload.data());
    return element(id, payload);
}

QByteArray header(bool withVideoTrack) {
    const QByteArray ebml = uinteger(0x4286, 1) + uinteger(0x42F7, 1) + uinteger(0x42F2, 4) + uinteger(0x42F3, 8) +
                            text(0x4282, "matroska") + uinteger(0x4287, 4) + uinteger(0x4285, 2);
    QByteArray out = element(0x1A45DFA3, ebml);
    // Segment of unknown size.
    putId(out, 0x18538067);
    out.append(QByteArray::fromHex("01FFFFFFFFFFFFFF"));
    out += element(0x1549A966, uinteger(0x2AD7B1, 1000000) + text(0x4D80, "vorlane") + text(0x5741, "vorlane"));
    const QByteArray audio =
        floating(0xB5, MatroskaAudioWriter::kSampleRate) + uinteger(0x9F, 1) + uinteger(0x6264, 16);
    const QByteArray track = uinteger(0xD7, 1) + uinteger(0x73C5, 1) + uinteger(0x83, 2) + text(0x86, "A_PCM/INT/LIT") +
                             element(0xE1, audio);
    QByteArray tracks = element(0xAE, track);
    if (withVideoTrack) {
        const QByteArray video = uinteger(0xB0, 320) + uinteger(0xBA, 240);
        tracks += element(0xAE, uinteger(0xD7, 2) + uinteger(0x73C5, 2) + uinteger(0x83, 1) +
                                    text(0x86, "V_UNCOMPRESSED") + element(0xE0, video));
    }
    out += element(0x1654AE6B, tracks);
    return out;
}

} // namespace

MatroskaAudioWriter::MatroskaAudioWriter(const std::string &path, bool withVideoTrack)
    : m_file(QString::fromStdString(path)) {
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file.write(header(withVideoTrack));
        m_file.flush();
    }
}

MatroskaAudioWriter::~MatroskaAudioWriter() {
    finish();
}

void MatroskaAudioWriter::append(int ms) {
    if (!m_file.isOpen() || ms <= 0)
        return;
    const int samples = kSampleRate * ms / 1000;
    QByteArray block;
    block.append(char(0x81)); // track 1
    block.append(2, char(0)); // at the cluster's time
    block.append(char(0x80)); // key frame
    block.reserve(block.size() + samples * 2);
    constexpr double kStep = 2 * std::numbers::pi * 440.0 / kSampleRate;
    for (int i = 0; i < samples; ++i) {
        const auto sample = qint16(std::lround(2000 * std::sin(m_phase)));
        m_phase = std::fmod(m_phase + kStep, 2 * std::numbers::pi);
        char bytes[2];
        qToLittleEndian(sample, bytes);
        block.append(bytes, 2);
    }
    m_file.write(element(0x1F43B675, uinteger(0xE7, uint64_t(m_writtenMs)) + element(0xA3, block)));
    m_file.flush();
    m_writtenMs += ms;
}

void MatroskaAudioWriter::finish() {
    if (m_file.isOpen())
        m_file.close();
}

} // namespace vorlane
