/*
 * Encrypts and decrypts RTP and RTCP packets in place through two libsrtp sessions, one for each
 * direction. make builds both from their keys or gives null, and the object owns them until its
 * destructor; the four packet methods share one helper that handles the length.
 */
#include "LibsrtpCipher.hpp"

#include <srtp2/srtp.h>

#include <cstring>
#include <mutex>

namespace vorlane {

namespace {

// A 16-byte AES master key followed by a 14-byte salt.
constexpr size_t kSrtpKeyLength = 30;
// The SRTCP index that follows an RTCP packet's payload.
constexpr int kSrtcpIndexLength = 4;

srtp_t createSrtp(const std::string &key, srtp_ssrc_type_t direction) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { srtp_init(); });
    // libsrtp gets only a pointer, so a shorter key would be read past its end.
    if (key.size() != kSrtpKeyLength)
        return nullptr;
    srtp_policy_t policy;
    std::memset(&policy, 0, sizeof(policy));
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtp);
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtcp);
    policy.ssrc.type = direction;
    // A writable copy for the policy's non-const pointer; it has to live only until srtp_create
    // returns.
    std::string material = key;
    policy.key = reinterpret_cast<unsigned char *>(material.data());
    policy.window_size = 128;
    srtp_t session = nullptr;
    return srtp_create(&session, &policy) == srtp_err_status_ok ? session : nullptr;
}

using Transform = srtp_err_status_t (*)(srtp_t, void *, int *);

// Runs one of libsrtp's transforms over the packet with `room` bytes of trailer space.
bool transform(srtp_t session, Transform step, QByteArray &packet, int room) {
    // The length goes in as the packet's size and comes back as the new one. When the step fails,
    // the packet is left enlarged and perhaps half changed, so the caller must drop it.
    int length = int(packet.size());
    packet.resize(length + room);
    if (step(session, packet.data(), &length) != srtp_err_status_ok)
        return false;
    packet.truncate(length);
    return true;
}

} // namespace

LibsrtpCipher::LibsrtpCipher(srtp_t protect, srtp_t unprotect)
    : m_protect(protect)
    , m_unprotect(unprotect) {}

LibsrtpCipher::~LibsrtpCipher() {
    srtp_dealloc(m_protect);
    srtp_dealloc(m_unprotect);
}

std::unique_ptr<SrtpCipher> LibsrtpCipher::make(const std::string &sending, const std::string &receiving) {
    srtp_t protect = createSrtp(sending, ssrc_any_outbound);
    srtp_t unprotect = createSrtp(receiving, ssrc_any_inbound);
    if (!protect || !unprotect) {
        // One session may exist without the other and is released here.
        if (protect)
            srtp_dealloc(protect);
        if (unprotect)
            srtp_dealloc(unprotect);
        return nullptr;
    }
    return std::unique_ptr<SrtpCipher>(new LibsrtpCipher(protect, unprotect));
}

bool LibsrtpCipher::protectRtp(QByteArray &packet) {
    // The 80-bit tag adds 10 bytes: 172 become 182.
    return transform(m_protect, srtp_protect, packet, SRTP_MAX_TRAILER_LEN);
}

bool LibsrtpCipher::protectRtcp(QByteArray &packet) {
    return transform(m_protect, srtp_protect_rtcp, packet, SRTP_MAX_TRAILER_LEN + kSrtcpIndexLength);
}

bool LibsrtpCipher::unprotectRtp(QByteArray &packet) {
    // Unprotecting only shortens a packet, so no extra room is needed.
    return transform(m_unprotect, srtp_unprotect, packet, 0);
}

bool LibsrtpCipher::unprotectRtcp(QByteArray &packet) {
    return transform(m_unprotect, srtp_unprotect_rtcp, packet, 0);
}

} // namespace vorlane
