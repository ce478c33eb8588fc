/*
 * Runs a small RTP endpoint on one thread: start() waits until that thread has bound its socket,
 * then the thread alternates between sending a frame when one is due and polling for incoming
 * packets. sendTo() changes the destination under a mutex, while the counters, port and stop flag
 * are atomics that other threads can read at any time.
 */
#include "RtpProbePeer.hpp"

#include "support/NatLab.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

RtpProbePeer::~RtpProbePeer() {
    // The loop looks at the flag once a round and polls for about one frame interval at most, so
    // the join is short.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool RtpProbePeer::start(int namespaceFd, const QString &address) {
    std::promise<int> bound;
    auto result = bound.get_future();
    const std::string host = address.toStdString();
    m_thread = std::thread([this, namespaceFd, host, &bound] {
        // setns moves only the calling thread, so it has to happen here, before the socket is
        // made; the caller stays in its own namespace.
        if (namespaceFd >= 0 && ::setns(namespaceFd, CLONE_NEWNET) != 0) {
            bound.set_value(-1);
            return;
        }
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, host.c_str(), &local.sin_addr);
        bool ok = false;
        // Tries even ports from 20000 to 29998 and keeps the first that binds.
        for (quint16 port = 20000; port < 30000 && fd >= 0 && !ok; port += 2) {
            local.sin_port = htons(port);
            ok = ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
            if (ok)
                m_port = port;
        }
        if (!ok) {
            if (fd >= 0)
                ::close(fd);
            bound.set_value(-1);
            return;
        }
        // Releases start(), whose frame holds the promise, so bound must not be used after this.
        // m_port is already set by then.
        bound.set_value(fd);
        run(fd);
        ::close(fd);
    });
    if (result.get() < 0) {
        // The thread must be joined here, as assigning to a joinable std::thread in a later
        // start() would terminate the program.
        m_thread.join();
        return false;
    }
    return true;
}

void RtpProbePeer::sendTo(const QString &address, quint16 port) {
    std::lock_guard lock(m_mutex);
    m_toAddress = address.toStdString();
    m_toPort = port;
}

void RtpProbePeer::run(int fd) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    char buffer[2048];
    while (!m_stop) {
        const auto now = Clock::now();
        if (now >= next) {
            // Advances from the due time, not from now, so a late round does not slow the average
            // rate.
            next += std::chrono::milliseconds(20);
            sockaddr_in to{};
            {
                std::lock_guard lock(m_mutex);
                to.sin_family = AF_INET;
                to.sin_port = htons(m_toPort);
                ::inet_pton(AF_INET, m_toAddress.c_str(), &to.sin_addr);
            }
            // The port is 0 until sendTo() is called, and nothing is sent before that.
            if (to.sin_port != 0) {
                unsigned char packet[12 + 160];
                std::memset(packet, 0xff, sizeof packet); // PCMU silence
                packet[0] = 0x80;
                packet[1] = 0; // PCMU
                packet[2] = std::uint8_t(sequence >> 8);
                packet[3] = std::uint8_t(sequence);
                for (int i = 0; i < 4; ++i)
                    packet[4 + i] = std::uint8_t(timestamp >> (24 - 8 * i));
                packet[8] = 0x12;
                packet[9] = 0x34;
                packet[10] = 0x56;
                packet[11] = 0x78;
                ++sequence;
                // 160 samples are 20 ms at PCMU's 8000 Hz, one byte each.
                timestamp += 160;
                if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0)
                    ++m_sent;
            }
        }
        pollfd wait{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        // At least 1 ms, since a negative timeout would make poll wait without end when a frame is
        // overdue.
        if (::poll(&wait, 1, int(std::max<long long>(1, left))) > 0) {
            // Masking the marker bit turns RTCP types 200 to 204 into 72 to 76, which the limit
            // below shuts out.
            const ssize_t size = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // RTP of version 2 with an audio payload type (RTCP's types 200–204 are left out).
            if (size >= 12 && (std::uint8_t(buffer[0]) >> 6) == 2 && (std::uint8_t(buffer[1]) & 0x7f) < 72)
                ++m_received;
        }
    }
}
