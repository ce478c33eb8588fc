#pragma once

#include "network/media/SessionDescription.hpp"
#include "network/wire/SipWire.hpp"

#include <optional>
#include <string>

namespace vorlane {

// What reading SIP messages and session descriptions needs of the protocol stack (sofia-sip, and through it
// OpenSSL): the wire module (libvorlane_wire.so) makes it, loaded with the first message read. Safe from any thread.
class SipStack {
public:
    virtual ~SipStack() = default;

    // The module's stack; null when it does not load (logged once).
    static SipStack *get();
    // Whether it is loaded, without loading it.
    static bool isLoaded();
    // Why it did not load; empty before it was asked for and once it is loaded.
    static std::string error();

    // As wire::parse, the size already bounded.
    virtual std::optional<wire::Received> parse(const char *data, size_t size, std::string *error) = 0;
    // As sdp::read, the text already sdp::readable; `h264` tells whether this side has H.264, asked only when an
    // H.264 format is offered.
    virtual std::optional<sdp::RemoteAudio> readDescription(const std::string &text, bool (*h264)(),
                                                            std::string *error) = 0;
};

} // namespace vorlane
