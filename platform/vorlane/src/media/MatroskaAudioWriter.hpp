#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <string>

namespace vorlane {

// The one recording layout of this library, for call recordings and voice messages alike: a Matroska file
// with one 16-bit PCM mono audio track, written cluster by cluster so that the file grows while it records,
// plus a video track for a call with video (declared only: no frames are recorded). While it records, the
// segment's size is unknown; finish() writes the segment's size and the duration, and closes the file.
class MatroskaAudioWriter {
public:
    static constexpr int kSampleRate = 8000;

    explicit MatroskaAudioWriter(const std::string &path, bool withVideoTrack = false, int sampleRate = kSampleRate);
    ~MatroskaAudioWriter();
    MatroskaAudioWriter(const MatroskaAudioWriter &) = delete;
    MatroskaAudioWriter &operator=(const MatroskaAudioWriter &) = delete;

    // False when the file could not be created.
    [[nodiscard]] bool isOpen() const { return m_file.isOpen(); }
    [[nodiscard]] int sampleRate() const { return m_rate; }
    // Appends that many milliseconds of the call's sound (a steady tone) as one cluster.
    void append(int ms);
    // Appends mono samples at the writer's rate (full scale 1.0); written out a tenth of a second at a time.
    void appendSamples(const float *samples, int frames);
    // Milliseconds appended so far.
    [[nodiscard]] int durationMs() const;
    void finish();

private:
    void writeCluster(const QByteArray &pcm);

    QFile m_file;
    const int m_rate;
    int64_t m_writtenFrames = 0;
    QByteArray m_pending; // PCM not yet in a cluster
    double m_phase = 0;
    qint64 m_segmentSizeAt = 0;
    qint64 m_durationAt = 0;
};

} // namespace vorlane
