/*
 * Fills a device record, moving both strings in and copying the update time.
 */
#include "vorlane/AccountDevice.hpp"

#include <utility>

namespace vorlane {

AccountDevice::AccountDevice(std::string name, std::string userAgent, time_t lastUpdate)
    : m_name(std::move(name))
    , m_userAgent(std::move(userAgent))
    , m_lastUpdate(lastUpdate) {}

} // namespace vorlane
