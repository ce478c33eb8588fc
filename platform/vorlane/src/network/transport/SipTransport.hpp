#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "network/media/IceTransport.hpp"
#include "network/media/SessionDescription.hpp"
#include "network/media/StunBinding.hpp"
#include "network/transport/DnsResolver.hpp"
#include "network/transport/PublicAddresses.hpp"
#include "network/transport/SourceBudget.hpp"
#include "network/transport/WarningBudget.hpp"
#include "vorlane/SipMessage.hpp"
#include "vorlane/SipNetwork.hpp"
#include "vorlane/VideoRenderer.hpp"

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace vorlane {

class CallAudioPort;
class RtpAudioSession;
class RtpVideoSession;
class SipEndpoint;
struct SipMediaStatistics;

namespace wire {
struct Received;
}

// The SIP side of the real network, on its own thread: one UDP socket and TCP connections on the same
// port, the translation between the core's messages and SIP on the wire (hops, contacts, session
// descriptions) and the RTP audio of each dialog. Requests go to the registrar a REGISTER of the same
// domain went to, else where their request URI leads, over the transport the URI names; responses go
// back to where their request came from, on the connection it came on.
class SipTransport final : public QObject {
public:
    // `onlyFromProxy`: new requests are taken only from a registrar once an account registered.
    // `rootCa`: a PEM file of certificate authorities trusted for TLS besides the system's.
    // `nameserver`: "address:port" of the DNS server asked for SRV and address records; empty: the system's.
    // `videoBitrateKbps`: what the encoder of a call's video keeps to.
    // `keepAliveMs`: between the keep-alives sent to the registrars, at least 100 ms; shortened (to no less than 5 s)
    // when a registrar reports that the NAT's mapping of this side's port lapsed meanwhile.
    // `instanceId`: the installation's "urn:uuid:…", with which registrations name their flow (RFC 5626), so that a
    // registrar replaces the binding of an earlier start instead of keeping both; empty: plain registrations.
    // `t1Ms`: the round-trip estimate T1 of RFC 3261; T2 is 8 × T1, and a transaction gives up after 64 × T1.
    SipTransport(QHostAddress bindAddress, quint16 port, bool onlyFromProxy = true, std::string rootCa = {},
                 std::string nameserver = {}, int videoBitrateKbps = 800, int keepAliveMs = 15000,
                 std::string instanceId = {}, int t1Ms = 500);
    ~SipTransport() override;

    // On the transport's thread. Listens on the port; when a fixed port is taken, tries again every second while
    // the transport lives (the endpoint is told of the failure and of the port listened on again).
    bool open();
    [[nodiscard]] quint16 localPort() const { return m_port; }
    // An endpoint attached makes the transport listen again after a detach; a detach lets go of the port, so that
    // the core started next in the process can listen on it.
    void attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint);
    void detach(const std::string &endpointId);
    void send(const SipMessage &message);
    // Connections opened from now on trust the authorities of that PEM file besides the system's.
    void setRootCa(const std::string &path) { m_rootCa = path; }
    // Ends every call's media and forgets the endpoints.
    void shutdown();

    // Limits of the connections on the SIP port. Beyond `perSource` connections from one address, or `total` from
    // all (at most a quarter of the descriptors the process may open), new ones are refused; at `total` the
    // listener stops accepting until one closes. A connection must complete each message it begins (and, when
    // new, send one) within `messageTimeoutMs`, and is closed after `idleTimeoutMs` without a byte; a connection
    // this side opens must stand (TLS: its handshake done) within `messageTimeoutMs`.
    struct StreamLimits {
        std::size_t perSource = 32;
        std::size_t total = 1024;
        int messageTimeoutMs = 10000;
        int idleTimeoutMs = 300000;
    };
    void setStreamLimits(const StreamLimits &limits);
    // Connections peers opened to this side that are open now.
    [[nodiscard]] std::size_t incomingStreams() const { return m_incomingTotal; }

    // Any thread.
    bool attachAudio(const std::string &callId, const std::shared_ptr<CallAudioPort> &port);
    bool mediaStatistics(const std::string &callId, SipMediaStatistics &out) const;
    // How that dialog's media cross NAT routers; any thread.
    void setNatTraversal(const std::string &callId, const SipNatTraversal &traversal);
    bool sendVideo(const std::string &callId, const VideoFrame &frame);
    bool takeVideo(const std::string &callId, std::optional<VideoFrame> &frame);

private:
    enum class Transport { Udp, Tcp, Tls };
    struct Destination {
        QHostAddress address;
        quint16 port = 0;
        Transport transport = Transport::Udp;
        std::string host; // the name the server's certificate must carry (TLS)
    };
    // A TCP connection and what it brought that is not a whole message yet.
    struct Stream {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        bool established = false;  // connected, and for TLS its handshake done
        qint64 pingMs = -1;        // when a keep-alive went that no answer came for yet
        bool answersPings = false; // the peer answered a keep-alive once (RFC 5626 4.4.1)
        bool incoming = false;     // opened by the peer
        std::string source;        // the peer's address, for the connection counts
        bool carried = false;      // a whole message came over it
        qint64 openedMs = 0;       // when it was adopted
        qint64 lastMs = 0;         // when its last byte came
        qint64 messageMs = -1;     // when the message now in `buffer` began; -1: none begun
    };
    // A request sent over UDP, sent again with doubling intervals until an answer comes.
    struct Retransmission {
        std::string text;
        Destination to;
        std::string callId;
        bool invite = false;
        int intervalMs = 0;
        qint64 startedMs = 0, nextMs = 0;
        SipMessage request; // as the engine sent it, for the answer a failed connection gives
        // A request sent over a connection for its size alone: its UDP form, sent after all when the server takes
        // no connection (RFC 3261 18.1.1).
        std::string udpText, udpVia;
    };
    // The ACK of an answered INVITE, sent again when the answer is repeated.
    struct Acknowledgement {
        unsigned cseq = 0;
        std::string text;
        Destination to;
    };
    struct ServerTransaction {
        std::vector<std::string> vias;
        Destination source;
        std::string wireMethod;                // set when the engine saw the request under another method
        std::vector<std::string> recordRoutes; // copied into the answers of a dialog-making INVITE
        std::string lastResponse;              // sent again when the request is repeated
    };
    // An INVITE this side sent, for the ACK of a failure answer: on the INVITE's own branch and hop.
    struct ClientInvite {
        SipMessage request;
        std::string via;
        Destination to;
        std::string ackText;
    };
    // An answer to an INVITE sent again until its ACK comes (RFC 3261 17.2.1, 13.3.1.4).
    struct Unacknowledged {
        std::string text;
        Destination to;
        bool success = false;
        int intervalMs = 0;
        qint64 startedMs = 0, nextMs = 0;
    };
    struct MediaSession {
        RtpAudioSession *rtp = nullptr;
        RtpVideoSession *video = nullptr; // while both sides take part in a video stream
        MediaDirection videoLocal = MediaDirection::Inactive;
        MediaDirection videoRemote = MediaDirection::Inactive;
        std::string endpoint;
        unsigned long long sessionId = 0;
        unsigned version = 0;
        bool localOfferPending = false;
        std::optional<sdp::RemoteAudio> remoteOffer;
        std::string remoteOrigin;
        std::string offeredOverOrigin; // the origin before the pending offer's, for its refusal
        MediaDirection local = MediaDirection::SendRecv;
        MediaDirection remote = MediaDirection::SendRecv;
        bool telephoneEvents = false;
        bool confirmed = false;
        std::string localKey;            // SRTP master key and salt this side sends with, once asked for
        bool encryptionRequired = false; // the core takes no plain answer: nothing is sent before a keyed one
        // What the account's STUN server saw of the stream's RTP and RTCP ports, asked once per stream.
        struct Reflexive {
            bool asked = false;
            std::optional<stun::Mapped> rtp, rtcp;
        };
        Reflexive audioReflexive, videoReflexive;
        // The streams' ICE agents, while this side offers or took ICE on them; their candidates stay for the
        // dialog, the video's for its stream.
        std::shared_ptr<IceTransport> audioIce, videoIce;
        QHostAddress bind; // the local address of its media: of the family of the peer's
        // The dialog as this side sees it, for the requests the media itself brings (DTMF).
        std::string localUri, localTag, remoteUri, remoteTag, localContact;
        unsigned infoCseq = 0;
    };

    void readPending(QUdpSocket *socket);
    // Listens on the IPv6 side of the bound address as well, where the system has one.
    void openIpv6();
    // Whether the sockets reach that address.
    [[nodiscard]] bool usable(const QHostAddress &ip) const;
    // The local address a call's media with that peer binds.
    [[nodiscard]] QHostAddress bindFor(const QHostAddress &peer) const;
    void onMessage(const QByteArray &data, const Destination &source);
    void acceptStreams(QTcpServer *server);
    // Stops or resumes taking connections on every listening port.
    void pauseAccepting(bool pause);
    // Follows a connection under the key of its peer's address and port.
    void adoptStream(QTcpSocket *socket, const std::string &key);
    void readStream(QTcpSocket *socket);
    void dropStream(QTcpSocket *socket, const std::string &why);
    // The connection to that destination, opened when there is none.
    QTcpSocket *streamTo(const Destination &to);
    void bindLocal(QTcpSocket *socket, const QHostAddress &peer);
    // Logs a dropped datagram within the warning budget.
    void dropped(const std::string &text);
    // Whether a connection from `peer` may be taken now; counts it when so.
    bool admitIncoming(const QHostAddress &peer);
    // Uncounts a closed incoming connection from `peer`, and accepts again below the total.
    void releaseIncoming(const QHostAddress &peer);
    // Closes the connections past their time-outs.
    void sweepStreams();
    // Hands the memory of closed connections back to the system, once per burst of closes.
    void trimSoon();
    void onRequest(wire::Received &received, const Destination &source);
    void onResponse(wire::Received &received, const Destination &source);
    // Takes the address a registrar reports of this side (RFC 3581) from its answer; true when the registrations
    // over that flow named another and are to be made again.
    bool learnPublicAddress(const wire::Received &received, const Destination &source);
    // "udp 203.0.113.1:5060": the flow to or from that peer, by which the public address is known.
    [[nodiscard]] static std::string flowOf(const Destination &peer);
    // Whether the peer is on a network of one of this host's interfaces.
    [[nodiscard]] static bool onLink(const QHostAddress &peer);
    // Whether a new request may come from there: from a registrar once an account registered, else from anyone.
    // Binds the UDP socket and the TCP listener on the port asked for.
    bool listen();
    void retryListening();
    void closeSockets();
    void tellListening(bool listening);
    [[nodiscard]] bool fromRegistrar(const Destination &source) const;
    // The address and port of a registrar an account uses; on a connection, its address (a connection
    // cannot come from a forged address, and a proxy may open a new one).
    [[nodiscard]] bool isRegistrar(const Destination &source) const;
    // Whether a request with a To tag belongs to a dialog of this side's: one whose local tag it carries.
    [[nodiscard]] bool inDialog(const SipMessage &request) const;
    void knowDialog(const std::string &callId, const std::string &localTag);
    // Answers a request with that final status here, without the engine.
    void refuse(const wire::Received &received, const Destination &to, int status, const char *phrase);
    void deliver(const SipMessage &message);
    void sendRequest(const SipMessage &message);
    void sendResponse(const SipMessage &message);
    bool write(const std::string &text, const Destination &to);
    void retransmit();
    // Sends the registrars their keep-alives, and drops the connections that answered none.
    void keepAlive(qint64 now);
    void armRetransmit();
    // Acknowledges a failure answer to an INVITE; true when it had been acknowledged before.
    bool acknowledgeFailure(const std::string &branch, const SipMessage &response);
    void learnRoutes(const SipMessage &message, const std::vector<std::string> &recordRoutes, bool reversed);

    // Where a URI leads (RFC 3263); nothing with `*pending` set while a lookup it needs is on its way.
    std::optional<Destination> resolve(const std::string &uri, bool *pending);
    std::optional<Destination> destinationOf(const SipMessage &request, bool *pending);
    // Sends again the requests that waited for a lookup.
    void resolved();
    QHostAddress advertisedFor(const QHostAddress &peer) const;
    std::string hostPort(const QHostAddress &peer, quint16 port) const;
    // This side's address and port as the peer sees them over that flow: the one a registrar reported on it,
    // else the local one.
    std::string sentBy(const Destination &peer, quint16 localPort) const;
    // The local port of a connection, else the listening port.
    [[nodiscard]] quint16 streamPort(const QTcpSocket *socket) const;
    std::string wireContact(const std::string &coreContact, const Destination &peer, quint16 port);
    std::string coreContact(const std::string &requestUri) const;

    // Session descriptions and media of a dialog.
    void outgoingBody(SipMessage &message, const QHostAddress &peer);
    void incomingBody(SipMessage &message);
    // A final refusal of the peer's INVITE or UPDATE drops its pending offer.
    void forgetRefusedOffer(const SipMessage &message);
    // Offers the streams' ports as the STUN server sees them (asked first, without the media lock held); the local
    // ones stay where no answer came.
    // Whether the message waits: a description whose streams want ICE agents they have not yet starts their
    // gathering and waits for it, and so do the messages of its call that follow, until all candidates are known or
    // the time-out passed. The thread goes on with the rest meanwhile.
    bool holdForIce(const SipMessage &message);
    // Sends a call's waiting messages once its gathering `round` is done (or `timeUp`).
    void releaseHeld(const std::string &callId, unsigned round, bool timeUp);
    // Gives the audio and (with `video`) the video stream the ICE agents they have not: those gathered while the
    // call's messages waited, else gathered here; a stream whose agent gathered nothing goes without ICE.
    void startIce(MediaSession &session, const std::string &callId, const SipNatTraversal &traversal, bool controlling,
                  bool audio, bool video, std::unique_lock<std::mutex> &lock);
    // The answer to the peer's offer over ICE on each stream for which both sides have it, else without.
    void answerIce(MediaSession &session, const std::string &callId, const SipNatTraversal &traversal,
                   sdp::LocalAudio &local, std::unique_lock<std::mutex> &lock);
    // The ICE lines and default candidates of the streams that have an agent into this side's description.
    static void describeIce(const MediaSession &session, sdp::LocalAudio &local);
    // The peer's answer or offer given to the streams' ICE agents: their candidates, or, from a peer without ICE,
    // their addresses as they stand.
    void useRemoteIce(MediaSession &session, const sdp::RemoteAudio &remote);
    void offerReflexive(MediaSession &session, const std::string &server, sdp::LocalAudio &local,
                        std::unique_lock<std::mutex> &lock);
    bool handleDtmfInfo(const SipMessage &request);
    void trackDialog(const SipMessage &message, bool fromCore);
    void endMediaOn(const SipMessage &message, bool fromCore);
    // The Via and the wire form of a request to that destination.
    std::pair<std::string, std::string> wireRequest(const SipMessage &message, const Destination &to,
                                                    const std::string &branch);
    // The remote tag of a message of another dialog than the one a confirmed call's media belongs to (another fork's);
    // empty for the call's own dialog.
    [[nodiscard]] static std::string otherDialog(const MediaSession &session, const SipMessage &message, bool fromCore);
    // The media session of the message's dialog, made for a first INVITE; under m_mediaMutex.
    MediaSession *sessionFor(const SipMessage &message);
    void useRemote(MediaSession &session, const sdp::RemoteAudio &remote);
    // The peer's video stream: its address, format and direction, and the keys when the call is `encrypted`;
    // false when the call is encrypted and the peer's video is not (it is then left out).
    bool useRemoteVideo(MediaSession &session, const sdp::RemoteVideo &remote, bool encrypted);
    // Opens the dialog's video stream when it has none; false when no ports are free.
    bool openVideo(MediaSession &session);
    void closeVideo(MediaSession &session);
    void applyMedia(MediaSession &session);
    void closeMedia(const std::string &callId);
    void onRemoteDtmf(const std::string &callId, char tone);

    const QHostAddress m_bindAddress;
    quint16 m_port;
    const quint16 m_askedPort;
    QTimer *m_listenRetry = nullptr;
    std::string m_listenError; // why the last attempt to listen failed; empty while listening
    const bool m_onlyFromProxy;
    std::string m_rootCa;
    const std::string m_nameserver;
    dns::DnsResolver *m_resolver = nullptr;
    // Requests waiting for a lookup of their destination, in order.
    std::vector<SipMessage> m_unresolved;
    const int m_videoBitrateKbps;
    qint64 m_keepAlivePeriodMs;
    const std::string m_instanceId;
    QUdpSocket *m_socket = nullptr;
    QUdpSocket *m_socket6 = nullptr; // the same port on IPv6, where there is one
    QByteArray m_datagram;           // room for one datagram as it is read
    QTcpServer *m_tcpServer = nullptr;
    QTcpServer *m_tcpServer6 = nullptr;
    std::map<std::string, Stream> m_streams; // by the peer's "address:port"
    StreamLimits m_streamLimits;
    std::size_t m_incomingTotal = 0;
    std::map<std::string, std::size_t> m_incomingPerSource; // by the peer's address
    QTimer *m_streamSweep = nullptr;
    bool m_trimPending = false;
    std::string m_endpointId;
    // Warnings of dropped datagrams: a few a second, however many arrive.
    WarningBudget m_dropWarnings;
    SourceBudget m_sourceBudget;
    std::weak_ptr<SipEndpoint> m_endpoint;

    std::map<std::string, Destination> m_registrars; // lower-case domain -> where its REGISTER went
    std::map<std::string, std::vector<std::string>>
        m_outboundRoutes;                          // lower-case domain -> its REGISTER's Route values
    std::map<std::string, std::string> m_contacts; // line token -> core contact
    PublicAddresses m_public;
    std::map<std::string, qint64> m_silentStun; // STUN server -> when it last left a request unanswered
    std::map<std::string, ServerTransaction> m_serverTransactions; // key -> how to answer
    std::deque<std::string> m_serverOrder;
    // Call-ID, From tag, CSeq and method of a request without To tag -> the branch it first came on.
    std::map<std::string, std::string> m_requestBranches;
    std::deque<std::string> m_requestOrder;
    std::set<std::string> m_dialogs; // "Call-ID local-tag"
    std::deque<std::string> m_dialogOrder;
    std::map<std::string, std::string> m_clientBranches;   // branch -> endpoint
    std::map<std::string, std::string> m_renamedBranches;  // branch -> the engine's method
    std::map<std::string, std::string> m_registerContacts; // branch of a REGISTER -> the contact it bound, as sent
    std::deque<std::string> m_clientOrder;
    std::map<std::string, Retransmission> m_retransmissions; // by branch
    std::map<std::string, Acknowledgement> m_acks;           // by Call-ID
    std::deque<std::string> m_ackOrder;
    QTimer *m_retransmitTimer = nullptr;
    QElapsedTimer m_clock;
    int m_t1Ms, m_t2Ms;
    qint64 m_giveUpMs;
    qint64 m_keepAliveMs = 0;                            // when the registrars last got a keep-alive
    std::map<std::string, ClientInvite> m_clientInvites; // by branch
    std::deque<std::string> m_clientInviteOrder;
    std::map<std::string, Unacknowledged> m_unacknowledged; // by Call-ID and CSeq
    struct RouteSet {
        std::vector<std::string> hops;
        bool settled = false; // by the dialog's first request or its 2xx; re-INVITEs change nothing
    };
    std::map<std::string, RouteSet> m_routes; // by Call-ID
    std::deque<std::string> m_routeOrder;
    std::map<std::string, MediaSession> m_media;           // by Call-ID
    std::map<std::string, SipNatTraversal> m_natTraversal; // by Call-ID, under m_mediaMutex
    // ICE agents gathering for a call's next description, and the call's messages that wait for them.
    struct Gathering {
        unsigned round = 0;
        bool controlling = true;
        bool released = false;
        bool ended = false;                                  // the call's media closed while its messages waited
        std::array<std::shared_ptr<IceTransport>, 2> agents; // the audio's and the video's
        std::vector<SipMessage> waiting;
    };
    std::map<std::string, Gathering> m_gathering; // by Call-ID, on this thread
    unsigned m_gatherings = 0;
    mutable std::mutex m_mediaMutex; // guards m_media's map for statistics()
    unsigned long m_counter = 0;
};

} // namespace vorlane
