// The contact operations of Factory.
#include "vorlane/Factory.hpp"
#include "vorlane/FriendPhoneNumber.hpp"

namespace vorlane {

// Number and label are passed on unchecked; Friend::addPhoneNumberWithLabel is where an entry with
// an empty number is dropped.
std::shared_ptr<FriendPhoneNumber> Factory::createFriendPhoneNumber(const std::string &number,
                                                                    const std::string &label) const {
    return std::make_shared<FriendPhoneNumber>(number, label);
}

} // namespace vorlane
