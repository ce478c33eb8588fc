/*
 * Bundles what a search found with a bit mask of its sources. The friend, address and number are
 * fixed at construction, while further sources can be merged into the mask later.
 */
#pragma once

#include <memory>
#include <string>

#include "vorlane/FriendEnums.hpp"

namespace vorlane {

class Address;
class Friend;

// One result of a contact search: a friend, an address, or both, with the sources that gave it.
class SearchResult {
public:
    SearchResult(std::shared_ptr<Friend> contact, std::shared_ptr<const Address> address, std::string phoneNumber,
                 int sourceFlags)
        : m_friend(std::move(contact))
        , m_address(std::move(address))
        , m_phoneNumber(std::move(phoneNumber))
        , m_sourceFlags(sourceFlags) {}

    [[nodiscard]] std::shared_ptr<Friend> getFriend() const { return m_friend; }
    [[nodiscard]] std::shared_ptr<const Address> getAddress() const { return m_address; }
    [[nodiscard]] std::string getPhoneNumber() const { return m_phoneNumber; }
    [[nodiscard]] int getSourceFlags() const { return m_sourceFlags; }
    // True when at least one bit is shared, so a source of several bits matches on any of them and
    // a source of value 0 never matches.
    [[nodiscard]] bool hasSourceFlag(MagicSearchSource source) const { return (m_sourceFlags & int(source)) != 0; }
    // Only adds bits: flags 1 with 4 added give 5, and adding 4 again changes nothing.
    void addSourceFlags(int flags) { m_sourceFlags |= flags; }

private:
    std::shared_ptr<Friend> m_friend;
    std::shared_ptr<const Address> m_address;
    std::string m_phoneNumber;
    int m_sourceFlags = 0;
};

} // namespace vorlane
