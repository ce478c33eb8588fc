#pragma once

#include <memory>

namespace vorlane {

class Config;
class SipNetwork;

// The network a core without an injected one uses: "network" of the "sip" section names it,
// "udp" (the real transport, on "sip_port" of "bind_address") or "switchboard"; without the entry,
// as Switchboard::kDefaultNetworkVariable says. The real transport registers under the installation's instance
// ("uuid" of the "misc" section, made and stored at the first start).
std::shared_ptr<SipNetwork> networkFor(Config &config);

} // namespace vorlane
