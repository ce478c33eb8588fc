// Meetings known to the switchboard's conference server.
#include "vorlane/Switchboard.hpp"

#include "network/SwitchboardNetwork.hpp"

#include <mutex>

namespace vorlane {

// Holds the meetings by address of record, in two tables: those added with a subject, and the
// addresses that allocateMeeting() has handed out. findMeeting() looks only in the first, so an
// allocated address is not found until it is added there.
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

std::string SwitchboardNetwork::allocateMeeting(const std::string &factoryUri, const std::string &subject) {
    std::lock_guard lock(mutex);
    const auto factory = switchboard::aorOfUri(factoryUri);
    const auto at = factory.find('@');
    const auto it = bindings.find(factory);
    // Only a conference server signed in at the factory hands out addresses.
    if (at == std::string::npos || it == bindings.end() || it->second.empty())
        return {};
    std::string aor;
    // Drawn again while either table has the address, so a new meeting cannot take over an
    // existing one.
    do
        aor = "conference-" + switchboard::randomHex(8) + factory.substr(at);
    while (meetings.count(aor) || allocatedMeetings.count(aor));
    allocatedMeetings[aor] = subject;
    return "sip:" + aor;
}

// The subject is written only when the meeting is found.
bool SwitchboardNetwork::findMeeting(const std::string &uri, std::string &subject) const {
    std::lock_guard lock(mutex);
    const auto it = meetings.find(switchboard::aorOfUri(uri));
    if (it == meetings.end())
        return false;
    subject = it->second;
    return true;
}

SipMediaConditions SwitchboardNetwork::mediaConditions(const std::string &localUri) const {
    std::lock_guard lock(mutex);
    const auto it = mediaConditionsByAor.find(switchboard::aorOfUri(localUri));
    return it == mediaConditionsByAor.end() ? SipMediaConditions{} : it->second;
}

} // namespace vorlane
