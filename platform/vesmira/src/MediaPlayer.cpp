#include "MediaPlayer.hpp"

#include <QFile>
#include <QtEndian>
#include <limits>

namespace {

// Duration of a complete RIFF/WAVE file of PCM or float samples, or -1. A file whose sizes are placeholders or
// point past its end (still being written, or cut short) is refused.
qint64 wavDurationMs(QFile &file) {
    const qint64 fileSize = file.size();
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return -1;
    const quint32 riffSize = qFromLittleEndian<quint32>(header.constData() + 4);
    if (riffSize < 4 || qint64(riffSize) + 8 > fileSize)
        return -1;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    bool haveFormat = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const qint64 start = file.pos();
        if (start + qint64(size) > fileSize)
            return -1;
        if (chunk.startsWith("fmt ")) {
            if (size < 16)
                return -1;
            const QByteArray fmt = file.read(16);
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            // PCM, IEEE float, or the extensible header that wraps them.
            if (tag != 1 && tag != 3 && tag != 0xFFFE)
                return -1;
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
            blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
            haveFormat = byteRate > 0 && blockAlign > 0;
        } else if (chunk.startsWith("data")) {
            if (!haveFormat)
                return -1;
            return qint64(size) * 1000 / byteRate;
        }
        if (!file.seek(start + qint64(size) + (size & 1)))
            return -1;
    }
    return -1;
}

} // namespace

bool VsmMediaPlayer::open(const std::string &path) {
    close();
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 duration = wavDurationMs(file);
    if (duration < 0)
        return false;
    m_durationMs = int(std::min<qint64>(duration, std::numeric_limits<int>::max()));
    m_hasVideo = false;
    m_open = true;
    return true;
}

void VsmMediaPlayer::close() {
    m_open = false;
    m_durationMs = 0;
    m_hasVideo = false;
}
