/*
 * Answers SRTP packets on a loopback UDP socket: each one that authenticates is decrypted, checked
 * against its wire form and sent back under another key. start() creates the worker and has
 * m_thread open it. setSenderKey() dereferences that worker, so it must come after start(). Until
 * a sender key is set, packets are counted as received and dropped.
 */
#include "support/SrtpEchoPeer.hpp"

#include <QRandomGenerator>
#include <QUdpSocket>

#include <srtp2/srtp.h>

#include <cstring>
#include <mutex>

namespace {

constexpr int kKeyLength = 30;
constexpr int kHeader = 12;

// Returns null when libsrtp refuses the policy. The wildcard SSRC type lets one session serve
// whatever SSRC a stream carries, in one direction only, hence two sessions per worker.
srtp_t session(const QByteArray &key, srtp_ssrc_type_t direction) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { srtp_init(); });
    srtp_policy_t policy;
    std::memset(&policy, 0, sizeof(policy));
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtp);
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtcp);
    policy.ssrc.type = direction;
    QByteArray material = key;
    policy.key = reinterpret_cast<unsigned char *>(material.data());
    policy.window_size = 128;
    srtp_t created = nullptr;
    return srtp_create(&created, &policy) == srtp_err_status_ok ? created : nullptr;
}

} // namespace

class SrtpEchoPeer::Worker : public QObject {
public:
    Worker(SrtpEchoPeer &peer, const QByteArray &ownKey)
        : m_peer(peer)
        , m_protect(session(ownKey, ssrc_any_outbound)) {}
    ~Worker() override {
        for (srtp_t s : {m_protect, m_unprotect})
            if (s)
                srtp_dealloc(s);
    }

    bool open() {
        m_socket = new QUdpSocket(this);
        connect(m_socket, &QUdpSocket::readyRead, this, &Worker::read);
        // Without a protect session nothing is bound, so read() can use m_protect unchecked.
        return m_protect && m_socket->bind(QHostAddress::LocalHost, 0);
    }
    [[nodiscard]] quint16 port() const { return m_socket->localPort(); }
    void setSenderKey(const QByteArray &key) {
        if (m_unprotect)
            srtp_dealloc(m_unprotect);
        // A new session starts with an empty replay window; if creation fails, read() drops
        // packets as it does before the first key.
        m_unprotect = session(key, ssrc_any_inbound);
    }

private:
    void read() {
        while (m_socket->hasPendingDatagrams()) {
            QByteArray wire(int(m_socket->pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 fromPort = 0;
            // Also catches a failed read, which returns -1; neither case counts as received.
            if (m_socket->readDatagram(wire.data(), wire.size(), &from, &fromPort) < kHeader)
                continue;
            ++m_peer.received;
            // srtp_unprotect() works in place, so the wire bytes are kept apart for the comparison
            // below. It shortens length by the 10-byte tag: 182 bytes on the wire become 172, of
            // which 160 are payload.
            QByteArray clear = wire;
            int length = int(clear.size());
            if (!m_unprotect || srtp_unprotect(m_unprotect, clear.data(), &length) != srtp_err_status_ok)
                continue;
            clear.truncate(length);
            ++m_peer.decrypted;
            const QByteArray payload = clear.mid(kHeader);
            if (!payload.isEmpty() && wire.contains(payload))
                ++m_peer.plainOnWire;
            // Back to the sender, under this side's key.
            length = int(clear.size());
            // srtp_protect() appends its tag in place and needs this spare room; length then tells
            // how much to send.
            clear.resize(length + SRTP_MAX_TRAILER_LEN);
            if (srtp_protect(m_protect, clear.data(), &length) == srtp_err_status_ok)
                m_socket->writeDatagram(clear.constData(), length, from, fromPort);
        }
    }

    SrtpEchoPeer &m_peer;
    QUdpSocket *m_socket = nullptr;
    srtp_t m_protect = nullptr;
    srtp_t m_unprotect = nullptr;
};

SrtpEchoPeer::SrtpEchoPeer()
    : m_thread(QStringLiteral("srtp-peer"))
    , m_ownKey(kKeyLength, '\0') {
    for (auto &byte : m_ownKey)
        byte = char(QRandomGenerator::global()->bounded(256));
}

SrtpEchoPeer::~SrtpEchoPeer() = default;

bool SrtpEchoPeer::start() {
    m_worker = new Worker(*this, m_ownKey);
    return m_thread.start(m_worker, [this] {
        const bool opened = m_worker->open();
        m_port = opened ? m_worker->port() : 0;
        return opened;
    });
}

bool SrtpEchoPeer::setSenderKey(const QByteArray &base64) {
    // fromBase64() skips invalid characters here, so the decoded size is what rejects a bad key.
    const QByteArray key = QByteArray::fromBase64(base64);
    if (key.size() != kKeyLength)
        return false;
    m_thread.run([worker = m_worker, key] { worker->setSenderKey(key); });
    return true;
}
