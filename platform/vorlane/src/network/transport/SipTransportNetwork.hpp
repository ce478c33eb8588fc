#pragma once

#include <memory>
#include <string>

#include "vorlane/SipNetwork.hpp"

class QThread;

namespace vorlane {

class SipTransport;

// The network of a core that speaks SIP over UDP with the world: the transport runs on a thread of
// its own and hands what arrives to the core's endpoint, which queues it for iterate().
class SipTransportNetwork final : public SipNetwork {
public:
    struct Settings {
        std::string bindAddress = "0.0.0.0";
        int port = 0; // 0: any free port
        int requestTimeoutMs = 5000;
        bool onlyFromProxy = true;  // new requests only from a registrar once an account registered
        std::string rootCa;         // a PEM file of authorities trusted for TLS besides the system's
        std::string nameserver;     // "address:port" of the DNS server for SRV lookups; empty: the system's
        int videoBitrateKbps = 800; // the bound of a call's video
        int keepAliveMs = 15000;    // between the keep-alives of a registrar's flow and the checks of its bindings
        std::string instanceId;     // "urn:uuid:…" of the installation, for RFC 5626 registrations; empty: none
        int t1Ms = 500;             // RFC 3261's T1, from which the retransmission timers follow
    };

    explicit SipTransportNetwork(const Settings &settings);
    ~SipTransportNetwork() override;
    SipTransportNetwork(const SipTransportNetwork &) = delete;
    SipTransportNetwork &operator=(const SipTransportNetwork &) = delete;

    // False when the port could not be opened; the network then carries nothing.
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] int localPort() const { return m_port; }

    void attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) override;
    void detach(const std::string &endpointId) override;
    void send(const SipMessage &message) override;
    [[nodiscard]] int requestTimeoutMs() const override { return m_timeoutMs; }
    [[nodiscard]] int keepAliveMs() const override { return m_keepAliveMs; }
    // 64 × T1, while the answer is repeated (RFC 3261 13.3.1.4).
    [[nodiscard]] int ackTimeoutMs() const override { return 64 * m_t1Ms; }
    void setRootCa(const std::string &path) override;
    bool attachAudio(const std::string &callId, const std::shared_ptr<CallAudioPort> &port) override;
    void setNatTraversal(const std::string &callId, const SipNatTraversal &traversal) override;
    bool mediaStatistics(const std::string &callId, SipMediaStatistics &out) const override;
    bool sendVideo(const std::string &callId, const VideoFrame &frame) override;
    bool takeVideo(const std::string &callId, std::optional<VideoFrame> &frame) override;

private:
    std::unique_ptr<QThread> m_thread;
    SipTransport *m_transport = nullptr;
    bool m_open = false;
    int m_port = 0;
    int m_timeoutMs = 5000;
    int m_keepAliveMs = 15000;
    int m_t1Ms = 500;
};

} // namespace vorlane
