/*
 * Synthesises one- or two-frequency tones as 16-bit mono WAV files and keeps the DTMF ones in the
 * sound resources folder for reuse. dtmfToneFile() turns a key into a pair of frequencies and
 * calls writeToneFile() only when no file for that key and length exists.
 */
#include "media/ToneFile.hpp"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtMath>
#include <cstring>
#include <mutex>

#include "desktop/WholeFile.hpp"
#include "vorlane/Factory.hpp"

namespace vorlane {

bool writeToneFile(const QString &path, double first, double second, int milliseconds) {
    constexpr int kRate = 8000;
    const int samples = kRate * milliseconds / 1000;
    // Two sines can add up to 2, so each gets less: the peak is at most 12000, well within 16
    // bits.
    const double amplitude = second > 0 ? 6000 : 8000;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i) {
        double value = qSin(2 * M_PI * first * i / kRate);
        if (second > 0)
            value += qSin(2 * M_PI * second * i / kRate);
        out << qint16(amplitude * value);
    }
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 500 ms is 8000 bytes of sound, so 8036.
    header << quint32(36 + pcm.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(pcm.size());
    wav += pcm;
    return desktop::WholeFile::save(path, wav).isEmpty();
}

std::string dtmfToneFile(char dtmf, int milliseconds) {
    static constexpr char kKeys[] = "123A456B789C*0#D";
    static constexpr double kRows[] = {697, 770, 852, 941};
    static constexpr double kColumns[] = {1209, 1336, 1477, 1633};
    // strchr() would match the terminating zero, giving index 16 and a row past the table. Letters
    // match in upper case only.
    const char *key = dtmf != 0 ? std::strchr(kKeys, dtmf) : nullptr;
    if (!key || milliseconds < 1 || milliseconds > 10000)
        return {};
    const auto at = key - kKeys;
    const QString folder = QString::fromStdString(Factory::get()->getSoundResourcesDir());
    // "*" and "#" stay out of the file name.
    const QString path = QDir(folder).filePath(QStringLiteral("dtmf-%1-%2.wav").arg(at).arg(milliseconds));
    static std::mutex mutex;
    // Keeps two threads from writing the same file at once.
    std::lock_guard lock(mutex);
    // Four keys to a row: "5" is at index 5, so row 1 and column 1, 770 and 1336 Hz.
    if (!QFile::exists(path) && !writeToneFile(path, kRows[at / 4], kColumns[at % 4], milliseconds))
        return {};
    return path.toStdString();
}

} // namespace vorlane
