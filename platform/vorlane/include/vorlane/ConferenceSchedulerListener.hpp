#pragma once

#include <list>
#include <memory>

#include "vorlane/ConferenceScheduler.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;

class ConferenceSchedulerListener : public Listener {
public:
    virtual void onStateChanged(const std::shared_ptr<ConferenceScheduler> &, ConferenceScheduler::State) {}
    // The invitees whose invitation could not be sent; empty when every one went out.
    virtual void onInvitationsSent(const std::shared_ptr<ConferenceScheduler> &,
                                   const std::list<std::shared_ptr<Address>> &) {}
};

} // namespace vorlane
