#include "network/media/RtpChannel.hpp"
#include "network/DatagramReads.hpp"

#include "network/media/RtpPacket.hpp"

#include <QRandomGenerator>
#include <QUdpSocket>
#include <srtp2/srtp.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace vorlane {

namespace {

constexpr size_t kSrtpKeyLength = 30;
// Media ports: an even one for RTP and the next for RTCP, in the range ephemeral ports rarely take.
constexpr int kFirstPort = 20000;
constexpr int kLastPort = 32000;
constexpr int kPortAttempts = 64;
// Smallest RTCP packet: one header and a sender's SSRC.
constexpr int kMinRtcp = 8;
constexpr std::size_t kMaxDatagram = 65536;

srtp_t createSrtp(const std::string &key, srtp_ssrc_type_t direction) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { srtp_init(); });
    if (key.size() != kSrtpKeyLength)
        return nullptr;
    srtp_policy_t policy;
    std::memset(&policy, 0, sizeof(policy));
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtp);
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtcp);
    policy.ssrc.type = direction;
    std::string material = key;
    policy.key = reinterpret_cast<unsigned char *>(material.data());
    policy.window_size = 128;
    srtp_t session = nullptr;
    return srtp_create(&session, &policy) == srtp_err_status_ok ? session : nullptr;
}

} // namespace

RtpChannel::RtpChannel(const QHostAddress &bindAddress)
    : m_bindAddress(bindAddress)
    , m_datagram(kMaxDatagram) {}

RtpChannel::~RtpChannel() {
    close();
    releaseKeys();
}

bool RtpChannel::open(QObject *owner, const std::function<void()> &onRtp, const std::function<void()> &onRtcp) {
    if (m_rtp)
        return true;
    for (int attempt = 0; attempt < kPortAttempts && !m_rtp; ++attempt) {
        const auto port = quint16(2 * QRandomGenerator::global()->bounded(kFirstPort / 2, kLastPort / 2));
        auto rtp = std::make_unique<QUdpSocket>(owner);
        auto rtcp = std::make_unique<QUdpSocket>(owner);
        if (rtp->bind(m_bindAddress, port, QAbstractSocket::DontShareAddress) &&
            rtcp->bind(m_bindAddress, port + 1, QAbstractSocket::DontShareAddress)) {
            m_rtp = rtp.release();
            m_rtcp = rtcp.release();
        }
    }
    if (!m_rtp)
        return false;
    QObject::connect(m_rtp, &QUdpSocket::readyRead, owner, [this, onRtp] {
        m_rtpShare = kDatagramsPerWake;
        onRtp();
    });
    QObject::connect(m_rtcp, &QUdpSocket::readyRead, owner, [this, onRtcp] {
        m_rtcpShare = kDatagramsPerWake;
        onRtcp();
    });
    return true;
}

void RtpChannel::close() {
    delete m_rtp;
    m_rtp = nullptr;
    delete m_rtcp;
    m_rtcp = nullptr;
}

quint16 RtpChannel::localPort() const {
    return m_rtp ? m_rtp->localPort() : 0;
}

void RtpChannel::setRemote(const QHostAddress &address, quint16 port) {
    m_remote = address;
    m_remotePort = port;
}

void RtpChannel::releaseKeys() {
    if (m_protect)
        srtp_dealloc(m_protect);
    if (m_unprotect)
        srtp_dealloc(m_unprotect);
    m_protect = nullptr;
    m_unprotect = nullptr;
}

bool RtpChannel::setKeys(const std::string &sending, const std::string &receiving) {
    srtp_t protect = createSrtp(sending, ssrc_any_outbound);
    srtp_t unprotect = createSrtp(receiving, ssrc_any_inbound);
    if (!protect || !unprotect) {
        if (protect)
            srtp_dealloc(protect);
        if (unprotect)
            srtp_dealloc(unprotect);
        return false;
    }
    releaseKeys();
    m_protect = protect;
    m_unprotect = unprotect;
    return true;
}

bool RtpChannel::sendRtp(QByteArray packet) {
    if (!m_rtp || !m_remotePort)
        return false;
    if (m_protect) {
        int length = int(packet.size());
        packet.resize(length + SRTP_MAX_TRAILER_LEN);
        if (srtp_protect(m_protect, packet.data(), &length) != srtp_err_status_ok)
            return false;
        packet.truncate(length);
    }
    return m_rtp->writeDatagram(packet, m_remote, m_remotePort) > 0;
}

bool RtpChannel::sendRtcp(QByteArray packet) {
    if (!m_rtcp || !m_remotePort)
        return false;
    if (m_protect) {
        int length = int(packet.size());
        packet.resize(length + SRTP_MAX_TRAILER_LEN + 4);
        if (srtp_protect_rtcp(m_protect, packet.data(), &length) != srtp_err_status_ok)
            return false;
        packet.truncate(length);
    }
    return m_rtcp->writeDatagram(packet, m_remote, quint16(m_remotePort + 1)) > 0;
}

bool RtpChannel::fromPeer(const QHostAddress &from, quint16 fromPort, quint16 peerPort) const {
    return m_remotePort != 0 && fromPort == peerPort && from.isEqual(m_remote, QHostAddress::TolerantConversion);
}

QByteArray RtpChannel::takeDatagram(QUdpSocket &socket, QHostAddress &from, quint16 &fromPort) {
    // Read without asking first whether one waits and how long it is: one system call a packet, and one more
    // that finds none.
    const auto size = socket.readDatagram(m_datagram.data(), qint64(m_datagram.size()), &from, &fromPort);
    return size < 0 ? QByteArray() : QByteArray(m_datagram.data(), qsizetype(size));
}

std::optional<QByteArray> RtpChannel::readRtp() {
    while (m_rtp && m_rtpShare > 0) {
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray packet = takeDatagram(*m_rtp, from, fromPort);
        if (packet.isNull())
            break;
        --m_rtpShare;
        // Only the negotiated peer is heard, and only what reads as RTP goes to the decryption.
        if (!fromPeer(from, fromPort, m_remotePort) || !rtp::readHeader(packet.constData(), int(packet.size())))
            continue;
        if (m_unprotect) {
            int length = int(packet.size());
            if (srtp_unprotect(m_unprotect, packet.data(), &length) != srtp_err_status_ok)
                continue;
            packet.truncate(length);
        }
        return packet;
    }
    return std::nullopt;
}

std::optional<QByteArray> RtpChannel::readRtcp() {
    while (m_rtcp && m_rtcpShare > 0) {
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray packet = takeDatagram(*m_rtcp, from, fromPort);
        if (packet.isNull())
            break;
        --m_rtcpShare;
        if (packet.size() < kMinRtcp || !fromPeer(from, fromPort, quint16(m_remotePort + 1)))
            continue;
        if (m_unprotect) {
            int length = int(packet.size());
            if (srtp_unprotect_rtcp(m_unprotect, packet.data(), &length) != srtp_err_status_ok)
                continue;
            packet.truncate(length);
        }
        return packet;
    }
    return std::nullopt;
}

} // namespace vorlane
