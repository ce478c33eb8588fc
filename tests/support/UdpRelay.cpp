#include "support/UdpRelay.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <map>
#include <random>
#include <utility>

class UdpRelay::Worker : public QObject {
public:
    // Zero means no far side yet: packets of the near side are then read and noted but go nowhere.
    std::atomic<quint16> farPort{0};
    // Zero leaves the near port to be learned from the traffic.
    std::atomic<quint16> fixedNearPort{0};
    std::atomic<bool> keeping{false};
    std::atomic<bool> timing{false};

    bool open(quint16 port) {
        m_socket = new QUdpSocket(this);
        // Without sharing, a port already in use makes the bind fail instead of splitting its
        // packets between two sockets.
        if (!m_socket->bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress))
            return false;
        connect(m_socket, &QUdpSocket::readyRead, this, &Worker::read);
        m_timer = new QTimer(this);
        // A coarse timer may be some percent off, which would add to the delays asked for.
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &Worker::deliver);
        // Due times, arrivals and elapsedMs() all count from this moment.
        m_clock.start();
        return true;
    }
    [[nodiscard]] quint16 port() const { return m_socket->localPort(); }

    void impair(double lossPercent, int maxDelayMs, int minDelayMs) {
        std::lock_guard lock(m_mutex);
        m_loss = lossPercent / 100.0;
        m_maxDelayMs = maxDelayMs;
        m_minDelayMs = std::min(minDelayMs, maxDelayMs);
        m_figures = {};
        m_measured = false;
    }
    void setClockRate(int hz) {
        std::lock_guard lock(m_mutex);
        m_unitsPerMs = hz / 1000.0;
    }
    Figures figures() const {
        std::lock_guard lock(m_mutex);
        return m_figures;
    }
    double takeFarPauseMs() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_farPauseNs, 0) / 1e6;
    }
    QList<QByteArray> packets(From side) const {
        std::lock_guard lock(m_mutex);
        return side == From::Near ? m_fromNear : m_fromFar;
    }
    QList<qint64> arrivals() const {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    [[nodiscard]] qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    void read() {
        while (m_socket->hasPendingDatagrams()) {
            QByteArray datagram(int(m_socket->pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 fromPort = 0;
            if (m_socket->readDatagram(datagram.data(), datagram.size(), &from, &fromPort) < 0)
                continue;
            if (keeping) {
                std::lock_guard lock(m_mutex);
                (fromPort == farPort ? m_fromFar : m_fromNear).append(datagram);
            }
            if (fromPort != farPort) {
                if (timing) {
                    std::lock_guard lock(m_mutex);
                    m_arrivals.append(m_clock.elapsed());
                }
                m_nearPort = fromPort;
                if (farPort != 0)
                    m_socket->writeDatagram(datagram, QHostAddress::LocalHost, farPort);
                continue;
            }
            {
                const qint64 now = m_clock.nsecsElapsed();
                std::lock_guard lock(m_mutex);
                if (m_lastFarNs >= 0)
                    m_farPauseNs = std::max(m_farPauseNs, now - m_lastFarNs);
                m_lastFarNs = now;
            }
            if (fixedNearPort != 0)
                m_nearPort = fixedNearPort;
            if (m_nearPort == 0)
                continue;
            std::lock_guard lock(m_mutex);
            if (m_uniform(m_random) < m_loss) {
                ++m_figures.dropped;
                continue;
            }
            const qint64 at = m_clock.nsecsElapsed() +
                              qint64((m_minDelayMs + m_uniform(m_random) * (m_maxDelayMs - m_minDelayMs)) * 1e6);
            m_waiting.emplace(at, datagram);
        }
        schedule();
    }

    void deliver() {
        const qint64 now = m_clock.nsecsElapsed();
        // The queue is sorted by due time, so the first entry not yet due ends the loop.
        while (!m_waiting.empty() && m_waiting.begin()->first <= now) {
            {
                // The lock ends with this block because count() takes the same mutex, which is not
                // recursive.
                std::lock_guard lock(m_mutex);
                m_figures.lateMs = std::max(m_figures.lateMs, double(now - m_waiting.begin()->first) / 1e6);
            }
            const QByteArray datagram = m_waiting.begin()->second;
            m_waiting.erase(m_waiting.begin());
            // The port is the one known now, not the one known when the packet was queued.
            m_socket->writeDatagram(datagram, QHostAddress::LocalHost, m_nearPort);
            count(datagram, now);
        }
        schedule();
    }

    void count(const QByteArray &datagram, qint64 now) {
        std::lock_guard lock(m_mutex);
        ++m_figures.forwarded;
        // Anything shorter than the fixed RTP header of 12 bytes counts as forwarded but has no
        // timestamp to measure.
        if (datagram.size() < 12)
            return;
        const auto *p = reinterpret_cast<const unsigned char *>(datagram.constData());
        const quint32 timestamp = quint32(p[4]) << 24 | quint32(p[5]) << 16 | quint32(p[6]) << 8 | p[7];
        // Only changes of this value matter, as the two clocks have unrelated starts. Timestamps
        // 160 units apart at 8 per ms mean 20 ms; if the packets leave 23 ms apart, the transit
        // grows by 3 and the jitter goes from 0 to 3 / 16 = 0.1875 ms.
        const double transit = double(now) / 1e6 - double(timestamp) / m_unitsPerMs;
        if (m_measured)
            m_figures.jitterMs += (std::abs(transit - m_transit) - m_figures.jitterMs) / 16.0;
        m_transit = transit;
        m_measured = true;
    }

    void schedule() {
        if (m_waiting.empty())
            return;
        // Rounding down wakes the timer early rather than late: 2.7 ms left gives a wait of 2, and
        // deliver() then finds nothing due and schedules again with 0 until the time has come.
        // Starting the timer anew replaces the earlier wait, so a new packet that is due first is
        // not held up.
        const qint64 wait = (m_waiting.begin()->first - m_clock.nsecsElapsed()) / 1000000;
        m_timer->start(int(std::max<qint64>(0, wait)));
    }

    quint16 m_nearPort = 0;
    QUdpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    std::multimap<qint64, QByteArray> m_waiting;
    std::mt19937 m_random{20261217};
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    mutable std::mutex m_mutex;
    double m_loss = 0;
    int m_maxDelayMs = 0;
    int m_minDelayMs = 0;
    Figures m_figures;
    qint64 m_lastFarNs = -1; // when the far side's last packet came; -1: none yet
    qint64 m_farPauseNs = 0;
    double m_transit = 0;
    double m_unitsPerMs = 8.0;
    bool m_measured = false;
    QList<QByteArray> m_fromNear, m_fromFar;
    QList<qint64> m_arrivals;
};

UdpRelay::UdpRelay()
    : m_thread(QStringLiteral("udp-relay")) {}

UdpRelay::~UdpRelay() = default;

bool UdpRelay::start(quint16 port) {
    m_worker = new Worker;
    return m_thread.start(m_worker, [this, port] {
        if (m_realtime) {
            sched_param param{};
            param.sched_priority = 1;
            ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param); // refused: the thread keeps its turns
        }
        const bool opened = m_worker->open(port);
        // A failed bind leaves port() at 0.
        m_port = opened ? m_worker->port() : 0;
        return opened;
    });
}

bool UdpRelay::startPair(UdpRelay &rtp, UdpRelay &rtcp) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        quint16 even = 0;
        {
            QUdpSocket any, first, second;
            if (!any.bind(QHostAddress::LocalHost, 0))
                return false;
            // Clearing the lowest bit gives the even port of the pair: 40001 becomes 40000, and
            // 40000 stays.
            even = quint16(any.localPort() & ~1u);
            // This socket holds one of the two ports, so it must close before both are tried.
            any.close();
            if (even == 0 || !first.bind(QHostAddress::LocalHost, even, QAbstractSocket::DontShareAddress) ||
                !second.bind(QHostAddress::LocalHost, quint16(even + 1), QAbstractSocket::DontShareAddress))
                continue;
        }
        // The trial sockets closed at the end of the block above, which frees both ports for the
        // relays.
        return rtp.start(even) && rtcp.start(quint16(even + 1));
    }
    return false;
}

void UdpRelay::setFarPort(quint16 port) {
    m_worker->farPort = port;
}

void UdpRelay::setNearPort(quint16 port) {
    m_worker->fixedNearPort = port;
}

void UdpRelay::keepPackets() {
    m_worker->keeping = true;
}

void UdpRelay::noteArrivals() {
    m_worker->timing = true;
}

QList<qint64> UdpRelay::arrivals() const {
    return m_worker->arrivals();
}

qint64 UdpRelay::elapsedMs() const {
    return m_worker->elapsedMs();
}

QList<QByteArray> UdpRelay::packets(From side) const {
    return m_worker->packets(side);
}

void UdpRelay::impair(double lossPercent, int maxDelayMs, int minDelayMs) {
    m_worker->impair(lossPercent, maxDelayMs, minDelayMs);
}

void UdpRelay::setClockRate(int hz) {
    m_worker->setClockRate(hz);
}

double UdpRelay::takeFarPauseMs() {
    return m_worker->takeFarPauseMs();
}

UdpRelay::Figures UdpRelay::figures() const {
    return m_worker->figures();
}
