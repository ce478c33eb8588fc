#pragma once

#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

class Address;

// A device met at one of a contact's addresses, with the security level reached with it.
class FriendDevice {
public:
    FriendDevice(std::string displayName, std::shared_ptr<const Address> address, SecurityLevel level)
        : m_displayName(std::move(displayName))
        , m_address(std::move(address))
        , m_level(level) {}

    [[nodiscard]] std::string getDisplayName() const { return m_displayName; }
    [[nodiscard]] std::shared_ptr<const Address> getAddress() const { return m_address; }
    [[nodiscard]] SecurityLevel getSecurityLevel() const { return m_level; }

private:
    std::string m_displayName;
    std::shared_ptr<const Address> m_address;
    SecurityLevel m_level;
};

} // namespace vorlane
