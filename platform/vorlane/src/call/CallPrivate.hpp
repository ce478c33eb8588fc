#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "call/IncomingMediaWatch.hpp"
#include "core/ListenerSet.hpp"
#include "vorlane/CallEnums.hpp"
#include "vorlane/Clock.hpp"
#include "vorlane/SipMessage.hpp"

namespace vorlane {

class Address;
class AudioDevice;
class Call;
class CallParams;
class CallStats;
class Conference;
class CallSound;
class MatroskaAudioWriter;
class VideoSink;
class VideoSourceDescriptor;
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
    // When the media first ran, on the core's clock.
    std::optional<Clock::TimePoint> streamsSince, endedAt;

    // The dialog: its identifiers, both parties as name-addr texts, both devices.
    std::string callId, localTag, remoteTag;
    std::string localUri, remoteUri, localContact, remoteTarget;
    unsigned localCseq = 0;
    // Outgoing: the INVITE as sent and its transaction; incoming: the INVITE as received.
    SipMessage invite;
    std::string inviteBranch;
    // A 2xx was received (outgoing) or sent (incoming).
    bool confirmed = false;
    // Outgoing: how often a 3xx sent the call on to another target.
    int redirects = 0;
    // A 2xx of this side waits for its ACK.
    bool awaitingAck = false;
    // Reliable provisional answers (RFC 3262): outgoing, the last RSeq acknowledged of each early dialog, by its tag;
    // incoming, the one this side sent, its number and whether its PRACK came.
    std::map<std::string, unsigned long> prackedRseq;
    SipMessage reliable;
    unsigned long reliableRseq = 0;
    bool reliableAcknowledged = true;
    // Hold: this side holds the call, the peer holds it; a re-INVITE of this side is in progress.
    bool holding = false, heldByRemote = false;
    bool updating = false;
    // An update asked for while this side's re-INVITE was under way.
    std::shared_ptr<CallParams> pendingUpdate;
    CallState stateBeforeUpdate = CallState::Idle;
    unsigned descriptionVersion = 0;

    // This side's parameters, the negotiated ones, the peer's as its last description gave them.
    std::shared_ptr<CallParams> params, current, remoteParams;
    CallState transferState = CallState::Idle;
    // The state a refer interrupted (transferee side), restored when the new call fails.
    CallState stateBeforeRefer = CallState::Idle;
    // Transferee side: the call whose REFER placed this one; target side: the call this one replaces.
    std::weak_ptr<Call> referredBy;
    std::string replaces;

    bool microphoneMuted = false, speakerMuted = false;
    float microphoneGain = 1, speakerGain = 1;
    std::shared_ptr<AudioDevice> input, output;
    std::shared_ptr<const VideoSourceDescriptor> videoSource;
    std::shared_ptr<Conference> conference;
    // This side hosts the call's conference; the conference the call moves into once its media run.
    bool focus = false;
    std::weak_ptr<Conference> joining;
    // Merged while its hold was under way: resumed into `joining` once held.
    bool joinOnceHeld = false;
    // Another call was placed or answered while this one was connecting: it is held once its media run.
    bool holdOnceRunning = false;
    // The peer takes the conference's roster inside the call (it listed the package in its Recv-Info): only such a
    // member hears it, a peer that takes no INFO of it would see an unknown request.
    bool peerTakesConferenceState = false;
    // The peer hosts a conference: its address and subject.
    std::string remoteConference, remoteConferenceSubject;
    // The host's latest conference entries, kept until this side's view of the conference exists.
    std::string conferenceState;

    // ZRTP: this side's short token, the peer's, the user's check, a changed shared secret.
    std::string localToken, remoteToken;
    bool tokenVerified = false;
    bool encryptionAnnounced = false;
    bool cacheMismatch = false;
    // The ZRTP key agreement of the call's session, from the settings when its first statistics named one: later
    // changes to the settings are for calls to come.
    std::optional<std::pair<std::string, bool>> zrtpKeyAgreement;

    std::shared_ptr<const CallStats> audioStats, videoStats;
    // The renderer of the remote video and its hand-over; the hand-over is dropped when the call ends.
    void *videoWindow = nullptr;
    std::shared_ptr<VideoSink> videoSink;
    bool statsScheduled = false;
    IncomingMediaWatch incomingMedia; // over a network that carries the call's media
    std::unique_ptr<MatroskaAudioWriter> recorder;
    std::unique_ptr<CallSound> sound; // devices of a call whose media the network carries
    Clock::TimePoint recordedUntil;

    CallPrivate();
    ~CallPrivate();
};

inline bool hasEnded(CallState state) {
    return state == CallState::End || state == CallState::Error || state == CallState::Released;
}

inline bool isEarly(CallState state) {
    return state == CallState::OutgoingInit || state == CallState::OutgoingProgress ||
           state == CallState::OutgoingRinging || state == CallState::OutgoingEarlyMedia ||
           state == CallState::IncomingReceived;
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
