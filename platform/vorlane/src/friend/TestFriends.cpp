/*
 * Fills the friend list "app_friends" with generated contacts. Each contact's name and SIP address
 * derive only from its index and the domain, so equal arguments give the same contacts on each
 * run. The contacts are built first and then handed to FriendEngine in one call, whose result is
 * returned.
 */
#include "vorlane/TestFriends.hpp"

#include <algorithm>
#include <cctype>
#include <list>

#include "friend/FriendEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/Vcard.hpp"

namespace vorlane {

namespace {

std::string lowered(std::string text) {
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

const std::vector<std::string> &TestFriends::givenNames() {
    static const std::vector<std::string> names = {"Ada",   "Boris", "Chloe", "Dmitri", "Elif", "Farid",  "Greta",
                                                   "Hugo",  "Ines",  "Jonas", "Keiko",  "Lars", "Mirela", "Nadia",
                                                   "Oskar", "Paula", "Quinn", "Rafael", "Sven", "Tamsin"};
    return names;
}

const std::vector<std::string> &TestFriends::familyNames() {
    static const std::vector<std::string> names = {
        "Abbott", "Brandt", "Castro",    "Dufour", "Eriksen", "Fischer", "Gallo",  "Horvat",   "Ibarra",
        "Jansen", "Kowal",  "Lindqvist", "Moreau", "Novak",   "Okafor",  "Petrov", "Quintero", "Rossi",
        "Sato",   "Tanaka", "Ueda",      "Varga",  "Weber",   "Xavier",  "Yilmaz"};
    return names;
}

std::size_t TestFriends::fillAppFriends(const std::shared_ptr<Core> &core, std::size_t count,
                                        const std::string &domain) {
    if (!core)
        return 0;
    // The list is looked up by name first, so a repeated call adds to the existing list and does
    // not create a second one.
    auto list = core->getFriendListByName("app_friends");
    if (!list) {
        list = core->createFriendList();
        list->setDisplayName("app_friends");
        core->addFriendList(list);
    }
    const auto &given = givenNames();
    const auto &family = familyNames();
    std::list<std::shared_ptr<Friend>> contacts;
    for (std::size_t i = 0; i < count; ++i) {
        // The given name changes with every contact and the family name once per full round of 20.
        // Index 0 is Ada Abbott, 19 is Tamsin Abbott and 20 is Ada Brandt. With 25 family names
        // the pairs repeat after 500 contacts.
        const std::string &first = given[i % given.size()];
        const std::string &last = family[(i / given.size()) % family.size()];
        const std::string name = first + " " + last;
        auto contact = core->createFriend();
        contact->setName(name);
        // Has to come before the getVcard() calls below, which dereference the card.
        contact->createVcard(name);
        contact->getVcard()->setGivenName(first);
        contact->getVcard()->setFamilyName(last);
        // The index keeps addresses distinct when names repeat: contact 20 gets the user part
        // "ada.brandt.20" and contact 520 gets "ada.brandt.520".
        contact->setAddress(
            Address::parse("sip:" + lowered(first) + "." + lowered(last) + "." + std::to_string(i) + "@" + domain));
        contacts.push_back(std::move(contact));
    }
    return FriendEngine::addFriends(*list, contacts);
}

} // namespace vorlane
