#pragma once

#include <memory>

#include "vesmira/vsm.h"

namespace vesmira {
class SoundServerStream;
}

// A real card's device streamed at a caller's format, paced by the device: its function runs on the sound
// server's thread for each piece as it comes, with no ticker between the device and the caller.
struct VsmSoundStream {
    // Null for a virtual card, a card without that side, an invalid format, or when the server refuses.
    static VsmSoundStream *openCapture(VsmSndCard *card, int rate, int channels, int pieceMs, VsmSampleSinkFunc func,
                                       void *userData);
    static VsmSoundStream *openPlayback(VsmSndCard *card, int rate, int channels, int pieceMs, VsmSampleSourceFunc func,
                                        void *userData);
    ~VsmSoundStream();

    std::unique_ptr<vesmira::SoundServerStream> stream;
};
