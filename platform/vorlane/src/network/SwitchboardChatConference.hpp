#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vorlane/SipMessage.hpp"

namespace vorlane {

class SwitchboardNetwork;

// The chat conference server of the switchboard. At a factory address it creates rooms; at a room's
// address it keeps the members, their admin flags, the subject and the ephemeral mode, carries an
// admin's changes to every member and relays the members' messages, receipts, reactions, retractions
// and composing notices, each marked with its sender. State and calls are under the switchboard's lock.
class SwitchboardChatConference {
public:
    using Deliveries = std::vector<std::pair<std::string, SipMessage>>;

    // True when the address of record ("user@domain") is a factory or a room of the server.
    [[nodiscard]] static bool serves(const std::string &aor);
    // Answers a request to a factory or a room and sends what follows from it.
    static void receive(SwitchboardNetwork &network, const SipMessage &request, const std::string &aor,
                        Deliveries &out);
    static void addFactory(const std::string &uri);
    // Forgets factories and rooms.
    static void reset();
};

} // namespace vorlane
