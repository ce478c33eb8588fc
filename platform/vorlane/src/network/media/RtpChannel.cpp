/*
 * Carries one media stream over a pair of UDP sockets, or over an ICE transport once one is set,
 * and passes every packet through one SRTP session on its way out or in. Opening binds the pair
 * and sets a notifier on each socket; a wake grants a fixed share of datagrams and calls the
 * owner, which drains them with the read methods until they return nothing. The channel counts as
 * open while the RTP descriptor is valid, so sends, reads and the switch to ICE do nothing before
 * that, while the remote peer may be set earlier or later. RTP and RTCP reads share one receive
 * buffer and must not overlap.
 */
#include "network/media/RtpChannel.hpp"
#include "network/DatagramReads.hpp"

#include "network/media/IceTransport.hpp"
#include "network/media/RtpPacket.hpp"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace vorlane {

namespace {

// Media ports: an even one for RTP and the next for RTCP, in the range ephemeral ports rarely take.
constexpr int kFirstPort = 20000;
// Exclusive: the highest RTP port drawn is 31998, which leaves 31999 for its RTCP.
constexpr int kLastPort = 32000;
// Tries for each address family, not for the whole of open.
constexpr int kPortAttempts = 64;
// Smallest RTCP packet: one header and a sender's SSRC.
constexpr int kMinRtcp = 8;
// More than a UDP length field can express (65535), so a read never truncates a datagram.
constexpr std::size_t kMaxDatagram = 65536;

// The socket address of `address` for a socket of `family`: an IPv4 address reaches an IPv6 socket mapped.
bool toSocketAddress(const QHostAddress &address, quint16 port, int family, sockaddr_storage &out, socklen_t &length) {
    // The zeroing also supplies the first ten bytes of a mapped address, which nothing below
    // writes.
    std::memset(&out, 0, sizeof out);
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (family == AF_INET) {
        // An IPv6 peer can't be reached from an IPv4 socket. `length` stays untouched here, so
        // callers have to go by the result.
        if (!isIpv4)
            return false;
        auto &in = reinterpret_cast<sockaddr_in &>(out);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(ipv4);
        length = sizeof in;
        return true;
    }
    auto &in6 = reinterpret_cast<sockaddr_in6 &>(out);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    if (isIpv4) {
        in6.sin6_addr.s6_addr[10] = in6.sin6_addr.s6_addr[11] = 0xff;
        const quint32 network = htonl(ipv4);
        std::memcpy(&in6.sin6_addr.s6_addr[12], &network, sizeof network);
    } else {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6.sin6_addr, bytes.c, sizeof in6.sin6_addr);
        in6.sin6_scope_id = address.scopeId().toUInt();
    }
    length = sizeof in6;
    return true;
}

} // namespace

RtpChannel::RtpChannel(const QHostAddress &bindAddress)
    : m_bindAddress(bindAddress)
    , m_datagram(kMaxDatagram) {}

RtpChannel::~RtpChannel() {
    close();
}

bool RtpChannel::open(QObject *owner, const std::function<void()> &onRtp, const std::function<void()> &onRtcp) {
    if (isOpen())
        return true;
    // Any address takes both families on one socket, as a dual-stack listener does, or IPv4 alone on a system
    // without IPv6.
    const auto protocol = m_bindAddress.protocol();
    const std::vector<int> families = protocol == QAbstractSocket::IPv4Protocol   ? std::vector{AF_INET}
                                      : protocol == QAbstractSocket::IPv6Protocol ? std::vector{AF_INET6}
                                                                                  : std::vector{AF_INET6, AF_INET};
    for (const int family : families) {
        m_family = family;
        // Halving the bounds and doubling the draw keeps the RTP port even: bounded(10000, 16000)
        // yields 10000 to 15999, hence 20000 to 31998. Closing after a failure matters because
        // bindPair can leave the RTP socket bound when the RTCP port is taken, and isOpen would
        // then end the loop with half a pair.
        for (int attempt = 0; attempt < kPortAttempts && !isOpen(); ++attempt)
            if (!bindPair(quint16(2 * QRandomGenerator::global()->bounded(kFirstPort / 2, kLastPort / 2))))
                close();
        if (isOpen())
            break;
    }
    if (!isOpen())
        return false;
    // A peer set before opening has no socket address yet, since that depends on the family just
    // chosen. The owner must also be stored before watch, which makes it the notifiers' parent.
    preparePeer();
    m_owner = owner;
    m_onRtp = onRtp;
    m_onRtcp = onRtcp;
    watch(m_rtp, m_rtp.fd, true);
    watch(m_rtcp, m_rtcp.fd, false);
    return true;
}

// Replaces the socket's notifier, as a notifier stays with the descriptor it was made for. The new
// one is a child of the owner, so the channel must be closed while the owner still lives. On a
// wake the share is renewed before the callback runs; otherwise the callback's reads would find it
// spent and return nothing.
void RtpChannel::watch(Socket &socket, int descriptor, bool rtp) {
    // Keeps a choice made through setRtpWakes when the stream moves to or from ICE; a first
    // notifier starts enabled.
    const bool wakes = !socket.notifier || socket.notifier->isEnabled();
    delete socket.notifier;
    socket.notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, m_owner);
    socket.notifier->setEnabled(wakes);
    QObject::connect(socket.notifier, &QSocketNotifier::activated, m_owner, [this, rtp] {
        (rtp ? m_rtpShare : m_rtcpShare) = kDatagramsPerWake;
        (rtp ? m_onRtp : m_onRtcp)();
    });
}

// Needs an open channel, and has to be called again after a close, which drops the transport. The
// plain sockets stay bound meanwhile, so passing null only moves the notifiers back to them.
void RtpChannel::useIce(const std::shared_ptr<IceTransport> &ice) {
    if (ice == m_ice || !isOpen())
        return;
    m_ice = ice;
    watch(m_rtp, m_ice ? m_ice->wakeDescriptor(IceTransport::Rtp) : m_rtp.fd, true);
    watch(m_rtcp, m_ice ? m_ice->wakeDescriptor(IceTransport::Rtcp) : m_rtcp.fd, false);
}

// Binds RTP to `port` and RTCP to the one above. On failure it returns with whatever it has opened
// so far, and the caller must close it.
bool RtpChannel::bindPair(quint16 port) {
    const auto protocol = m_bindAddress.protocol();
    const bool specific = protocol == QAbstractSocket::IPv4Protocol || protocol == QAbstractSocket::IPv6Protocol;
    const QHostAddress bound = specific              ? m_bindAddress
                               : m_family == AF_INET ? QHostAddress(QHostAddress::AnyIPv4)
                                                     : QHostAddress(QHostAddress::AnyIPv6);
    // An IPv6 socket is limited to IPv6 only when the channel was given a specific IPv6 address.
    const int v6only = protocol == QAbstractSocket::IPv6Protocol ? 1 : 0, on = 1;
    for (auto [socket, socketPort] : {std::pair{&m_rtp, port}, std::pair{&m_rtcp, quint16(port + 1)}}) {
        socket->fd = ::socket(m_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket->fd < 0)
            return false;
        if (m_family == AF_INET6)
            ::setsockopt(socket->fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
        sockaddr_storage address;
        socklen_t length = 0;
        if (!toSocketAddress(bound, socketPort, m_family, address, length) ||
            ::bind(socket->fd, reinterpret_cast<sockaddr *>(&address), length) < 0)
            return false;
    }
    // Arrival times for the jitter figures, whenever the datagrams are read.
    ::setsockopt(m_rtp.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    m_localPort = port;
    return true;
}

// The notifier goes before the descriptor is closed, so that it never watches a number the system
// may hand to another file. Under ICE it sits on the transport's descriptor, which is not closed
// here. Calling this twice is harmless.
void RtpChannel::closeSocket(Socket &socket) {
    delete socket.notifier;
    socket.notifier = nullptr;
    if (socket.fd >= 0)
        ::close(socket.fd);
    socket.fd = -1;
    socket.peerLength = 0;
}

void RtpChannel::close() {
    closeSocket(m_rtp);
    closeSocket(m_rtcp);
    // Released last, once no notifier watches its descriptors any more.
    m_ice.reset();
    m_localPort = 0;
}

// Affects RTP alone and only while a notifier exists, so it has to follow open; close forgets the
// setting.
void RtpChannel::setRtpWakes(bool wakes) {
    if (m_rtp.notifier && m_rtp.notifier->isEnabled() != wakes)
        m_rtp.notifier->setEnabled(wakes);
}

// With the RTP notifier disabled, nothing else renews the share, and readRtp would return nothing
// once it is used up.
void RtpChannel::startRtpReads() {
    m_rtpShare = kDatagramsPerWake;
}

quint16 RtpChannel::localPort() const {
    return m_localPort;
}

void RtpChannel::setRemote(const QHostAddress &address, quint16 port) {
    // Compared before the members are overwritten; setting the same peer again sends no further
    // empty datagram.
    const bool moved = address != m_remote || port != m_remotePort;
    m_remote = address;
    m_remotePort = port;
    preparePeer();
    // An empty datagram to a new peer at once (RFC 6263 4.1), before the call's signalling tells it to send: a NAT
    // router on this side then holds a mapping of these ports towards the peer, which the peer's first packets find,
    // instead of taking them for a flow of their own that would keep the ports from the peer afterwards.
    if (moved && !m_ice)
        for (const Socket *socket : {&m_rtp, &m_rtcp})
            if (socket->peerLength != 0)
                ::sendto(socket->fd, "", 0, 0, reinterpret_cast<const sockaddr *>(&socket->peer), socket->peerLength);
}

// A zero peerLength means "nowhere to send" to both send and setRemote. It results from a closed
// channel, an unset port or a peer the socket's family can't reach. With remote port 30000, RTP
// goes to 30000 and RTCP to 30001.
void RtpChannel::preparePeer() {
    for (auto [socket, port] : {std::pair{&m_rtp, m_remotePort}, std::pair{&m_rtcp, quint16(m_remotePort + 1)}})
        if (!isOpen() || !m_remotePort || !toSocketAddress(m_remote, port, m_family, socket->peer, socket->peerLength))
            socket->peerLength = 0;
}

bool RtpChannel::setKeys(const std::string &sending, const std::string &receiving) {
    return m_srtp.setKeys(sending, receiving);
}

// Takes the packet by value because protection rewrites it in place; the caller's copy stays
// plain. A packet that can't be protected is not sent.
bool RtpChannel::sendRtp(QByteArray packet) {
    if (!isOpen() || (!m_remotePort && !m_ice))
        return false;
    if (!m_srtp.protectRtp(packet))
        return false;
    return m_ice ? m_ice->send(IceTransport::Rtp, packet) : send(m_rtp, packet);
}

bool RtpChannel::sendRtcp(QByteArray packet) {
    if (!isOpen() || (!m_remotePort && !m_ice))
        return false;
    if (!m_srtp.protectRtcp(packet))
        return false;
    return m_ice ? m_ice->send(IceTransport::Rtcp, packet) : send(m_rtcp, packet);
}

// Only an interrupted call is repeated. The sockets don't block, so a full send buffer loses the
// packet and returns false rather than holding up the thread.
bool RtpChannel::send(const Socket &socket, const QByteArray &packet) {
    if (!socket.peerLength)
        return false;
    ssize_t sent = -1;
    do
        sent = ::sendto(socket.fd, packet.constData(), std::size_t(packet.size()), 0,
                        reinterpret_cast<const sockaddr *>(&socket.peer), socket.peerLength);
    while (sent < 0 && errno == EINTR);
    return sent > 0;
}

bool RtpChannel::fromPeer(const QHostAddress &from, quint16 fromPort, quint16 peerPort) const {
    return m_remotePort != 0 && fromPort == peerPort && from.isEqual(m_remote, QHostAddress::TolerantConversion);
}

QByteArray RtpChannel::takeDatagram(const Socket &socket, QHostAddress &from, quint16 &fromPort, qint64 *arrival) {
    // Read without asking first whether one waits and how long it is: one system call a packet, and one more
    // that finds none.
    sockaddr_storage address;
    iovec room{m_datagram.data(), m_datagram.size()};
    // Room for one timestamp, aligned because the CMSG macros read the buffer as cmsghdr
    // structures.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
    message.msg_iov = &room;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t size = -1;
    do
        size = ::recvmsg(socket.fd, &message, 0);
    while (size < 0 && errno == EINTR);
    // A null array tells the readers to stop. An empty datagram yields an empty array that isn't
    // null, so they drop it and go on.
    if (size < 0)
        return {};
    from.setAddress(reinterpret_cast<const sockaddr *>(&address));
    fromPort = address.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port)
                                            : ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    if (arrival) {
        *arrival = 0;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
                // Copied out because the control data need not be aligned for a timespec. 5 s and
                // 7 ns become 5000000007.
                timespec stamp;
                std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                *arrival = qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
            }
    }
    return QByteArray(m_datagram.data(), qsizetype(size));
}

// Dropped datagrams cost share as well, so a flood of foreign or forged packets can't keep the
// caller in these loops. What remains in the socket wakes an enabled notifier again.
std::optional<QByteArray> RtpChannel::readRtp() {
    // Over ICE the agent has checked where datagrams come from: the selected pair's peer, who gave consent.
    while (m_ice && isOpen() && m_rtpShare > 0) {
        qint64 arrival = 0;
        auto packet = m_ice->take(IceTransport::Rtp, &arrival);
        if (!packet)
            break;
        --m_rtpShare;
        // The RTP header is readable before decryption, since SRTP leaves it in the clear.
        if (!rtp::readHeader(packet->constData(), int(packet->size())) || !m_srtp.unprotectRtp(*packet))
            continue;
        m_lastRtpArrival = arrival;
        return packet;
    }
    while (!m_ice && isOpen() && m_rtpShare > 0) {
        QHostAddress from;
        quint16 fromPort = 0;
        qint64 arrival = 0;
        QByteArray packet = takeDatagram(m_rtp, from, fromPort, &arrival);
        if (packet.isNull())
            break;
        --m_rtpShare;
        // Only the negotiated peer is heard, and only what reads as RTP goes to the decryption.
        if (!fromPeer(from, fromPort, m_remotePort) || !rtp::readHeader(packet.constData(), int(packet.size())))
            continue;
        if (!m_srtp.unprotectRtp(packet))
            continue;
        m_lastRtpArrival = arrival;
        return packet;
    }
    return std::nullopt;
}

qint64 RtpChannel::lastRtpAgeNs() const {
    // Zero also stands for "no stamp recorded", so an unknown age reads as no delay.
    if (!m_lastRtpArrival)
        return 0;
    // The kernel's own reading, like its stamp: a process whose clock reading is moved (libfaketime) still compares
    // like with like.
    timespec now;
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    // The real-time clock can be set back between the stamp and this reading; the age is then 0
    // instead of negative. Normally a stamp of 10.000 s read at 10.004 s gives 4000000.
    return std::max<qint64>(0, qint64(now.tv_sec) * 1000000000 + now.tv_nsec - m_lastRtpArrival);
}

// Works like readRtp with a share of its own, but checks only the length before decryption and
// asks for no arrival time, as only the RTP socket records one.
std::optional<QByteArray> RtpChannel::readRtcp() {
    while (m_ice && isOpen() && m_rtcpShare > 0) {
        auto packet = m_ice->take(IceTransport::Rtcp);
        if (!packet)
            break;
        --m_rtcpShare;
        if (packet->size() < kMinRtcp || !m_srtp.unprotectRtcp(*packet))
            continue;
        return packet;
    }
    while (!m_ice && isOpen() && m_rtcpShare > 0) {
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray packet = takeDatagram(m_rtcp, from, fromPort, nullptr);
        if (packet.isNull())
            break;
        --m_rtcpShare;
        if (packet.size() < kMinRtcp || !fromPeer(from, fromPort, quint16(m_remotePort + 1)))
            continue;
        if (!m_srtp.unprotectRtcp(packet))
            continue;
        return packet;
    }
    return std::nullopt;
}

} // namespace vorlane
