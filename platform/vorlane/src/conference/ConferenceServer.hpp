#pragma once

#include <memory>
#include <string>

namespace vorlane {

class SipNetwork;

// Conference servers of the switchboard: each one a core of its own, signed in at an audio/video conference
// factory address and iterated on a thread of its own, that hosts the conferences asked for at the factory
// with the conference engine of every core, without a member of its own.
class ConferenceServer {
public:
    // Starts the server at that address ("sip:user@domain") with the user's password; true once it is
    // registered. A server already running at that address stays.
    static bool start(const std::shared_ptr<SipNetwork> &network, const std::string &uri, const std::string &password);
    // Stops every server; their calls end first.
    static void stopAll();
};

} // namespace vorlane
