#pragma once

#include <QByteArray>
#include "support/WorkerThread.hpp"

#include <atomic>

// The far end of an SRTP audio stream on 127.0.0.1, on a thread of its own, independent of the client's media code:
// it decrypts what arrives with the sender's SDES key through libsrtp, checks that the payload on the wire is not
// the payload it decrypts to, and sends each packet back encrypted with its own key.
class SrtpEchoPeer {
public:
    SrtpEchoPeer();
    ~SrtpEchoPeer();
    SrtpEchoPeer(const SrtpEchoPeer &) = delete;
    SrtpEchoPeer &operator=(const SrtpEchoPeer &) = delete;

    // Binds; false when no port is free.
    bool start();
    [[nodiscard]] quint16 port() const { return m_port; }
    // This side's master key and salt (30 bytes), base64 for an SDES "inline:" attribute.
    [[nodiscard]] QByteArray keyBase64() const { return m_ownKey.toBase64(); }
    // The sender's key from its SDES attribute; false when it is not a 30-byte key.
    bool setSenderKey(const QByteArray &base64);

    // Packets that arrived, that passed authentication, and that carried their plain payload on the wire.
    std::atomic<int> received{0}, decrypted{0}, plainOnWire{0};

private:
    class Worker;
    WorkerThread m_thread;
    Worker *m_worker = nullptr; // owned by the thread
    QByteArray m_ownKey;
    quint16 m_port = 0;
};
