/*
 * Holds one sound device's details: the id stays as constructed, update() refreshes the rest in
 * place without touching the ringing flag, and setUseForRinging() tells an observer about real
 * changes only.
 */
#include "vorlane/AudioDevice.hpp"

namespace vorlane {

AudioDevice::AudioDevice(std::string id, std::string name, std::string driver, unsigned int capabilities, Type type)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_driver(std::move(driver))
    , m_capabilities(capabilities)
    , m_type(type) {}

void AudioDevice::setUseForRinging(bool use) {
    if (m_useForRinging == use)
        return;
    // Stored before the call, since the observer reads the flag back.
    m_useForRinging = use;
    if (m_ringingObserver)
        m_ringingObserver(*this);
}

void AudioDevice::update(const std::string &name, const std::string &driver, unsigned int capabilities, Type type) {
    m_name = name;
    m_driver = driver;
    m_capabilities = capabilities;
    m_type = type;
}

} // namespace vorlane
