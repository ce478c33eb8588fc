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
    // Milliseconds appended so far (written, once the writer failed).
    [[nodiscard]] int durationMs() const;
    // Why a cluster could not be written (a full disk); empty while every one was. A failed writer cuts the file back
    // to its last whole cluster and writes nothing more but the sizes finish() gives it, so that what was written
    // plays.
    [[nodiscard]] const std::string &error() const { return m_error; }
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
    qint64 m_goodSize = 0; // the file's size after its last whole cluster
    std::string m_error;
};

} // namespace vorlane
