// Conference headers of CallEngine: what tells a peer that this side hosts the call's conference.
#include "call/CallEngine.hpp"

#include "call/CallPrivate.hpp"
#include "conference/ConferencePrivate.hpp"
#include "network/SipAgent.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Conference.hpp"
#include "vorlane/SipMessage.hpp"

#include <algorithm>

namespace vorlane {

void CallEngine::markConference(const CallPrivate &d, SipMessage &request) const {
    auto conference = d.conference ? d.conference : d.joining.lock();
    if (!conference)
        return;
    std::string subject = conference->getSubject();
    // A header value is one line.
    std::replace_if(
        subject.begin(), subject.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // The call that asks a conference server for a new conference names its subject.
    if (!d.focus && !d.conference && !ConferencePrivate::of(*conference).hosted) {
        request.setHeader(kConferenceSubjectHeader, subject);
        return;
    }
    if (!d.focus || !conference->getConferenceAddress())
        return;
    request.setHeader(kConferenceHeader, conference->getConferenceAddress()->asStringUriOnly());
    request.setHeader(kConferenceSubjectHeader, subject);
}

void CallEngine::readConference(CallPrivate &d, const SipMessage &request) {
    d.peerTakesConferenceState = SipAgent::takesInfoPackage(request, SipAgent::kReceivedInfoPackages);
    const auto address = request.header(kConferenceHeader);
    if (address.empty() || d.focus)
        return;
    d.remoteConference = address;
    d.remoteConferenceSubject = request.header(kConferenceSubjectHeader);
}

} // namespace vorlane
