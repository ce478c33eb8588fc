#pragma once

#include <QFile>

#include <cstdint>
#include <string>

namespace vorlane {

// The one recording layout of this library, for call recordings and voice messages alike: a Matroska file
// with one 16-bit PCM mono audio track, written cluster by cluster so that the file grows while a call is
// recorded, plus a video track for a call with video (declared only: no frames are recorded). The segment has
// an unknown size, as in a live recording; finish() closes the file.
class MatroskaAudioWriter {
public:
    static constexpr int kSampleRate = 8000;

    explicit MatroskaAudioWriter(const std::string &path, bool withVideoTrack = false);
    ~MatroskaAudioWriter();
    MatroskaAudioWriter(const MatroskaAudioWriter &) = delete;
    MatroskaAudioWriter &operator=(const MatroskaAudioWriter &) = delete;

    // False when the file could not be created.
    [[nodiscard]] bool isOpen() const { return m_file.isOpen(); }
    // Appends that many milliseconds of the call's sound (a steady tone) as one cluster.
    void append(int ms);
    void finish();

private:
    QFile m_file;
    int64_t m_writtenMs = 0;
    double m_phase = 0;
};

} // namespace vorlane
