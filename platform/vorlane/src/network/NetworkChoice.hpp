#pragma once

#include <memory>

namespace vorlane {

class Config;
class SipNetwork;

// The network a core without an injected one uses: "network" of the "sip" section names it,
// "switchboard" (the default) or "udp" (the real transport, on "sip_port" of "bind_address").
std::shared_ptr<SipNetwork> networkFor(const Config &config);

} // namespace vorlane
