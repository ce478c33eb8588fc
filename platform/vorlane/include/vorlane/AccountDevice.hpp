#pragma once

#include <ctime>
#include <string>

namespace vorlane {

// A device registered with an account, as the account service lists it.
class AccountDevice {
public:
    AccountDevice(std::string name, std::string userAgent, time_t lastUpdate);

    [[nodiscard]] std::string getName() const { return m_name; }
    [[nodiscard]] std::string getUserAgent() const { return m_userAgent; }
    [[nodiscard]] time_t getLastUpdateTimestamp() const { return m_lastUpdate; }

private:
    std::string m_name;
    std::string m_userAgent;
    time_t m_lastUpdate = 0;
};

} // namespace vorlane
