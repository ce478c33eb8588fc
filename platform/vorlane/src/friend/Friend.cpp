/*
 * Implements a contact as a shell around its FriendPrivate state. Getters read that state
 * directly, while setters change it and then hand the contact to FriendEngine::touch, which
 * records the change and stores it at once unless an edit is open. edit() and done() bracket
 * several changes so that they are stored together, and the outermost done() also gives the engine
 * the chance to start a synchronisation. Addresses are cloned on the way in and out, so code
 * outside cannot alter the contact without passing through touch.
 */
#include "vorlane/Friend.hpp"

#include "friend/FriendEngine.hpp"
#include "friend/FriendPrivate.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/FriendDevice.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/FriendPhoneNumber.hpp"
#include "vorlane/PresenceModel.hpp"
#include "vorlane/Vcard.hpp"

#include <algorithm>

namespace vorlane {

Friend::Friend()
    : d(std::make_unique<FriendPrivate>()) {}

Friend::~Friend() = default;

std::string Friend::getName() const {
    return d->name;
}

int Friend::setName(const std::string &name) {
    // An unchanged name leaves here, so it causes no write and does not mark a server card as
    // changed.
    if (name == d->name)
        return 0;
    d->name = name;
    FriendEngine::touch(*this);
    return 0;
}

std::string Friend::getOrganization() const {
    return d->vcard ? d->vcard->getOrganization() : std::string();
}

std::shared_ptr<Vcard> Friend::getVcard() const {
    return d->vcard;
}

// The new card gets a weak reference to this contact, so the two do not keep each other alive. The
// contact must already be owned by a shared pointer, otherwise that reference is empty. An
// existing card is never replaced.
bool Friend::createVcard(const std::string &name) {
    if (d->vcard)
        return false;
    d->vcard = std::make_shared<Vcard>(name, weak_from_this());
    FriendEngine::touch(*this);
    return true;
}

std::shared_ptr<const Address> Friend::getAddress() const {
    return d->defaultAddress;
}

// The default address is also kept in the address list, unless an entry there already matches by
// weakEqual. Both places get their own clone. Null is refused with -1 and changes nothing.
int Friend::setAddress(const std::shared_ptr<const Address> &address) {
    if (!address)
        return -1;
    d->defaultAddress = address->clone();
    const bool known =
        std::any_of(d->addresses.begin(), d->addresses.end(), [&](const auto &a) { return a->weakEqual(address); });
    if (!known)
        d->addresses.push_back(address->clone());
    FriendEngine::touch(*this);
    return 0;
}

std::list<std::shared_ptr<Address>> Friend::getAddresses() const {
    std::list<std::shared_ptr<Address>> copies;
    for (const auto &address : d->addresses)
        copies.push_back(address->clone());
    return copies;
}

void Friend::addAddress(const std::shared_ptr<const Address> &address) {
    if (!address)
        return;
    if (std::any_of(d->addresses.begin(), d->addresses.end(), [&](const auto &a) { return a->weakEqual(address); }))
        return;
    d->addresses.push_back(address->clone());
    FriendEngine::touch(*this);
    FriendEngine::subscribe(*this);
}

void Friend::addAddressWithLabel(const std::shared_ptr<const Address> &address, const std::string &label) {
    if (!address)
        return;
    // The label is written before the address is added, so the store made inside addAddress
    // already includes it. An address that was known before needs the touch at the end instead.
    const std::string uri = address->asStringUriOnly();
    if (label.empty())
        d->addressLabels.erase(uri);
    else
        d->addressLabels[uri] = label;
    const bool known =
        std::any_of(d->addresses.begin(), d->addresses.end(), [&](const auto &a) { return a->weakEqual(address); });
    if (!known) {
        addAddress(address);
        return;
    }
    FriendEngine::touch(*this);
}

std::string Friend::getAddressLabel(const std::shared_ptr<const Address> &address) const {
    if (!address)
        return {};
    const auto found = d->addressLabels.find(address->asStringUriOnly());
    return found == d->addressLabels.end() ? std::string() : found->second;
}

void Friend::removeAddress(const std::shared_ptr<const Address> &address) {
    if (!address)
        return;
    d->addressLabels.erase(address->asStringUriOnly());
    const auto before = d->addresses.size();
    // Every entry that weakly matches goes, and a default address that matches is dropped too, so
    // it cannot outlive the list entry. Nothing is stored when the list did not shrink.
    d->addresses.remove_if([&](const auto &a) { return a->weakEqual(address); });
    if (d->defaultAddress && d->defaultAddress->weakEqual(address))
        d->defaultAddress.reset();
    if (before != d->addresses.size())
        FriendEngine::touch(*this);
}

std::list<std::string> Friend::getPhoneNumbers() const {
    std::list<std::string> numbers;
    for (const auto &number : d->phoneNumbers)
        numbers.push_back(number->getPhoneNumber());
    return numbers;
}

// The list is a copy, but its entries are the same objects the contact holds.
std::list<std::shared_ptr<FriendPhoneNumber>> Friend::getPhoneNumbersWithLabel() const {
    return d->phoneNumbers;
}

void Friend::addPhoneNumberWithLabel(const std::shared_ptr<const FriendPhoneNumber> &number) {
    if (!number || number->getPhoneNumber().empty())
        return;
    d->phoneNumbers.push_back(std::make_shared<FriendPhoneNumber>(number->getPhoneNumber(), number->getLabel()));
    FriendEngine::touch(*this);
}

void Friend::addPhoneNumber(const std::string &number) {
    addPhoneNumberWithLabel(std::make_shared<FriendPhoneNumber>(number, std::string()));
}

void Friend::removePhoneNumber(const std::string &number) {
    const auto before = d->phoneNumbers.size();
    d->phoneNumbers.remove_if([&](const auto &n) { return n->getPhoneNumber() == number; });
    if (before != d->phoneNumbers.size())
        FriendEngine::touch(*this);
}

std::string Friend::getPhoto() const {
    return d->vcard ? d->vcard->getPhoto() : std::string();
}

void Friend::setPhoto(const std::string &uri) {
    // createVcard refuses only when a card exists, so a card is present after this step and the
    // next line can use it.
    if (!d->vcard)
        createVcard(d->name);
    d->vcard->setPhoto(uri);
}

bool Friend::getStarred() const {
    return d->starred;
}

void Friend::setStarred(bool starred) {
    if (starred == d->starred)
        return;
    d->starred = starred;
    FriendEngine::touch(*this);
}

std::shared_ptr<PresenceModel> Friend::getPresenceModel() const {
    return d->presence;
}

// The contact counts as no better than its weakest device: with one device EndToEndEncrypted and
// another Unsafe the result is Unsafe. Without devices it is None, not Unsafe.
SecurityLevel Friend::getSecurityLevel() const {
    if (d->devices.empty())
        return SecurityLevel::None;
    // Unsafe (0) is the lowest; the other levels rank by their values.
    SecurityLevel lowest = d->devices.front()->getSecurityLevel();
    for (const auto &device : d->devices)
        lowest = std::min(lowest, device->getSecurityLevel());
    return lowest;
}

SecurityLevel Friend::getSecurityLevelForAddress(const std::shared_ptr<const Address> &address) const {
    if (!address)
        return SecurityLevel::None;
    // Devices are compared with equal, not with the weakEqual used for the contact's own
    // addresses; the first match decides.
    for (const auto &device : d->devices)
        if (device->getAddress() && device->getAddress()->equal(address))
            return device->getSecurityLevel();
    return SecurityLevel::None;
}

std::list<std::shared_ptr<FriendDevice>> Friend::getDevices() const {
    return d->devices;
}

std::shared_ptr<FriendList> Friend::getFriendList() const {
    return d->list.lock();
}

std::shared_ptr<Core> Friend::getCore() const {
    return d->core.lock();
}

void Friend::remove() {
    if (auto list = d->list.lock())
        list->removeFriend(shared_from_this());
}

// Edits nest: changes are held back until done() was called as often as edit().
void Friend::edit() {
    ++d->editDepth;
}

void Friend::done() {
    // A surplus done() leaves the depth at 0. With edit, edit, setName, done, done the first
    // done() only lowers the depth to 1; the second reaches 0 and stores the new name.
    if (d->editDepth > 0)
        --d->editDepth;
    if (d->editDepth == 0 && d->pendingStore)
        FriendEngine::touch(*this);
    // Runs after the touch above, so the contact is stored before a synchronisation may start.
    if (d->editDepth == 0)
        FriendEngine::editDone(*this);
}

void Friend::addListener(const std::shared_ptr<FriendListener> &listener) {
    d->listeners.add(listener);
}

void Friend::removeListener(const std::shared_ptr<FriendListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
