// The limits of the connections on the SIP port: counts per source and in all, time-outs, memory handed back.
#include "network/transport/SipTransport.hpp"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorlane {

namespace {
// A quarter of the descriptors the process may open: the rest stays for files, sounds, databases and the instance
// socket, however many connections come.
std::size_t descriptorShare() {
    // Gives the ceiling that setStreamLimits() puts on the total, from the process's soft limit.
    rlimit limit{};
    // A failed query or no limit gives the largest size_t, so the minimum taken later leaves the
    // asked total as it is.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::size_t(-1);
    // A limit of 1024 gives 256; below 64 the floor of 16 holds.
    return std::max<std::size_t>(16, std::size_t(limit.rlim_cur / 4));
}
} // namespace

void SipTransport::setStreamLimits(const StreamLimits &limits) {
    m_streamLimits = limits;
    m_streamLimits.total = std::min(limits.total, descriptorShare());
    // Bounded by the total as already reduced, and at least 1 even when 0 is asked: with a total
    // of 256, 1000 becomes 256.
    m_streamLimits.perSource = std::max<std::size_t>(1, std::min(limits.perSource, m_streamLimits.total));
    if (!m_streamSweep) {
        m_streamSweep = new QTimer(this);
        connect(m_streamSweep, &QTimer::timeout, this, &SipTransport::sweepStreams);
    }
    // About four sweeps per time-out, within 10 to 1000 ms: 2000 gives 500, 8000 gives 1000.
    m_streamSweep->setInterval(std::clamp(m_streamLimits.messageTimeoutMs / 4, 10, 1000));
    if (!m_streams.empty())
        m_streamSweep->start();
}

// Counts the connection when it returns true; releaseIncoming() must then be called once with the
// same address, as the count is kept under its text.
bool SipTransport::admitIncoming(const QHostAddress &peer) {
    const std::string source = peer.toString().toStdString();
    std::size_t &fromSource = m_incomingPerSource[source];
    if (m_incomingTotal >= m_streamLimits.total || fromSource >= m_streamLimits.perSource) {
        // The lookup above made an entry for an unknown source; without this, refused addresses
        // would pile up in the map.
        if (fromSource == 0)
            m_incomingPerSource.erase(source);
        dropped("refused a connection from " + source + ": too many connections");
        if (m_incomingTotal >= m_streamLimits.total)
            pauseAccepting(true);
        return false;
    }
    ++fromSource;
    // At the total, further connections wait in the kernel's queue, holding no descriptor of this process.
    if (++m_incomingTotal >= m_streamLimits.total)
        pauseAccepting(true);
    return true;
}

void SipTransport::releaseIncoming(const QHostAddress &peer) {
    if (const auto it = m_incomingPerSource.find(peer.toString().toStdString()); it != m_incomingPerSource.end())
        if (--it->second == 0)
            m_incomingPerSource.erase(it);
    if (m_incomingTotal > 0)
        --m_incomingTotal;
    // A place is free again, so the servers take up what waited in the kernel's queue.
    if (m_incomingTotal < m_streamLimits.total)
        pauseAccepting(false);
}

void SipTransport::pauseAccepting(bool pause) {
    for (QTcpServer *server : {m_tcpServer, m_tcpServer6})
        if (server && pause)
            server->pauseAccepting();
        else if (server)
            server->resumeAccepting();
}

void SipTransport::sweepStreams() {
    // Runs while there are connections.
    if (m_streams.empty()) {
        m_streamSweep->stop();
        return;
    }
    const qint64 now = m_clock.elapsed();
    // Collected first and dropped after the loop, so that m_streams is not changed while it is
    // iterated.
    std::vector<std::pair<QTcpSocket *, std::string>> expired;
    for (const auto &[key, stream] : m_streams) {
        // The first matching case decides. Outgoing connections are only held to being established
        // in time; incoming ones also to finishing a begun message (a negative messageMs skips
        // that check), to sending something, and to the idle time, whose expiry carries an empty
        // reason.
        if (!stream.established && now - stream.openedMs > m_streamLimits.messageTimeoutMs)
            expired.emplace_back(stream.socket, "connection to " + key + " not established within the time");
        else if (!stream.incoming)
            continue;
        else if (stream.messageMs >= 0 && now - stream.messageMs > m_streamLimits.messageTimeoutMs)
            expired.emplace_back(stream.socket, "dropped a connection from " + key + " not completing its message");
        else if (!stream.carried && now - stream.lastMs > m_streamLimits.messageTimeoutMs)
            expired.emplace_back(stream.socket, "dropped a connection from " + key + " sending nothing");
        else if (now - stream.lastMs > m_streamLimits.idleTimeoutMs)
            expired.emplace_back(stream.socket, std::string());
    }
    for (const auto &[socket, why] : expired)
        dropStream(socket, why);
}

void SipTransport::trimSoon() {
#if defined(__GLIBC__)
    // Calls within the same second share one trim: fifty connections closing together walk the
    // heap once.
    if (std::exchange(m_trimPending, true))
        return;
    QTimer::singleShot(1000, this, [this] {
        m_trimPending = false;
        ::malloc_trim(0);
    });
#endif
}

} // namespace vorlane
