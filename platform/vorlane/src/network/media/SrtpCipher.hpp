#pragma once

#include <QByteArray>

namespace vorlane {

// The keyed SRTP and SRTCP transforms of one media stream (AES_CM_128_HMAC_SHA1_80), both directions: made by the
// media library (MediaLibrary::srtpCipher) from the two master keys.
class SrtpCipher {
public:
    SrtpCipher() = default;
    virtual ~SrtpCipher() = default;
    SrtpCipher(const SrtpCipher &) = delete;
    SrtpCipher &operator=(const SrtpCipher &) = delete;

    // Each turns a packet into what goes out or comes in, in place; false (the packet then unusable) when it
    // cannot be protected, or fails authentication, replays or is malformed.
    virtual bool protectRtp(QByteArray &packet) = 0;
    virtual bool protectRtcp(QByteArray &packet) = 0;
    virtual bool unprotectRtp(QByteArray &packet) = 0;
    virtual bool unprotectRtcp(QByteArray &packet) = 0;
};

} // namespace vorlane
