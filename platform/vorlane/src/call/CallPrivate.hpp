#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/ListenerSet.hpp"
#include "vorlane/CallEnums.hpp"
#include "vorlane/SipMessage.hpp"

namespace vorlane {

class Address;
class Call;
class CallEngine;
class CallListener;
class CallLog;
class Core;

// The state of one call and of its dialog with the peer.
class CallPrivate {
public:
    std::weak_ptr<CallEngine> engine;
    std::weak_ptr<Core> core;
    CallDir dir = CallDir::Outgoing;
    CallState state = CallState::Idle;
    Reason reason = Reason::None;
    std::shared_ptr<const Address> to, remote;
    std::shared_ptr<CallLog> log;
    ListenerSet<CallListener> listeners;
    // Incoming: accepted by this side (the answer may still be on its way).
    bool answered = false;
    // Another device of the callee took or refused the call.
    std::optional<CallStatus> elsewhere;
    time_t streamsSince = 0;

    // The dialog: its identifiers, both parties as name-addr texts, both devices.
    std::string callId, localTag, remoteTag;
    std::string localUri, remoteUri, localContact, remoteTarget;
    unsigned localCseq = 0;
    // Outgoing: the INVITE as sent and its transaction; incoming: the INVITE as received.
    SipMessage invite;
    std::string inviteBranch;
    // A 2xx was received (outgoing) or sent (incoming).
    bool confirmed = false;
    // A 2xx of this side waits for its ACK.
    bool awaitingAck = false;
    // Hold: this side holds the call, the peer holds it; a re-INVITE of this side is in progress.
    bool holding = false, heldByRemote = false;
    bool updating = false;
    CallState stateBeforeUpdate = CallState::Idle;
    unsigned descriptionVersion = 0;
};

inline bool hasEnded(CallState state) {
    return state == CallState::End || state == CallState::Error || state == CallState::Released;
}

inline bool isEarly(CallState state) {
    return state == CallState::OutgoingInit || state == CallState::OutgoingProgress ||
           state == CallState::OutgoingRinging || state == CallState::IncomingReceived;
}

// A handler that runs `step` with the engine and the call for as long as both exist.
template <class Step> auto whileAlive(std::weak_ptr<CallEngine> engine, std::weak_ptr<Call> call, Step step) {
    return [engine, call, step](auto &&...args) {
        auto self = engine.lock();
        auto c = call.lock();
        if (self && c)
            step(*self, c, args...);
    };
}

} // namespace vorlane
