/*
 * Builds a participant by taking over the given address pointer and copying the admin flag and
 * creation time.
 */
#include "vorlane/Participant.hpp"

#include <utility>

namespace vorlane {

Participant::Participant(std::shared_ptr<const Address> address, bool admin, time_t creationTime)
    : m_address(std::move(address))
    , m_admin(admin)
    , m_creationTime(creationTime) {}

} // namespace vorlane
