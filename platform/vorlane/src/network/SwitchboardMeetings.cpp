// Meetings known to the switchboard's conference server.
#include "vorlane/Switchboard.hpp"

#include "network/SwitchboardNetwork.hpp"

#include <mutex>

namespace vorlane {

void Switchboard::addMeeting(const std::string &uri, const std::string &subject) {
    auto &n = *SwitchboardNetwork::instance();
    std::lock_guard lock(n.mutex);
    n.meetings[switchboard::aorOfUri(uri)] = subject;
}

void Switchboard::removeMeeting(const std::string &uri) {
    auto &n = *SwitchboardNetwork::instance();
    std::lock_guard lock(n.mutex);
    n.meetings.erase(switchboard::aorOfUri(uri));
}

bool SwitchboardNetwork::findMeeting(const std::string &uri, std::string &subject) const {
    std::lock_guard lock(mutex);
    const auto it = meetings.find(switchboard::aorOfUri(uri));
    if (it == meetings.end())
        return false;
    subject = it->second;
    return true;
}

} // namespace vorlane
