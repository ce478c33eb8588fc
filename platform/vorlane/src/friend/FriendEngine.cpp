/*
 * Connects the contacts in memory with everything around them: the SQLite store, SIP presence
 * subscriptions, CardDAV synchronisation, the security levels of devices and the text block used
 * for searching. load() fills the lists from the store without writing back; later changes come in
 * through static methods, which find the engine through engineOf and do nothing for a list not
 * added to a core. Subscriptions go out only while the core is On, and m_subscribed and m_dialogs
 * tie them to the notifications that follow. The search block is updated step by step and rebuilt
 * when searchStale is set.
 */
#include "friend/FriendEngine.hpp"

#include "call/CallPrivate.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "friend/CardDavSync.hpp"
#include "friend/FriendPrivate.hpp"
#include "friend/PresenceDocument.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "storage/SqliteFriendStore.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendDevice.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/FriendPhoneNumber.hpp"
#include "vorlane/PresenceModel.hpp"
#include "vorlane/Vcard.hpp"

#include <algorithm>
#include <exception>
#include <iterator>

namespace vorlane {

namespace {

constexpr const char *kAnonymousWatcher = "sip:anonymous@anonymous.invalid";
// In seconds, as the SIP Expires header counts: one hour.
constexpr int kSubscriptionExpires = 3600;

// Copies the contact into the flat record the store writes. The id goes along, 0 for a contact not
// stored yet, and store() takes the resulting id back.
SqliteFriendStore::StoredFriend toStored(const FriendPrivate &d) {
    SqliteFriendStore::StoredFriend stored;
    stored.id = d.storageId;
    stored.name = d.name;
    stored.starred = d.starred;
    if (d.vcard) {
        stored.hasVcard = true;
        stored.fullName = d.vcard->getFullName();
        stored.givenName = d.vcard->getGivenName();
        stored.familyName = d.vcard->getFamilyName();
        stored.organization = d.vcard->getOrganization();
        stored.jobTitle = d.vcard->getJobTitle();
        stored.photo = d.vcard->getPhoto();
    }
    if (d.defaultAddress)
        stored.defaultAddress = d.defaultAddress->asString();
    for (const auto &address : d.addresses) {
        stored.addresses.push_back(address->asString());
        // In memory labels are keyed by the bare URI, in the store by the full address text.
        // load() turns the key back the same way, so both sides must change together.
        if (const auto label = d.addressLabels.find(address->asStringUriOnly()); label != d.addressLabels.end())
            stored.addressLabels[address->asString()] = label->second;
    }
    for (const auto &number : d.phoneNumbers)
        stored.phoneNumbers.emplace_back(number->getPhoneNumber(), number->getLabel());
    for (const auto &device : d.devices)
        stored.devices.push_back({device->getDisplayName(),
                                  device->getAddress() ? device->getAddress()->asString() : std::string(),
                                  int(device->getSecurityLevel())});
    stored.davHref = d.davHref;
    stored.davEtag = d.davEtag;
    stored.davCard = d.davCard;
    stored.davDirty = d.davDirty;
    return stored;
}

// The name of a device: its "gr" instance parameter, else its user and host.
std::string deviceName(const Address &address) {
    const std::string instance = address.getUriParam("gr");
    if (!instance.empty())
        return instance;
    // An address without a user gives only its host, so a name never starts with "@".
    return address.getUsername().empty() ? address.getDomain() : address.getUsername() + "@" + address.getDomain();
}

// The level reached with the peer's device in this call: None after a plain exchange, end-to-end with ZRTP,
// verified once the user checked the token, unsafe while a changed shared secret is not verified.
SecurityLevel levelOf(const Call &call) {
    if (call.getAuthenticationTokenVerified())
        return SecurityLevel::EndToEndEncryptedAndVerified;
    if (call.getZrtpCacheMismatchFlag())
        return SecurityLevel::Unsafe;
    const auto params = call.getCurrentParams();
    // Only ZRTP counts as end-to-end; missing parameters or another media encryption give None.
    if (params && params->getMediaEncryption() == MediaEncryption::ZRTP)
        return SecurityLevel::EndToEndEncrypted;
    return SecurityLevel::None;
}

} // namespace

// Reports the remote device of every established call to the engine.
class FriendEngine::CallWatcher final : public CoreListener {
public:
    // Holds the engine weakly, so the watcher registered with the core's listeners does not keep
    // it alive.
    explicit CallWatcher(std::weak_ptr<FriendEngine> engine)
        : m_engine(std::move(engine)) {}
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, CallState state,
                            const std::string &) override {
        // End is let through as well, so the level is read once more when the call finishes.
        // Repeated reports are harmless, because recordDevice skips a level that did not change.
        if (state != CallState::Connected && state != CallState::StreamsRunning && state != CallState::End)
            return;
        if (auto engine = m_engine.lock())
            engine->onCallEstablished(call);
    }
    // Encryption and token checks change the level reached with the device.
    void onCallEncryptionChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, bool,
                                 const std::string &) override {
        if (auto engine = m_engine.lock())
            engine->onCallEstablished(call);
    }

private:
    std::weak_ptr<FriendEngine> m_engine;
};

FriendEngine::FriendEngine(CorePrivate &core)
    : m_core(core) {}

FriendEngine::~FriendEngine() = default;

bool FriendEngine::running() const {
    return m_core.globalState == GlobalState::On;
}

// May be called again: the watcher is registered once and the store is read once. The engine must
// be owned by a shared pointer, since the watcher gets weak_from_this().
void FriendEngine::load() {
    if (!m_watcher) {
        m_watcher = std::make_shared<CallWatcher>(weak_from_this());
        m_core.listeners.add(m_watcher);
    }
    if (m_loaded)
        return;
    m_loaded = true;
    m_store = SqliteFriendStore::open(m_core.storageFolder());
    if (!m_store->damagedCopy().empty())
        m_core.reportStorage(StorageProblem::Damaged, "friends.db", m_store->damagedCopy());
    if (m_store->lostItsFile())
        m_core.reportStorage(StorageProblem::WriteFailed, "friends.db", "The contacts cannot be opened");
    auto core = m_core.core();
    for (auto &stored : m_store->load()) {
        auto list = std::make_shared<FriendList>();
        // The private state is filled directly, not through setters or listAdded, because those
        // would write every entry back to the store it has just come from.
        auto &ld = *list->d;
        ld.displayName = stored.displayName;
        ld.uri = stored.uri;
        ld.type = FriendListType(stored.type);
        ld.subscriptions = stored.subscriptions;
        ld.core = core;
        ld.added = true;
        ld.storageId = stored.id;
        ld.davDeleted = stored.davDeleted;
        for (const auto &entry : stored.friends) {
            auto contact = std::make_shared<Friend>();
            auto &fd = *contact->d;
            fd.name = entry.name;
            fd.starred = entry.starred;
            if (entry.hasVcard) {
                // Filled before it knows its owner: nothing is stored again while loading.
                auto vcard = std::make_shared<Vcard>(entry.fullName, std::weak_ptr<Friend>());
                vcard->setGivenName(entry.givenName);
                vcard->setFamilyName(entry.familyName);
                vcard->setOrganization(entry.organization);
                vcard->setJobTitle(entry.jobTitle);
                vcard->setPhoto(entry.photo);
                vcard->m_owner = contact;
                fd.vcard = vcard;
            }
            fd.defaultAddress = Address::parse(entry.defaultAddress);
            // An address text that no longer parses is left out together with its label.
            for (const auto &text : entry.addresses)
                if (auto address = Address::parse(text)) {
                    if (const auto label = entry.addressLabels.find(text); label != entry.addressLabels.end())
                        fd.addressLabels[address->asStringUriOnly()] = label->second;
                    fd.addresses.push_back(address);
                }
            for (const auto &[number, label] : entry.phoneNumbers)
                fd.phoneNumbers.push_back(std::make_shared<FriendPhoneNumber>(number, label));
            for (const auto &device : entry.devices)
                fd.devices.push_back(std::make_shared<FriendDevice>(device.name, Address::parse(device.address),
                                                                    SecurityLevel(device.level)));
            fd.list = list;
            fd.core = core;
            fd.storageId = entry.id;
            fd.davHref = entry.davHref;
            fd.davEtag = entry.davEtag;
            fd.davCard = entry.davCard;
            fd.davDirty = entry.davDirty;
            ld.friends.push_back(contact);
        }
        m_core.friendLists.push_back(list);
        // The list is captured by shared pointer, so it still exists when the posted notification
        // runs.
        m_core.post([this, list] {
            auto self = m_core.core();
            m_core.listeners.notify([&](CoreListener &l) { l.onFriendListCreated(self, list); });
        });
    }
}

// The contact knows its core but has no list yet. Until it is added to one, touch() keeps its
// changes in memory only.
std::shared_ptr<Friend> FriendEngine::createFriend() {
    auto contact = std::make_shared<Friend>();
    contact->d->core = m_core.core();
    return contact;
}

// globalState must already be On here, because subscribeAddress drops every request made before
// that. This call makes up for the ones dropped during loading.
void FriendEngine::onCoreOn() {
    subscribeAll();
}

// Forgets the subscriptions without sending anything. With m_subscribed empty, the next onCoreOn
// subscribes to all addresses again.
void FriendEngine::onStop() {
    m_subscribed.clear();
    m_dialogs.clear();
}

void FriendEngine::listAdded(const std::shared_ptr<FriendList> &list) {
    auto &ld = *list->d;
    ld.core = m_core.core();
    // The order matters: storeList does nothing unless the list is marked as added, and store()
    // skips contacts while the list has no storage id, so the list is written before its members.
    ld.added = true;
    for (const auto &contact : ld.friends)
        contact->d->core = ld.core;
    if (m_store)
        m_store->beginBatch();
    storeList(*list);
    for (const auto &contact : ld.friends)
        store(*contact);
    if (m_store)
        m_store->endBatch();
    subscribe(*list);
}

void FriendEngine::listRemoved(const std::shared_ptr<FriendList> &list) {
    auto &ld = *list->d;
    // Cleared before the cancel, so that syncEnded does not start another run for a list that is
    // leaving.
    ld.davAgain = false;
    if (ld.davSync)
        ld.davSync->cancel(false);
    // From here on engineOf returns null for this list, and edits of its members no longer reach
    // the store.
    ld.added = false;
    if (m_store && ld.storageId != 0)
        m_store->removeList(ld.storageId);
    ld.storageId = 0;
    // The removed list keeps its members in memory; they are no longer stored.
    for (const auto &contact : ld.friends)
        contact->d->storageId = 0;
}

void FriendEngine::storeList(FriendList &list) {
    auto &ld = *list.d;
    if (!ld.added || !m_store)
        return;
    SqliteFriendStore::StoredList stored;
    stored.id = ld.storageId;
    stored.displayName = ld.displayName;
    stored.uri = ld.uri;
    stored.type = int(ld.type);
    stored.subscriptions = ld.subscriptions;
    stored.davDeleted = ld.davDeleted;
    // saveList puts the row's id into the record; it is taken over only after a successful write,
    // so a failed one leaves the list with the id it had.
    const bool saved = m_store->saveList(stored);
    if (saved)
        ld.storageId = stored.id;
    reportWrite(saved);
}

void FriendEngine::reportWrite(bool saved) {
    // A write that went through still counts as failed when the store has lost its file, since the
    // data would not last.
    saved = saved && !m_store->lostItsFile();
    m_core.reportStorage(saved ? StorageProblem::WriteResumed : StorageProblem::WriteFailed, "friends.db",
                         saved ? "" : "The contacts cannot be written");
}

void FriendEngine::store(Friend &contact) {
    auto &fd = *contact.d;
    auto list = fd.list.lock();
    // Four things must hold before a contact can be written: it is in a list, that list is added,
    // the list has its own id, and the store is open.
    if (!list || !list->d->added || list->d->storageId == 0 || !m_store)
        return;
    auto stored = toStored(fd);
    const bool saved = m_store->saveFriend(list->d->storageId, stored);
    if (saved)
        fd.storageId = stored.id;
    reportWrite(saved);
    fd.pendingStore = false;
}

// Null means that the list lives in memory only, because its core is gone or it was never added or
// was removed. Callers then skip storing and subscribing.
std::shared_ptr<FriendEngine> FriendEngine::engineOf(const FriendList &list) {
    auto core = list.d->core.lock();
    if (!core || !list.d->added)
        return nullptr;
    return CorePrivate::of(*core).friendEngine();
}

// Called after each change of a contact. It notes the contact for the search block, marks it as
// pending, and writes it unless an edit is open, in which case Friend::done() calls again.
void FriendEngine::touch(Friend &contact) {
    auto &fd = *contact.d;
    // This happens before the check for an open edit, so a search finds the new texts even while
    // storing is held back. The same contact may be entered several times. In a list of 3 members
    // the fourth entry tips the balance and the whole block is marked stale.
    if (const auto list = fd.list.lock(); list && !list->d->searchStale) {
        auto &changed = list->d->searchChanged;
        changed.push_back(&contact);
        // Past one entry a member, laying all of them again costs less.
        if (changed.size() > list->d->friends.size())
            list->d->searchStale = true;
    }
    fd.pendingStore = true;
    // Only a local change to a card the server already knows has to be uploaded. Changes made
    // while fromServer is set must not be sent back.
    if (!fd.fromServer && !fd.davHref.empty())
        fd.davDirty = true;
    if (fd.editDepth > 0)
        return;
    auto list = fd.list.lock();
    if (!list) {
        // Without a list there is nowhere to store; adding the contact to a list later writes its
        // whole state anyway.
        fd.pendingStore = false;
        return;
    }
    if (auto engine = engineOf(*list))
        engine->store(contact);
}

// Can be repeated for the same contact, because subscribeAddress ignores a URI it already has.
void FriendEngine::subscribe(Friend &contact) {
    auto list = contact.d->list.lock();
    if (!list || !list->d->subscriptions)
        return;
    if (auto engine = engineOf(*list))
        for (const auto &address : contact.d->addresses)
            engine->subscribeAddress(address->asStringUriOnly());
}

void FriendEngine::listChanged(FriendList &list) {
    if (auto engine = engineOf(list))
        engine->storeList(list);
}

void FriendEngine::friendAdded(FriendList &list, const std::shared_ptr<Friend> &contact) {
    // Only a contact at the very end can be added to the search block in place. Anywhere else the
    // slots behind it would shift, so the block is rebuilt at the next search.
    if (list.d->friends.empty() || list.d->friends.back() != contact)
        list.d->searchStale = true;
    else
        indexAppended(list);
    contact->d->pendingStore = false;
    if (auto engine = engineOf(list))
        engine->store(*contact);
}

namespace {

// Lowers ASCII letters only and leaves other bytes alone, so the length never changes. The closing
// zero byte keeps a match from running from one text into the next: "Ann" becomes "ann" plus a
// zero, 4 bytes.
void appendSearchText(std::string &out, const std::string &text) {
    const std::size_t start = out.size();
    out += text;
    for (auto it = out.begin() + std::ptrdiff_t(start); it != out.end(); ++it)
        if (*it >= 'A' && *it <= 'Z')
            *it = char(*it + ('a' - 'A'));
    out += '\0';
}

// Builds the slice of one member. A contact "Ann" with no card, no address and the number "123"
// gives 8 bytes: both texts, each with its zero byte. Every touched contact is rebuilt through
// here, so a newly searched field belongs here.
void appendSearchTexts(std::string &out, const FriendPrivate &fd) {
    appendSearchText(out, fd.name);
    if (fd.vcard) {
        appendSearchText(out, fd.vcard->getFullName());
        appendSearchText(out, fd.vcard->getGivenName());
        appendSearchText(out, fd.vcard->getFamilyName());
    }
    for (const auto &address : fd.addresses)
        if (address)
            appendSearchText(out, address->asStringUriOnly());
    for (const auto &number : fd.phoneNumbers)
        if (number)
            appendSearchText(out, number->getPhoneNumber());
}

} // namespace

// Brings the search block up to date; run it before reading the block. searchText holds the
// members' slices back to back, and slot i covers searchStarts[i] up to searchStarts[i + 1]. Two
// members with 8 and 5 bytes give the starts 0, 8 and 13.
void FriendEngine::indexForSearch(FriendList &list) {
    auto &ld = *list.d;
    if (ld.searchStale) {
        ld.searchStale = false;
        // Emptied without looking at the entries: once the block is stale, indexRemoved no longer
        // takes out contacts that left, so these pointers may be dangling.
        ld.searchChanged.clear();
        const std::size_t previousSize = ld.searchText.size();
        ld.searchText.clear();
        ld.searchText.reserve(previousSize);
        ld.searchStarts.clear();
        ld.searchMembers.clear();
        ld.searchStarts.reserve(ld.friends.size() + 1);
        ld.searchMembers.reserve(ld.friends.size());
        for (const auto &contact : ld.friends) {
            contact->d->searchSlot = ld.searchMembers.size();
            ld.searchStarts.push_back(ld.searchText.size());
            // Points at the list's own element, not at a copy of the shared pointer, so the
            // elements must stay where they are while the block is in use.
            ld.searchMembers.push_back(&contact);
            appendSearchTexts(ld.searchText, *contact->d);
        }
        // The extra entry marks the end of the last slice, so slot + 1 can be read for every
        // member.
        ld.searchStarts.push_back(ld.searchText.size());
        return;
    }
    if (ld.searchChanged.empty())
        return;
    // Edited members: their texts are written again in place when as long as before (a change of what is not
    // searched leaves them equal); otherwise the block is laid again from the unchanged slices.
    std::vector<std::pair<std::size_t, std::string>> longer;
    for (const Friend *contact : ld.searchChanged) {
        const std::size_t slot = contact->d->searchSlot;
        std::string texts;
        appendSearchTexts(texts, *contact->d);
        const std::size_t start = ld.searchStarts[slot];
        // Renaming "Ann" to "Bob" keeps the length and no start moves, so the slice is
        // overwritten. "Anna" needs one byte more and goes to the second step, as do texts that
        // became shorter.
        if (texts.size() == ld.searchStarts[slot + 1] - start)
            ld.searchText.replace(start, texts.size(), texts);
        else
            longer.emplace_back(slot, std::move(texts));
    }
    ld.searchChanged.clear();
    if (longer.empty())
        return;
    // Sorting by slot lets the loop below merge in one pass. The sort may swap entries of the same
    // slot, which does no harm: all were built just above from the contact's current state and are
    // equal.
    std::sort(longer.begin(), longer.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string text;
    text.reserve(ld.searchText.size());
    std::vector<std::size_t> starts;
    starts.reserve(ld.searchStarts.size());
    auto next = longer.begin();
    // The last start is the end mark and has no member, hence the + 1. With starts 0, 4, 8 and a
    // first slice grown to 5 bytes, the new starts are 0, 5 and 9.
    for (std::size_t slot = 0; slot + 1 < ld.searchStarts.size(); ++slot) {
        starts.push_back(text.size());
        if (next != longer.end() && next->first == slot) {
            // The same member may have been edited more than once: its last texts are the current ones.
            while (std::next(next) != longer.end() && std::next(next)->first == slot)
                ++next;
            text += next->second;
            ++next;
        } else {
            text.append(ld.searchText, ld.searchStarts[slot], ld.searchStarts[slot + 1] - ld.searchStarts[slot]);
        }
    }
    starts.push_back(text.size());
    // Slots and searchMembers stay valid, since only lengths changed and not the order of members.
    ld.searchText = std::move(text);
    ld.searchStarts = std::move(starts);
}

void FriendEngine::indexAppended(FriendList &list) {
    auto &ld = *list.d;
    // The block must cover exactly the members before the new one; otherwise a step was missed and
    // only a rebuild is right. The contact must therefore already be in the list.
    if (ld.searchStale || ld.friends.empty() || ld.searchMembers.size() + 1 != ld.friends.size()) {
        ld.searchStale = true;
        return;
    }
    const auto &member = ld.friends.back();
    member->d->searchSlot = ld.searchMembers.size();
    ld.searchMembers.push_back(&member);
    appendSearchTexts(ld.searchText, *member->d);
    // The old end mark serves as the start of the new slice, so only the new end is added: 0, 8
    // becomes 0, 8, 13 for 5 more bytes.
    ld.searchStarts.push_back(ld.searchText.size());
}

void FriendEngine::indexRemoved(FriendList &list, Friend &contact) {
    auto &ld = *list.d;
    const std::size_t slot = contact.d->searchSlot;
    // The member is gone from the list already; its slot must be the one the block still holds for it.
    if (ld.searchStale || slot >= ld.searchMembers.size() || ld.searchMembers.size() != ld.friends.size() + 1) {
        ld.searchStale = true;
        return;
    }
    // Example: with starts 0, 4, 9, 12, removing slot 1 cuts 5 bytes. Its start is erased, leaving
    // 0, 9, 12, and those from index 1 on drop by 5, giving 0, 4, 7. The end mark moves along with
    // them.
    const std::size_t start = ld.searchStarts[slot];
    const std::size_t length = ld.searchStarts[slot + 1] - start;
    ld.searchText.erase(start, length);
    ld.searchStarts.erase(ld.searchStarts.begin() + std::ptrdiff_t(slot));
    for (std::size_t i = slot; i < ld.searchStarts.size(); ++i)
        ld.searchStarts[i] -= length;
    ld.searchMembers.erase(ld.searchMembers.begin() + std::ptrdiff_t(slot));
    // Members behind the gap moved down by one, and touched contacts are found by searchSlot, so
    // each must learn its new place.
    for (std::size_t i = slot; i < ld.searchMembers.size(); ++i)
        (*ld.searchMembers[i])->d->searchSlot = i;
    // The entries are raw pointers and the contact may be destroyed after its removal. All its
    // entries go, or indexForSearch would read freed memory.
    std::erase(ld.searchChanged, &contact);
}

// Adds many contacts at once: first all in memory, then one batch of writes, then the
// subscriptions. Returns how many were taken.
std::size_t FriendEngine::addFriends(FriendList &list, const std::list<std::shared_ptr<Friend>> &contacts) {
    std::list<std::shared_ptr<Friend>> added;
    for (const auto &contact : contacts) {
        // Skips null, contacts that already belong to a list, and those with neither address nor
        // number. A contact given twice is taken once, because its list is set in the first round.
        if (!contact || contact->d->list.lock() || (contact->d->addresses.empty() && contact->d->phoneNumbers.empty()))
            continue;
        list.d->friends.push_back(contact);
        indexAppended(list);
        contact->d->list = list.weak_from_this();
        if (!contact->d->core.lock())
            contact->d->core = list.d->core;
        contact->d->pendingStore = false;
        added.push_back(contact);
    }
    if (auto engine = engineOf(list)) {
        if (engine->m_store)
            engine->m_store->beginBatch();
        for (const auto &contact : added)
            engine->store(*contact);
        if (engine->m_store)
            engine->m_store->endBatch();
        for (const auto &contact : added)
            subscribe(*contact);
    }
    return added.size();
}

// Expects the contact to be out of list.friends already, as indexRemoved checks the sizes on that
// basis.
void FriendEngine::friendRemoved(FriendList &list, Friend &contact) {
    indexRemoved(list, contact);
    auto &fd = *contact.d;
    // A card the server holds is deleted there by the next synchronisation.
    if (list.d->type == FriendListType::CardDAV && !fd.davHref.empty()) {
        // The href and etag are kept on the list, since the contact itself may be gone by the next
        // synchronisation. They are then cleared on the contact, so that it counts as unknown to
        // the server if added again. listChanged saves the entry, so it survives a restart.
        list.d->davDeleted.emplace_back(fd.davHref, fd.davEtag);
        fd.davHref.clear();
        fd.davEtag.clear();
        fd.davCard.clear();
        fd.davDirty = false;
        listChanged(list);
    }
    if (auto engine = engineOf(list); engine && engine->m_store && fd.storageId != 0)
        engine->m_store->removeFriend(fd.storageId);
    fd.storageId = 0;
}

void FriendEngine::subscribe(FriendList &list) {
    if (!list.d->subscriptions)
        return;
    if (auto engine = engineOf(list))
        for (const auto &contact : list.d->friends)
            subscribe(*contact);
}

// Does not look at the subscriptions flag, so it also works after that flag was switched off.
void FriendEngine::unsubscribe(FriendList &list) {
    if (auto engine = engineOf(list))
        for (const auto &contact : list.d->friends)
            for (const auto &address : contact->d->addresses)
                engine->unsubscribeAddress(address->asStringUriOnly());
}

void FriendEngine::unsubscribeAddress(const std::string &uri) {
    // The URI is forgotten even when the core is not running; only the request is left out then.
    if (!m_subscribed.erase(uri) || !running())
        return;
    for (auto &[callId, dialog] : m_dialogs) {
        if (dialog.uri != uri || dialog.ending)
            continue;
        // The dialog stays in m_dialogs until the closing notification arrives, so that one is
        // still answered with 200. The flag also prevents a second request for the same dialog.
        dialog.ending = true;
        auto request = SipMessage::request("SUBSCRIBE", uri);
        // Uses the watcher and tag saved when subscribing, because the default account may have
        // changed since and the request must match its dialog.
        request.from = "<" + dialog.watcher + ">";
        request.fromTag = dialog.fromTag;
        request.to = "<" + uri + ">";
        request.callId = callId;
        // subscribeAddress sent number 1, and at most one further request follows in a dialog.
        request.cseq = 2;
        request.contact = dialog.watcher;
        request.setHeader("Event", "presence");
        request.setHeader("Expires", "0");
        m_core.sipAgent()->sendRequest(request, {});
    }
}

void FriendEngine::synchronize(FriendList &list) {
    auto &ld = *list.d;
    if (ld.type != FriendListType::CardDAV)
        return;
    auto core = ld.core.lock();
    if (!core)
        return;
    // One exchange at a time per list; a request meanwhile runs once it ended.
    if (ld.davSync && ld.davSync->isRunning()) {
        // However many requests come in during a run, they lead to one further run, started by
        // syncEnded.
        ld.davAgain = true;
        return;
    }
    if (!ld.davSync)
        ld.davSync = std::make_shared<CardDavSync>(CorePrivate::of(*core), list.shared_from_this());
    ld.davSync->start();
}

void FriendEngine::syncEnded(FriendList &list) {
    auto &ld = *list.d;
    if (!ld.davAgain || !ld.davSync)
        return;
    // Cleared before starting, so that a request made during the new run is remembered again.
    ld.davAgain = false;
    ld.davSync->start();
}

// Goes straight to store() and not through touch(), so data that came from the server is not
// marked as a local change.
void FriendEngine::storeFromServer(Friend &contact) {
    auto list = contact.d->list.lock();
    if (!list)
        return;
    if (auto engine = engineOf(*list))
        engine->store(contact);
}

void FriendEngine::editDone(Friend &contact) {
    auto &fd = *contact.d;
    auto list = fd.list.lock();
    // Starts a synchronisation only for a locally changed card of a CardDAV list. Without the
    // fromServer check, applying server data could set off another run.
    if (!list || fd.fromServer || !fd.davDirty || list->d->type != FriendListType::CardDAV)
        return;
    synchronize(*list);
}

void FriendEngine::subscribeAll() {
    for (const auto &list : m_core.friendLists)
        subscribe(*list);
}

// Prefers the default account, then the first in the list. If the chosen one has no identity
// address, the anonymous watcher is used and no further account is tried.
std::string FriendEngine::watcherUri() const {
    auto account = m_core.q.getDefaultAccount();
    if (!account) {
        const auto accounts = m_core.q.getAccountList();
        if (!accounts.empty())
            account = accounts.front();
    }
    if (account && account->getParams() && account->getParams()->getIdentityAddress())
        return account->getParams()->getIdentityAddress()->asStringUriOnly();
    return kAnonymousWatcher;
}

void FriendEngine::subscribeAddress(const std::string &uri) {
    // Each URI is subscribed once, however many contacts share it. A request made while the core
    // is not running is dropped, not queued.
    if (uri.empty() || !m_core.friendListSubscription || !running() || m_subscribed.count(uri))
        return;
    m_subscribed.insert(uri);
    const std::string watcher = watcherUri();
    auto request = SipMessage::request("SUBSCRIBE", uri);
    request.from = "<" + watcher + ">";
    request.fromTag = SipAgent::newTag();
    request.to = "<" + uri + ">";
    request.callId = SipAgent::newCallId();
    request.cseq = 1;
    request.contact = watcher;
    request.setHeader("Event", "presence");
    request.setHeader("Accept", presence_document::kContentType);
    request.setHeader("Expires", std::to_string(kSubscriptionExpires));
    // Registered before sending, so that the callbacks and an early notification find the dialog
    // under its Call-ID.
    m_dialogs[request.callId] = Dialog{uri, watcher, request.fromTag};
    const std::string callId = request.callId;
    m_core.sipAgent()->sendRequest(
        request,
        [weak = weak_from_this(), callId, uri](const SipMessage &response) {
            // Answers below 300 leave the subscription in place. The engine is held weakly, as it
            // may be gone when the answer comes.
            auto self = weak.lock();
            if (!self || response.status < 300)
                return;
            // Refused: a later update may try again.
            self->m_dialogs.erase(callId);
            self->m_subscribed.erase(uri);
        },
        [weak = weak_from_this(), callId, uri] {
            // Cleans up in the same way when the request ends without a response to look at, so
            // the URI can be subscribed again.
            if (auto self = weak.lock()) {
                self->m_dialogs.erase(callId);
                self->m_subscribed.erase(uri);
            }
        });
}

// Finds the dialog by Call-ID, answers, and passes the new presence to every contact with that
// address, in all lists. A notification outside a known dialog gets 481 and changes nothing.
void FriendEngine::onPresenceNotify(const SipMessage &request) {
    auto &agent = *m_core.sipAgent();
    const auto dialog = m_dialogs.find(request.callId);
    if (dialog == m_dialogs.end()) {
        agent.sendResponse(request.response(481, phraseForStatus(481), SipAgent::newTag()));
        return;
    }
    agent.sendResponse(request.response(200, phraseForStatus(200), request.toTag));
    // Copied first, because the entry may be erased a few lines below while both values are still
    // needed.
    const std::string uri = dialog->second.uri;
    const bool ending = dialog->second.ending;
    // Tests the beginning only, so a value with parameters such as "terminated;reason=timeout"
    // matches too.
    if (request.header("Subscription-State").rfind("terminated", 0) == 0) {
        m_dialogs.erase(dialog);
        // When this side ended the dialog, unsubscribeAddress has already removed the URI. If it
        // is in the set now, it belongs to a newer subscription and must stay.
        if (!ending)
            m_subscribed.erase(uri);
    }
    // What comes in a dialog this side ended is no news any more.
    if (ending)
        return;
    // Stays null for an empty body, which clears the presence of the contacts below.
    std::shared_ptr<PresenceModel> model;
    if (!request.body.empty())
        model = presence_document::read(request.body);
    const auto address = Address::parse(uri);
    if (!address)
        return;
    auto core = m_core.core();
    for (const auto &list : m_core.friendLists) {
        for (const auto &contact : list->d->friends) {
            auto &fd = *contact->d;
            const bool matches = std::any_of(fd.addresses.begin(), fd.addresses.end(),
                                             [&](const auto &a) { return a->weakEqual(address); });
            // A contact that had no presence and gets none is skipped, so listeners hear nothing
            // without a change.
            if (!matches || (!model && !fd.presence))
                continue;
            fd.presence = model;
            fd.listeners.notify([&](FriendListener &l) { l.onPresenceReceived(contact); });
            m_core.listeners.notify([&](CoreListener &l) { l.onNotifyPresenceReceived(core, contact); });
            m_core.listeners.notify(
                [&](CoreListener &l) { l.onNotifyPresenceReceivedForUriOrTel(core, contact, uri, model); });
        }
    }
}

// Runs several times in a call, at state changes and whenever encryption changes. The contact is
// looked up by the remote address, the device by the call's remote target; if that does not parse,
// the remote address stands for the device.
void FriendEngine::onCallEstablished(const std::shared_ptr<Call> &call) {
    const auto remote = call->getRemoteAddress();
    if (!remote)
        return;
    auto device = Address::parse(call->d->remoteTarget);
    if (!device)
        device = remote->clone();
    // Angle brackets and display name dropped: the device is known by its URI.
    device = Address::parse(device->asStringUriOnly());
    if (!device)
        return;
    const SecurityLevel level = levelOf(*call);
    // A verified device stays verified, an encrypted one encrypted; a changed secret makes it unsafe.
    recordDevice(
        remote, device,
        [level](SecurityLevel previous) {
            // Unsafe is handled before std::max, because as the lowest value it would otherwise
            // lose to any earlier level. From Unsafe the new level is taken as it is; in other
            // cases a plain call does not lower a verified device.
            return level == SecurityLevel::Unsafe      ? level
                   : previous == SecurityLevel::Unsafe ? level
                                                       : std::max(previous, level);
        },
        level);
}

void FriendEngine::onDeviceSecurityNotify(const SipMessage &request) {
    const auto newline = request.body.find('\n');
    if (newline == std::string::npos)
        return;
    const auto device = Address::parse(request.body.substr(0, newline));
    int value = -1;
    try {
        // stoi throws for text without a leading number and for one too large for an int; both
        // make the message ignored.
        value = std::stoi(request.body.substr(newline + 1));
    } catch (const std::exception &) {
        return;
    }
    // The range is checked before the cast, so that no value outside the levels used here is
    // stored.
    if (!device || value < int(SecurityLevel::Unsafe) || value > int(SecurityLevel::PointToPointEncrypted))
        return;
    const auto level = SecurityLevel(value);
    const auto uri = Address::parse(device->asStringUriOnly());
    if (uri)
        recordDevice(
            uri, uri, [level](SecurityLevel) { return level; }, level);
}

// Updates the device in every contact that has the remote address. A new device starts with first;
// for a known one next() derives the level from the previous one.
void FriendEngine::recordDevice(const std::shared_ptr<const Address> &remote, const std::shared_ptr<Address> &device,
                                const std::function<SecurityLevel(SecurityLevel)> &next, SecurityLevel first) {
    for (const auto &list : m_core.friendLists) {
        for (const auto &contact : list->d->friends) {
            auto &fd = *contact->d;
            if (std::none_of(fd.addresses.begin(), fd.addresses.end(),
                             [&](const auto &a) { return a->weakEqual(remote); }))
                continue;
            // The contact is matched with weakEqual but the device with equal, so several devices
            // of one person stay separate entries.
            auto known = std::find_if(fd.devices.begin(), fd.devices.end(),
                                      [&](const auto &d) { return d->getAddress() && d->getAddress()->equal(device); });
            if (known == fd.devices.end()) {
                fd.devices.push_back(std::make_shared<FriendDevice>(deviceName(*device), device, first));
            } else {
                const SecurityLevel previous = (*known)->getSecurityLevel();
                const SecurityLevel level = next(previous);
                // An unchanged level ends here without a write, which matters because one call
                // reports its device repeatedly.
                if (level == previous)
                    continue;
                *known = std::make_shared<FriendDevice>((*known)->getDisplayName(), device, level);
            }
            // Calls store() and not touch(): a device level is neither a searched text nor a
            // change to upload to a CardDAV server, and it is saved even during an open edit.
            store(*contact);
        }
    }
}

} // namespace vorlane
