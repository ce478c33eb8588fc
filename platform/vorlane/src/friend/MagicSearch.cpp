#include "vorlane/MagicSearch.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "call/CallEngine.hpp"
#include "core/CorePrivate.hpp"
#include "core/ListenerSet.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/MagicSearchListener.hpp"
#include "vorlane/SearchResult.hpp"
#include "vorlane/Vcard.hpp"

namespace vorlane {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool contains(const std::string &text, const std::string &loweredFilter) {
    return loweredFilter.empty() || lowered(text).find(loweredFilter) != std::string::npos;
}

bool friendMatches(const Friend &contact, const std::string &filter) {
    if (filter.empty() || contains(contact.getName(), filter))
        return true;
    if (const auto vcard = contact.getVcard())
        if (contains(vcard->getFullName(), filter) || contains(vcard->getGivenName(), filter) ||
            contains(vcard->getFamilyName(), filter))
            return true;
    for (const auto &address : contact.getAddresses())
        if (address && contains(address->asStringUriOnly(), filter))
            return true;
    for (const auto &number : contact.getPhoneNumbers())
        if (contains(number, filter))
            return true;
    return false;
}

std::string sortName(const SearchResult &result) {
    const auto contact = result.getFriend();
    std::string name = contact ? contact->getName() : std::string();
    if (name.empty() && result.getAddress())
        name = result.getAddress()->getDisplayName().empty() ? result.getAddress()->getUsername()
                                                             : result.getAddress()->getDisplayName();
    return lowered(name);
}

} // namespace

class MagicSearchPrivate {
public:
    std::weak_ptr<Core> core;
    bool limited = true;
    unsigned limit = 30;
    unsigned long long generation = 0;
    std::list<std::shared_ptr<SearchResult>> lastSearch;
    ListenerSet<MagicSearchListener> listeners;

    // The results of the local sources, in the engine's order.
    static std::list<std::shared_ptr<SearchResult>> search(Core &core, const std::string &filter, int sources,
                                                           MagicSearchAggregation aggregation);
};

std::list<std::shared_ptr<SearchResult>> MagicSearchPrivate::search(Core &core, const std::string &filter, int sources,
                                                                    MagicSearchAggregation aggregation) {
    const bool merge = aggregation == MagicSearchAggregation::Friend;
    std::vector<std::shared_ptr<SearchResult>> friends;
    std::vector<std::shared_ptr<SearchResult>> addresses;
    std::map<const Friend *, std::shared_ptr<SearchResult>> byFriend;
    std::map<std::string, std::shared_ptr<SearchResult>> byAddress;

    const auto addFriend = [&](const std::shared_ptr<Friend> &contact, std::shared_ptr<const Address> address,
                               int source) {
        if (merge) {
            if (const auto it = byFriend.find(contact.get()); it != byFriend.end()) {
                it->second->addSourceFlags(source);
                return;
            }
        }
        if (!address)
            address = contact->getAddress();
        const std::list<std::string> numbers = contact->getPhoneNumbers();
        auto result = std::make_shared<SearchResult>(
            contact, address, address || numbers.empty() ? std::string() : numbers.front(), source);
        friends.push_back(result);
        byFriend.emplace(contact.get(), result);
    };
    const auto addAddress = [&](const std::shared_ptr<const Address> &address, int source) {
        if (!address || !address->isValid())
            return;
        if (const auto contact = core.findFriend(address)) {
            addFriend(contact, address, source);
            return;
        }
        const std::string uri = address->asStringUriOnly();
        if (const auto it = byAddress.find(uri); it != byAddress.end()) {
            if (merge)
                it->second->addSourceFlags(source);
            return;
        }
        auto clean = address->clone();
        clean->clean();
        auto result = std::make_shared<SearchResult>(nullptr, clean, std::string(), source);
        addresses.push_back(result);
        byAddress.emplace(uri, result);
    };

    const int friendSources = int(MagicSearchSource::Friends) | int(MagicSearchSource::FavoriteFriends) |
                              int(MagicSearchSource::RemoteCardDAV);
    if (sources & friendSources) {
        for (const auto &list : core.getFriendsLists()) {
            const bool cardDav = list->getType() == FriendListType::CardDAV;
            for (const auto &contact : list->getFriends()) {
                int source = 0;
                if (sources & int(MagicSearchSource::Friends))
                    source |= int(MagicSearchSource::Friends);
                if ((sources & int(MagicSearchSource::FavoriteFriends)) && contact->getStarred())
                    source |= int(MagicSearchSource::FavoriteFriends);
                if ((sources & int(MagicSearchSource::RemoteCardDAV)) && cardDav)
                    source |= int(MagicSearchSource::RemoteCardDAV);
                if (source == 0 || !friendMatches(*contact, filter))
                    continue;
                for (int bit = 1; bit <= source; bit <<= 1)
                    if (source & bit)
                        addFriend(contact, nullptr, bit);
            }
        }
    }
    if (sources & int(MagicSearchSource::CallLogs))
        for (const auto &log : CorePrivate::of(core).callEngine()->logs())
            if (const auto remote = log->getRemoteAddress(); remote && contains(remote->asStringUriOnly(), filter))
                addAddress(remote, int(MagicSearchSource::CallLogs));
    if (sources & int(MagicSearchSource::ChatRooms))
        for (const auto &room : core.getChatRooms())
            if (const auto peer = room->getPeerAddress(); peer && contains(peer->asStringUriOnly(), filter))
                addAddress(peer, int(MagicSearchSource::ChatRooms));
    if ((sources & int(MagicSearchSource::Request)) && !filter.empty())
        addAddress(core.interpretUrl(filter, false), int(MagicSearchSource::Request));

    std::vector<std::pair<std::string, std::shared_ptr<SearchResult>>> named;
    named.reserve(friends.size());
    for (auto &result : friends)
        named.emplace_back(sortName(*result), std::move(result));
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::list<std::shared_ptr<SearchResult>> results;
    for (auto &[name, result] : named)
        results.push_back(std::move(result));
    results.insert(results.end(), addresses.begin(), addresses.end());
    return results;
}

MagicSearch::MagicSearch(const std::shared_ptr<Core> &core)
    : d(std::make_unique<MagicSearchPrivate>()) {
    d->core = core;
}

MagicSearch::~MagicSearch() = default;

bool MagicSearch::getLimitedSearch() const {
    return d->limited;
}

void MagicSearch::setLimitedSearch(bool limited) {
    d->limited = limited;
}

unsigned MagicSearch::getSearchLimit() const {
    return d->limit;
}

void MagicSearch::setSearchLimit(unsigned limit) {
    d->limit = limit;
}

void MagicSearch::getContactsListAsync(const std::string &filter, const std::string &, int sourceFlags,
                                       Aggregation aggregation) {
    const auto core = d->core.lock();
    if (!core)
        return;
    const unsigned long long generation = ++d->generation;
    std::weak_ptr<MagicSearch> weak = weak_from_this();
    CorePrivate::of(*core).post([weak, generation, filter = lowered(filter), sourceFlags, aggregation] {
        const auto self = weak.lock();
        if (!self || self->d->generation != generation)
            return;
        const auto core = self->d->core.lock();
        if (!core)
            return;
        auto results = MagicSearchPrivate::search(*core, filter, sourceFlags, aggregation);
        if (self->d->limited && results.size() > self->d->limit)
            results.resize(self->d->limit);
        self->d->lastSearch = std::move(results);
        self->d->listeners.notify([&self](MagicSearchListener &listener) { listener.onSearchResultsReceived(self); });
    });
}

std::list<std::shared_ptr<SearchResult>> MagicSearch::getLastSearch() const {
    return d->lastSearch;
}

void MagicSearch::addListener(const std::shared_ptr<MagicSearchListener> &listener) {
    d->listeners.add(listener);
}

void MagicSearch::removeListener(const std::shared_ptr<MagicSearchListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
