// Meetings of one core: stored records, schedulers' work and calendar invitations.
#include "conference/MeetingEngine.hpp"
#include "chat/ChatClock.hpp"

#include "account/AccountPrivate.hpp"
#include "conference/ConferenceSchedulerPrivate.hpp"
#include "conference/MeetingCalendar.hpp"
#include "core/CorePrivate.hpp"
#include "storage/SqliteMeetingStore.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ChatMessage.hpp"
#include "vorlane/ChatParams.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/ConferenceParams.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/ParticipantInfo.hpp"
#include "vorlane/SipNetwork.hpp"

#include <algorithm>
#include <cctype>

namespace vorlane {

namespace {

// "user@host" with the host in lower case: stored meetings are matched by address.
std::string keyOf(const std::shared_ptr<const Address> &address) {
    if (!address || !address->isValid())
        return {};
    std::string host = address->getDomain();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return address->getUsername() + "@" + host;
}

// Null becomes an empty string, which load() turns back into a null organizer.
std::string uriOf(const std::shared_ptr<const Address> &address) {
    return address ? address->asStringUriOnly() : std::string();
}

// Decides which accounts a meeting belongs to: the identity must be its organizer or one of its
// participants. Without an identity nothing matches.
bool concerns(const ConferenceInfo &info, const std::shared_ptr<const Address> &identity) {
    if (!identity)
        return false;
    if (info.getOrganizer() && info.getOrganizer()->weakEqual(identity))
        return true;
    const auto participants = info.getParticipantInfos();
    return std::any_of(participants.begin(), participants.end(),
                       [&](const auto &p) { return p && p->getAddress() && p->getAddress()->weakEqual(identity); });
}

std::shared_ptr<const Address> identityOf(const std::shared_ptr<Account> &account) {
    return account && account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
}

// Copies what a scheduler request may change into the stored record.
void assign(ConferenceInfo &stored, const ConferenceInfo &from) {
    // The URI and the state are left out on purpose of the callers: the URI is what the record is
    // filed under, and each caller sets the state itself afterwards.
    stored.setSubject(from.getSubject());
    stored.setDescription(from.getDescription());
    stored.setOrganizer(from.getOrganizer());
    stored.setDateTime(from.getDateTime());
    stored.setDuration(from.getDuration());
    std::list<std::shared_ptr<ParticipantInfo>> participants;
    // Participants are cloned, so the record does not share its entries with the object the
    // request came from.
    for (const auto &p : from.getParticipantInfos())
        if (p)
            participants.push_back(p->clone());
    stored.setParticipantInfos(participants);
    stored.setSecurityLevel(from.getSecurityLevel());
    for (auto type : {StreamType::Audio, StreamType::Video, StreamType::Text})
        stored.setCapability(type, from.getCapability(type));
}

} // namespace

MeetingEngine::MeetingEngine(CorePrivate &core)
    : m_core(core) {}

MeetingEngine::~MeetingEngine() = default;

// Opens the store and fills the records on first use. Methods that look into m_records call this
// first, and save() relies on it having run because m_store is set here.
void MeetingEngine::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_store = SqliteMeetingStore::open(m_core.storageFolder());
    if (!m_store->damagedCopy().empty())
        m_core.reportStorage(StorageProblem::Damaged, "meetings.db", m_store->damagedCopy());
    if (m_store->lostItsFile())
        m_core.reportStorage(StorageProblem::WriteFailed, "meetings.db", "The meetings cannot be opened");
    for (const auto &stored : m_store->load()) {
        auto info = std::make_shared<ConferenceInfo>();
        info->setUri(Address::parse(stored.uri));
        info->setOrganizer(stored.organizer.empty() ? nullptr : Address::parse(stored.organizer));
        info->setSubject(stored.subject);
        info->setDescription(stored.description);
        info->setDateTime(time_t(stored.start));
        info->setDuration(stored.duration);
        // The state, security level and roles are stored as plain enum numbers, written by save().
        // Renumbering those enums would change the meaning of meetings already on disk.
        info->setState(ConferenceInfo::State(stored.state));
        info->setSecurityLevel(ConferenceSecurityLevel(stored.securityLevel));
        std::list<std::shared_ptr<ParticipantInfo>> participants;
        // A participant whose address no longer parses is left out; the rest of the meeting still
        // loads.
        for (const auto &[address, role] : stored.participants)
            if (auto parsed = Address::parse(address))
                participants.push_back(std::make_shared<ParticipantInfo>(parsed, ParticipantRole(role)));
        info->setParticipantInfos(participants);
        const auto key = keyOf(info->getUri());
        // A meeting without a usable URI cannot be looked up, so it is not taken into memory.
        if (key.empty())
            continue;
        m_records[key] = info;
        m_sequences[key] = stored.sequence;
    }
}

// Writes the whole record with its current sequence number, so callers that change the number do
// so before calling. A key without a number yet gets 0 from the map lookup.
void MeetingEngine::save(const ConferenceInfo &info) {
    const auto key = keyOf(info.getUri());
    SqliteMeetingStore::StoredMeeting stored;
    stored.uri = uriOf(info.getUri());
    stored.organizer = uriOf(info.getOrganizer());
    stored.subject = info.getSubject();
    stored.description = info.getDescription();
    stored.start = info.getDateTime();
    stored.duration = info.getDuration();
    stored.state = int(info.getState());
    stored.sequence = m_sequences[key];
    stored.securityLevel = int(info.getSecurityLevel());
    for (const auto &p : info.getParticipantInfos())
        if (p && p->getAddress())
            stored.participants.emplace_back(uriOf(p->getAddress()), int(p->getRole()));
    // Both conditions must hold: a save that reports success does not count if the store has lost
    // its file. The outcome is reported on each save, so a success after a failure announces that
    // writing has resumed.
    const bool saved = m_store->save(stored) && !m_store->lostItsFile();
    m_core.reportStorage(saved ? StorageProblem::WriteResumed : StorageProblem::WriteFailed, "meetings.db",
                         saved ? "" : "The meetings cannot be written");
}

// Returns the record itself, not a copy, so a change made to it is a change to the engine's own
// data. Null means no such meeting.
std::shared_ptr<ConferenceInfo> MeetingEngine::find(const std::shared_ptr<const Address> &uri) {
    load();
    const auto it = m_records.find(keyOf(uri));
    return it == m_records.end() ? nullptr : it->second;
}

std::list<std::shared_ptr<ConferenceInfo>> MeetingEngine::forAccount(const Account &account) {
    load();
    std::list<std::shared_ptr<ConferenceInfo>> list;
    const auto identity = account.getParams() ? account.getParams()->getIdentityAddress() : nullptr;
    for (const auto &[key, info] : m_records)
        if (concerns(*info, identity))
            list.push_back(info);
    return list;
}

std::list<std::shared_ptr<ConferenceInfo>> MeetingEngine::all() {
    load();
    std::list<std::shared_ptr<ConferenceInfo>> list;
    for (const auto &[key, info] : m_records)
        list.push_back(info);
    return list;
}

// Forgets the meeting in memory and in the store at once; listeners hear of it from a posted step.
// An unknown or null meeting changes nothing.
void MeetingEngine::remove(const std::shared_ptr<ConferenceInfo> &info) {
    load();
    const auto key = info ? keyOf(info->getUri()) : std::string();
    const auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    // Keeps the record alive past the erase: its own URI is used to delete it from the store, and
    // announce() needs its organizer and participants to find the accounts concerned.
    const auto removed = it->second;
    m_records.erase(it);
    m_sequences.erase(key);
    m_store->remove(uriOf(removed->getUri()));
    m_core.post([weak = weak_from_this(), removed] {
        if (auto self = weak.lock())
            self->announce(*removed);
    });
}

// Files the given objects themselves as records, replacing any under the same key. A replaced
// meeting keeps its sequence number and a new one starts at 0.
void MeetingEngine::import(const std::list<std::shared_ptr<ConferenceInfo>> &infos) {
    load();
    auto db = m_store->handle();
    // One transaction spans all the saves, so a long list is not committed meeting by meeting.
    db.transaction();
    for (const auto &info : infos) {
        const auto key = info ? keyOf(info->getUri()) : std::string();
        if (key.empty())
            continue;
        m_records[key] = info;
        save(*info);
    }
    db.commit();
    // Accounts are told once for the whole import, whether or not a meeting concerns them. With
    // 200 meetings and two accounts that makes two rounds of calls, where announce() per meeting
    // could make 400.
    m_core.post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        for (const auto &account : self->m_core.q.getAccountList()) {
            const auto list = self->forAccount(*account);
            account->d->listeners.notify([&](AccountListener &l) { l.onConferenceInformationUpdated(account, list); });
        }
    });
}

// Sends each account concerned its full, current meeting list rather than the one that changed.
// Call it after the records are up to date.
void MeetingEngine::announce(const ConferenceInfo &info) {
    for (const auto &account : m_core.q.getAccountList()) {
        if (!concerns(info, identityOf(account)))
            continue;
        const auto list = forAccount(*account);
        account->d->listeners.notify([&](AccountListener &l) { l.onConferenceInformationUpdated(account, list); });
    }
}

void MeetingEngine::report(const std::shared_ptr<ConferenceScheduler> &scheduler, ConferenceSchedulerState state) {
    auto &d = ConferenceSchedulerPrivate::of(*scheduler);
    // Set before the listeners run, so getState() called from inside onStateChanged() gives the
    // new state.
    d.state = state;
    d.listeners.notify([&](ConferenceSchedulerListener &l) { l.onStateChanged(scheduler, state); });
}

// Works in two posted steps: the first reports the interim state, the second does the work and
// ends in Ready or Error. A new meeting goes through AllocationPending and allocate(), one that
// has a URI through Updating and update(). The scheduler is held strongly until the work is done,
// the engine only weakly.
void MeetingEngine::schedule(const std::shared_ptr<ConferenceScheduler> &scheduler,
                             const std::shared_ptr<ConferenceInfo> &info) {
    ConferenceSchedulerPrivate::of(*scheduler).info = info;
    // Decided now and captured, so a URI set on the info before the posted steps run does not
    // switch the path halfway.
    const bool creation = keyOf(info->getUri()).empty();
    m_core.post([weak = weak_from_this(), scheduler, info, creation] {
        auto self = weak.lock();
        if (!self)
            return;
        self->report(scheduler,
                     creation ? ConferenceSchedulerState::AllocationPending : ConferenceSchedulerState::Updating);
        // The engine is locked again here, as it may have gone since the first step.
        self->m_core.post([weak, scheduler, info, creation] {
            if (auto self = weak.lock())
                creation ? self->allocate(scheduler, info) : self->update(scheduler, info, false);
        });
    });
}

// Follows the same two steps as schedule(), but ends in update() with the cancel flag. The meeting
// must already be on record, otherwise the scheduler goes to Error.
void MeetingEngine::cancel(const std::shared_ptr<ConferenceScheduler> &scheduler,
                           const std::shared_ptr<ConferenceInfo> &info) {
    ConferenceSchedulerPrivate::of(*scheduler).info = info;
    m_core.post([weak = weak_from_this(), scheduler, info] {
        auto self = weak.lock();
        if (!self)
            return;
        self->report(scheduler, ConferenceSchedulerState::Updating);
        self->m_core.post([weak, scheduler, info] {
            if (auto self = weak.lock())
                self->update(scheduler, info, true);
        });
    });
}

// Asks the network for a meeting URI at the account's factory address, then files the meeting
// under it. An account that is not registered, a missing or invalid factory, no network or an
// empty answer leads to Error and leaves the records untouched.
void MeetingEngine::allocate(const std::shared_ptr<ConferenceScheduler> &scheduler,
                             const std::shared_ptr<ConferenceInfo> &info) {
    load();
    const auto account = ConferenceSchedulerPrivate::of(*scheduler).account;
    const auto factory =
        account && account->getParams() ? account->getParams()->getAudioVideoConferenceFactoryAddress() : nullptr;
    std::string uri;
    if (account && account->getState() == RegistrationState::Ok && factory && factory->isValid() && m_core.network)
        uri = m_core.network->allocateMeeting(factory->asStringUriOnly(), info->getSubject());
    const auto address = uri.empty() ? nullptr : Address::parse(uri);
    if (!address) {
        report(scheduler, ConferenceSchedulerState::Error);
        return;
    }
    // The record is a clone, so the caller's info does not receive the new URI. It is found
    // through the scheduler's getInfo().
    auto stored = info->clone();
    stored->setUri(address);
    stored->setState(ConferenceInfo::State::New);
    const auto key = keyOf(address);
    m_records[key] = stored;
    m_sequences[key] = 0;
    save(*stored);
    // Replaced before Ready is reported, so a listener that calls getInfo() then already sees the
    // URI.
    ConferenceSchedulerPrivate::of(*scheduler).info = stored;
    report(scheduler, ConferenceSchedulerState::Ready);
    announce(*stored);
}

// Serves both changes and cancellations of a meeting on record. A cancelled meeting stays stored
// with its new state; only remove() deletes it.
void MeetingEngine::update(const std::shared_ptr<ConferenceScheduler> &scheduler,
                           const std::shared_ptr<ConferenceInfo> &info, bool cancel) {
    auto stored = find(info->getUri());
    const auto account = ConferenceSchedulerPrivate::of(*scheduler).account;
    if (!stored || !account) {
        report(scheduler, ConferenceSchedulerState::Error);
        return;
    }
    // The caller may have passed the record itself, in which case its changes are already in
    // place.
    if (stored != info)
        assign(*stored, *info);
    stored->setState(cancel ? ConferenceInfo::State::Cancelled : ConferenceInfo::State::Updated);
    // Raised before saving and composing, so the next calendar text outranks the earlier ones: a
    // meeting created at 0 goes out as 1 after its first change, and received() ignores copies
    // with a lower number.
    ++m_sequences[keyOf(stored->getUri())];
    save(*stored);
    ConferenceSchedulerPrivate::of(*scheduler).info = stored;
    report(scheduler, ConferenceSchedulerState::Ready);
    // A cancellation is sent from here directly, whereas after a change the application calls
    // sendInvitations() itself. The list of participants missed is dropped, as onInvitationsSent()
    // belongs to invite().
    if (cancel) {
        auto params = m_core.q.createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(false);
        params->setAccount(account);
        params->setSubject("Meeting invitation");
        if (auto chat = params->getChatParams())
            chat->deactivateEphemeral();
        (void)sendCalendar(account, params, *stored, true);
    }
    announce(*stored);
}

void MeetingEngine::invite(const std::shared_ptr<ConferenceScheduler> &scheduler,
                           const std::shared_ptr<ConferenceParams> &params) {
    auto &d = ConferenceSchedulerPrivate::of(*scheduler);
    // The account in the params goes before the scheduler's own.
    const auto account = params && params->getAccount() ? params->getAccount() : d.account;
    std::list<std::shared_ptr<Address>> failed;
    // Without a meeting, chat params or an account nothing can be sent, so each participant with
    // an address is reported as missed. Without a meeting that list is empty.
    if (!d.info || !params || !params->getChatParams() || !account) {
        for (const auto &p : d.info ? d.info->getParticipantInfos() : std::list<std::shared_ptr<ParticipantInfo>>())
            if (p && p->getAddress())
                failed.push_back(p->getAddress()->clone());
    } else {
        failed = sendCalendar(account, params, *d.info, d.info->getState() == ConferenceInfo::State::Cancelled);
    }
    m_core.post([scheduler, failed] {
        ConferenceSchedulerPrivate::of(*scheduler).listeners.notify([&](ConferenceSchedulerListener &l) {
            l.onInvitationsSent(scheduler, failed);
        });
    });
}

// Sends the same calendar text to each participant in a chat room of their own and returns those
// for whom no room could be had. What becomes of a message after send() is not part of the result.
std::list<std::shared_ptr<Address>> MeetingEngine::sendCalendar(const std::shared_ptr<Account> &account,
                                                                const std::shared_ptr<ConferenceParams> &params,
                                                                const ConferenceInfo &info, bool cancel) {
    std::list<std::shared_ptr<Address>> failed;
    const auto identity = identityOf(account);
    const auto text = meetingCalendar::compose(info, m_sequences[keyOf(info.getUri())], cancel);
    for (const auto &participant : info.getParticipantInfos()) {
        if (!participant || !participant->getAddress())
            continue;
        const auto address = participant->getAddress()->clone();
        // The sending account needs no invitation to its own meeting.
        if (identity && address->weakEqual(identity))
            continue;
        // Without the calendar module there is no invitation to send: every participant misses it.
        auto room = text.empty() ? nullptr : m_core.q.searchChatRoom(params, identity, nullptr, {address});
        if (!room && !text.empty())
            room = m_core.q.createChatRoom(params, {address});
        if (!room) {
            failed.push_back(address);
            continue;
        }
        auto content = std::make_shared<Content>();
        content->setType("text");
        content->setSubtype("calendar");
        content->setUtf8Text(text);
        auto message = room->createEmptyMessage();
        message->addFileContent(content);
        message->send();
    }
    return failed;
}

// Takes meetings in from calendar contents of a chat message; other contents are passed over. An
// unknown meeting is added, a known one is updated in place, and then both core and account
// listeners are told.
void MeetingEngine::received(const std::shared_ptr<ChatMessage> &message) {
    for (const auto &content : message->getContents()) {
        if (!content->isIcalendar())
            continue;
        int sequence = 0;
        auto info = meetingCalendar::parse(content->getUtf8Text(), &sequence, ChatClock::now());
        const auto key = info ? keyOf(info->getUri()) : std::string();
        if (key.empty())
            continue;
        // Must come before the lookup, or a meeting already on disk would look new and its
        // sequence number would not be compared.
        load();
        // For an unknown key this creates a null entry, which is filled just below. Only a lower
        // number is refused: with 3 on record, 2 is skipped while 3 and 4 are applied.
        auto &stored = m_records[key];
        // An older copy of the invitation changes nothing.
        if (stored && sequence < m_sequences[key])
            continue;
        if (!stored)
            stored = info;
        else {
            // The existing object is changed rather than replaced, so schedulers and callers that
            // hold it see the new details.
            assign(*stored, *info);
            stored->setState(info->getState());
        }
        m_sequences[key] = sequence;
        save(*stored);
        const auto core = m_core.core();
        const std::shared_ptr<const ConferenceInfo> reported = stored;
        m_core.listeners.notify([&](CoreListener &l) { l.onConferenceInfoReceived(core, reported); });
        announce(*stored);
    }
}

} // namespace vorlane
