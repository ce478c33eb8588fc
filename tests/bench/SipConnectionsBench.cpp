// Connection attempts on the SIP port from a process of its own, from 200 loopback addresses, holding up to 15 000
// at a time: the transport holds at most its cap, its descriptors and memory stay bounded, and both go back once the
// connections close. Figures: connections held at most, descriptors and resident memory at start, at most and at the
// end. Run: build/tests/bench_sip_connections [attempts, 20 000 by default], or scripts/bench-all.sh sip_connections.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QThread>

#include "BenchReport.hpp"
#include "network/transport/SipTransport.hpp"
#include "support/ResidentMemory.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int descriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// The client: `attempts` connections, at most `held` open at once, then how many the server kept open.
int client(quint16 port, int attempts) {
    constexpr int kHeld = 15000;
    std::deque<int> open;
    int refusedOrFailed = 0;
    for (int n = 0; n < attempts; ++n) {
        if (int(open.size()) >= kHeld) {
            ::close(open.front());
            open.pop_front();
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            ++refusedOrFailed;
            continue;
        }
        // Closed with a reset: thousands of closes leave no TIME_WAIT behind on the machine's loopback.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(0x7f000001 + std::uint32_t(n % 200));
        ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(0x7f000001);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
            ++refusedOrFailed;
            ::close(fd);
            continue;
        }
        open.push_back(fd);
    }
    // Give the server a moment, then count what it still holds (closed ones read as end of stream or an error).
    QThread::sleep(3);
    int stillOpen = 0;
    for (int fd : open) {
        pollfd entry{fd, POLLIN, 0};
        char byte = 0;
        const bool ended = ::poll(&entry, 1, 0) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
        if (!ended)
            ++stillOpen;
    }
    std::printf("client: %d attempts, %d failed at once, %zu last ones held, %d of them still open\n", attempts,
                refusedOrFailed, open.size(), stillOpen);
    for (int fd : open)
        ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--client"))
        return client(quint16(arguments.at(2).toUInt()), arguments.at(3).toInt());
    const int attempts = arguments.size() > 1 ? arguments.at(1).toInt() : 20000;

    vorlane::SipTransport transport(QHostAddress(QHostAddress::LocalHost), 0);
    if (!transport.open())
        return 1;
    const double startMiB = residentMiB();
    const int startFds = descriptors();
    double peakMiB = startMiB;
    int peakFds = startFds;
    std::size_t peakHeld = 0;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(),
                {QStringLiteral("--client"), QString::number(transport.localPort()), QString::number(attempts)});
    QElapsedTimer elapsed;
    elapsed.start();
    const auto sample = [&] {
        peakMiB = std::max(peakMiB, residentMiB());
        peakFds = std::max(peakFds, descriptors());
        peakHeld = std::max(peakHeld, transport.incomingStreams());
    };
    if (!child.waitForStarted())
        return 1;
    while (child.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        sample();
    }
    // The connections close with the client; what they held goes back. Connections the kernel completed for peers
    // that are gone by then may still be taken from its queue and wait for their time-out: the figures are read once
    // none has been held for two seconds.
    QElapsedTimer drain;
    drain.start();
    QElapsedTimer quiet;
    quiet.start();
    while (drain.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (transport.incomingStreams() > 0)
            quiet.restart();
        else if (quiet.elapsed() >= 2000)
            break;
    }
    const double endMiB = residentMiB();
    const int endFds = descriptors();
    std::printf("server: %d attempts in %.1f s; held at most %zu (cap %zu); descriptors %d -> at most %d -> %d; "
                "resident %.1f -> at most %.1f -> %.1f MiB; held after the close %zu\n",
                attempts, double(elapsed.elapsed()) / 1000, peakHeld, vorlane::SipTransport::StreamLimits{}.total,
                startFds, peakFds, endFds, startMiB, peakMiB, endMiB, transport.incomingStreams());
    const auto cap = double(vorlane::SipTransport::StreamLimits{}.total);
    benchFigure("sip_connections", "connections held at most", double(peakHeld), "connections", "<=", cap);
    benchFigure("sip_connections", "descriptors beyond the start at most", double(peakFds - startFds), "descriptors",
                "<=", cap + 64);
    benchFigure("sip_connections", "descriptors beyond the start after the close", double(endFds - startFds),
                "descriptors", "<=", 0);
    benchFigure("sip_connections", "resident memory beyond the start after the close", endMiB - startMiB, "MiB",
                "<=", 10);
    benchNote("sip_connections", "resident memory beyond the start at most", peakMiB - startMiB, "MiB");
    return 0;
}
