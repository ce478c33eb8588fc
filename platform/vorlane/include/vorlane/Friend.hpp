#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

class Address;
class Core;
class FriendDevice;
class FriendList;
class FriendListener;
class FriendPhoneNumber;
class FriendPrivate;
class PresenceModel;
class Vcard;

// A contact: name, vCard, SIP addresses with a default one, labelled phone numbers, favourite mark,
// the presence last received for it and the devices met at its addresses. Changes are stored when the
// contact belongs to a list of a core; between edit() and done() they are stored once, at done().
class Friend : public std::enable_shared_from_this<Friend> {
public:
    Friend();
    ~Friend();
    Friend(const Friend &) = delete;
    Friend &operator=(const Friend &) = delete;

    [[nodiscard]] std::string getName() const;
    int setName(const std::string &name);
    // The vCard's organization; empty without vCard.
    [[nodiscard]] std::string getOrganization() const;
    [[nodiscard]] std::shared_ptr<Vcard> getVcard() const;
    // Creates a vCard with that full name when there is none.
    bool createVcard(const std::string &name);

    // The default address (may be null); setting one adds it to the addresses when missing.
    [[nodiscard]] std::shared_ptr<const Address> getAddress() const;
    int setAddress(const std::shared_ptr<const Address> &address);
    [[nodiscard]] std::list<std::shared_ptr<Address>> getAddresses() const;
    void addAddress(const std::shared_ptr<const Address> &address);
    // An address with its label ("work"); an address already there takes the label.
    void addAddressWithLabel(const std::shared_ptr<const Address> &address, const std::string &label);
    // The label of one of its addresses; empty without one.
    [[nodiscard]] std::string getAddressLabel(const std::shared_ptr<const Address> &address) const;
    void removeAddress(const std::shared_ptr<const Address> &address);

    [[nodiscard]] std::list<std::string> getPhoneNumbers() const;
    [[nodiscard]] std::list<std::shared_ptr<FriendPhoneNumber>> getPhoneNumbersWithLabel() const;
    void addPhoneNumberWithLabel(const std::shared_ptr<const FriendPhoneNumber> &number);
    void addPhoneNumber(const std::string &number);
    void removePhoneNumber(const std::string &number);

    // The picture URI, stored as given (in the vCard, which is created when missing).
    [[nodiscard]] std::string getPhoto() const;
    void setPhoto(const std::string &uri);
    [[nodiscard]] bool getStarred() const;
    void setStarred(bool starred);

    // The presence last received for one of its addresses; null when none.
    [[nodiscard]] std::shared_ptr<PresenceModel> getPresenceModel() const;
    // The lowest level of its devices; None without devices.
    [[nodiscard]] SecurityLevel getSecurityLevel() const;
    [[nodiscard]] SecurityLevel getSecurityLevelForAddress(const std::shared_ptr<const Address> &address) const;
    [[nodiscard]] std::list<std::shared_ptr<FriendDevice>> getDevices() const;

    [[nodiscard]] std::shared_ptr<FriendList> getFriendList() const;
    [[nodiscard]] std::shared_ptr<Core> getCore() const;
    // Leaves its list (as FriendList::removeFriend).
    void remove();
    // Bracket a write: done() stores the contact once.
    void edit();
    void done();

    void addListener(const std::shared_ptr<FriendListener> &listener);
    void removeListener(const std::shared_ptr<FriendListener> &listener);

private:
    friend class CardDavSync;
    friend class FriendEngine;
    friend class FriendList;
    friend class Vcard;
    std::unique_ptr<FriendPrivate> d;
};

} // namespace vorlane
