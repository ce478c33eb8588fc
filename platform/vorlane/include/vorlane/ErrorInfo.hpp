/*
 * Carries the details of a call error as plain values. set() overwrites all five together, so
 * nothing from an earlier error lingers, and the getters return copies that a later set() leaves
 * untouched.
 */
#pragma once

#include <string>

#include "vorlane/Reason.hpp"

namespace vorlane {

// An error a call is ended with: the peer's call ends with the matching reason.
class ErrorInfo {
public:
    void set(const std::string &protocol, Reason reason, int protocolCode, const std::string &phrase,
             const std::string &warning) {
        m_protocol = protocol;
        m_reason = reason;
        m_code = protocolCode;
        m_phrase = phrase;
        m_warning = warning;
    }
    [[nodiscard]] std::string getProtocol() const { return m_protocol; }
    [[nodiscard]] Reason getReason() const { return m_reason; }
    [[nodiscard]] int getProtocolCode() const { return m_code; }
    [[nodiscard]] std::string getPhrase() const { return m_phrase; }
    [[nodiscard]] std::string getWarnings() const { return m_warning; }

private:
    std::string m_protocol;
    // Before set() is called, an error reads as Reason::None with code 0 and empty texts.
    Reason m_reason = Reason::None;
    int m_code = 0;
    std::string m_phrase, m_warning;
};

} // namespace vorlane
