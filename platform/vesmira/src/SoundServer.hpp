#pragma once

#include <memory>
#include <string>

#include "SoundServerStream.hpp"

namespace vesmira {

class SoundServerConnection;

// What the media library needs of the desktop's sound server: its devices and their sound. The sound server's
// module (libvesmira_pulse.so, over libpulse, which brings libpulsecommon and its sound-file libraries) makes it,
// loaded with the first listing of the cards (a stream is opened on a listed card), so that a process that lists
// none maps neither the module nor those libraries. Its makers are safe from any thread.
class SoundServer {
public:
    virtual ~SoundServer() = default;

    // The module's library, the module loaded on the first call; null when it does not load (its error is logged
    // once). Without a server to connect to, it behaves as the library does without the module.
    static SoundServer *get();
    // The module's connection, or null when it does not load or no server answers.
    static std::shared_ptr<SoundServerConnection> sharedConnection();
    // The module's stream, or null when it does not load or the server refuses (see `openStream`).
    static std::unique_ptr<SoundServerStream> open(SoundServerStream::Direction direction, const std::string &device,
                                                   int rate, int channels, int bufferMs,
                                                   SoundServerStream::Handler handler = {}, int pieceMs = 0);

    // The process's connection, or null when no server answers (none is started for us). Made on first use; one
    // that the server closed is replaced by the next call. A failed attempt is not repeated within a second, so
    // streams opened together without a server do not each try again.
    virtual std::shared_ptr<SoundServerConnection> connection() = 0;
    // `device`: the server's name of the source or sink; `bufferMs`: for capture, the size of the pieces the
    // server hands over; for playback, the latency the server keeps filled, asking for more in pieces of
    // `pieceMs` (0: the server's choice). With a handler the stream is driven; without one, polled. Null when
    // there is no server or it refused the stream (it may still be setting up one it accepted).
    virtual std::unique_ptr<SoundServerStream> openStream(SoundServerStream::Direction direction,
                                                          const std::string &device, int rate, int channels,
                                                          int bufferMs, SoundServerStream::Handler handler,
                                                          int pieceMs) = 0;
};

// The function the module exports as "vesmira_sound_server": its library, made once. `raiseThread` is run on each
// connection's own thread as it starts: the scheduling the library gives its sound threads.
using SoundServerEntry = SoundServer *(*)(void (*raiseThread)());

} // namespace vesmira
