#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

struct SipMessage;
class CallAudioPort;

// Where the network delivers the messages for one core. Called on any thread; it only queues.
class SipEndpoint {
public:
    virtual ~SipEndpoint() = default;
    virtual void receive(const SipMessage &message) = 0;
    // A connection that carried the registrations of that domain closed; they are to be renewed.
    virtual void connectionLost(const std::string &domain) { (void)domain; }
    // The network could not listen on its port (`listening` false, with the reason), or listens again.
    virtual void listeningChanged(bool listening, const std::string &detail) {
        (void)listening;
        (void)detail;
    }
};

// The network seen by a core: requests and responses with text bodies, nothing else. The in-process
// switchboard implements it, a SIP transport may too, and tests wrap one to watch the traffic.
// The application never uses it; each core holds the one it was created with.
// What a network that carries media measured of a call's audio.
// What a network imposes on the media of the calls of one address of record.
struct SipMediaConditions {
    float quality = -1.f;           // the measured call quality, 0..5; negative: the media's own
    bool statistics = true;         // statistics reports carry statistics objects for their streams
    bool incomingMediaLost = false; // the peer's media never arrives, as behind a NAT that keeps it out
};

// How a call's media cross NAT routers, from the NAT policy of its account.
struct SipNatTraversal {
    bool ice = false;
    std::string stunServer; // "host" or "host:port"; empty: none
    std::string turnServer; // as the STUN server; empty: no relay
    std::string turnUser;
    std::string turnPassword;
};

struct SipMediaStatistics {
    std::uint64_t sentPackets = 0, receivedPackets = 0, lostPackets = 0;
    float uploadKbps = 0, downloadKbps = 0;
    float receiverLossRate = 0; // percent
    float senderLossRate = 0;   // percent, as the peer's last RTCP report says
    float roundTripMs = -1;     // from the peer's RTCP reports; negative until known
    float jitterMs = 0;
    float jitterBufferMs = 0;
    float receivedLevel = 0; // 0..1
    // The codec the stream runs ("PCMU", "PCMA", "opus") at its RTP clock rate; empty while none is chosen.
    std::string codec;
    int clockRate = 0;
    // The audio's ICE checks all failed: nothing can reach the peer nor come from it.
    bool connectivityFailed = false;
    // RTP packets of the call's video stream, while it has one.
    std::uint64_t videoSentPackets = 0, videoReceivedPackets = 0;
};

class SipNetwork {
public:
    virtual ~SipNetwork() = default;

    // Makes the endpoint reachable under its id; messages it sends carry the id in their first hop.
    virtual void attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) = 0;
    // Forgets the endpoint and, at once and without any answer, every binding it registered.
    virtual void detach(const std::string &endpointId) = 0;
    // Sends a message. Requests go where their request URI leads; responses retrace their hops.
    // A request nobody answers gets no response at all.
    virtual void send(const SipMessage &message) = 0;
    // How long the sender of a request waits for an answer before it gives up.
    [[nodiscard]] virtual int requestTimeoutMs() const = 0;
    // How often a registered account checks that the registrar still holds its binding; 0: never (a network
    // that loses no bindings).
    [[nodiscard]] virtual int keepAliveMs() const { return 0; }
    // How long the answerer of an INVITE waits for its ACK before it ends the call.
    [[nodiscard]] virtual int ackTimeoutMs() const { return requestTimeoutMs(); }
    // The PEM file of certificate authorities trusted for TLS besides the system's; empty for the system's alone.
    virtual void setRootCa(const std::string &path) { (void)path; }
    // The NAT traversal of the dialog with that Call-ID's media, before its descriptions are sent.
    virtual void setNatTraversal(const std::string &callId, const SipNatTraversal &traversal) {
        (void)callId;
        (void)traversal;
    }
    // The audio figures of the dialog with that Call-ID; false when this network carries no media for it.
    virtual bool mediaStatistics(const std::string &callId, SipMediaStatistics &out) const {
        (void)callId;
        (void)out;
        return false;
    }
    // Connects the audio stream of the dialog with that Call-ID to the call's sound; false when this network
    // carries no media for it. A null port goes back to the stream's own tone.
    virtual bool attachAudio(const std::string &callId, const std::shared_ptr<CallAudioPort> &port) {
        (void)callId;
        (void)port;
        return false;
    }
    // Sends a picture of the camera on the video stream of the dialog with that Call-ID; false when this network
    // carries no video for it (the engine then draws its own pictures).
    virtual bool sendVideo(const std::string &callId, const VideoFrame &frame) {
        (void)callId;
        (void)frame;
        return false;
    }
    // The peer's newest picture on that dialog's video stream since the last call, in `frame` (nothing when none
    // came); false when this network carries no video for it.
    virtual bool takeVideo(const std::string &callId, std::optional<VideoFrame> &frame) {
        (void)callId;
        (void)frame;
        return false;
    }
    // The conditions of the media of calls made or taken at that address ("sip:user@domain" or a name-addr).
    [[nodiscard]] virtual SipMediaConditions mediaConditions(const std::string &localUri) const {
        (void)localUri;
        return {};
    }
    // A meeting the network's conference server hosts at that address: true, with its subject.
    [[nodiscard]] virtual bool findMeeting(const std::string &uri, std::string &subject) const {
        (void)uri;
        (void)subject;
        return false;
    }
    // A new meeting address on the conference server registered at the factory address; empty when no
    // server answers there.
    [[nodiscard]] virtual std::string allocateMeeting(const std::string &factoryUri, const std::string &subject) {
        (void)factoryUri;
        (void)subject;
        return {};
    }
};

} // namespace vorlane
