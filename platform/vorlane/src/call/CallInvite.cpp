// The INVITE of CallEngine: a call set up on either side, its answers, refusals and cancellation, and the
// re-INVITE of an established call (hold, resume, an update of its media).
#include "call/CallEngine.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallPrivate.hpp"
#include "call/MediaDescription.hpp"
#include "conference/ConferencePrivate.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/SipNetwork.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace vorlane {

namespace {

// A call sent on more often than this fails with the last redirection.
constexpr int kMaxRedirects = 5;
// Calls that may ring or run at once unless "max_calls" of [sip] says otherwise; more INVITEs get 486.
constexpr int kDefaultMaxCalls = 10;

// The call-log status another device's answer stands for, from the CANCEL's Reason header.
std::optional<CallStatus> elsewhereStatus(const std::string &reason) {
    const auto cause = reason.find("cause=");
    if (cause == std::string::npos)
        return std::nullopt;
    const std::string code = reason.substr(cause + 6, 3);
    if (code == "200")
        return CallStatus::AcceptedElsewhere;
    if (!code.empty() && code[0] == '6')
        return CallStatus::DeclinedElsewhere;
    return std::nullopt;
}

// A header a caller may add and a callee may read: a token name that carries no credentials.
bool isCustomHeader(const std::string &name) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::isalnum(c) || std::strchr("-.!%*_+`'~", c) != nullptr;
        }))
        return false;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower != "authorization" && lower != "proxy-authorization";
}

// A header value stays one line.
std::string oneLine(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return value;
}

} // namespace

// ---- outgoing calls ----

std::shared_ptr<Call> CallEngine::invite(const std::shared_ptr<const Account> &account,
                                         const std::shared_ptr<const Address> &to,
                                         const std::shared_ptr<const CallParams> &params) {
    const auto identity = account->getParams()->getIdentityAddress();
    auto call = create(CallDir::Outgoing, identity, to);
    auto &d = *call->d;
    if (params) {
        d.params = params->clone();
        d.params->m_recording = false;
        d.current = d.params->clone();
        // A call placed with the microphone off starts muted.
        d.microphoneMuted = !params->micEnabled();
    }
    d.callId = SipAgent::newCallId();
    d.localTag = SipAgent::newTag();
    d.localUri = identity->asString();
    d.remoteUri = to->asString();
    d.remoteTarget = to->asStringUriOnly();
    d.localContact = account->getContactAddress()->asStringUriOnly();
    const bool firstCall = m_calls.empty();
    pauseOthers(call);
    m_calls.push_back(call);
    d.state = CallState::OutgoingInit;
    m_current = call;
    m_core.post([weak = weak_from_this(), call, firstCall] {
        auto self = weak.lock();
        if (!self || call->d->state != CallState::OutgoingInit)
            return;
        self->announce(call, CallState::OutgoingInit, firstCall);
        self->sendInvite(call);
    });
    return call;
}

void CallEngine::sendInvite(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    SipMessage invite = inDialog(d, "INVITE");
    invite.contentType = media_description::kContentType;
    invite.body = description(d, MediaDirection::SendRecv);
    if (!d.replaces.empty())
        invite.setHeader("Replaces", d.replaces);
    for (const auto &[name, value] : d.params->m_headers)
        if (isCustomHeader(name))
            invite.setHeader(name, oneLine(value));
    markConference(d, invite);
    d.invite = invite;
    d.inviteBranch =
        agent().sendRequest(invite,
                            whileAlive(weak_from_this(), call,
                                       [](CallEngine &self, const std::shared_ptr<Call> &c,
                                          const SipMessage &response) { self.onInviteResponse(c, response); }),
                            whileAlive(weak_from_this(), call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
                                if (isEarly(c->d->state))
                                    self.end(c, CallState::Error, Reason::NoResponse);
                            }));
    // In progress from the next iterate(), unless an immediate answer (480, 486) ended the call first.
    later(call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (c->d->state == CallState::OutgoingInit)
            self.setState(c, CallState::OutgoingProgress, "Call in progress");
    });
}

void CallEngine::onInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response) {
    auto &d = *call->d;
    const bool ended = hasEnded(d.state);
    if (response.status < 200) {
        if (ended || response.status < 180 || d.confirmed || !acknowledgeReliable(call, response))
            return;
        // A provisional answer with a session description brings early media: the provider's ringback, an
        // announcement, a voice menu. Heard only when encrypted as the core insists.
        const bool early = iequals(response.contentType, media_description::kContentType) && !response.body.empty() &&
                           acceptableEncryption(d, response.body);
        if (early && d.state != CallState::OutgoingEarlyMedia) {
            setState(call, CallState::OutgoingEarlyMedia, "Early media");
        } else if (!early && (d.state == CallState::OutgoingInit || d.state == CallState::OutgoingProgress)) {
            setState(call, CallState::OutgoingRinging, "Remote ringing");
        }
        return;
    }
    if (response.status >= 300) {
        // Failures and redirections are acknowledged on the INVITE's own transaction.
        SipMessage ack = d.invite;
        ack.method = "ACK";
        ack.toTag = response.toTag;
        ack.contentType.clear();
        ack.body.clear();
        agent().sendInTransaction(ack, d.inviteBranch);
        if (response.status < 400 && !response.contact.empty() && !ended && !d.confirmed &&
            d.redirects < kMaxRedirects) {
            // Redirected: the same call invites the new target in a dialog of its own.
            ++d.redirects;
            d.remoteTarget = response.contact;
            d.remoteUri = response.contact;
            if (auto target = Address::parse(response.contact))
                d.remote = target;
            d.callId = SipAgent::newCallId();
            d.localTag = SipAgent::newTag();
            d.remoteTag.clear();
            sendInvite(call);
            return;
        }
        // A callee that rang too long answers 408: not answered.
        const Reason reason = response.status == 487   ? Reason::None
                              : response.status == 408 ? Reason::NotAnswered
                                                       : reasonForStatus(response.status);
        if (!ended && !d.confirmed)
            end(call, response.status == 487 ? CallState::End : CallState::Error, reason);
        return;
    }
    if (d.confirmed && response.toTag == d.remoteTag)
        return; // the same answer again
    if (ended || d.confirmed) {
        endUnwantedDialog(d, response);
        return;
    }
    if (!acceptableEncryption(d, response.body)) {
        // An answer without the encryption the core insists on: acknowledged, then ended, no media plays.
        endUnwantedDialog(d, response);
        end(call, CallState::Error, Reason::NotAcceptable);
        return;
    }
    d.confirmed = true;
    d.remoteTag = response.toTag;
    recordProgress(d, CallStatus::Success);
    // An INVITE repeated with credentials took the next CSeq number.
    d.localCseq = std::max(d.localCseq, response.cseq);
    if (!response.contact.empty())
        d.remoteTarget = response.contact;
    // A conference server answers a call to its factory or to a conference's address.
    readConference(d, response);
    d.heldByRemote = media_description::holds(media_description::direction(response.body));
    d.cacheMismatch = !response.header("X-Zrtp-Cache").empty();
    applyRemote(d, response.body);
    sendAck(d, response.cseq);
    setState(call, CallState::Connected, "Connected");
    later(call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (c->d->state == CallState::Connected)
            self.setState(c, CallState::StreamsRunning, "Streams running");
    });
}

bool CallEngine::acceptableEncryption(const CallPrivate &d, const std::string &description) const {
    if (!m_core.q.isMediaEncryptionMandatory())
        return true;
    const auto offered = d.current ? d.current->m_encryption : d.params->m_encryption;
    return offered == MediaEncryption::None || media_description::read(description).encryption != MediaEncryption::None;
}

void CallEngine::dialogOfAnswer(CallPrivate &dialog, const CallPrivate &d, const SipMessage &response) {
    dialog.callId = d.callId;
    dialog.localTag = d.localTag;
    dialog.localUri = d.localUri;
    dialog.remoteUri = d.remoteUri;
    dialog.localContact = d.localContact;
    dialog.remoteTag = response.toTag;
    dialog.remoteTarget = response.contact.empty() ? d.remoteTarget : response.contact;
}

void CallEngine::endUnwantedDialog(CallPrivate &d, const SipMessage &response) {
    // Answered after this side gave up, or by a second device: acknowledged, then ended.
    CallPrivate extra;
    dialogOfAnswer(extra, d, response);
    extra.localCseq = response.cseq;
    sendAck(extra, response.cseq);
    sendBye(extra);
}

// ---- incoming calls ----

void CallEngine::onInvite(const SipMessage &request) {
    if (request.toTag.empty()) {
        onNewCall(request);
    } else if (auto call = findDialog(request)) {
        onReInvite(call, request);
    } else {
        respond(request, 481);
    }
}

void CallEngine::onNewCall(const SipMessage &request) {
    for (const auto &call : m_calls)
        if (call->d->callId == request.callId && call->d->remoteTag == request.fromTag)
            return; // already being handled
    if (m_core.globalState != GlobalState::On) {
        respond(request, 480);
        return;
    }
    // However many INVITEs arrive, only so many calls ring or run at once.
    const int maxCalls = m_core.config->getInt(section::kSip, "max_calls", kDefaultMaxCalls);
    if (std::count_if(m_calls.begin(), m_calls.end(), [](const auto &call) { return !hasEnded(call->d->state); }) >=
        maxCalls) {
        respond(request, 486);
        return;
    }
    // A Replaces naming no dialog of this side is refused, not rung as a new call (RFC 3891 3).
    if (!request.header("Replaces").empty() && !replacedBy(request, false)) {
        respond(request, 481);
        return;
    }
    const auto account = m_core.accountEngine()->accountCalled(request.requestUri, request.to);
    const auto remote = Address::parse(request.from);
    if (!account || !remote) {
        respond(request, account ? 400 : 404);
        return;
    }
    // A core that insists on its own encryption refuses an offer of another one.
    const auto offered = media_description::read(request.body).encryption;
    if (m_core.q.isMediaEncryptionMandatory() && offered != m_core.q.getMediaEncryption()) {
        respond(request, 488);
        return;
    }
    auto call = create(CallDir::Incoming, account->getParams()->getIdentityAddress(), remote);
    auto &d = *call->d;
    d.callId = request.callId;
    d.remoteTag = request.fromTag;
    d.localTag = SipAgent::newTag();
    d.localUri = request.to;
    d.remoteUri = request.from;
    d.localContact = account->getContactAddress()->asStringUriOnly();
    d.remoteTarget = request.contact;
    d.invite = request;
    d.heldByRemote = media_description::holds(media_description::direction(request.body));
    d.cacheMismatch = !request.header("X-Zrtp-Cache").empty();
    // The offerer's encryption is the call's.
    d.current->m_encryption = offered;
    applyRemote(d, request.body);
    for (const auto &[name, value] : request.headers)
        if (isCustomHeader(name))
            d.remoteParams->m_headers[name] = value;
    readConference(d, request);
    // A conference's invitation rings as that meeting: its log names it from the start.
    if (!d.remoteConference.empty() && d.log && !d.log->getConferenceInfo()) {
        auto info = std::make_shared<ConferenceInfo>();
        info->setUri(Address::parse(d.remoteConference));
        info->setSubject(d.remoteConferenceSubject);
        d.log->setConferenceInfo(info);
    }
    const auto replaced = replacedBy(request);
    const bool firstCall = m_calls.empty();
    m_calls.push_back(call);
    d.state = CallState::IncomingReceived;
    announce(call, CallState::IncomingReceived, firstCall);
    if (d.state != CallState::IncomingReceived)
        return;
    if (replaced) {
        // Attended transfer: the new call takes the place of the replaced one at once.
        hangUp(replaced, true);
        accept(*call);
        return;
    }
    if (m_core.conferenceServer) {
        ConferencePrivate::serve(m_core, account, call);
        return;
    }
    recordProgress(d, CallStatus::Missed);
    auto ringing = request.response(180, phraseForStatus(180), d.localTag);
    ringing.contact = d.localContact;
    sendRinging(call, ringing);
    if (const int ringMs = std::atoi(request.header("X-Ring-Timeout").c_str()); ringMs > 0)
        m_core.postDelayed(ringMs, [weak = weak_from_this(), call] {
            auto self = weak.lock();
            if (!self || call->d->state != CallState::IncomingReceived || call->d->answered)
                return;
            self->respond(call->d->invite, 408, call->d->localTag);
            self->end(call, CallState::End, Reason::NotAnswered);
        });
}

int CallEngine::accept(Call &call, const std::shared_ptr<const CallParams> &params) {
    auto &d = *call.d;
    if (d.dir != CallDir::Incoming || d.state != CallState::IncomingReceived || d.answered)
        return -1;
    d.answered = true;
    if (params) {
        d.params = params->clone();
        d.params->m_recording = false;
        applyRemote(d, d.invite.body);
    }
    pauseOthers(call.shared_from_this());
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) { self.answer(c); });
    return 0;
}

void CallEngine::answer(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    if (d.state != CallState::IncomingReceived)
        return;
    d.confirmed = true;
    d.awaitingAck = true;
    recordProgress(d, CallStatus::Success);
    auto ok = d.invite.response(200, phraseForStatus(200), d.localTag);
    ok.contact = d.localContact;
    ok.contentType = media_description::kContentType;
    ok.body = description(d, media_description::answer(media_description::direction(d.invite.body), d.holding));
    markConference(d, ok);
    agent().sendResponse(ok);
    setState(call, CallState::Connected, "Connected");
    // The media run once the caller acknowledges; a caller that never does is gone.
    m_core.postDelayed(agent().network().ackTimeoutMs(), [weak = weak_from_this(), call] {
        auto self = weak.lock();
        if (!self || !call->d->awaitingAck || call->d->state != CallState::Connected)
            return;
        self->sendBye(*call->d);
        self->end(call, CallState::Error, Reason::NoResponse);
    });
}

int CallEngine::decline(Call &call, Reason reason) {
    auto &d = *call.d;
    if (d.dir != CallDir::Incoming || d.state != CallState::IncomingReceived || d.answered)
        return -1;
    m_core.post([weak = weak_from_this(), shared = call.shared_from_this(), reason] {
        auto self = weak.lock();
        if (!self || shared->d->state != CallState::IncomingReceived || shared->d->confirmed)
            return;
        self->respond(shared->d->invite, statusForReason(reason), shared->d->localTag);
        self->end(shared, CallState::End, reason);
    });
    return 0;
}

void CallEngine::onAck(const SipMessage &request) {
    auto call = findDialog(request);
    if (!call || !call->d->awaitingAck)
        return;
    call->d->awaitingAck = false;
    if (call->d->state == CallState::Connected || call->d->state == CallState::UpdatedByRemote)
        setState(call, CallState::StreamsRunning, "Streams running");
    // An update asked for while the peer's awaited this acknowledgement goes out now.
    if (auto pending = std::exchange(call->d->pendingUpdate, nullptr);
        pending && call->d->state == CallState::StreamsRunning)
        update(*call, pending);
}

void CallEngine::onCancel(const SipMessage &request) {
    std::shared_ptr<Call> call;
    for (const auto &candidate : m_calls)
        if (candidate->d->dir == CallDir::Incoming && candidate->d->callId == request.callId &&
            candidate->d->remoteTag == request.fromTag)
            call = candidate;
    if (!call) {
        respond(request, 481);
        return;
    }
    auto &d = *call->d;
    if (d.confirmed) {
        respond(request, 200, d.localTag);
        return; // answered meanwhile: the caller ends the dialog with a BYE
    }
    // The missed call is stored before the caller hears the cancellation was taken.
    d.elsewhere = elsewhereStatus(request.header("Reason"));
    end(call, CallState::End, d.elsewhere == CallStatus::DeclinedElsewhere ? Reason::Declined : Reason::None);
    respond(request, 200, d.localTag);
    respond(d.invite, 487, d.localTag);
}

// ---- re-INVITE ----

void CallEngine::sendReInvite(const std::shared_ptr<Call> &call, CallState transient, const std::string &message) {
    auto &d = *call->d;
    d.stateBeforeUpdate = d.state;
    setState(call, transient, message);
    auto reinvite = inDialog(d, "INVITE");
    markConference(d, reinvite);
    reinvite.contentType = media_description::kContentType;
    reinvite.body = description(d, media_description::offer(d.holding, d.heldByRemote));
    agent().sendRequest(reinvite,
                        whileAlive(weak_from_this(), call,
                                   [](CallEngine &self, const std::shared_ptr<Call> &c, const SipMessage &response) {
                                       self.onReInviteResponse(c, response);
                                   }),
                        whileAlive(weak_from_this(), call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
                            if (hasEnded(c->d->state))
                                return;
                            // A peer that no longer answers inside the dialog is gone.
                            self.sendBye(*c->d);
                            self.end(c, CallState::Error, Reason::NoResponse);
                        }));
}

void CallEngine::onReInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response) {
    auto &d = *call->d;
    if (response.status < 200)
        return;
    if (response.status < 300)
        sendAck(d, response.cseq);
    if (hasEnded(d.state))
        return;
    d.updating = false;
    if (response.status >= 300 || !acceptableEncryption(d, response.body)) {
        // Refused (e.g. 491 when both sides renegotiate at once), or answered without the encryption the core
        // insists on (acknowledged, not taken): the call stays as it was, its media encrypted as they were.
        d.holding = d.stateBeforeUpdate == CallState::Paused;
        setState(call, d.stateBeforeUpdate, "Update refused");
        if (auto pending = std::exchange(d.pendingUpdate, nullptr); pending && d.state == CallState::StreamsRunning)
            update(*call, pending);
        return;
    }
    d.heldByRemote = media_description::holds(media_description::direction(response.body));
    applyRemote(d, response.body);
    if (d.holding)
        setState(call, CallState::Paused, "Call paused");
    else if (d.heldByRemote)
        setState(call, CallState::PausedByRemote, "Call paused by remote");
    else
        setState(call, CallState::StreamsRunning, "Streams running");
    if (auto pending = std::exchange(d.pendingUpdate, nullptr); pending && d.state == CallState::StreamsRunning)
        update(*call, pending);
}

void CallEngine::onReInvite(const std::shared_ptr<Call> &call, const SipMessage &request) {
    auto &d = *call->d;
    if (d.updating) {
        respond(request, 491, d.localTag);
        return;
    }
    // An offer without the encryption the core insists on leaves the call as it was (RFC 3261 14.2); a re-INVITE
    // without one lets this side's answer offer.
    if (!request.body.empty() && !acceptableEncryption(d, request.body)) {
        respond(request, 488, d.localTag);
        return;
    }
    const auto offered = media_description::direction(request.body);
    d.heldByRemote = media_description::holds(offered);
    applyRemote(d, request.body);
    readConference(d, request);
    if (!request.contact.empty())
        d.remoteTarget = request.contact;
    auto ok = request.response(200, phraseForStatus(200), d.localTag);
    ok.contact = d.localContact;
    ok.contentType = media_description::kContentType;
    ok.body = description(d, media_description::answer(offered, d.holding));
    agent().sendResponse(ok);
    if (d.state == CallState::Paused || d.state == CallState::Pausing || d.state == CallState::Resuming)
        return;
    if (d.heldByRemote) {
        if (d.state != CallState::PausedByRemote)
            setState(call, CallState::PausedByRemote, "Call paused by remote");
    } else if (d.state == CallState::PausedByRemote || d.state == CallState::StreamsRunning) {
        d.awaitingAck = true;
        setState(call, CallState::UpdatedByRemote, "Call updated by remote");
    }
}

} // namespace vorlane
