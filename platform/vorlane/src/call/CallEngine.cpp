#include "call/CallEngine.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallPrivate.hpp"
#include "call/MediaDescription.hpp"
#include "core/CorePrivate.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "storage/CallLogStore.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QUuid>

#include <algorithm>

namespace vorlane {

namespace {

bool hasEnded(CallState state) {
    return state == CallState::End || state == CallState::Error || state == CallState::Released;
}

bool isEarly(CallState state) {
    return state == CallState::OutgoingInit || state == CallState::OutgoingProgress ||
           state == CallState::OutgoingRinging || state == CallState::IncomingReceived;
}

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

} // namespace

CallEngine::CallEngine(CorePrivate &core)
    : m_core(core) {}

CallEngine::~CallEngine() = default;

SipAgent &CallEngine::agent() const {
    return *m_core.sipAgent();
}

void CallEngine::attach() {
    std::weak_ptr<CallEngine> weak = weak_from_this();
    const auto handle = [weak](void (CallEngine::*handler)(const SipMessage &)) {
        return [weak, handler](const SipMessage &message) {
            if (auto self = weak.lock())
                ((*self).*handler)(message);
        };
    };
    auto &sip = agent();
    sip.setRequestHandler("INVITE", handle(&CallEngine::onInvite));
    sip.setRequestHandler("ACK", handle(&CallEngine::onAck));
    sip.setRequestHandler("BYE", handle(&CallEngine::onBye));
    sip.setRequestHandler("CANCEL", handle(&CallEngine::onCancel));
}

void CallEngine::load() {
    if (m_store)
        return;
    m_store = CallLogStore::open(m_core.storageFolder());
    m_logs = m_store->load();
}

// ---- calls and their callbacks ----

std::shared_ptr<Call> CallEngine::create(CallDir dir, const std::shared_ptr<const Address> &local,
                                         const std::shared_ptr<const Address> &remote) {
    auto call = std::make_shared<Call>();
    auto &d = *call->d;
    d.engine = weak_from_this();
    d.core = m_core.core();
    d.dir = dir;
    d.to = dir == CallDir::Incoming ? local : remote;
    d.remote = remote;
    d.log =
        std::make_shared<CallLog>(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), dir, local, remote);
    m_logs.push_front(d.log);
    return call;
}

void CallEngine::announce(const std::shared_ptr<Call> &call, CallState first, bool firstCall) {
    auto core = m_core.core();
    if (firstCall)
        m_core.listeners.notify([&](CoreListener &l) { l.onFirstCallStarted(core); });
    m_core.listeners.notify([&](CoreListener &l) { l.onCallCreated(core, call); });
    setState(call, first, first == CallState::IncomingReceived ? "Incoming call" : "Starting outgoing call");
}

void CallEngine::setState(const std::shared_ptr<Call> &call, CallState state, const std::string &message) {
    call->d->state = state;
    if (state == CallState::StreamsRunning && call->d->streamsSince == 0)
        call->d->streamsSince = std::time(nullptr);
    call->d->listeners.notify([&](CallListener &l) { l.onStateChanged(call, state, message); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onCallStateChanged(core, call, state, message); });
}

void CallEngine::later(const std::shared_ptr<Call> &call,
                       std::function<void(CallEngine &, const std::shared_ptr<Call> &)> step) {
    m_core.post([weak = weak_from_this(), call, step = std::move(step)] {
        if (auto self = weak.lock())
            step(*self, call);
    });
}

void CallEngine::finishLog(CallPrivate &d) {
    CallStatus status;
    if (d.confirmed)
        status = CallStatus::Success;
    else if (d.elsewhere)
        status = *d.elsewhere;
    else if (d.reason == Reason::Declined)
        status = CallStatus::Declined;
    else
        status = d.dir == CallDir::Incoming ? CallStatus::Missed : CallStatus::Aborted;
    d.log->setStatus(status);
    if (d.streamsSince != 0)
        d.log->setDuration(int(std::max<time_t>(0, std::time(nullptr) - d.streamsSince)));
    if (m_store)
        m_store->save(*d.log);
}

void CallEngine::end(const std::shared_ptr<Call> &call, CallState state, Reason reason) {
    auto &d = *call->d;
    if (hasEnded(d.state))
        return;
    const bool listed = std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    m_calls.remove(call);
    d.reason = reason;
    d.awaitingAck = false;
    finishLog(d);
    if (!listed) {
        d.state = state;
        return;
    }
    setState(call, state, state == CallState::Error ? "Call failed" : "Call ended");
    auto core = m_core.core();
    auto log = d.log;
    m_core.listeners.notify([&](CoreListener &l) { l.onCallLogUpdated(core, log); });
    if (m_calls.empty())
        m_core.listeners.notify([&](CoreListener &l) { l.onLastCallEnded(core); });
    m_core.post([weak = weak_from_this(), call] {
        if (auto self = weak.lock())
            self->setState(call, CallState::Released, "Call released");
    });
}

// ---- messages ----

std::string CallEngine::description(CallPrivate &d, MediaDirection direction) const {
    const auto local = Address::parse(d.localUri);
    return media_description::write(local ? local->getUsername() : std::string(), ++d.descriptionVersion, direction);
}

SipMessage CallEngine::inDialog(CallPrivate &d, const std::string &method) const {
    auto request = SipMessage::request(method, d.remoteTarget);
    request.from = d.localUri;
    request.fromTag = d.localTag;
    request.to = d.remoteUri;
    request.toTag = d.remoteTag;
    request.callId = d.callId;
    request.cseq = ++d.localCseq;
    request.contact = d.localContact;
    return request;
}

void CallEngine::respond(const SipMessage &request, int status, const std::string &toTag) {
    agent().sendResponse(request.response(status, phraseForStatus(status), toTag.empty() ? SipAgent::newTag() : toTag));
}

void CallEngine::sendAck(CallPrivate &d, unsigned cseq) {
    auto ack = inDialog(d, "ACK");
    --d.localCseq;
    ack.cseq = cseq;
    agent().sendInTransaction(ack, SipAgent::newBranch());
}

void CallEngine::sendBye(CallPrivate &d) {
    agent().sendRequest(inDialog(d, "BYE"), {});
}

std::shared_ptr<Call> CallEngine::findDialog(const SipMessage &request) const {
    for (const auto &call : m_calls)
        if (call->d->callId == request.callId && call->d->localTag == request.toTag)
            return call;
    return nullptr;
}

// ---- outgoing calls ----

std::shared_ptr<Call> CallEngine::invite(const std::shared_ptr<const Account> &account,
                                         const std::shared_ptr<const Address> &to) {
    const auto identity = account->getParams()->getIdentityAddress();
    auto call = create(CallDir::Outgoing, identity, to);
    auto &d = *call->d;
    d.callId = SipAgent::newCallId();
    d.localTag = SipAgent::newTag();
    d.localUri = identity->asString();
    d.remoteUri = to->asString();
    d.remoteTarget = to->asStringUriOnly();
    d.localContact = account->getContactAddress()->asStringUriOnly();
    const bool firstCall = m_calls.empty();
    m_calls.push_back(call);
    d.state = CallState::OutgoingInit;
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
    SipMessage invite = SipMessage::request("INVITE", d.remoteTarget);
    invite.from = d.localUri;
    invite.fromTag = d.localTag;
    invite.to = d.remoteUri;
    invite.callId = d.callId;
    invite.cseq = ++d.localCseq;
    invite.contact = d.localContact;
    invite.contentType = media_description::kContentType;
    invite.body = description(d, MediaDirection::SendRecv);
    d.invite = invite;
    std::weak_ptr<CallEngine> weak = weak_from_this();
    std::weak_ptr<Call> weakCall = call;
    d.inviteBranch = agent().sendRequest(
        invite,
        [weak, weakCall](const SipMessage &response) {
            auto self = weak.lock();
            auto c = weakCall.lock();
            if (self && c)
                self->onInviteResponse(c, response);
        },
        [weak, weakCall] {
            auto self = weak.lock();
            auto c = weakCall.lock();
            if (self && c && isEarly(c->d->state))
                self->end(c, CallState::Error, Reason::NoResponse);
        });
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
        if (!ended && response.status >= 180 &&
            (d.state == CallState::OutgoingInit || d.state == CallState::OutgoingProgress))
            setState(call, CallState::OutgoingRinging, "Remote ringing");
        return;
    }
    if (response.status >= 300) {
        // Failures are acknowledged on the INVITE's own transaction.
        SipMessage ack = d.invite;
        ack.method = "ACK";
        ack.toTag = response.toTag;
        ack.contentType.clear();
        ack.body.clear();
        agent().sendInTransaction(ack, d.inviteBranch);
        if (!ended && !d.confirmed)
            end(call, response.status == 487 ? CallState::End : CallState::Error,
                response.status == 487 ? Reason::None : reasonForStatus(response.status));
        return;
    }
    if (d.confirmed && response.toTag == d.remoteTag)
        return; // the same answer again
    if (ended || d.confirmed) {
        endUnwantedDialog(d, response);
        return;
    }
    d.confirmed = true;
    d.remoteTag = response.toTag;
    if (!response.contact.empty())
        d.remoteTarget = response.contact;
    d.heldByRemote = media_description::holds(media_description::direction(response.body));
    sendAck(d, response.cseq);
    setState(call, CallState::Connected, "Connected");
    later(call, [](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (c->d->state == CallState::Connected)
            self.setState(c, CallState::StreamsRunning, "Streams running");
    });
}

void CallEngine::endUnwantedDialog(CallPrivate &d, const SipMessage &response) {
    // Answered after this side gave up, or by a second device: acknowledged, then ended.
    CallPrivate extra;
    extra.callId = d.callId;
    extra.localTag = d.localTag;
    extra.localUri = d.localUri;
    extra.remoteUri = d.remoteUri;
    extra.localContact = d.localContact;
    extra.remoteTag = response.toTag;
    extra.remoteTarget = response.contact.empty() ? d.remoteTarget : response.contact;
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
    const auto account = m_core.accountEngine()->accountCalled(request.requestUri, request.to);
    const auto remote = Address::parse(request.from);
    if (!account || !remote) {
        respond(request, account ? 400 : 404);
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
    const bool firstCall = m_calls.empty();
    m_calls.push_back(call);
    d.state = CallState::IncomingReceived;
    announce(call, CallState::IncomingReceived, firstCall);
    if (d.state != CallState::IncomingReceived)
        return;
    auto ringing = request.response(180, phraseForStatus(180), d.localTag);
    ringing.contact = d.localContact;
    agent().sendResponse(ringing);
}

int CallEngine::accept(Call &call) {
    auto &d = *call.d;
    if (d.dir != CallDir::Incoming || d.state != CallState::IncomingReceived || d.answered)
        return -1;
    d.answered = true;
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) { self.answer(c); });
    return 0;
}

void CallEngine::answer(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    if (d.state != CallState::IncomingReceived)
        return;
    d.confirmed = true;
    d.awaitingAck = true;
    auto ok = d.invite.response(200, phraseForStatus(200), d.localTag);
    ok.contact = d.localContact;
    ok.contentType = media_description::kContentType;
    ok.body = description(d, media_description::answer(media_description::direction(d.invite.body), d.holding));
    agent().sendResponse(ok);
    setState(call, CallState::Connected, "Connected");
    // The media run once the caller acknowledges; a caller that never does is gone.
    m_core.postDelayed(agent().network().requestTimeoutMs(), [weak = weak_from_this(), call] {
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
    respond(request, 200, d.localTag);
    if (d.confirmed)
        return; // answered meanwhile: the caller ends the dialog with a BYE
    respond(d.invite, 487, d.localTag);
    d.elsewhere = elsewhereStatus(request.header("Reason"));
    end(call, CallState::End, d.elsewhere == CallStatus::DeclinedElsewhere ? Reason::Declined : Reason::None);
}

// ---- established calls ----

int CallEngine::terminate(Call &call) {
    if (hasEnded(call.d->state))
        return -1;
    m_core.post([weak = weak_from_this(), shared = call.shared_from_this()] {
        if (auto self = weak.lock())
            self->hangUp(shared, true);
    });
    return 0;
}

void CallEngine::hangUp(const std::shared_ptr<Call> &call, bool announce) {
    auto &d = *call->d;
    if (hasEnded(d.state))
        return;
    if (d.confirmed) {
        sendBye(d);
    } else if (d.dir == CallDir::Outgoing) {
        if (!d.inviteBranch.empty()) {
            SipMessage cancel = d.invite;
            cancel.method = "CANCEL";
            cancel.contentType.clear();
            cancel.body.clear();
            cancel.contact.clear();
            agent().sendInTransaction(cancel, d.inviteBranch);
        }
    } else {
        respond(d.invite, 487, d.localTag);
    }
    if (announce) {
        end(call, CallState::End, Reason::None);
        return;
    }
    m_calls.remove(call);
    finishLog(d);
    d.state = CallState::Released;
}

void CallEngine::onBye(const SipMessage &request) {
    auto call = findDialog(request);
    if (!call) {
        respond(request, 481);
        return;
    }
    respond(request, 200, call->d->localTag);
    end(call, CallState::End, Reason::None);
}

int CallEngine::pause(Call &call) {
    auto &d = *call.d;
    if ((d.state != CallState::StreamsRunning && d.state != CallState::PausedByRemote) || d.updating)
        return -1;
    d.updating = true;
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &p = *c->d;
        if (p.state != CallState::StreamsRunning && p.state != CallState::PausedByRemote) {
            p.updating = false;
            return;
        }
        p.holding = true;
        self.sendReInvite(c, CallState::Pausing, "Pausing call");
    });
    return 0;
}

int CallEngine::resume(Call &call) {
    auto &d = *call.d;
    if (d.state != CallState::Paused || d.updating)
        return -1;
    d.updating = true;
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &p = *c->d;
        if (p.state != CallState::Paused) {
            p.updating = false;
            return;
        }
        p.holding = false;
        self.sendReInvite(c, CallState::Resuming, "Resuming call");
    });
    return 0;
}

void CallEngine::sendReInvite(const std::shared_ptr<Call> &call, CallState transient, const std::string &message) {
    auto &d = *call->d;
    d.stateBeforeUpdate = d.state;
    setState(call, transient, message);
    auto reinvite = inDialog(d, "INVITE");
    reinvite.contentType = media_description::kContentType;
    reinvite.body = description(d, media_description::offer(d.holding, d.heldByRemote));
    std::weak_ptr<CallEngine> weak = weak_from_this();
    std::weak_ptr<Call> weakCall = call;
    agent().sendRequest(
        reinvite,
        [weak, weakCall](const SipMessage &response) {
            auto self = weak.lock();
            auto c = weakCall.lock();
            if (self && c)
                self->onReInviteResponse(c, response);
        },
        [weak, weakCall] {
            auto self = weak.lock();
            auto c = weakCall.lock();
            if (!self || !c || hasEnded(c->d->state))
                return;
            // A peer that no longer answers inside the dialog is gone.
            self->sendBye(*c->d);
            self->end(c, CallState::Error, Reason::NoResponse);
        });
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
    if (response.status >= 300) {
        // Refused (e.g. 491 when both sides renegotiate at once): the call stays as it was.
        d.holding = d.stateBeforeUpdate == CallState::Paused;
        setState(call, d.stateBeforeUpdate, "Update refused");
        return;
    }
    d.heldByRemote = media_description::holds(media_description::direction(response.body));
    if (d.holding)
        setState(call, CallState::Paused, "Call paused");
    else if (d.heldByRemote)
        setState(call, CallState::PausedByRemote, "Call paused by remote");
    else
        setState(call, CallState::StreamsRunning, "Streams running");
}

void CallEngine::onReInvite(const std::shared_ptr<Call> &call, const SipMessage &request) {
    auto &d = *call->d;
    if (d.updating) {
        respond(request, 491, d.localTag);
        return;
    }
    const auto offered = media_description::direction(request.body);
    d.heldByRemote = media_description::holds(offered);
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

// ---- core stop ----

void CallEngine::clear() {
    const auto calls = m_calls;
    for (const auto &call : calls)
        hangUp(call, false);
    m_calls.clear();
}

// ---- call logs ----

std::list<std::shared_ptr<CallLog>> CallEngine::logsOf(const std::shared_ptr<const Address> &local) const {
    std::list<std::shared_ptr<CallLog>> logs;
    for (const auto &log : m_logs)
        if (local && log->getLocalAddress() && log->getLocalAddress()->weakEqual(local))
            logs.push_back(log);
    return logs;
}

void CallEngine::removeLogsOf(const std::shared_ptr<const Address> &local) {
    for (const auto &log : logsOf(local)) {
        m_logs.remove(log);
        if (m_store)
            m_store->remove(log->getCallId());
    }
}

} // namespace vorlane
