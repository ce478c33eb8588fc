#pragma once

#include <memory>
#include <string>

#include "network/media/IceTransport.hpp"

namespace vorlane {

// What a call's ICE needs of the system's libraries (libnice, and through it GLib's I/O, GnuTLS and the UPnP
// libraries): the ICE module (libvorlane_ice.so) makes it, loaded with the first call whose account uses ICE, so that
// calls without ICE map none of them. Every maker is safe from any thread.
class IceLibrary {
public:
    virtual ~IceLibrary() = default;

    // The module's library; null when it does not load (logged once).
    static IceLibrary *get();
    // Whether it was asked for (and is loaded, or failed to load).
    static bool wasAsked();
    // Why it did not load; empty while it loads or did.
    static std::string error();

    virtual std::shared_ptr<IceTransport> iceTransport(const IceTransport::Settings &settings) = 0;
};

} // namespace vorlane
