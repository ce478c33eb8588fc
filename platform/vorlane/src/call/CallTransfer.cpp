// Transfers of CallEngine. The transferor sends a REFER inside the call; the transferee places the new
// call and reports its progress back inside the referred call as "message/sipfrag" INFO requests. An
// attended transfer carries the replaced dialog in the Refer-To URI; its target answers the new call
// at once and ends the replaced one.
#include "call/CallEngine.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallPrivate.hpp"
#include "core/CorePrivate.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CoreListener.hpp"

namespace vorlane {

namespace {

// Written by transferToAnother and searched by onRefer, so both ends must agree on this text.
constexpr const char *kReplacesParameter = "?Replaces=";

// Held by the peer counts only for an attended transfer; transferTo passes false and refuses such
// a call.
bool transferable(CallState state, bool heldByRemoteToo) {
    return state == CallState::StreamsRunning || state == CallState::Paused ||
           (heldByRemoteToo && state == CallState::PausedByRemote);
}

// Keeps the separators of a Replaces text from being read as parts of the URI around it:
// "x;to-tag=r" becomes "x%3Bto-tag%3Dr". The percent sign is escaped too, otherwise unescape could
// not restore a text that already held one.
std::string escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == ';')
            out += "%3B";
        else if (c == '=')
            out += "%3D";
        else if (c == '%')
            out += "%25";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign; a cut-off "%3" at the end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value of a ";name=" parameter of a Replaces text.
std::string parameter(const std::string &text, const std::string &name) {
    const auto at = text.find(";" + name + "=");
    if (at == std::string::npos)
        return {};
    // The 2 covers the semicolon and the equals sign. For ";to-tag=ab;from-tag=c" the value starts
    // at 8 and the next semicolon is at 10, giving "ab"; without a further semicolon the rest of
    // the text is taken.
    const auto start = at + name.size() + 2;
    return text.substr(start, text.find(';', start) - start);
}

} // namespace

// Returns 0 once the transfer is handed on, not when it has succeeded; the outcome shows later in
// the transfer state or, for a ringing call, in its end. An invalid address or an unsuitable call
// gives -1.
int CallEngine::transferTo(Call &call, const std::shared_ptr<const Address> &address) {
    // A call still ringing here is sent on to the address: the caller is redirected there.
    if (address && address->isValid() && call.d->dir == CallDir::Incoming &&
        call.d->state == CallState::IncomingReceived && !call.d->answered && !call.d->confirmed) {
        m_core.post([weak = weak_from_this(), shared = call.shared_from_this(), target = address->asStringUriOnly()] {
            auto self = weak.lock();
            // Between the request and this step the call may have been answered or cancelled, and
            // a 302 would then contradict the answer already given.
            if (!self || shared->d->state != CallState::IncomingReceived || shared->d->confirmed)
                return;
            auto moved = shared->d->invite.response(302, "Moved Temporarily", shared->d->localTag);
            moved.contact = target;
            self->agent().sendResponse(moved);
            self->end(shared, CallState::End, Reason::MovedPermanently);
        });
        return 0;
    }
    if (!address || !address->isValid() || !call.d->confirmed || !transferable(call.d->state, false))
        return -1;
    later(call.shared_from_this(),
          [target = address->asStringUriOnly()](CallEngine &self, const std::shared_ptr<Call> &c) {
              self.startTransfer(c, target);
          });
    return 0;
}

// The REFER goes out in `call`, while `destination` only lends its dialog identifiers and its
// peer's address. Both calls must be confirmed, since an unanswered dialog is not offered for
// replacement here.
int CallEngine::transferToAnother(Call &call, Call &destination) {
    auto &d = *call.d;
    auto &z = *destination.d;
    if (&call == &destination || !d.confirmed || !z.confirmed || !transferable(d.state, true) ||
        !transferable(z.state, true))
        return -1;
    // The target's side of the dialog is the "to-tag" as the target sees it.
    const std::string replaces = z.callId + ";to-tag=" + z.remoteTag + ";from-tag=" + z.localTag;
    // The target text is built now, from the tags as they are, and only the sending waits. With
    // call id x, remote tag r and local tag l, the part after the marker reads
    // "x%3Bto-tag%3Dr%3Bfrom-tag%3Dl".
    later(call.shared_from_this(),
          [target = z.remoteTarget + kReplacesParameter + escape(replaces)](
              CallEngine &self, const std::shared_ptr<Call> &c) { self.startTransfer(c, target); });
    return 0;
}

void CallEngine::startTransfer(const std::shared_ptr<Call> &call, const std::string &referTo) {
    auto &d = *call->d;
    if (hasEnded(d.state))
        return;
    // Set before sending, because onTransferProgress drops reports while the transfer state is
    // Idle.
    setTransferState(call, CallState::OutgoingInit);
    auto refer = inDialog(d, "REFER");
    refer.setHeader("Refer-To", "<" + referTo + ">");
    agent().sendRequest(refer,
                        whileAlive(weak_from_this(), call,
                                   [](CallEngine &self, const std::shared_ptr<Call> &c, const SipMessage &response) {
                                       // A 2xx only says that the peer took the REFER; how the new
                                       // call fares comes through onTransferProgress.
                                       if (response.status >= 300)
                                           self.setTransferState(c, CallState::Error);
                                   }),
                        whileAlive(weak_from_this(), call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
                            self.setTransferState(c, CallState::Error);
                        }));
}

// A repeated state is dropped, so listeners hear each change once. The new state is stored first,
// so a listener that reads the call sees it; the call's own listeners come before the core's.
void CallEngine::setTransferState(const std::shared_ptr<Call> &call, CallState state) {
    auto &d = *call->d;
    if (d.transferState == state)
        return;
    d.transferState = state;
    d.listeners.notify([&](CallListener &l) { l.onTransferStateChanged(call, state); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onTransferStateChanged(core, call, state); });
}

// Maps the status the transferee reports: 100 or 180 is progress, 200 completes the transfer, 487
// fails it and leaves this call running. Once Connected or failed, late reports are ignored, so
// the call is not hung up twice.
void CallEngine::onTransferProgress(const std::shared_ptr<Call> &call, int status) {
    if (call->d->transferState == CallState::Idle || hasEnded(call->d->transferState) ||
        call->d->transferState == CallState::Connected)
        return;
    if (status < 200) {
        setTransferState(call, CallState::OutgoingProgress);
    } else if (status < 300) {
        setTransferState(call, CallState::Connected);
        // The peer now talks to the transfer target: this call is done.
        hangUp(call, true);
    } else {
        setTransferState(call, CallState::Error);
    }
}

// Transferee side: checks the request, accepts it, marks this call Referred and places the new
// call, which reports back through reportReferredCall.
void CallEngine::onRefer(const SipMessage &request) {
    auto call = findDialog(request);
    if (!call || hasEnded(call->d->state)) {
        respond(request, 481);
        return;
    }
    auto &d = *call->d;
    std::string target = request.header("Refer-To");
    if (const auto open = target.find('<'); open != std::string::npos)
        target = target.substr(open + 1, target.find('>', open) - open - 1);
    std::string replaces;
    // The Replaces part is cut off before the address is parsed: "u?Replaces=x%3Bto-tag%3Dr"
    // leaves "u" as target and "x;to-tag=r" as the dialog to replace.
    if (const auto at = target.find(kReplacesParameter); at != std::string::npos) {
        replaces = unescape(target.substr(at + std::char_traits<char>::length(kReplacesParameter)));
        target = target.substr(0, at);
    }
    const auto address = Address::parse(target);
    std::shared_ptr<Account> account;
    // The new call must leave from the account the referred call used. There is no break, so the
    // last match wins.
    for (const auto &candidate : m_core.accountEngine()->getAccountList())
        if (candidate->getParams()->getIdentityAddress() &&
            candidate->getParams()->getIdentityAddress()->weakEqual(d.log->getLocalAddress()))
            account = candidate;
    if (!address || !account) {
        respond(request, 400, d.localTag);
        return;
    }
    respond(request, 202, d.localTag);
    // Saved before setState overwrites it; reportReferredCall goes back to this state if the new
    // call fails.
    d.stateBeforeRefer = d.state;
    setState(call, CallState::Referred, "Referred");
    // The transferred call shows the camera only where the referred one did.
    auto params = defaultParams();
    params->setAccount(account);
    params->enableVideo(d.params->videoEnabled());
    params->setVideoDirection(d.params->getVideoDirection());
    params->enableCamera(d.params->cameraEnabled());
    auto next = invite(account, address, params);
    next->d->remoteTarget = target;
    next->d->replaces = replaces;
    // This link lets the new call find the one to report to. It is weak, so it does not keep the
    // referred call alive.
    next->d->referredBy = call;
    sendInfo(d, "message/sipfrag", "SIP/2.0 100 Trying\r\n");
}

// Tells the transferor how the new call went. A call that no REFER placed has no link and returns
// at once.
void CallEngine::reportReferredCall(const std::shared_ptr<Call> &call, CallState state) {
    auto &d = *call->d;
    auto referred = d.referredBy.lock();
    if (!referred)
        return;
    if (state == CallState::Connected) {
        // Dropping the link makes the report final: when the new call ends after connecting, no
        // failure follows the 200.
        d.referredBy.reset();
        if (!hasEnded(referred->d->state))
            sendInfo(*referred->d, "message/sipfrag", "SIP/2.0 200 OK\r\n");
    } else if (state == CallState::Error || state == CallState::End) {
        d.referredBy.reset();
        auto &r = *referred->d;
        if (hasEnded(r.state))
            return;
        // A call that ended without a reason is reported as 487, so the transferor still gets a
        // final failure status.
        const int status = d.reason == Reason::None ? 487 : statusForReason(d.reason);
        sendInfo(r, "message/sipfrag", "SIP/2.0 " + std::to_string(status) + " " + phraseForStatus(status) + "\r\n");
        // The transfer failed: the referred call goes on as before.
        if (r.state == CallState::Referred)
            setState(referred, r.stateBeforeRefer, "Transfer failed");
    }
}

// Finds the call a Replaces header names, or null if there is no header or no match. With
// `confirmedOnly` a call needs its 2xx; otherwise an early one that has not ended matches too.
std::shared_ptr<Call> CallEngine::replacedBy(const SipMessage &request, bool confirmedOnly) const {
    const std::string replaces = request.header("Replaces");
    if (replaces.empty())
        return nullptr;
    std::string callId = replaces.substr(0, replaces.find(';'));
    // Spaces around the call id would make the exact comparison below fail.
    callId.erase(0, callId.find_first_not_of(' '));
    callId.erase(callId.find_last_not_of(' ') + 1);
    const std::string toTag = parameter(replaces, "to-tag");
    const std::string fromTag = parameter(replaces, "from-tag");
    for (const auto &call : m_calls) {
        const auto &d = *call->d;
        // The tags are accepted either way round, since the two ends of a dialog name local and
        // remote oppositely; both must match, not just one.
        if (d.callId == callId && (d.confirmed || (!confirmedOnly && !hasEnded(d.state))) &&
            ((d.localTag == toTag && d.remoteTag == fromTag) || (d.localTag == fromTag && d.remoteTag == toTag)))
            return call;
    }
    return nullptr;
}

} // namespace vorlane
