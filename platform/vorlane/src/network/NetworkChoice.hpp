#pragma once

#include <memory>

namespace vorlane {

class Config;
class SipNetwork;

// The network a core without an injected one uses: "network" of the "sip" section names it,
// "udp" (the real transport, on "sip_port" of "bind_address") or "switchboard"; without the entry,
// as Switchboard::kDefaultNetworkVariable says.
std::shared_ptr<SipNetwork> networkFor(const Config &config);

} // namespace vorlane
