#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "vorlane/MediaEnums.hpp"
#include <vesmira/vsm.h>

namespace vorlane {

class MatroskaAudioWriter;
class RecorderParams;

// A recorder's graph: the capture card's reader, a level meter, a resampler to the recording's format and a
// sink that writes each tick's sound into the file, on the ticker's thread.
class RecorderPrivate {
public:
    static constexpr int kSampleRate = 16000;

    // Null when the factory has no card that captures.
    static std::unique_ptr<RecorderPrivate> create(std::shared_ptr<RecorderParams> params, VsmFactory *factory,
                                                   const std::string &cardId);
    ~RecorderPrivate();
    RecorderPrivate(const RecorderPrivate &) = delete;
    RecorderPrivate &operator=(const RecorderPrivate &) = delete;

    // Stops the graph; returns once no tick writes anymore.
    void halt();

    const std::shared_ptr<RecorderParams> params;
    RecorderState state = RecorderState::Closed;
    std::string file;
    // Guards the writer against the ticker's thread.
    mutable std::mutex mutex;
    std::unique_ptr<MatroskaAudioWriter> writer;
    int recordedMs = 0; // of the last file, once closed

    VsmFilter *reader = nullptr;
    VsmFilter *meter = nullptr;
    VsmFilter *resampler = nullptr;
    VsmFilter *sink = nullptr;
    VsmTicker *ticker = nullptr;

private:
    explicit RecorderPrivate(std::shared_ptr<RecorderParams> params);
    static void onSamples(void *userData, const float *samples, int frames, int rate, int channels);
};

} // namespace vorlane
