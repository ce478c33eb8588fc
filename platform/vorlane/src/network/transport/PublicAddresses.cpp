/*
 * Reads from the top Via of a registrar's answer which address and port it saw, and keeps that per
 * flow. learn() weighs the report against what the Via named and against the flow's previous
 * report. m_seen holds each flow's last report and serves only that comparison, while find() and
 * anyDatagram() read m_flows alone.
 */
#include "network/transport/PublicAddresses.hpp"

#include "core/Text.hpp"

#include <QHostAddress>
#include <QString>

namespace vorlane {

namespace {

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string PublicAddresses::viaParam(const std::string &via, const std::string &name) {
    std::size_t at = via.find(';');
    while (at != std::string::npos) {
        const std::size_t next = via.find(';', at + 1);
        const std::string item = via.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const std::size_t equals = item.find('=');
        // Without a '=' the whole item is the key, so a bare "rport" gives an empty value, just
        // like an absent one.
        const std::string key = item.substr(0, equals);
        if (iequals(trimmed(key), name))
            return equals == std::string::npos ? std::string() : trimmed(item.substr(equals + 1));
        at = next;
    }
    return {};
}

namespace {

// A host as a Via writes it: an IPv6 address in brackets, which its received parameter gives bare.
std::string viaHost(const std::string &host) {
    QString text = QString::fromStdString(host);
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    // Parsing and printing again gives one spelling per address, so "2001:DB8:0::1" and
    // "[2001:db8::1]" compare equal in learn().
    const QHostAddress address(text);
    if (address.isNull())
        return host;
    return address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address.toString().toStdString() + ']'
                                                               : address.toString().toStdString();
}

} // namespace

PublicAddresses::Learned PublicAddresses::learn(const std::string &flow, const std::string &topVia,
                                                const std::string &sentHostText, int sentPort) {
    const std::string sentHost = viaHost(sentHostText);
    HostPort seen{sentHost, sentPort};
    // Only an address is taken from the answer: a name or anything else stays what this side named.
    if (const std::string received = viaParam(topVia, "received");
        !received.empty() && !QHostAddress(QString::fromStdString(received)).isNull())
        seen.host = viaHost(received);
    if (const std::string rport = viaParam(topVia, "rport"); !rport.empty()) {
        bool number = false;
        const int port = QString::fromStdString(rport).toInt(&number);
        // A port that is no number or out of range, such as 0 or 70000, leaves the sent port in
        // place.
        if (number && port > 0 && port < 65536)
            seen.port = port;
    }
    const auto before = m_seen.find(flow);
    // Worked out before the next line overwrites the report that it compares with.
    const bool changed = before != m_seen.end() && before->second != seen;
    m_seen[flow] = seen;
    if (seen == HostPort{sentHost, sentPort}) {
        // What this side names is what the registrar sees: no NAT on the way, or the address is already the public
        // one.
        if (const auto known = m_flows.find(flow); known != m_flows.end() && known->second != seen)
            m_flows.erase(known);
        return changed ? Learned::Changed : Learned::Same;
    }
    const auto known = m_flows.find(flow);
    const bool first = known == m_flows.end();
    if (!first && known->second == seen)
        return Learned::Same;
    m_flows[flow] = seen;
    // A flow first seen as sent and later at another port has no entry in m_flows, yet counts as
    // Changed because m_seen differs.
    return first && !changed ? Learned::First : Learned::Changed;
}

std::optional<PublicAddresses::HostPort> PublicAddresses::find(const std::string &flow) const {
    const auto it = m_flows.find(flow);
    return it == m_flows.end() ? std::nullopt : std::optional<HostPort>(it->second);
}

std::optional<PublicAddresses::HostPort> PublicAddresses::anyDatagram() const {
    // The map is sorted by flow text, so the first UDP key in that order wins, not the latest
    // report.
    for (const auto &[flow, seen] : m_flows)
        if (flow.rfind("udp ", 0) == 0)
            return seen;
    return std::nullopt;
}

} // namespace vorlane
