#include "PulseModule.hpp"

#include "PulseConnection.hpp"
#include "PulseStream.hpp"

#include <atomic>

namespace vesmira {

namespace {

std::atomic<void (*)()> threadRaiser{nullptr};

} // namespace

PulseModule::PulseModule(void (*raiseThread)()) {
    threadRaiser = raiseThread;
}

void PulseModule::raiseThread() {
    if (const auto raise = threadRaiser.load())
        raise();
}

std::shared_ptr<SoundServerConnection> PulseModule::connection() {
    return PulseConnection::shared();
}

std::unique_ptr<SoundServerStream> PulseModule::openStream(SoundServerStream::Direction direction,
                                                           const std::string &device, int rate, int channels,
                                                           int bufferMs, SoundServerStream::Handler handler,
                                                           int pieceMs) {
    auto stream =
        std::make_unique<PulseStream>(direction, device, rate, channels, bufferMs, std::move(handler), pieceMs);
    if (!stream->isOpen())
        return nullptr;
    return stream;
}

} // namespace vesmira

// The module's entry (SoundServer::get): its library, made once.
extern "C" __attribute__((visibility("default"))) vesmira::SoundServer *vesmira_sound_server(void (*raiseThread)()) {
    static vesmira::PulseModule library(raiseThread);
    return &library;
}
