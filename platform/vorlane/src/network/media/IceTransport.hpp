#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

// The ICE transport of one media stream (RFC 8445): RTP on component 1 and RTCP on component 2, candidates from the
// host's interfaces, a STUN server (server-reflexive) and a TURN server over UDP (relayed), connectivity checks with
// regular nomination by the controlling side and consent freshness (RFC 7675). The datagrams it receives wait in a
// queue whose descriptor becomes readable, so that the owner's thread reads them as it reads a socket. Made by the
// ICE library (IceLibrary::iceTransport).
class IceTransport {
public:
    struct Server {
        QHostAddress address;
        quint16 port = 0;
    };
    struct Settings {
        std::optional<Server> stun;
        std::optional<Server> turn;
        std::string turnUser;
        std::string turnPassword;
        bool controlling = false;
        // The stream's name in the log ("audio", "video").
        std::string stream = "audio";
    };
    enum Component { Rtp = 1, Rtcp = 2 };
    // Where a component's default candidate is, for the c=, m= and a=rtcp lines.
    struct Endpoint {
        QHostAddress address;
        quint16 port = 0;
    };

    IceTransport() = default;
    virtual ~IceTransport() = default;
    IceTransport(const IceTransport &) = delete;
    IceTransport &operator=(const IceTransport &) = delete;

    // Gathers the local candidates; blocks until they are all known or `timeoutMs` passed. False when the agent
    // could not be made or no candidate came.
    virtual bool gather(int timeoutMs) = 0;
    // The same in two steps, so that several streams gather at once: startGathering returns at once,
    // finishGathering waits until `deadline` at the latest.
    // `gathered` runs on the agent's thread once all candidates are known, when set before startGathering.
    virtual bool startGathering(std::function<void()> gathered = {}) = 0;
    virtual bool finishGathering(std::chrono::steady_clock::time_point deadline) = 0;
    [[nodiscard]] virtual bool gathered() const = 0;
    [[nodiscard]] virtual std::string ufrag() const = 0;
    [[nodiscard]] virtual std::string password() const = 0;
    // "candidate:…" attribute values of both components.
    [[nodiscard]] virtual std::vector<std::string> candidates() const = 0;
    // The server-reflexive candidate when there is one, else the host one, else the relayed one.
    [[nodiscard]] virtual Endpoint defaultEndpoint(Component component) const = 0;

    // The peer's credentials and candidates ("candidate:…" values); the checks start. Once set, the same
    // credentials again change nothing. False when none of the candidates reads.
    virtual bool setRemote(const std::string &ufrag, const std::string &password,
                           const std::vector<std::string> &candidates) = 0;
    // A peer without ICE: its address and ports are taken as they are, without checks.
    virtual bool setPlainRemote(const QHostAddress &address, quint16 rtpPort, quint16 rtcpPort) = 0;
    [[nodiscard]] virtual bool hasRemote() const = 0;

    virtual bool send(Component component, const QByteArray &datagram) = 0;
    // The next datagram received on that component, with when it arrived (real-time clock, ns).
    virtual std::optional<QByteArray> take(Component component, qint64 *arrival = nullptr) = 0;
    // Readable while datagrams of that component wait.
    [[nodiscard]] virtual int wakeDescriptor(Component component) const = 0;
    // "host", "srflx", "prflx" or "relay": the types of the selected pair's local and remote candidates, empty
    // while none is selected.
    [[nodiscard]] virtual std::string selectedLocalType() const = 0;
    [[nodiscard]] virtual std::string selectedRemoteType() const = 0;
    [[nodiscard]] virtual bool connected() const = 0;
    [[nodiscard]] virtual bool failed() const = 0;
};

} // namespace vorlane
