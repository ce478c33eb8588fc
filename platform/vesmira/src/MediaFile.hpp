#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesmira {

// The sound of a media file this library reads: RIFF/WAVE with PCM or float samples, and Matroska with a PCM
// or float audio track (the recordings of the VoIP library), whose video track, if any, is only noted.
struct MediaFile {
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    bool hasVideo = false;
    // Interleaved, full scale 1.0; filled only when asked for.
    std::vector<float> samples;

    [[nodiscard]] int durationMs() const;

    // False for a file that cannot be read, is still being written or cut short (a WAV or Matroska segment whose
    // size is unknown or points past its end), has no readable sound track or an unsupported sample format.
    static bool read(const std::string &path, bool withSamples, MediaFile &out);
};

} // namespace vesmira
