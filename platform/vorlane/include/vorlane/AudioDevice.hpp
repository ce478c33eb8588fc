#pragma once

#include <functional>
#include <string>

namespace vorlane {

// A sound device of the machine (or a virtual test card of the media library). The same device is always
// handed out as the same object; its id is also the media library's sound card id.
class AudioDevice {
public:
    enum class Capabilities { Record = 1, Play = 2, All = 3 };
    enum class Type { Unknown = 0, Microphone = 1, Speaker = 2, Headset = 3, Virtual = 4 };

    AudioDevice(std::string id, std::string name, std::string driver, unsigned int capabilities, Type type);

    std::string getId() const { return m_id; }
    std::string getDeviceName() const { return m_name; }
    std::string getDriverName() const { return m_driver; }
    Capabilities getCapabilities() const { return Capabilities(m_capabilities); }
    bool hasCapability(Capabilities capability) const {
        return (m_capabilities & unsigned(capability)) == unsigned(capability);
    }
    Type getType() const { return m_type; }
    bool getUseForRinging() const { return m_useForRinging; }
    void setUseForRinging(bool use);

    // Engine side: a re-enumeration updates the description; the ringer mark is stored through the observer.
    void update(const std::string &name, const std::string &driver, unsigned int capabilities, Type type);
    void initUseForRinging(bool use) { m_useForRinging = use; }
    void setRingingObserver(std::function<void(const AudioDevice &)> observer) {
        m_ringingObserver = std::move(observer);
    }

private:
    const std::string m_id;
    std::string m_name;
    std::string m_driver;
    unsigned int m_capabilities;
    Type m_type;
    bool m_useForRinging = false;
    std::function<void(const AudioDevice &)> m_ringingObserver;
};

} // namespace vorlane
