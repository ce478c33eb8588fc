/*
 * Keeps a payload type's on/off switch in the configuration, which it holds weakly and reads again
 * at every query.
 */
#include "vorlane/PayloadType.hpp"

#include "vorlane/Config.hpp"

namespace vorlane {

namespace {
constexpr const char *kSection = "payload_types";
}

PayloadType::PayloadType(const std::shared_ptr<Config> &config, std::string family, std::string mimeType, int clockRate,
                         std::string encoderDescription, std::string recvFmtp)
    : m_config(config)
    , m_family(std::move(family))
    , m_mimeType(std::move(mimeType))
    , m_clockRate(clockRate)
    , m_encoderDescription(std::move(encoderDescription))
    , m_recvFmtp(std::move(recvFmtp)) {}

// For example "audio_opus_48000"; changing this format orphans the stored switches.
std::string PayloadType::configKey() const {
    return m_family + "_" + m_mimeType + "_" + std::to_string(m_clockRate);
}

bool PayloadType::enabled() const {
    const auto config = m_config.lock();
    // Enabled unless a stored 0 says otherwise, also when the configuration is gone.
    return !config || config->getInt(kSection, configKey(), 1) != 0;
}

int PayloadType::enable(bool enabled) {
    const auto config = m_config.lock();
    // Without a configuration nothing can be stored.
    if (!config)
        return -1;
    config->setInt(kSection, configKey(), enabled ? 1 : 0);
    return 0;
}

} // namespace vorlane
