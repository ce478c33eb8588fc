#pragma once

#include <memory>
#include <string>

namespace vorlane {

class Config;

// A codec of one media family as the core offers it; enabling it is kept in the core's configuration.
class PayloadType {
public:
    PayloadType(const std::shared_ptr<Config> &config, std::string family, std::string mimeType, int clockRate,
                std::string encoderDescription, std::string recvFmtp = {});

    [[nodiscard]] std::string getMimeType() const { return m_mimeType; }
    [[nodiscard]] int getClockRate() const { return m_clockRate; }
    [[nodiscard]] std::string getEncoderDescription() const { return m_encoderDescription; }
    [[nodiscard]] std::string getRecvFmtp() const { return m_recvFmtp; }
    [[nodiscard]] bool enabled() const;
    int enable(bool enabled);

private:
    [[nodiscard]] std::string configKey() const;

    std::weak_ptr<Config> m_config;
    std::string m_family;
    std::string m_mimeType;
    int m_clockRate = 0;
    std::string m_encoderDescription;
    std::string m_recvFmtp;
};

} // namespace vorlane
