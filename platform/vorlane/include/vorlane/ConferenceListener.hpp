#pragma once

#include <memory>
#include <string>

#include "vorlane/ConferenceEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Conference;
class Participant;

// Callbacks of one conference, delivered from inside Core::iterate() before the core's listeners.
class ConferenceListener : public Listener {
public:
    virtual void onStateChanged(const std::shared_ptr<Conference> &, ConferenceState) {}
    // The lists already hold (or no longer hold) the participant.
    virtual void onParticipantAdded(const std::shared_ptr<Conference> &, const std::shared_ptr<Participant> &) {}
    virtual void onParticipantRemoved(const std::shared_ptr<Conference> &, const std::shared_ptr<const Participant> &) {
    }
    virtual void onSubjectChanged(const std::shared_ptr<Conference> &, const std::string &) {}
};

} // namespace vorlane
