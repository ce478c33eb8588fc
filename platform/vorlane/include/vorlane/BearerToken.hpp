/*
 * Pairs a token text with its expiry; there are no setters, so a renewal takes a new object, and
 * callers compare the expiry with the clock.
 */
#pragma once

#include <ctime>
#include <string>

namespace vorlane {

// An OAuth token with its expiry.
class BearerToken {
public:
    BearerToken(const std::string &token, time_t expiresAt)
        : m_token(token)
        , m_expiresAt(expiresAt) {}
    [[nodiscard]] std::string getToken() const { return m_token; }
    [[nodiscard]] time_t getExpirationTime() const { return m_expiresAt; }

private:
    std::string m_token;
    time_t m_expiresAt = 0;
};

} // namespace vorlane
