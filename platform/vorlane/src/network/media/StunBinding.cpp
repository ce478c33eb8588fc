/*
 * Asks a STUN server which public address and port each of a set of UDP sockets appears under.
 * resolveServer() first turns the configured text into an IPv4 address and port; bind() then sends
 * a request from each socket, repeats it while unanswered, and hands what comes back to parse().
 * Both calls block their thread, bind() for about timeoutMs at most. The sockets stay the caller's
 * and are never closed here.
 */
#include "network/media/StunBinding.hpp"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QString>

#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace vorlane::stun {

namespace {

constexpr quint32 kMagicCookie = 0x2112A442;
constexpr quint16 kBindingRequest = 0x0001;
constexpr quint16 kBindingSuccess = 0x0101;
constexpr quint16 kMappedAddress = 0x0001;
constexpr quint16 kXorMappedAddress = 0x0020;
constexpr int kHeader = 20;

quint16 read16(const unsigned char *at) {
    return quint16((at[0] << 8) | at[1]);
}

quint32 read32(const unsigned char *at) {
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

// The mapped address of a Binding success answer to the transaction `id`; IPv4 only.
std::optional<Mapped> parse(const unsigned char *data, std::size_t size, const unsigned char *id) {
    // The size test comes first, as the reads after it need the full 20-byte header. The 12-byte
    // transaction id ties the answer to this socket's request.
    if (size < kHeader || read16(data) != kBindingSuccess || read32(data + 4) != kMagicCookie ||
        std::memcmp(data + 8, id, 12) != 0)
        return std::nullopt;
    // The smaller of the announced length and the bytes received bounds the walk: a 32-byte
    // datagram announcing 100 is read for 12 bytes after the header.
    const std::size_t length = std::min<std::size_t>(read16(data + 2), size - kHeader);
    std::optional<Mapped> plain;
    for (std::size_t at = kHeader; at + 4 <= kHeader + length;) {
        const quint16 type = read16(data + at);
        const quint16 valueLength = read16(data + at + 2);
        const unsigned char *value = data + at + 4;
        // An attribute running past the end stops the walk; a plain address found before it is
        // still returned.
        if (at + 4 + valueLength > kHeader + length)
            break;
        // The length is tested before the value is read: 8 bytes hold the family (0x01 for IPv4),
        // port and address.
        if ((type == kXorMappedAddress || type == kMappedAddress) && valueLength >= 8 && value[1] == 0x01) {
            Mapped mapped;
            quint16 port = read16(value + 2);
            quint32 address = read32(value + 4);
            // The port is masked with the cookie's upper half: 0x1122 on the wire becomes 0x1122 ^
            // 0x2112 = 0x3030, port 12336.
            if (type == kXorMappedAddress) {
                port ^= quint16(kMagicCookie >> 16);
                address ^= kMagicCookie;
            }
            mapped.port = port;
            mapped.address = QHostAddress(address);
            // The masked form wins at once. A plain address is only remembered, in case no masked
            // one follows.
            if (type == kXorMappedAddress)
                return mapped;
            plain = mapped;
        }
        // Values are padded to four bytes: a length of 5 takes 8, so the walk moves on by 12 with
        // the attribute's header.
        at += 4 + ((valueLength + 3u) & ~3u);
    }
    return plain;
}

} // namespace

std::optional<Mapped> resolveServer(const std::string &server) {
    QString text = QString::fromStdString(server).trimmed();
    if (text.startsWith(QLatin1String("stun:"), Qt::CaseInsensitive))
        text = text.mid(5);
    quint16 port = 3478;
    // Only a single colon splits off a port, so "host:3479" gives 3479 while an IPv6 address stays
    // whole and is refused below as not IPv4.
    if (const auto colon = text.lastIndexOf(QLatin1Char(':')); colon > 0 && text.count(QLatin1Char(':')) == 1) {
        bool number = false;
        const int value = text.mid(colon + 1).toInt(&number);
        if (!number || value <= 0 || value > 65535)
            return std::nullopt;
        port = quint16(value);
        text = text.left(colon);
    }
    if (text.isEmpty())
        return std::nullopt;
    QHostAddress address(text);
    if (address.isNull()) {
        // Blocks until the lookup ends. A failed one lists no addresses, so the address stays null
        // and is refused below.
        const QHostInfo info = QHostInfo::fromName(text);
        for (const QHostAddress &candidate : info.addresses())
            if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                address = candidate;
                break;
            }
    }
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return Mapped{address, port};
}

// The result has one entry per socket in the same order, empty where no usable answer came in
// time.
std::vector<std::optional<Mapped>> bind(const std::vector<int> &sockets, const Mapped &server, int timeoutMs) {
    std::vector<std::optional<Mapped>> answers(sockets.size());
    std::vector<std::array<unsigned char, kHeader>> requests(sockets.size());
    // The length field stays zero, as the request has no attributes. Each socket's random id is
    // kept for all repeats, so a late answer to an earlier send still counts.
    for (auto &request : requests) {
        request.fill(0);
        request[0] = kBindingRequest >> 8;
        request[1] = kBindingRequest & 0xff;
        request[4] = 0x21;
        request[5] = 0x12;
        request[6] = 0xA4;
        request[7] = 0x42;
        for (int i = 8; i < kHeader; ++i)
            request[std::size_t(i)] = static_cast<unsigned char>(QRandomGenerator::system()->bounded(256));
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port);
    to.sin_addr.s_addr = htonl(server.address.toIPv4Address());
    QElapsedTimer clock;
    clock.start();
    qint64 nextSend = 0;
    int interval = 100;
    std::size_t open = sockets.size();
    unsigned char buffer[1500];
    while (open > 0 && clock.elapsed() < timeoutMs) {
        if (clock.elapsed() >= nextSend) {
            for (std::size_t i = 0; i < sockets.size(); ++i)
                if (!answers[i])
                    ::sendto(sockets[i], requests[i].data(), kHeader, 0, reinterpret_cast<const sockaddr *>(&to),
                             sizeof to);
            // The pause doubles from 100 ms: sends fall at about 0, 100, 300 and 700 ms.
            nextSend = clock.elapsed() + interval;
            interval *= 2;
        }
        // Answered sockets stay in the list so that its indexes match those of the sockets.
        std::vector<pollfd> polls;
        for (const int fd : sockets)
            polls.push_back({fd, POLLIN, 0});
        // At least 1 ms: a negative value would make poll() wait without limit.
        const int wait = int(std::max<qint64>(1, std::min<qint64>(nextSend, timeoutMs) - clock.elapsed()));
        if (::poll(polls.data(), polls.size(), wait) <= 0)
            continue;
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (!(polls[i].revents & POLLIN))
                continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t size = ::recvfrom(sockets[i], buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
            // Tested after the read, so an unwanted datagram is taken off its socket and does not
            // wake poll() again.
            if (size <= 0 || answers[i] || from.sin_addr.s_addr != to.sin_addr.s_addr || from.sin_port != to.sin_port)
                continue;
            // A datagram that does not parse leaves the entry empty, and the socket goes on
            // waiting.
            if ((answers[i] = parse(buffer, std::size_t(size), requests[i].data() + 8)))
                --open;
        }
    }
    return answers;
}

} // namespace vorlane::stun
