#pragma once

#include "network/media/SrtpCipher.hpp"

#include <memory>
#include <string>

struct srtp_ctx_t_;

namespace vorlane {

// SRTP through libsrtp: one session for what goes out, one for what comes in.
class LibsrtpCipher final : public SrtpCipher {
public:
    // Null when either 30-byte master key and salt is unusable.
    static std::unique_ptr<SrtpCipher> make(const std::string &sending, const std::string &receiving);
    ~LibsrtpCipher() override;

    bool protectRtp(QByteArray &packet) override;
    bool protectRtcp(QByteArray &packet) override;
    bool unprotectRtp(QByteArray &packet) override;
    bool unprotectRtcp(QByteArray &packet) override;

private:
    LibsrtpCipher(srtp_ctx_t_ *protect, srtp_ctx_t_ *unprotect);

    srtp_ctx_t_ *m_protect;
    srtp_ctx_t_ *m_unprotect;
};

} // namespace vorlane
