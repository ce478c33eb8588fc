/*
 * Reads the format, length and, on request, the samples of a WAV or Matroska file as interleaved
 * floats. The first four bytes choose the parser: WAV is read chunk by chunk from the file, while
 * Matroska is loaded whole and walked in memory. Both parsers turn stored samples into floats
 * through the same conversion. They may leave a result half filled when they fail, so the entry
 * point clears it before and after. Files whose declared sizes run past their end are mostly
 * refused, except that a Matroska walk keeps the complete elements it has already passed.
 */
#include "MediaFile.hpp"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace vesmira {

namespace {

// How the samples of a track are stored.
struct SampleFormat {
    int bits = 0;
    bool isFloat = false;

    // Checked before any division by bytes(), which is 0 for the default format.
    [[nodiscard]] bool valid() const {
        return isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    }
    [[nodiscard]] int bytes() const { return bits / 8; }
};

// Maps integers to [-1, 1) by dividing by half their range; stored floats are taken unscaled, so
// they can exceed full scale.
float sampleAt(const char *p, SampleFormat format) {
    if (format.isFloat) {
        if (format.bits == 32)
            return qFromLittleEndian<float>(p);
        return float(qFromLittleEndian<double>(p));
    }
    switch (format.bits) {
    case 8: // unsigned, centred on 128
        // Byte 0 gives -1, 128 gives 0 and 255 gives about 0.992.
        return (float(static_cast<unsigned char>(*p)) - 128.f) / 128.f;
    case 16:
        return float(qFromLittleEndian<qint16>(p)) / 32768.f;
    case 24: {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        std::int32_t v = std::int32_t(u[0]) | (std::int32_t(u[1]) << 8) | (std::int32_t(u[2]) << 16);
        // Extends the sign of bit 23: bytes FF FF FF make 0xFFFFFF, less 0x1000000 is -1.
        if (v & 0x800000)
            v -= 0x1000000;
        return float(v) / 8388608.f;
    }
    default:
        return float(double(qFromLittleEndian<qint32>(p)) / 2147483648.);
    }
}

// Appends, so successive blocks join into one run; bytes left over after the last whole sample are
// ignored. The format must be valid, or the step is 0.
void appendSamples(std::vector<float> &out, const char *data, qint64 bytes, SampleFormat format) {
    const int step = format.bytes();
    const qint64 count = bytes / step;
    out.reserve(out.size() + std::size_t(count));
    for (qint64 i = 0; i < count; ++i)
        out.push_back(sampleAt(data + i * step, format));
}

// ---- RIFF/WAVE ----

bool readWav(QFile &file, bool withSamples, MediaFile &out) {
    const qint64 fileSize = file.size();
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return false;
    // Counts the bytes after the first 8, hence the 8 added below: a 144-byte file holds 136 here.
    const quint32 riffSize = qFromLittleEndian<quint32>(header.constData() + 4);
    // A file whose sizes are placeholders or point past its end is still being written, or cut short.
    if (riffSize < 4 || qint64(riffSize) + 8 > fileSize)
        return false;
    SampleFormat format;
    bool haveFormat = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const qint64 start = file.pos();
        // Compared in 64 bits, so a size near the 32-bit limit cannot wrap round and pass.
        if (start + qint64(size) > fileSize)
            return false;
        if (chunk.startsWith("fmt ")) {
            if (size < 16)
                return false;
            const QByteArray fmt = file.read(size);
            quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            // The extensible header wraps the tag in its sub-format.
            if (tag == 0xFFFE && size >= 26)
                tag = qFromLittleEndian<quint16>(fmt.constData() + 24);
            if (tag != 1 && tag != 3)
                return false;
            out.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            // A rate above the int range turns negative and is refused by the check below.
            out.rate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            format.bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            format.isFloat = tag == 3;
            haveFormat = out.channels > 0 && out.rate > 0 && format.valid();
            if (!haveFormat)
                return false;
        } else if (chunk.startsWith("data")) {
            // The frame size comes from the format chunk, so sound data placed before it cannot be
            // read.
            if (!haveFormat)
                return false;
            const int frameBytes = format.bytes() * out.channels;
            // A trailing partial frame is dropped: 1003 bytes of 16-bit stereo make 250 frames,
            // and 1000 bytes are read.
            out.frames = qint64(size) / frameBytes;
            if (withSamples) {
                const QByteArray data = file.read(out.frames * frameBytes);
                appendSamples(out.samples, data.constData(), data.size(), format);
            }
            return true;
        }
        // Chunks are padded to an even length that their size leaves out, so a size of 5 skips 6
        // bytes. Seeking from the chunk's start works however much of it was read.
        if (!file.seek(start + qint64(size) + (size & 1)))
            return false;
    }
    return false;
}

// ---- Matroska ----

namespace ebml {

constexpr quint32 kHeader = 0x1A45DFA3;
constexpr quint32 kSegment = 0x18538067;
constexpr quint32 kTracks = 0x1654AE6B;
constexpr quint32 kTrackEntry = 0xAE;
constexpr quint32 kTrackNumber = 0xD7;
constexpr quint32 kTrackType = 0x83;
constexpr quint32 kCodecId = 0x86;
constexpr quint32 kAudio = 0xE1;
constexpr quint32 kSamplingFrequency = 0xB5;
constexpr quint32 kChannels = 0x9F;
constexpr quint32 kBitDepth = 0x6264;
constexpr quint32 kCluster = 0x1F43B675;
constexpr quint32 kBlockGroup = 0xA0;
constexpr quint32 kBlock = 0xA1;
constexpr quint32 kSimpleBlock = 0xA3;
constexpr int kTrackTypeVideo = 1;
constexpr int kTrackTypeAudio = 2;

// A variable-length integer at `pos`: its length (0 when malformed) and value; an id keeps its marker bit.
int readVint(const QByteArray &data, qint64 pos, bool keepMarker, quint64 &value, bool &unknown) {
    if (pos >= data.size())
        return 0;
    const auto first = static_cast<unsigned char>(data[pos]);
    int length = 1;
    // The leading zero bits of the first byte give the length: 0x40 has one, so the integer takes
    // 2 bytes.
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 8 || pos + length > data.size())
        return 0;
    // Without the marker, 0x40 0x02 is 2; with it, 0x4002. The element ids above are written with
    // their marker, so ids must be read that way to match.
    value = keepMarker ? first : (first & (0xFF >> length));
    bool allOnes = value == quint64(0xFF >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[pos + i]);
        value = (value << 8) | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    // A size whose value bits are all ones, such as the single byte 0xFF, means that the length is
    // not known.
    unknown = !keepMarker && allOnes;
    return length;
}

// Big-endian, as Matroska stores numbers; an empty element gives 0, and bytes after the eighth are
// ignored.
quint64 readUInt(const char *p, quint64 size) {
    quint64 v = 0;
    for (quint64 i = 0; i < size && i < 8; ++i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

double readFloat(const char *p, quint64 size) {
    if (size == 4)
        return qFromBigEndian<float>(p);
    if (size == 8)
        return qFromBigEndian<double>(p);
    // Another size gives 0, which as a sampling rate makes the file refused later.
    return 0.;
}

// Containers that the walk steps into; other elements are skipped whole by their size.
bool isMaster(quint32 id) {
    return id == kSegment || id == kTracks || id == kTrackEntry || id == kAudio || id == kCluster || id == kBlockGroup;
}

struct Track {
    quint64 number = 0;
    int type = 0;
    std::string codec;
    double rate = 8000.; // the format's defaults
    int channels = 1;
    int bits = 0;
};

} // namespace ebml

// Walks the elements in file order, entering the containers of interest; a cluster of unknown size reads up to
// the last complete element.
bool readMatroska(const QByteArray &data, bool withSamples, MediaFile &out) {
    using namespace ebml;
    std::vector<Track> tracks;
    // Offsets are kept instead of samples because the audio track and its format are settled only
    // after the walk.
    std::vector<std::pair<quint64, std::pair<qint64, qint64>>> blocks; // track number, payload offset and size
    qint64 pos = 0;
    bool first = true;
    while (pos < data.size()) {
        quint64 id = 0, size = 0;
        bool unknown = false, ignored = false;
        const int idLength = readVint(data, pos, true, id, ignored);
        // Ids longer than 4 bytes end the walk, so the casts to quint32 below lose nothing.
        if (idLength == 0 || idLength > 4)
            break;
        const int sizeLength = readVint(data, pos + idLength, false, size, unknown);
        if (sizeLength == 0)
            break;
        const qint64 payload = pos + idLength + sizeLength;
        if (first && id != kHeader)
            return false;
        first = false;
        if (isMaster(quint32(id))) {
            // The library writes a segment's size when it finishes the file: an unknown or overlong one is a
            // recording still being written, or cut short.
            if (id == kSegment && (unknown || payload + qint64(size) > data.size()))
                return false;
            if (id == kTrackEntry)
                tracks.emplace_back();
            // Moves past the container's header alone, so its children come next in the same loop.
            // No end is tracked, which lets a cluster of unknown size be read like one of known
            // size.
            pos = payload;
            continue;
        }
        if (unknown || payload + qint64(size) > data.size())
            break;
        const char *p = data.constData() + payload;
        // Fetched anew for each element, since adding a track may move the vector. Properties go
        // to the latest track entry and are ignored before the first.
        Track *track = tracks.empty() ? nullptr : &tracks.back();
        switch (quint32(id)) {
        case kTrackNumber:
            if (track)
                track->number = readUInt(p, size);
            break;
        case kTrackType:
            if (track)
                track->type = int(readUInt(p, size));
            break;
        case kCodecId:
            if (track)
                track->codec = std::string(p, std::size_t(size));
            break;
        case kSamplingFrequency:
            if (track)
                track->rate = readFloat(p, size);
            break;
        case kChannels:
            if (track)
                track->channels = int(readUInt(p, size));
            break;
        case kBitDepth:
            if (track)
                track->bits = int(readUInt(p, size));
            break;
        case kSimpleBlock:
        case kBlock: {
            quint64 number = 0;
            bool none = false;
            const int numberLength = readVint(data, payload, false, number, none);
            // For track 1, stored as the single byte 0x81, this is 4: the time is in bytes 1 and
            // 2, the flags in byte 3 and the samples follow.
            const qint64 header = numberLength + 3; // track number, relative time, flags
            if (numberLength == 0 || qint64(size) < header)
                break;
            // Laced blocks are never written by the VoIP library; they are skipped.
            if (static_cast<unsigned char>(p[numberLength + 2]) & 0x06)
                break;
            blocks.push_back({number, {payload + header, qint64(size) - header}});
            break;
        }
        default:
            break;
        }
        pos = payload + qint64(size);
    }

    const Track *audio = nullptr;
    for (const auto &track : tracks) {
        if (track.type == kTrackTypeVideo)
            out.hasVideo = true;
        // The first audio track wins; later ones are ignored.
        if (track.type == kTrackTypeAudio && !audio)
            audio = &track;
    }
    // A file with video but no usable sound track fails as a whole.
    if (!audio || audio->channels <= 0 || audio->rate < 1.)
        return false;
    SampleFormat format;
    format.bits = audio->bits;
    if (audio->codec == "A_PCM/INT/LIT")
        format.isFloat = false;
    else if (audio->codec == "A_PCM/FLOAT/IEEE")
        format.isFloat = true;
    else
        return false;
    // Also refuses a track without a bit depth, whose bits stayed 0, before they reach the frame
    // size.
    if (!format.valid())
        return false;
    out.rate = int(audio->rate);
    out.channels = audio->channels;
    const int frameBytes = format.bytes() * out.channels;
    qint64 bytes = 0;
    for (const auto &[number, range] : blocks) {
        if (number != audio->number)
            continue;
        // Trimmed per block so that the next one starts on channel 0: with 4-byte frames, a
        // 10-byte block gives 8.
        const qint64 usable = range.second - range.second % frameBytes;
        bytes += usable;
        if (withSamples)
            appendSamples(out.samples, data.constData() + range.first, usable, format);
    }
    out.frames = bytes / frameBytes;
    return true;
}

} // namespace

int MediaFile::durationMs() const {
    if (rate <= 0)
        return 0;
    // Multiplied first to keep the fraction: 22050 frames at 44100 Hz are 500 ms, where dividing
    // first would give 0.
    const qint64 ms = frames * 1000 / rate;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

bool MediaFile::read(const std::string &path, bool withSamples, MediaFile &out) {
    out = MediaFile{};
    if (path.empty())
        return false;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Peeking leaves the position at 0, so either parser sees the file from its first byte.
    const QByteArray magic = file.peek(4);
    bool ok = false;
    if (magic == "RIFF") {
        ok = readWav(file, withSamples, out);
    } else if (magic.size() == 4 && qFromBigEndian<quint32>(magic.constData()) == ebml::kHeader) {
        ok = readMatroska(file.readAll(), withSamples, out);
    }
    if (!ok)
        out = MediaFile{};
    return ok;
}

} // namespace vesmira
