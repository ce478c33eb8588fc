/*
 * Pairs an invitee's address, which has no setter, with a role that can be changed later.
 */
#pragma once

#include <memory>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Address;

// One invitee of a meeting: address and role.
class ParticipantInfo {
public:
    using Role = ParticipantRole;

    explicit ParticipantInfo(std::shared_ptr<const Address> address, Role role = Role::Speaker)
        : m_address(std::move(address))
        , m_role(role) {}

    [[nodiscard]] std::shared_ptr<const Address> getAddress() const { return m_address; }
    [[nodiscard]] Role getRole() const { return m_role; }
    void setRole(Role role) { m_role = role; }
    // The copy has its own role, so setRole() on it leaves the original unchanged, but both point
    // to the same Address object.
    [[nodiscard]] std::shared_ptr<ParticipantInfo> clone() const { return std::make_shared<ParticipantInfo>(*this); }

private:
    std::shared_ptr<const Address> m_address;
    Role m_role = Role::Speaker;
};

} // namespace vorlane
