/*
 * Answers NAPTR, SRV and IPv4 address questions, blocking the calling thread until the reply is
 * in. A question put to DNS directly gets its own Resolver and one query; the answer section is
 * then walked and records of another type or with a malformed body are skipped, so a partly bad
 * reply still gives its good records. A failed query gives an empty list, the same as a reply with
 * nothing usable. Only addresses without a nameserver goes through Qt instead.
 */
#include "network/transport/DnsLookup.hpp"

#include <QHostInfo>
#include <QString>

#include <algorithm>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <cstdlib>
#include <netinet/in.h>
#include <resolv.h>

namespace vorlane::dns {

namespace {

// A resolver state asking `nameserver` ("address:port") alone, or the system's servers.
class Resolver {
public:
    explicit Resolver(const std::string &nameserver) {
        m_ready = res_ninit(&m_state) == 0;
        if (!m_ready || nameserver.empty())
            return;
        const auto colon = nameserver.rfind(':');
        const std::string host = colon == std::string::npos ? nameserver : nameserver.substr(0, colon);
        // Text that atoi cannot read gives 0, and the range test below turns that into 53, as it
        // does a port such as 70000.
        const int port = colon == std::string::npos ? 53 : std::atoi(nameserver.c_str() + colon + 1);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(quint16(port > 0 && port < 65536 ? port : 53));
        // Just an IPv4 literal is taken. Anything else leaves the resolver unready, so its queries
        // fail rather than go to the system's servers.
        if (inet_pton(AF_INET, host.c_str(), &server.sin_addr) != 1) {
            m_ready = false;
            return;
        }
        m_state.nsaddr_list[0] = server;
        m_state.nscount = 1;
        // IPv6 servers of the system's configuration sit beside the list and would be asked in its place.
        for (auto &ipv6 : m_state._u._ext.nsaddrs) {
            // Cleared after the free, since res_nclose in the destructor looks through the same
            // pointers.
            std::free(ipv6);
            ipv6 = nullptr;
        }
    }
    ~Resolver() { res_nclose(&m_state); }
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;

    // The answer section of a query, parsed; false when there is none.
    bool query(const std::string &name, ns_type type, ns_msg &message) {
        if (!m_ready)
            return false;
        // The parsed message points into m_answer, so its records can be read only while this
        // resolver lives and until its next query.
        const int length = res_nquery(&m_state, name.c_str(), ns_c_in, type, m_answer, sizeof m_answer);
        return length > 0 && ns_initparse(m_answer, length, &message) == 0;
    }

private:
    struct __res_state m_state {};
    unsigned char m_answer[NS_PACKETSZ * 8]{};
    bool m_ready = false;
};

} // namespace

std::vector<NaptrRecord> naptr(const std::string &name, const std::string &nameserver) {
    Resolver resolver(nameserver);
    ns_msg message{};
    std::vector<NaptrRecord> records;
    if (!resolver.query(name, ns_t_naptr, message))
        return records;
    for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
        ns_rr record{};
        if (ns_parserr(&message, ns_s_an, i, &record) != 0 || ns_rr_type(record) != ns_t_naptr)
            continue;
        const unsigned char *data = ns_rr_rdata(record);
        const unsigned char *end = data + ns_rr_rdlen(record);
        if (end - data < 4)
            continue;
        NaptrRecord out;
        out.order = static_cast<unsigned short>(ns_get16(data));
        out.preference = static_cast<unsigned short>(ns_get16(data + 2));
        // Flags, services and regular expression: character strings, each behind its length.
        const unsigned char *at = data + 4;
        // The third string is not used afterwards, but has to be stepped over to reach the
        // replacement name.
        std::string strings[3];
        bool whole = true;
        for (std::string &text : strings) {
            // A string takes its length byte plus that many more, and all of it must lie within
            // the record: the flag "s" is 01 73 and moves the position by two.
            if (at >= end || at + 1 + *at > end) {
                whole = false;
                break;
            }
            text.assign(reinterpret_cast<const char *>(at + 1), *at);
            at += 1 + *at;
        }
        char replacement[NS_MAXDNAME];
        // A name may be compressed into a pointer to an earlier part of the reply, so dn_expand
        // needs the whole message, not just this record.
        if (!whole || dn_expand(ns_msg_base(message), ns_msg_end(message), at, replacement, sizeof replacement) < 0)
            continue;
        const std::string &flags = strings[0];
        if (flags.size() != 1 || (flags[0] != 's' && flags[0] != 'S') || replacement[0] == '\0')
            continue;
        out.service = strings[1];
        out.replacement = replacement;
        records.push_back(std::move(out));
    }
    std::stable_sort(records.begin(), records.end(), [](const NaptrRecord &a, const NaptrRecord &b) {
        return a.order != b.order ? a.order < b.order : a.preference < b.preference;
    });
    return records;
}

std::vector<ServiceTarget> services(const std::string &name, const std::string &nameserver) {
    Resolver resolver(nameserver);
    ns_msg message{};
    std::vector<ServiceTarget> targets;
    if (!resolver.query(name, ns_t_srv, message))
        return targets;
    for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
        ns_rr record{};
        // Priority, weight and port take six bytes, and the shortest name takes one more.
        if (ns_parserr(&message, ns_s_an, i, &record) != 0 || ns_rr_type(record) != ns_t_srv || ns_rr_rdlen(record) < 7)
            continue;
        const unsigned char *data = ns_rr_rdata(record);
        char target[NS_MAXDNAME];
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 6, target, sizeof target) < 0)
            continue;
        // A target of "." says the service is not offered there.
        if (target[0] == '\0' || std::string(target) == ".")
            continue;
        targets.push_back({target, quint16(ns_get16(data + 4)), static_cast<unsigned short>(ns_get16(data)),
                           static_cast<unsigned short>(ns_get16(data + 2))});
    }
    // Weight is a plain rank here, not a random share: priority/weight pairs 10/5, 10/20 and 5/0
    // come out as 5/0, 10/20, 10/5. Equal ones keep the reply's order.
    std::stable_sort(targets.begin(), targets.end(), [](const ServiceTarget &a, const ServiceTarget &b) {
        return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
    });
    return targets;
}

std::vector<QHostAddress> addresses(const std::string &host, const std::string &nameserver) {
    std::vector<QHostAddress> found;
    if (nameserver.empty()) {
        for (const QHostAddress &address : QHostInfo::fromName(QString::fromStdString(host)).addresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                found.push_back(address);
        return found;
    }
    Resolver resolver(nameserver);
    ns_msg message{};
    if (!resolver.query(host, ns_t_a, message))
        return found;
    for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
        ns_rr record{};
        // An answer can begin with CNAME records, which the type test passes over.
        if (ns_parserr(&message, ns_s_an, i, &record) == 0 && ns_rr_type(record) == ns_t_a &&
            ns_rr_rdlen(record) == 4) {
            const unsigned char *data = ns_rr_rdata(record);
            // Turns network order into the number QHostAddress takes: bytes 1, 2, 3, 4 make
            // 0x01020304. The top byte is widened first, since 128 or more shifted by 24 would not
            // fit an int.
            found.emplace_back(quint32(data[0]) << 24 | quint32(data[1]) << 16 | quint32(data[2]) << 8 | data[3]);
        }
    }
    return found;
}

} // namespace vorlane::dns
