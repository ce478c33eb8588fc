/*
 * Searches contacts and addresses by text across friend lists, call logs, chat rooms, conferences,
 * the typed text itself and LDAP directories, and reports one list to the listeners. A request is
 * posted to the core; there the local sources fill a ResultCollector at once, while each directory
 * search runs on its own thread. A step on the core repeats until those have all ended, adds their
 * entries, cuts the list to the limit, stores it and notifies. A counter raised by each request
 * makes the steps of older ones stop without reporting.
 */
#include "vorlane/MagicSearch.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include <QtGlobal>

#include "call/CallEngine.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/CorePrivate.hpp"
#include "core/ListenerSet.hpp"
#include "friend/FriendEngine.hpp"
#include "friend/FriendPrivate.hpp"
#include "friend/LdapSearch.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/MagicSearchListener.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/ParticipantInfo.hpp"
#include "vorlane/RemoteContactDirectory.hpp"
#include "vorlane/SearchResult.hpp"
#include "vorlane/Vcard.hpp"

namespace vorlane {

namespace {

// The person a conversation is with: the peer of a basic room, the other participant of a one-to-one room on a
// conference server; none for a group, whose address is the room's own.
std::shared_ptr<const Address> chatPeer(const ChatRoom &room) {
    if (!room.hasCapability(int(ChatRoomCapabilities::Conference)))
        return room.getPeerAddress();
    if (!room.hasCapability(int(ChatRoomCapabilities::OneToOne)))
        return nullptr;
    const auto participants = room.getParticipants();
    return participants.empty() || !participants.front() ? nullptr : participants.front()->getAddress();
}

// Lower case of ASCII letters only, as everywhere the search compares: other bytes are parts of UTF-8 characters.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), lowerAscii);
    return text;
}

// Case-insensitive, without a lowered copy of the text.
bool contains(std::string_view text, std::string_view loweredFilter) {
    // An empty filter matches any text. The filter must come already lowered, as only the text's
    // letters are lowered here.
    if (loweredFilter.empty())
        return true;
    if (text.size() < loweredFilter.size())
        return false;
    // The length test above keeps this unsigned subtraction from wrapping. "sip:Bob" with "bob"
    // gives 7 - 3 = 4, the last start tried and the one that matches.
    const std::size_t last = text.size() - loweredFilter.size();
    for (std::size_t start = 0; start <= last; ++start) {
        std::size_t i = 0;
        while (i < loweredFilter.size() && lowerAscii(text[start + i]) == loweredFilter[i])
            ++i;
        if (i == loweredFilter.size())
            return true;
    }
    return false;
}

std::string sortName(const SearchResult &result) {
    // The contact's name comes first, then the address's display name, then its user name; with
    // none of them the key is empty and sorts before the others.
    const auto contact = result.getFriend();
    std::string name = contact ? contact->getName() : std::string();
    if (name.empty() && result.getAddress())
        name = result.getAddress()->getDisplayName().empty() ? result.getAddress()->getUsername()
                                                             : result.getAddress()->getDisplayName();
    return lowered(name);
}

} // namespace

// Results of one search as they are gathered: merged per friend (aggregation Friend) or per address.
class ResultCollector {
public:
    ResultCollector(Core &core, bool merge)
        : m_core(core)
        , m_merge(merge) {}

    void addFriend(const std::shared_ptr<Friend> &contact, std::shared_ptr<const Address> address, int source) {
        // When merging, a contact gets one result, made by the first source that finds it: later
        // sources add only their flag, and the address they bring is dropped.
        if (m_merge) {
            if (const auto it = m_byFriend.find(contact.get()); it != m_byFriend.end()) {
                it->second->addSourceFlags(source);
                return;
            }
        }
        // A caller that matched the contact itself passes no address, so the contact's own stands
        // in; its first phone number is used only when there is no address at all.
        if (!address)
            address = contact->getAddress();
        const std::list<std::string> numbers = contact->getPhoneNumbers();
        auto result = std::make_shared<SearchResult>(
            contact, address, address || numbers.empty() ? std::string() : numbers.front(), source);
        m_friends.push_back(result);
        m_byFriend.emplace(contact.get(), result);
    }

    void addAddress(const std::shared_ptr<const Address> &address, int source) {
        if (!address || !address->isValid())
            return;
        // An address of a known contact is reported as that contact, so a call log and a friend
        // list can meet in one result.
        if (const auto contact = m_core.findFriend(address)) {
            addFriend(contact, address, source);
            return;
        }
        const std::string uri = address->asStringUriOnly();
        // A URI seen before makes no second result, whatever the aggregation; only a merging
        // search records the further source.
        if (const auto it = m_byAddress.find(uri); it != m_byAddress.end()) {
            if (m_merge)
                it->second->addSourceFlags(source);
            return;
        }
        auto clean = address->clone();
        clean->clean();
        auto result = std::make_shared<SearchResult>(nullptr, clean, std::string(), source);
        m_addresses.push_back(result);
        m_byAddress.emplace(uri, result);
    }

    // Friends first by display name, then address-only results in the order found.
    std::list<std::shared_ptr<SearchResult>> take() {
        std::vector<std::pair<std::string, std::shared_ptr<SearchResult>>> named;
        named.reserve(m_friends.size());
        // The results are moved out of m_friends, which leaves null pointers behind, so take() may
        // be called only once per collector.
        for (auto &result : m_friends)
            named.emplace_back(sortName(*result), std::move(result));
        std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::list<std::shared_ptr<SearchResult>> results;
        for (auto &[name, result] : named)
            results.push_back(std::move(result));
        results.insert(results.end(), m_addresses.begin(), m_addresses.end());
        return results;
    }

private:
    Core &m_core;
    const bool m_merge;
    std::vector<std::shared_ptr<SearchResult>> m_friends;
    std::vector<std::shared_ptr<SearchResult>> m_addresses;
    std::map<const Friend *, std::shared_ptr<SearchResult>> m_byFriend;
    std::map<std::string, std::shared_ptr<SearchResult>> m_byAddress;
};

class MagicSearchPrivate {
public:
    std::weak_ptr<Core> core;
    bool limited = true;
    unsigned limit = 30;
    // Number of the latest request; a posted step compares it with the number it was given and
    // stops when they differ.
    unsigned long long generation = 0;
    std::list<std::shared_ptr<SearchResult>> lastSearch;
    ListenerSet<MagicSearchListener> listeners;

    // The members of a list whose name, card names, addresses or numbers contain the lowered filter, in member
    // order.
    static std::vector<const std::shared_ptr<Friend> *> matchingMembers(FriendList &list, const std::string &filter);
    // Gathers the results of the local sources.
    static void searchLocal(Core &core, ResultCollector &collector, const std::string &filter, int sources);
    // Starts a search of every enabled directory that the filter is long enough for.
    static std::vector<std::pair<std::shared_ptr<RemoteContactDirectory>, std::shared_ptr<LdapSearch>>>
    startDirectories(Core &core, const std::string &filter);
    // Turns the entries of a finished directory search into friends: the one of "ldap_friends" at the address
    // when there is one, otherwise a new friend in no list.
    static void addDirectoryEntries(Core &core, ResultCollector &collector, const RemoteContactDirectory &directory,
                                    const LdapSearch &search);
};

// The members of a list whose name, card names, addresses or numbers contain the lowered filter, in member order.
// One pass over the list's search texts: no member is read unless it matches.
std::vector<const std::shared_ptr<Friend> *> MagicSearchPrivate::matchingMembers(FriendList &list,
                                                                                 const std::string &filter) {
    // The index must be current before its fields are read. The pointers returned do not own the
    // contacts, so the list's members must not change while the caller walks them.
    FriendEngine::indexForSearch(list);
    const auto &ld = *list.d;
    std::vector<const std::shared_ptr<Friend> *> found;
    if (filter.empty())
        return ld.searchMembers;
    // Every text ends with '\0': a filter holding one would match across two texts, where no text has it.
    if (filter.find('\0') != std::string::npos)
        return found;
    const std::string &text = ld.searchText;
    for (std::size_t at = text.find(filter); at != std::string::npos;) {
        // The first start beyond the match belongs to the next member, so the match lies in the
        // one before. With starts 0, 12, 30 and a match at 15, next is 30 and the member is 1;
        // searching on from 30 lists each member once. As *next is read for the last member too,
        // searchStarts needs a closing entry after that member's start.
        const auto next = std::upper_bound(ld.searchStarts.begin(), ld.searchStarts.end(), at);
        const std::size_t member = std::size_t(next - ld.searchStarts.begin()) - 1;
        found.push_back(ld.searchMembers[member]);
        at = text.find(filter, *next);
    }
    return found;
}

void MagicSearchPrivate::searchLocal(Core &core, ResultCollector &collector, const std::string &filter, int sources) {
    const int friendSources = int(MagicSearchSource::Friends) | int(MagicSearchSource::FavoriteFriends) |
                              int(MagicSearchSource::RemoteCardDAV);
    if (sources & friendSources) {
        for (const auto &list : core.getFriendsLists()) {
            const bool cardDav = list->getType() == FriendListType::CardDAV;
            for (const auto *member : matchingMembers(*list, filter)) {
                const auto &contact = *member;
                // Only sources both asked for and true of this contact are set: a search of
                // favourites alone leaves an unstarred one at 0 and skips it.
                int source = 0;
                if (sources & int(MagicSearchSource::Friends))
                    source |= int(MagicSearchSource::Friends);
                if ((sources & int(MagicSearchSource::FavoriteFriends)) && contact->getStarred())
                    source |= int(MagicSearchSource::FavoriteFriends);
                if ((sources & int(MagicSearchSource::RemoteCardDAV)) && cardDav)
                    source |= int(MagicSearchSource::RemoteCardDAV);
                if (source == 0)
                    continue;
                // One call per source bit: 5 gives calls with 1 and 4. A merging collector folds
                // them into one result with both flags; otherwise each source gets a result of its
                // own.
                for (int bit = 1; bit <= source; bit <<= 1)
                    if (source & bit)
                        collector.addFriend(contact, nullptr, bit);
            }
        }
    }
    // For logs, rooms and meetings the filter is tested against the URI alone, so a match on a
    // display name does not count.
    if (sources & int(MagicSearchSource::CallLogs))
        for (const auto &log : CorePrivate::of(core).callEngine()->logs())
            if (const auto remote = log->getRemoteAddress(); remote && contains(remote->asStringUriOnly(), filter))
                collector.addAddress(remote, int(MagicSearchSource::CallLogs));
    if (sources & int(MagicSearchSource::ChatRooms))
        for (const auto &room : core.getChatRooms())
            if (const auto peer = chatPeer(*room); peer && contains(peer->asStringUriOnly(), filter))
                collector.addAddress(peer, int(MagicSearchSource::ChatRooms));
    if (sources & int(MagicSearchSource::ConferencesInfo))
        for (const auto &meeting : CorePrivate::of(core).meetingEngine()->all())
            for (const auto &participant : meeting->getParticipantInfos())
                if (const auto address = participant->getAddress();
                    address && contains(address->asStringUriOnly(), filter))
                    collector.addAddress(address, int(MagicSearchSource::ConferencesInfo));
    // The text searched for is itself offered as an address; addAddress() drops it when it gives
    // no valid one.
    if ((sources & int(MagicSearchSource::Request)) && !filter.empty())
        collector.addAddress(core.interpretUrl(filter, false), int(MagicSearchSource::Request));
}

std::vector<std::pair<std::shared_ptr<RemoteContactDirectory>, std::shared_ptr<LdapSearch>>>
MagicSearchPrivate::startDirectories(Core &core, const std::string &filter) {
    std::vector<std::pair<std::shared_ptr<RemoteContactDirectory>, std::shared_ptr<LdapSearch>>> searches;
    for (const auto &directory : core.getRemoteContactDirectories()) {
        // A filter shorter than the directory's minimum starts no search there, which spares a
        // thread and a request to the server.
        if (!directory->enabled() || filter.size() < directory->getMinCharacters())
            continue;
        searches.emplace_back(directory,
                              LdapSearch::start(*directory->getLdapRemoteContactDirectory(), filter, core.getRootCa()));
    }
    return searches;
}

void MagicSearchPrivate::addDirectoryEntries(Core &core, ResultCollector &collector,
                                             const RemoteContactDirectory &directory, const LdapSearch &search) {
    const auto params = directory.getLdapRemoteContactDirectory();
    if (!search.error().empty())
        qInfo("LDAP directory %s gave no result: %s", params->getServer().c_str(), search.error().c_str());
    const auto ldapList = core.getFriendListByName("ldap_friends");
    for (const auto &entry : search.entries()) {
        std::string sip = entry.sip;
        if (sip.find('@') == std::string::npos && !params->getSipDomain().empty())
            sip += "@" + params->getSipDomain();
        if (sip.rfind("sip:", 0) != 0 && sip.rfind("sips:", 0) != 0)
            sip = "sip:" + sip;
        const auto address = Address::parse(sip);
        if (!address || !address->isValid())
            continue;
        // A stored contact is preferred. Otherwise each entry gets a fresh one, and as merging
        // goes by object, two such entries at the same address stay two results.
        std::shared_ptr<Friend> contact = ldapList ? ldapList->findFriendByAddress(address) : nullptr;
        if (!contact) {
            contact = core.createFriend();
            contact->setName(entry.name);
            contact->setAddress(address);
        }
        collector.addFriend(contact, address, int(MagicSearchSource::LdapServers));
    }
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
    // Raising the number before anything is posted drops a search still under way: one started as
    // 4 finds 5 at its next step and ends without a report.
    const unsigned long long generation = ++d->generation;
    std::weak_ptr<MagicSearch> weak = weak_from_this();
    // Only a weak pointer travels with the posted work, so a waiting search does not keep this
    // object alive. The filter is lowered once here because the list index and contains() both
    // expect that.
    CorePrivate::of(*core).post([weak, generation, filter = lowered(filter), sourceFlags, aggregation] {
        const auto self = weak.lock();
        if (!self || self->d->generation != generation)
            return;
        const auto core = self->d->core.lock();
        if (!core)
            return;
        // Shared, because the steps below may run after this function has returned. It holds a
        // plain reference to the core, so each step locks the core before using it.
        auto collector = std::make_shared<ResultCollector>(*core, aggregation == Aggregation::Friend);
        MagicSearchPrivate::searchLocal(*core, *collector, filter, sourceFlags);
        auto directories = (sourceFlags & int(Source::LdapServers))
                               ? MagicSearchPrivate::startDirectories(*core, filter)
                               : decltype(MagicSearchPrivate::startDirectories(*core, filter)){};
        // Reports once every directory search has ended; each ends within its time-out.
        auto finish = std::make_shared<std::function<void()>>();
        *finish = [weak, generation, collector, directories, finish]() {
            // The function holds a shared pointer to itself, which keeps it alive between two
            // steps. Each way out that ends the search clears it to break that cycle, and nothing
            // captured may be used afterwards, since clearing destroys the captures.
            const auto self = weak.lock();
            if (!self || self->d->generation != generation) {
                *finish = nullptr;
                return;
            }
            const auto core = self->d->core.lock();
            if (!core) {
                *finish = nullptr;
                return;
            }
            for (const auto &[directory, search] : directories) {
                // One unfinished directory puts the whole step off. No entry is added before all
                // have ended, so a repeated step cannot add the same ones twice.
                if (!search->done()) {
                    // A weak pointer is enough for the delayed call, as the function already owns
                    // itself. Locking it keeps the function object in place while it runs, even
                    // when it clears itself.
                    std::weak_ptr<std::function<void()>> again = finish;
                    CorePrivate::of(*core).postDelayed(10, [again] {
                        if (const auto step = again.lock(); step && *step)
                            (*step)();
                    });
                    return;
                }
            }
            for (const auto &[directory, search] : directories)
                MagicSearchPrivate::addDirectoryEntries(*core, *collector, *directory, *search);
            auto results = collector->take();
            // The cut takes the end of the list, so address-only results are dropped first: of 25
            // contacts and 10 addresses, a limit of 30 keeps 25 and 5.
            if (self->d->limited && results.size() > self->d->limit)
                results.resize(self->d->limit);
            // Stored before the listeners are told, so that getLastSearch() gives them the new
            // results from within the callback.
            self->d->lastSearch = std::move(results);
            self->d->listeners.notify(
                [&self](MagicSearchListener &listener) { listener.onSearchResultsReceived(self); });
            *finish = nullptr;
        };
        (*finish)();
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
