#pragma once

#include <QHostAddress>

#include <string>
#include <vector>

namespace vorlane::dns {

// A server a SRV record names.
struct ServiceTarget {
    std::string host;
    quint16 port = 0;
    unsigned short priority = 0;
    unsigned short weight = 0;
};

// A NAPTR record of a SIP domain (RFC 3263 4.1): its service ("SIP+D2U", "SIP+D2T", "SIPS+D2T", …) is offered under
// the SRV name `replacement`.
struct NaptrRecord {
    std::string service;
    std::string replacement;
    unsigned short order = 0;
    unsigned short preference = 0;
};

// The NAPTR records of `name` that lead to SRV records (flag "s"), lowest order and then preference first; empty on
// failure.
[[nodiscard]] std::vector<NaptrRecord> naptr(const std::string &name, const std::string &nameserver);

// The SRV records of `name` (e.g. "_sip._udp.example.com"), best first: lowest priority, then highest weight.
// `nameserver` is "address:port" of the DNS server to ask; empty asks the system's. Empty on failure.
[[nodiscard]] std::vector<ServiceTarget> services(const std::string &name, const std::string &nameserver);

// The IPv4 addresses of `host` from that DNS server; empty `nameserver`: the system's resolver (hosts file too).
[[nodiscard]] std::vector<QHostAddress> addresses(const std::string &host, const std::string &nameserver);

} // namespace vorlane::dns
