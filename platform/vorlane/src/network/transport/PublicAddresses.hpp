#pragma once

#include <map>
#include <optional>
#include <string>

namespace vorlane {

// The address at which the registrars see this side, flow by flow, from the received and rport parameters of the
// top Via of their answers (RFC 3581): behind a NAT that is the router's address and the port it mapped, which the
// Via and Contact of what follows over that flow name, so that requests to this side find the way back.
class PublicAddresses {
public:
    struct HostPort {
        std::string host;
        int port = 0;
        bool operator==(const HostPort &) const = default;
    };
    enum class Learned {
        Same,    // as known before, or as this side named itself
        First,   // the first report on the flow that differs from what this side named
        Changed, // the flow's address or port changed since an earlier report: the mapping lapsed or moved
    };

    // `flow`: the transport and the registrar's address and port ("udp 203.0.113.1:5060"). `topVia`: the value of
    // the answer's top Via; `sentHost`/`sentPort`: what that Via named as this side's.
    Learned learn(const std::string &flow, const std::string &topVia, const std::string &sentHost, int sentPort);
    // What the registrar on that flow sees, when it reported something else than this side named.
    [[nodiscard]] std::optional<HostPort> find(const std::string &flow) const;
    // The address of some datagram flow behind a NAT (a router that maps every destination alike gives the same to
    // any of them), for a destination no registrar reported on.
    [[nodiscard]] std::optional<HostPort> anyDatagram() const;
    void forget(const std::string &flow) { m_flows.erase(flow); }

    // A parameter of a Via value ("received" of "SIP/2.0/UDP a:1;rport=2;received=b"); empty when absent.
    [[nodiscard]] static std::string viaParam(const std::string &via, const std::string &name);

private:
    std::map<std::string, HostPort> m_flows; // only flows whose address differs from the one this side named
    std::map<std::string, HostPort> m_seen;  // the last report of each flow
};

} // namespace vorlane
