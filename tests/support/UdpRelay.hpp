#pragma once

#include <QHostAddress>
#include <QList>

#include "support/WorkerThread.hpp"

#include <memory>
#include <mutex>

class QUdpSocket;

// A UDP relay on 127.0.0.1 between a near side (whoever sends to it, other than the far side) and a far port of
// 127.0.0.1, on a thread of its own. Packets towards the near side can be lost and delayed at random (a seeded
// generator, so a run repeats): it stands for a poor network in the media path.
class UdpRelay {
public:
    UdpRelay();
    ~UdpRelay();
    UdpRelay(const UdpRelay &) = delete;
    UdpRelay &operator=(const UdpRelay &) = delete;

    // Binds `port`, or any free one; false when it is taken.
    bool start(quint16 port = 0);
    // Before start(): the relay's thread runs at real-time priority 1 where the process may (root, or an
    // RLIMIT_RTPRIO), as a network does not wait for a turn: on a busy machine the delays it was asked for grew by up
    // to 270 ms of its own.
    void runAtRealTime() { m_realtime = true; }
    // Starts two relays on a pair of ports, an even one and the next (RTP and its RTCP); false when none is free.
    static bool startPair(UdpRelay &rtp, UdpRelay &rtcp);
    // Where packets of the near side go (and whose packets go back to it).
    void setFarPort(quint16 port);
    // The near side's port, instead of the sender of the last packet that did not come from the far side.
    void setNearPort(quint16 port);
    // Keeps, from now on, every packet received (before any is lost), for a look at what passed on the wire.
    void keepPackets();
    // Notes, from now on, when each packet of the near side came, on the relay's own thread: the pace at which the near
    // side sends, without the waits of whoever reads the notes.
    void noteArrivals();
    // Those times, and the time now, in milliseconds since the relay started.
    [[nodiscard]] QList<qint64> arrivals() const;
    [[nodiscard]] qint64 elapsedMs() const;
    enum class From { Near, Far };
    [[nodiscard]] QList<QByteArray> packets(From side) const;
    [[nodiscard]] quint16 port() const { return m_port; }
    // From now on towards the near side: `lossPercent` of the packets dropped, the rest each delayed by a
    // uniform random time of `minDelayMs` to `maxDelayMs`.
    void impair(double lossPercent, int maxDelayMs, int minDelayMs = 0);
    // The RTP clock rate of the stream the jitter is measured of: 8 kHz unless told.
    void setClockRate(int hz);

    struct Figures {
        quint64 forwarded = 0, dropped = 0;
        // RFC 3550 interarrival jitter of what reached the near side (RTP timestamps at the stream's clock rate), in
        // ms.
        double jitterMs = 0;
        // The longest a datagram went out after its time (the relay's own thread waiting for a turn), in ms.
        double lateMs = 0;
    };
    // Towards the near side, since impair() was called.
    [[nodiscard]] Figures figures() const;
    // The longest the far side went without sending since the last call (or since start()), in ms: a pause of the
    // far side itself, such as a stall of its process on a busy machine, before any impairment.
    [[nodiscard]] double takeFarPauseMs();

private:
    class Worker;
    WorkerThread m_thread;
    Worker *m_worker = nullptr; // owned by the thread
    quint16 m_port = 0;
    bool m_realtime = false;
};
