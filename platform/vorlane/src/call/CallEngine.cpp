#include "call/CallEngine.hpp"

#include "network/SipNetwork.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"

#include <QUuid>

namespace vorlane {

CallEngine::CallEngine(Core &core, ListenerSet<CoreListener> &coreListeners)
    : m_core(core)
    , m_coreListeners(coreListeners) {}

std::shared_ptr<Call> CallEngine::create(CallDir dir, const std::shared_ptr<const Address> &local,
                                         const std::shared_ptr<const Address> &remote,
                                         const std::shared_ptr<CallSession> &session) {
    auto call = std::make_shared<Call>();
    auto &d = *call->d;
    d.engine = weak_from_this();
    d.core = m_core.shared_from_this();
    d.session = session;
    d.dir = dir;
    d.to = dir == CallDir::Incoming ? local : remote;
    d.remote = remote;
    d.log =
        std::make_shared<CallLog>(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), dir, local, remote);
    {
        std::lock_guard lock(session->mutex);
        session->legs.push_back(call);
    }
    return call;
}

void CallEngine::announce(const std::shared_ptr<Call> &call, CallState first, bool firstCall) {
    auto core = m_core.shared_from_this();
    if (firstCall)
        m_coreListeners.notify([&](CoreListener &l) { l.onFirstCallStarted(core); });
    m_coreListeners.notify([&](CoreListener &l) { l.onCallCreated(core, call); });
    setState(call, first, first == CallState::IncomingReceived ? "Incoming call" : "Starting outgoing call");
}

void CallEngine::setState(const std::shared_ptr<Call> &call, CallState state, const std::string &message) {
    call->d->state = state;
    call->d->listeners.notify([&](CallListener &l) { l.onStateChanged(call, state, message); });
    auto core = m_core.shared_from_this();
    m_coreListeners.notify([&](CoreListener &l) { l.onCallStateChanged(core, call, state, message); });
}

std::shared_ptr<Call> CallEngine::invite(const std::shared_ptr<const Address> &from,
                                         const std::shared_ptr<const Address> &to) {
    auto session = std::make_shared<CallSession>();
    auto call = create(CallDir::Outgoing, from, to, session);
    const bool firstCall = m_calls.empty();
    m_calls.push_back(call);
    call->d->state = CallState::OutgoingInit;
    std::weak_ptr<CallEngine> weak = weak_from_this();
    m_core.post([weak, call, session, from, to, firstCall] {
        auto self = weak.lock();
        if (!self || call->d->state != CallState::OutgoingInit)
            return;
        self->announce(call, CallState::OutgoingInit, firstCall);
        const int reached = SipNetwork::get().sendInvite(to->getUsername(), to->getDomain(), session, from);
        self->m_core.post([weak, call, reached] {
            auto self = weak.lock();
            if (!self || call->d->state != CallState::OutgoingInit)
                return;
            if (reached == 0)
                self->end(call, CallState::Error, Reason::TemporarilyUnavailable);
            else
                self->setState(call, CallState::OutgoingProgress, "Call in progress");
        });
    });
    return call;
}

void CallEngine::receive(const std::shared_ptr<CallSession> &session, const std::shared_ptr<const Address> &from,
                         const std::shared_ptr<const Address> &to) {
    {
        std::lock_guard lock(session->mutex);
        if (session->ended)
            return;
    }
    auto call = create(CallDir::Incoming, to, from, session);
    const bool firstCall = m_calls.empty();
    m_calls.push_back(call);
    call->d->state = CallState::IncomingReceived;
    announce(call, CallState::IncomingReceived, firstCall);
    forOtherLegs(call, [](CallEngine &engine, const std::shared_ptr<Call> &leg) {
        if (leg->d->state == CallState::OutgoingProgress)
            engine.setState(leg, CallState::OutgoingRinging, "Remote ringing");
    });
}

int CallEngine::accept(Call &call) {
    auto &d = call.d;
    if (d->dir != CallDir::Incoming || d->state != CallState::IncomingReceived || d->answered)
        return -1;
    {
        std::lock_guard lock(d->session->mutex);
        if (d->session->answered || d->session->ended)
            return -1;
        d->session->answered = true;
    }
    d->answered = true;
    auto shared = call.shared_from_this();
    const auto connect = [](CallEngine &engine, const std::shared_ptr<Call> &leg) {
        leg->d->answered = true;
        engine.setState(leg, CallState::Connected, "Connected");
        engine.m_core.post([weak = engine.weak_from_this(), leg] {
            if (auto self = weak.lock(); self && leg->d->state == CallState::Connected)
                self->setState(leg, CallState::StreamsRunning, "Streams running");
        });
    };
    std::weak_ptr<CallEngine> weak = weak_from_this();
    m_core.post([weak, shared, connect] {
        if (auto self = weak.lock(); self && shared->d->state == CallState::IncomingReceived)
            connect(*self, shared);
    });
    forOtherLegs(shared, [connect](CallEngine &engine, const std::shared_ptr<Call> &leg) {
        if (leg->d->dir == CallDir::Outgoing)
            connect(engine, leg);
        else if (leg->d->state == CallState::IncomingReceived)
            engine.end(leg, CallState::End, Reason::None);
    });
    return 0;
}

int CallEngine::decline(Call &call, Reason reason) {
    if (call.d->dir != CallDir::Incoming || call.d->state != CallState::IncomingReceived)
        return -1;
    auto shared = call.shared_from_this();
    std::weak_ptr<CallEngine> weak = weak_from_this();
    m_core.post([weak, shared, reason] {
        if (auto self = weak.lock())
            self->end(shared, CallState::End, reason);
    });
    forOtherLegs(shared, [reason](CallEngine &engine, const std::shared_ptr<Call> &leg) {
        engine.end(leg, leg->d->dir == CallDir::Outgoing ? CallState::Error : CallState::End, reason);
    });
    return 0;
}

int CallEngine::terminate(Call &call) {
    const auto state = call.d->state;
    if (state == CallState::End || state == CallState::Error || state == CallState::Released)
        return -1;
    auto shared = call.shared_from_this();
    std::weak_ptr<CallEngine> weak = weak_from_this();
    m_core.post([weak, shared] {
        if (auto self = weak.lock())
            self->end(shared, CallState::End, Reason::None);
    });
    forOtherLegs(shared, [](CallEngine &engine, const std::shared_ptr<Call> &leg) {
        engine.end(leg, CallState::End, Reason::None);
    });
    return 0;
}

void CallEngine::end(const std::shared_ptr<Call> &call, CallState state, Reason reason) {
    auto &d = *call->d;
    if (d.state == CallState::End || d.state == CallState::Error || d.state == CallState::Released)
        return;
    const bool listed = std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    m_calls.remove(call);
    d.reason = reason;
    {
        std::lock_guard lock(d.session->mutex);
        bool live = false;
        for (const auto &leg : d.session->legs)
            if (auto other = leg.lock(); other && other != call && other->d->state != CallState::End &&
                                         other->d->state != CallState::Error && other->d->state != CallState::Released)
                live = true;
        if (!live)
            d.session->ended = true;
    }
    if (d.answered)
        d.log->setStatus(CallStatus::Success);
    else if (d.dir == CallDir::Incoming)
        d.log->setStatus(reason == Reason::Declined ? CallStatus::Declined : CallStatus::Missed);
    else
        d.log->setStatus(reason == Reason::Declined ? CallStatus::Declined : CallStatus::Aborted);
    if (!listed) {
        d.state = state;
        return;
    }
    setState(call, state, state == CallState::Error ? "Call failed" : "Call ended");
    auto core = m_core.shared_from_this();
    auto log = d.log;
    m_coreListeners.notify([&](CoreListener &l) { l.onCallLogUpdated(core, log); });
    if (m_calls.empty())
        m_coreListeners.notify([&](CoreListener &l) { l.onLastCallEnded(core); });
    std::weak_ptr<CallEngine> weak = weak_from_this();
    m_core.post([weak, call] {
        if (auto self = weak.lock())
            self->setState(call, CallState::Released, "Call released");
    });
}

void CallEngine::clear() {
    const auto calls = m_calls;
    m_calls.clear();
    for (const auto &call : calls) {
        call->d->state = CallState::Released;
        forOtherLegs(call, [](CallEngine &engine, const std::shared_ptr<Call> &leg) {
            engine.end(leg, CallState::End, Reason::None);
        });
    }
}

void CallEngine::forOtherLegs(const std::shared_ptr<Call> &call,
                              const std::function<void(CallEngine &, const std::shared_ptr<Call> &)> &f) {
    std::vector<std::shared_ptr<Call>> others;
    {
        std::lock_guard lock(call->d->session->mutex);
        for (const auto &leg : call->d->session->legs)
            if (auto other = leg.lock(); other && other != call)
                others.push_back(other);
    }
    for (const auto &other : others) {
        auto core = other->d->core.lock();
        if (!core)
            continue;
        core->post([other, f] {
            if (auto engine = other->d->engine.lock())
                f(*engine, other);
        });
    }
}

} // namespace vorlane
