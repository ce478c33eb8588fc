#pragma once

#include <memory>

#include "vorlane/Listener.hpp"

namespace vorlane {

class Friend;

// Callbacks of one contact; delivered from inside Core::iterate().
class FriendListener : public Listener {
public:
    // The contact's presence changed (Friend::getPresenceModel holds the new one).
    virtual void onPresenceReceived(const std::shared_ptr<Friend> &) {}
};

} // namespace vorlane
