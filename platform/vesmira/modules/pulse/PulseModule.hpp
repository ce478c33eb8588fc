#pragma once

#include "SoundServer.hpp"

namespace vesmira {

// The sound server's module: the connection and streams over libpulse.
class PulseModule final : public SoundServer {
public:
    explicit PulseModule(void (*raiseThread)());

    // Runs the loading library's scheduling of sound threads on the calling thread (a connection's own).
    static void raiseThread();

    std::shared_ptr<SoundServerConnection> connection() override;
    std::unique_ptr<SoundServerStream> openStream(SoundServerStream::Direction direction, const std::string &device,
                                                  int rate, int channels, int bufferMs,
                                                  SoundServerStream::Handler handler, int pieceMs) override;
};

} // namespace vesmira
