#pragma once

#include <QByteArray>
#include <QHostAddress>

#include "network/media/SrtpSession.hpp"

#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QSocketNotifier;

namespace vorlane {

class IceTransport;

// The two sockets of one media stream, RTP on an even port and RTCP on the next (RFC 3550 11), the negotiated
// peer, whose datagrams alone are let in, and SRTP protection of both directions when keys are set.
// Opened, closed and woken on one thread; its reads and sends may run on another under the owner's lock. Plain
// system sockets: the owner decides when the RTP socket wakes the thread.
class RtpChannel {
public:
    explicit RtpChannel(const QHostAddress &bindAddress);
    ~RtpChannel();
    RtpChannel(const RtpChannel &) = delete;
    RtpChannel &operator=(const RtpChannel &) = delete;

    // Binds a free pair of ports; the callbacks run when datagrams wait on either. False when none is free.
    bool open(QObject *owner, const std::function<void()> &onRtp, const std::function<void()> &onRtcp);
    // Whether RTP datagrams wake the thread (the default). An owner that wakes at the stream's pace anyway reads
    // them on its own turns instead (startRtpReads, then readRtp), and the thread wakes once a frame, not twice.
    void setRtpWakes(bool wakes);
    // A turn of reads outside a wake: readRtp then returns what waits, up to a wake's share.
    void startRtpReads();
    void close();
    [[nodiscard]] bool isOpen() const { return m_rtp.fd >= 0; }
    [[nodiscard]] quint16 localPort() const;
    // The RTP and RTCP sockets' descriptors, for a STUN request from the ports themselves.
    [[nodiscard]] std::vector<int> sockets() const { return {m_rtp.fd, m_rtcp.fd}; }

    void setRemote(const QHostAddress &address, quint16 port);
    [[nodiscard]] bool hasRemote() const { return m_remotePort != 0; }
    // From now on the stream's datagrams go and come over ICE instead of the two sockets (null: back to them).
    void useIce(const std::shared_ptr<IceTransport> &ice);
    [[nodiscard]] const std::shared_ptr<IceTransport> &ice() const { return m_ice; }

    // The 30-byte master keys and salts (AES_CM_128_HMAC_SHA1_80) this side sends with and the peer's. False
    // when the keys are unusable; the channel then stays as it was.
    bool setKeys(const std::string &sending, const std::string &receiving);
    // While required, nothing goes out or comes in before keys are set.
    void requireKeys(bool required) { m_srtp.setRequired(required); }

    // Protects and sends a whole packet to the peer; false when nothing went out.
    bool sendRtp(QByteArray packet);
    bool sendRtcp(QByteArray packet);
    // The next datagram of the peer waiting on that socket, unprotected; others and those failing authentication
    // are dropped. Nothing once none waits, or once a wake's share of datagrams (read or dropped) is spent: the
    // socket's next wake renews it.
    std::optional<QByteArray> readRtp();
    std::optional<QByteArray> readRtcp();
    // How long ago the system received the datagram readRtp returned last, in nanoseconds.
    [[nodiscard]] qint64 lastRtpAgeNs() const;

private:
    struct Socket {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        // Where this socket sends: the peer's address for the channel's family and this socket's port.
        sockaddr_storage peer{};
        socklen_t peerLength = 0;
    };
    [[nodiscard]] bool bindPair(quint16 port);
    // The peer's socket addresses for the channel's family, once both are known.
    void preparePeer();
    static void closeSocket(Socket &socket);
    static bool send(const Socket &socket, const QByteArray &packet);
    // The socket's wake on that descriptor, which the owner's callback follows.
    void watch(Socket &socket, int descriptor, bool rtp);
    [[nodiscard]] bool fromPeer(const QHostAddress &from, quint16 fromPort, quint16 peerPort) const;
    // The next datagram waiting on the socket; null once none waits. `arrival`: when the system received it
    // (real-time clock, nanoseconds), where the socket records it.
    QByteArray takeDatagram(const Socket &socket, QHostAddress &from, quint16 &fromPort, qint64 *arrival);

    const QHostAddress m_bindAddress;
    Socket m_rtp;
    Socket m_rtcp;
    quint16 m_localPort = 0;
    int m_family = 0;
    qint64 m_lastRtpArrival = 0;
    QHostAddress m_remote;
    quint16 m_remotePort = 0;
    SrtpSession m_srtp;
    std::shared_ptr<IceTransport> m_ice;
    QObject *m_owner = nullptr;
    std::function<void()> m_onRtp, m_onRtcp;
    std::vector<char> m_datagram; // room for any datagram, read into at once
    // Datagrams still to read on this wake; renewed by the socket's wake outside the owner's lock.
    std::atomic<int> m_rtpShare{0};
    std::atomic<int> m_rtcpShare{0};
};

} // namespace vorlane
