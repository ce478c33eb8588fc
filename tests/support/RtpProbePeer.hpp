#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A plain RTP peer on a thread of its own, in a network namespace when given one: from an even port it sends a
// PCMU frame of silence every 20 ms to the address and port it is told (that of a session description, whatever
// the packets that reach it come from) and counts the RTP packets that arrive. It stands for a peer that does not
// latch onto where media comes from.
class RtpProbePeer {
public:
    RtpProbePeer() = default;
    ~RtpProbePeer();
    RtpProbePeer(const RtpProbePeer &) = delete;
    RtpProbePeer &operator=(const RtpProbePeer &) = delete;

    // Binds a free port of `address` inside the namespace of that descriptor (-1: this thread's); false when none.
    bool start(int namespaceFd, const QString &address);
    [[nodiscard]] quint16 port() const { return m_port; }
    // Where its frames go from now on.
    void sendTo(const QString &address, quint16 port);
    [[nodiscard]] int received() const { return m_received; }
    [[nodiscard]] int sent() const { return m_sent; }
    // Counting starts again.
    void reset() {
        m_received = 0;
        m_sent = 0;
    }

private:
    void run(int fd);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_received{0}, m_sent{0};
    std::atomic<quint16> m_port{0};
    std::mutex m_mutex;
    std::string m_toAddress;
    quint16 m_toPort = 0;
};
