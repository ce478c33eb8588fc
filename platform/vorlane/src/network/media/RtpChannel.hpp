#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QUdpSocket;
struct srtp_ctx_t_;

namespace vorlane {

// The two sockets of one media stream, RTP on an even port and RTCP on the next (RFC 3550 11), the negotiated
// peer, whose datagrams alone are let in, and SRTP protection of both directions when keys are set.
// Used on the thread that opened it.
class RtpChannel {
public:
    explicit RtpChannel(const QHostAddress &bindAddress);
    ~RtpChannel();
    RtpChannel(const RtpChannel &) = delete;
    RtpChannel &operator=(const RtpChannel &) = delete;

    // Binds a free pair of ports; the callbacks run when datagrams wait on either. False when none is free.
    bool open(QObject *owner, const std::function<void()> &onRtp, const std::function<void()> &onRtcp);
    void close();
    [[nodiscard]] bool isOpen() const { return m_rtp != nullptr; }
    [[nodiscard]] quint16 localPort() const;

    void setRemote(const QHostAddress &address, quint16 port);
    [[nodiscard]] bool hasRemote() const { return m_remotePort != 0; }

    // The 30-byte master keys and salts (AES_CM_128_HMAC_SHA1_80) this side sends with and the peer's. False
    // when the keys are unusable; the channel then stays as it was.
    bool setKeys(const std::string &sending, const std::string &receiving);

    // Protects and sends a whole packet to the peer; false when nothing went out.
    bool sendRtp(QByteArray packet);
    bool sendRtcp(QByteArray packet);
    // The next datagram of the peer waiting on that socket, unprotected; others and those failing authentication
    // are dropped. Nothing once none waits, or once a wake's share of datagrams (read or dropped) is spent: the
    // socket's next wake renews it.
    std::optional<QByteArray> readRtp();
    std::optional<QByteArray> readRtcp();

private:
    void releaseKeys();
    [[nodiscard]] bool fromPeer(const QHostAddress &from, quint16 fromPort, quint16 peerPort) const;
    // The next datagram waiting on the socket; null once none waits.
    QByteArray takeDatagram(QUdpSocket &socket, QHostAddress &from, quint16 &fromPort);

    const QHostAddress m_bindAddress;
    QUdpSocket *m_rtp = nullptr;
    QUdpSocket *m_rtcp = nullptr;
    QHostAddress m_remote;
    quint16 m_remotePort = 0;
    srtp_ctx_t_ *m_protect = nullptr;
    srtp_ctx_t_ *m_unprotect = nullptr;
    std::vector<char> m_datagram; // room for any datagram, read into at once
    int m_rtpShare = 0;           // datagrams still to read on this wake
    int m_rtcpShare = 0;
};

} // namespace vorlane
