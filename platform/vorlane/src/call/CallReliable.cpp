// Reliable provisional answers of CallEngine (RFC 3262): PRACK to a callee's reliable 18x, and this side's 180 sent
// reliably to a caller that requires it, repeated until its PRACK.
#include "call/CallEngine.hpp"

#include "call/CallPrivate.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/SipNetwork.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vorlane {

namespace {

// A reliable answer is sent again after T1, doubling, until 64 T1 have passed (RFC 3262 3).
constexpr int kFirstRepeatMs = 500;
constexpr int kRepeatsFor = 64 * kFirstRepeatMs;

// Whether a header of that name (Require, Supported) lists the option tag.
bool namesOption(const SipMessage &message, const std::string &header, const std::string &option) {
    const auto tags = SipAgent::optionTags(message, header);
    return std::any_of(tags.begin(), tags.end(), [&](const std::string &tag) { return iequals(tag, option); });
}

} // namespace

bool CallEngine::acknowledgeReliable(const std::shared_ptr<Call> &call, const SipMessage &response) {
    auto &d = *call->d;
    const std::string rseqText = response.header("RSeq");
    if (rseqText.empty() || !namesOption(response, "Require", "100rel") || response.toTag.empty())
        return true;
    const unsigned long rseq = std::strtoul(rseqText.c_str(), nullptr, 10);
    unsigned long &last = d.prackedRseq[response.toTag];
    // A repeat of one acknowledged already (our PRACK crossed it) is dropped; its PRACK's own transaction repeats.
    if (rseq == 0 || (last != 0 && rseq <= last))
        return false;
    last = rseq;
    // The PRACK goes in the early dialog the answer made, to its Contact, through its route set.
    CallPrivate early;
    dialogOfAnswer(early, d, response);
    early.localCseq = std::max(d.localCseq, response.cseq);
    SipMessage prack = inDialog(early, "PRACK");
    prack.setHeader("RAck", std::to_string(rseq) + ' ' + std::to_string(response.cseq) + " INVITE");
    d.localCseq = early.localCseq;
    agent().sendRequest(prack, {});
    return true;
}

void CallEngine::sendRinging(const std::shared_ptr<Call> &call, SipMessage ringing) {
    auto &d = *call->d;
    if (!namesOption(d.invite, "Require", "100rel")) {
        agent().sendResponse(ringing);
        return;
    }
    // The caller requires it: sent reliably, numbered, until its PRACK comes.
    ringing.setHeader("Require", "100rel");
    ringing.setHeader("RSeq", std::to_string(++d.reliableRseq));
    d.reliable = ringing;
    d.reliableAcknowledged = false;
    agent().sendResponse(ringing);
    repeatReliable(call, kFirstRepeatMs, 0);
}

void CallEngine::repeatReliable(const std::shared_ptr<Call> &call, int waitMs, int waitedMs) {
    m_core.postDelayed(waitMs, [weak = weak_from_this(), call, waitMs, waitedMs, rseq = call->d->reliableRseq] {
        auto self = weak.lock();
        auto &d = *call->d;
        if (!self || d.reliableAcknowledged || d.reliableRseq != rseq || d.state != CallState::IncomingReceived ||
            d.confirmed)
            return;
        if (waitedMs + waitMs >= kRepeatsFor) {
            // No PRACK: the caller is gone or cannot; the call is refused as RFC 3262 3 says.
            self->respond(d.invite, 504, d.localTag);
            self->end(call, CallState::Error, Reason::NoResponse);
            return;
        }
        self->agent().sendResponse(d.reliable);
        self->repeatReliable(call, std::min(2 * waitMs, 4000), waitedMs + waitMs);
    });
}

void CallEngine::onPrack(const SipMessage &request) {
    const auto call = findDialog(request);
    if (!call || call->d->reliableRseq == 0) {
        respond(request, 481);
        return;
    }
    auto &d = *call->d;
    // RAck: the RSeq and CSeq of the answer acknowledged.
    const std::string rack = request.header("RAck");
    const unsigned long rseq = std::strtoul(rack.c_str(), nullptr, 10);
    if (rseq != d.reliableRseq) {
        respond(request, 481, d.localTag);
        return;
    }
    d.reliableAcknowledged = true;
    respond(request, 200, d.localTag);
}

} // namespace vorlane
