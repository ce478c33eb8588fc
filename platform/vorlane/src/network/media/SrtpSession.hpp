#pragma once

#include <QByteArray>

#include <memory>
#include <string>

namespace vorlane {

class SrtpCipher;

// SRTP and SRTCP protection of one media stream (RFC 3711, AES_CM_128_HMAC_SHA1_80): the keys this side sends
// with and the peer's. Without keys every packet passes as it is, unless keys are required: then none does. Keyed,
// it protects through the media library's cipher; unkeyed, it needs no library.
class SrtpSession {
public:
    SrtpSession();
    ~SrtpSession();
    SrtpSession(const SrtpSession &) = delete;
    SrtpSession &operator=(const SrtpSession &) = delete;

    // The 30-byte master keys and salts of both directions. False when either is unusable; the session then
    // stays as it was.
    // False as well when the media library does not load.
    bool setKeys(const std::string &sending, const std::string &receiving);
    [[nodiscard]] bool isKeyed() const { return m_cipher != nullptr; }
    // While required and not yet keyed, nothing is protected or let in: no packet travels plain.
    void setRequired(bool required) { m_required = required; }

    // Each turns a packet into what goes out or comes in, in place; false (the packet then unusable) when it
    // cannot be protected, or fails authentication, replays or is malformed.
    bool protectRtp(QByteArray &packet);
    bool protectRtcp(QByteArray &packet);
    bool unprotectRtp(QByteArray &packet);
    bool unprotectRtcp(QByteArray &packet);

private:
    std::unique_ptr<SrtpCipher> m_cipher;
    bool m_required = false;
};

} // namespace vorlane
