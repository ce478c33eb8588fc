// The chat of a core: rooms, delivery, receipts, reactions, edits, retraction, ephemeral messages and files.
#include "chat/ChatEngine.hpp"

#include "account/AccountEngine.hpp"
#include "chat/ChatClock.hpp"
#include "chat/ChatFormats.hpp"
#include "chat/ChatMessagePrivate.hpp"
#include "chat/ChatRoomPrivate.hpp"
#include "chat/ContentPrivate.hpp"
#include "chat/EventLogPrivate.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "storage/SqliteChatStore.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ChatMessageReaction.hpp"
#include "vorlane/ChatParams.hpp"
#include "vorlane/ConferenceParams.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/EventLog.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/LoggingService.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/ParticipantImdnState.hpp"
#include "vorlane/Switchboard.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>

namespace vorlane {

namespace {

// Seconds of wall-clock time for dates and expiry. composing() measures its intervals on the
// core's own clock instead, in milliseconds.
time_t nowSeconds() {
    return ChatClock::now();
}

// sendChatRequest() compares a refused request with this type to know that the engine's own body
// was refused and that plain text is still worth trying.
constexpr const char *kContentType = chat_format::kNative;
// Bytes copied per iteration of a file transfer.
constexpr qint64 kChunk = 64 * 1024;
// How often a message waiting for its account's registration looks again.
constexpr int kPendingRetryMs = 200;
// A composing notice lapses after this long without another one; the [misc] setting "composing_idle_ms" when set.
constexpr int kComposingIdleMs = 4000;
// This side's composing is told again at most this often, and idle after as long without a keystroke; the [misc]
// setting "composing_refresh_ms" when set. Below the lapse, so that a peer sees no gap while typing goes on.
constexpr int kComposingRefreshMs = 3000;
// What a room made by createRoom() or by a peer's first message gets. It lacks the Conference bit,
// which receive() uses to tell direct messages from relayed ones.
constexpr unsigned kOneToOneBasic = unsigned(ChatRoomCapabilities::Basic) | unsigned(ChatRoomCapabilities::OneToOne);

// Serves as message id, room identifier, part of a conference room's address and name of an
// uploaded file, so it is written without braces.
std::string newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}
QString q(const std::string &text) {
    return QString::fromStdString(text);
}
// A missing key or a value that is not a string gives an empty string, so callers test for empty
// rather than for presence.
std::string s(const QJsonValue &value) {
    return value.toString().toStdString();
}
// "user@domain", the key of an address.
std::string aor(const std::shared_ptr<const Address> &address) {
    return address ? address->getUsername() + '@' + lower(address->getDomain()) : std::string();
}
// The address without display name, port or parameters.
std::shared_ptr<const Address> bare(const std::shared_ptr<const Address> &address) {
    // Null or invalid input gives null, which callers take as the sign to refuse the request or
    // skip the entry.
    if (!address || !address->isValid())
        return nullptr;
    return Address::parse(address->getScheme() + ":" + address->getUsername() + "@" + address->getDomain());
}
// Null when there is no account, no parameters or no valid identity. Callers check the result
// instead of the account.
std::shared_ptr<const Address> identityOf(const std::shared_ptr<Account> &account) {
    return account && account->getParams() ? bare(account->getParams()->getIdentityAddress()) : nullptr;
}
std::string body(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
// A file name from a peer, reduced to its last part.
QString plainName(const std::string &name) {
    // "../up/a.txt" becomes "a.txt", and a name that leaves nothing, "." or ".." becomes "file",
    // so the result can be joined to a folder and stay directly inside it.
    QString file = QFileInfo(q(name)).fileName();
    file.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return file.isEmpty() || file == QStringLiteral(".") || file == QStringLiteral("..") ? QStringLiteral("file")
                                                                                         : file;
}
QString freePath(const QString &folder, const QString &name) {
    const QFileInfo info(QDir(folder).filePath(name));
    QString path = info.absoluteFilePath();
    // The number goes before the first dot of the name: a taken "photo.tar.gz" becomes "photo
    // (1).tar.gz", then "photo (2).tar.gz". After 999 tries the last name is returned even if
    // taken; the copy in autoDownload() then fails, because QFile::copy does not overwrite.
    for (int n = 1; QFileInfo::exists(path) && n < 1000; ++n)
        path = QStringLiteral("%1/%2 (%3)%4")
                   .arg(info.absolutePath(), info.baseName())
                   .arg(n)
                   .arg(info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix());
    return path;
}

// A plain-text message or an isComposing notice as the engine's own body. The message's id comes from its
// request, so that a request sent again is not a second message.
std::string nativeOf(const SipMessage &request, const chat_format::Incoming &incoming) {
    // A composing notice gets no id, since it is not stored and a repeated one only renews the
    // notice.
    if (incoming.kind == chat_format::Incoming::Kind::Composing)
        return body(
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("composing")},
                        {QStringLiteral("state"), incoming.active ? QStringLiteral("active") : QStringLiteral("idle")},
                        {QStringLiteral("refresh"), incoming.refreshSeconds}});
    // Call-ID, From tag and CSeq are the same when a request is sent again, so the hash is too,
    // and onChatMessage() then finds the id in the history and drops the copy. The id is the first
    // 32 hex digits of the hash.
    const auto id = QCryptographicHash::hash(QByteArray::fromStdString(request.callId + '\n' + request.fromTag + '\n' +
                                                                       std::to_string(request.cseq)),
                                             QCryptographicHash::Sha256)
                        .toHex()
                        .left(32);
    // Plain text becomes a single text/plain content, the same shape transmitMessage() writes, so
    // receive() needs no second path for it.
    const QJsonObject part{{QStringLiteral("type"), QStringLiteral("text")},
                           {QStringLiteral("subtype"), QStringLiteral("plain")},
                           {QStringLiteral("text"), q(incoming.text)}};
    return body(QJsonObject{{QStringLiteral("kind"), QStringLiteral("message")},
                            {QStringLiteral("id"), QString::fromLatin1(id)},
                            {QStringLiteral("contents"), QJsonArray{part}}});
}

template <class L, class F> void notify(const ListenerSet<L> &listeners, F &&f) {
    listeners.notify(std::forward<F>(f));
}

} // namespace

// Work that needs weak_from_this() waits for attach() and load(), because no shared owner exists
// yet while the object is being constructed.
ChatEngine::ChatEngine(CorePrivate &core)
    : m_core(core) {}

ChatEngine::~ChatEngine() {
    // write() leaves its commit to a posted step that holds the engine weakly. Once the engine
    // goes that step does nothing, so changes still waiting are committed here.
    if (m_store)
        m_store->commit();
}

SipAgent &ChatEngine::agent() const {
    return *m_core.sipAgent();
}

// Uploads and downloads are copies into and out of this folder under the system's temporary
// directory. A message carries only the file's name in it, so both ends must see the same folder.
std::string ChatEngine::fileServer() const {
    return QDir::temp().filePath(QStringLiteral("vorlane-file-server")).toStdString();
}

void ChatEngine::attach() {
    std::weak_ptr<ChatEngine> weak = weak_from_this();
    // The handler holds the engine weakly, so registering it does not keep the engine alive, and a
    // request that comes after the engine is gone is passed over.
    agent().setRequestHandler("MESSAGE", [weak](const SipMessage &request) {
        if (auto self = weak.lock())
            self->onMessage(request);
    });
    agent().addAccepted(chat_format::kAccepted);
}

// Runs once; later calls return at the flag. The order matters: the store is opened first, then
// rooms are read and linked to their accounts, and the countdowns come last because they need the
// rooms in m_rooms.
void ChatEngine::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_store = SqliteChatStore::open(m_core.storageFolder());
    if (!m_store->damagedCopy().empty())
        m_core.reportStorage(StorageProblem::Damaged, "chat.db", m_store->damagedCopy());
    // The engine goes on with such a store, but onMessage() answers 500 as long as it has no file.
    if (m_store->lostItsFile())
        m_core.reportStorage(StorageProblem::WriteFailed, "chat.db", "The message store cannot be opened");
    m_rooms = m_store->loadRooms();
    const auto accounts = m_core.accountEngine()->getAccountList();
    for (const auto &room : m_rooms) {
        // The engine pointer and the account are set here for each room read. The account is found
        // by comparing its identity with the room's local address. A room whose account is gone
        // matches none; with no account set, roomsOf() skips it and proceed() marks its messages
        // not delivered.
        auto &d = ChatRoomPrivate::of(*room);
        d.engine = weak_from_this();
        for (const auto &account : accounts)
            if (identityOf(account) && identityOf(account)->weakEqual(d.local))
                d.account = account;
    }
    // Ephemeral countdowns that were running go on.
    for (const auto &[row, roomRow] : m_store->ephemeralRows())
        for (const auto &room : m_rooms)
            if (ChatRoomPrivate::of(*room).row == roomRow)
                for (const auto &event : materialize(*room, {row}))
                    if (auto message = EventLogPrivate::of(*event).message) {
                        // The stored expiry is an absolute time, so time spent while the program
                        // was closed counts. With expiry 1000 and the clock at 970 the timer runs
                        // 30 seconds; with the clock at 1010 the difference is raised to 0 and the
                        // message expires on the first turn of the loop.
                        const auto left = ChatMessagePrivate::of(*message).ephemeralExpire - nowSeconds();
                        m_core.postDelayed(int(std::max<time_t>(0, left)) * 1000, [weak = weak_from_this(), message] {
                            if (auto self = weak.lock())
                                self->expire(message);
                        });
                    }
}

// Commits what write() opened and returns whether the data is stored. onMessage() depends on the
// result to choose between 200 and 500. Without a store there is nothing to lose, so it returns
// true.
bool ChatEngine::flush() {
    if (!m_store)
        return true;
    // Read before the commit, which ends the transaction. It keeps a flush with nothing to write
    // from being reported as a resumed write.
    const bool wrote = m_store->inTransaction();
    if (m_store->commit()) {
        if (wrote && !m_store->lostItsFile())
            m_core.reportStorage(StorageProblem::WriteResumed, "chat.db", "");
        return true;
    }
    m_core.reportStorage(StorageProblem::WriteFailed, "chat.db", m_store->lastFailure());
    return false;
}

// Called ahead of the store changes it is to cover. The commit is posted only when begin() returns
// true, so changes made until that step runs can share one transaction instead of committing one
// by one.
void ChatEngine::write() {
    if (m_store && m_store->begin())
        m_core.post([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->flush();
        });
}

// Runs a step after the current call has returned to the loop. Methods called by the application
// use it for listener callbacks, so that a listener is not entered while its caller is still
// inside the engine. The step is dropped when the engine is gone by then.
void ChatEngine::later(std::function<void(ChatEngine &)> step) {
    m_core.post([weak = weak_from_this(), step = std::move(step)] {
        if (auto self = weak.lock())
            step(*self);
    });
}

// ---- rooms ----

std::shared_ptr<ChatRoom> ChatEngine::roomFor(const std::shared_ptr<Account> &account,
                                              const std::shared_ptr<const Address> &local,
                                              const std::shared_ptr<const Address> &peer, bool create) {
    // A room is identified by the pair of local and peer address, so two accounts talking to the
    // same peer have separate rooms. For a conference room the peer is the room's own address at
    // its server.
    for (const auto &room : m_rooms) {
        const auto &d = ChatRoomPrivate::of(*room);
        if (!d.deleted && d.local->weakEqual(local) && d.peer->weakEqual(peer))
            return room;
    }
    // A room made here is Instantiated and not yet announced; receive() or createRoom() moves it
    // on to Created.
    return create ? newRoom(account, local, peer, kOneToOneBasic) : nullptr;
}

// Makes the room, saves it and adds it to the end of m_rooms. forget() depends on new rooms being
// at the end. No listener is told here; the callers report the state that follows. Returns null
// before load() has opened the store.
std::shared_ptr<ChatRoom> ChatEngine::newRoom(const std::shared_ptr<Account> &account,
                                              const std::shared_ptr<const Address> &local,
                                              const std::shared_ptr<const Address> &peer, unsigned capabilities) {
    // Rooms are made once the store is open, at start.
    if (!m_store)
        return nullptr;
    auto room = std::make_shared<ChatRoom>();
    auto &d = ChatRoomPrivate::of(*room);
    d.engine = weak_from_this();
    d.identifier = newId();
    d.local = local;
    d.peer = peer;
    d.account = account;
    d.capabilities = capabilities;
    d.state = ChatRoomState::Instantiated;
    d.lastUpdate = nowSeconds();
    // A new room has no events, so its size is known. A negative size would mean not counted yet,
    // see historySize().
    d.size = 0;
    saveRoom(*room);
    m_rooms.push_back(room);
    return room;
}

void ChatEngine::saveRoom(ChatRoom &room) {
    if (!m_store)
        return;
    // write() goes first so that the save falls inside a transaction that is going to be
    // committed.
    write();
    m_store->saveRoom(room);
}

// Saves the new state before telling anyone, then tells the room's listeners and after them the
// core's. The callbacks run inside this call; callers that must return first wrap it in later() or
// use reportState().
void ChatEngine::setRoomState(const std::shared_ptr<ChatRoom> &room, int state) {
    auto &d = ChatRoomPrivate::of(*room);
    d.state = ChatRoomState(state);
    saveRoom(*room);
    notify(d.listeners, [&](ChatRoomListener &l) { l.onStateChanged(room, d.state); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onChatRoomStateChanged(core, room, d.state); });
}

void ChatEngine::reportState(const std::shared_ptr<ChatRoom> &room, ChatRoomState state) {
    later([room, state](ChatEngine &self) { self.setRoomState(room, int(state)); });
}

std::shared_ptr<ChatRoom> ChatEngine::createRoom(const std::shared_ptr<ConferenceParams> &params,
                                                 const std::list<std::shared_ptr<Address>> &participants) {
    // Conference-server rooms have their own path. What is left here is the basic backend, which
    // takes exactly one participant and no group.
    if (params && params->getChatParams() && params->getChatParams()->getBackend() == ChatRoomBackend::ConferenceServer)
        return createGroup(params, participants);
    if (!params || !params->getChatParams() || params->isGroupEnabled() ||
        params->getChatParams()->getBackend() != ChatRoomBackend::Basic || participants.size() != 1)
        return nullptr;
    // The account named in the parameters wins, and the default account stands in when none is
    // named. Both addresses are reduced by bare(), so a display name or port does not lead to a
    // second room.
    auto account = params->getAccount() ? params->getAccount() : m_core.accountEngine()->getDefaultAccount();
    const auto local = identityOf(account);
    const auto peer = bare(participants.front());
    if (!local || !peer)
        return nullptr;
    // An existing room comes back as it is: its subject is not changed and no state is reported.
    if (auto existing = roomFor(account, local, peer, false))
        return existing;
    auto room = roomFor(account, local, peer, true);
    ChatRoomPrivate::of(*room).subject = params->getSubject();
    // The caller gets the room while it is still Instantiated and can add a listener before
    // Created is reported in a later step.
    later([room](ChatEngine &self) { self.setRoomState(room, int(ChatRoomState::Created)); });
    return room;
}

// Looks only and creates nothing. Parameters may be null, which means a basic one-to-one room.
std::shared_ptr<ChatRoom> ChatEngine::searchRoom(const std::shared_ptr<ConferenceParams> &params,
                                                 const std::shared_ptr<const Address> &local,
                                                 const std::list<std::shared_ptr<Address>> &participants) {
    if (params && params->getChatParams() && params->getChatParams()->getBackend() == ChatRoomBackend::ConferenceServer)
        return searchConferenceRoom(params, local, participants);
    if (participants.size() != 1 || (params && params->isGroupEnabled()) ||
        (params && params->getChatParams() && params->getChatParams()->getBackend() != ChatRoomBackend::Basic))
        return nullptr;
    // A missing or invalid local address is replaced by the identity of the account in the
    // parameters; without either the search gives null.
    auto localAddress = bare(local);
    if (!localAddress && params)
        localAddress = identityOf(params->getAccount());
    const auto peer = bare(participants.front());
    // The account can be null here because roomFor() needs it only to create a room.
    return localAddress && peer ? roomFor(nullptr, localAddress, peer, false) : nullptr;
}

std::shared_ptr<ChatRoom> ChatEngine::searchConferenceRoom(const std::shared_ptr<ConferenceParams> &params,
                                                           const std::shared_ptr<const Address> &local,
                                                           const std::list<std::shared_ptr<Address>> &participants) {
    auto localAddress = bare(local);
    if (!localAddress)
        localAddress = identityOf(params->getAccount());
    // Without the group flag the search is for a one-to-one room at the server, which must have
    // exactly one other member.
    const bool group = params->isGroupEnabled();
    std::list<std::shared_ptr<const Address>> wanted;
    for (const auto &participant : participants) {
        const auto address = bare(participant);
        // One invalid address ends the whole search, since a room matching only the rest would be
        // the wrong one.
        if (!address)
            return nullptr;
        // Repeats are dropped so that the size comparison below counts people: the same address
        // given twice still finds the room with that one member.
        if (std::none_of(wanted.begin(), wanted.end(), [&](const auto &w) { return w->weakEqual(address); }))
            wanted.push_back(address);
    }
    if (!localAddress || wanted.empty() || (!group && wanted.size() != 1))
        return nullptr;
    const unsigned conference = unsigned(ChatRoomCapabilities::Conference);
    const unsigned oneToOne = unsigned(ChatRoomCapabilities::OneToOne);
    for (const auto &room : m_rooms) {
        const auto &d = ChatRoomPrivate::of(*room);
        // The one-to-one bit must be the opposite of the group flag, so a group with a single
        // other member is not taken for a one-to-one room, nor the reverse.
        if (d.deleted || !(d.capabilities & conference) || bool(d.capabilities & oneToOne) == group ||
            !d.local->weakEqual(localAddress) || d.participants.size() != wanted.size())
            continue;
        // Wanted addresses are distinct and both lists are equally long, so finding each wanted
        // address among the participants proves that the sets are the same, whatever their order.
        const bool same = std::all_of(wanted.begin(), wanted.end(), [&](const auto &address) {
            return std::any_of(d.participants.begin(), d.participants.end(),
                               [&](const auto &p) { return p->getAddress()->weakEqual(address); });
        });
        if (same)
            return room;
    }
    return nullptr;
}

void ChatEngine::deleteRoom(const std::shared_ptr<ChatRoom> &room) {
    // A second deletion returns here, so the server is not told twice and the files and rows are
    // handled once.
    if (!room || ChatRoomPrivate::of(*room).deleted)
        return;
    auto &d = ChatRoomPrivate::of(*room);
    // A member leaves a conference-server room at the server first; the others see it removed.
    if ((d.capabilities & unsigned(ChatRoomCapabilities::Conference)) && d.state == ChatRoomState::Created)
        tellServer(*room, QJsonObject{{QStringLiteral("op"), QStringLiteral("leave")}});
    // Only files received here go; a sent file is the user's own.
    if (m_core.chatFilesDeletion && m_store)
        for (const auto &event : materialize(*room, m_store->fileRows(d.row)))
            if (auto message = EventLogPrivate::of(*event).message;
                message && !ChatMessagePrivate::of(*message).outgoing)
                for (const auto &content : ChatMessagePrivate::of(*message).contents)
                    if (ContentPrivate::of(*content).fileTransfer && !ContentPrivate::of(*content).filePath.empty())
                        QFile::remove(q(ContentPrivate::of(*content).filePath));
    // The history goes before the room. deleteHistory() saves the room once more, so it has to run
    // while the room's row still exists.
    deleteHistory(*room);
    // The application, timers and posted steps may keep the room object after it leaves m_rooms.
    // The flag lets send(), fillHistory() and the composing timer see that it is gone.
    d.deleted = true;
    write();
    m_store->removeRoom(d.row);
    m_rooms.remove(room);
    // The state is set directly and not through setRoomState(), because that would also save the
    // room, whose row has been removed.
    later([room](ChatEngine &self) {
        auto &p = ChatRoomPrivate::of(*room);
        p.state = ChatRoomState::Deleted;
        notify(p.listeners, [&](ChatRoomListener &l) { l.onStateChanged(room, p.state); });
        auto core = self.m_core.core();
        self.m_core.listeners.notify([&](CoreListener &l) { l.onChatRoomStateChanged(core, room, p.state); });
    });
}

std::list<std::shared_ptr<ChatRoom>> ChatEngine::rooms() const {
    return m_rooms;
}

std::list<std::shared_ptr<ChatRoom>> ChatEngine::roomsOf(const Account *account) const {
    // Without an account: the rooms of the accounts the core still has.
    const auto accounts = account ? std::list<std::shared_ptr<Account>>() : m_core.accountEngine()->getAccountList();
    std::list<std::shared_ptr<ChatRoom>> list;
    for (const auto &room : m_rooms) {
        // Rooms without an account are in neither result. With a null argument the owner must
        // still be in the core's account list, so rooms of a removed account do not count.
        const auto &owner = ChatRoomPrivate::of(*room).account;
        if (owner &&
            (account ? owner.get() == account : std::find(accounts.begin(), accounts.end(), owner) != accounts.end()))
            list.push_back(room);
    }
    return list;
}

// Adds up the counters kept in the rooms, so no history is loaded. A null account covers the rooms
// of the accounts the core has.
int ChatEngine::unreadOf(const Account *account) const {
    int count = 0;
    for (const auto &room : roomsOf(account))
        count += ChatRoomPrivate::of(*room).unread;
    return count;
}

void ChatEngine::composing(ChatRoom &room) {
    // Told when typing starts, again at most every refresh while it goes on, and idle once it stopped for as long
    // (the pace of RFC 3994), not at each keystroke.
    auto &r = ChatRoomPrivate::of(room);
    // The value is kept at 1 ms or more, so a setting of zero or below still gives a usable delay.
    const int refreshMs =
        std::max(1, m_core.config->getInt(section::kMisc, "composing_refresh_ms", kComposingRefreshMs));
    const auto nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_core.clock->now().time_since_epoch()).count();
    // Numbers the keystrokes. Each timer below carries the number it was started with, so only the
    // timer of the latest keystroke can report idle. send() raises the number too, which voids the
    // timer of the text just sent.
    const unsigned typed = ++r.composingTyped;
    // With a refresh of 3000 ms and keystrokes at 0, 1000 and 3200 ms, active goes out at 0 and
    // 3200. The one at 1000 only moves the idle check, and idle goes out at 6200.
    if (!r.composingSent || nowMs - r.composingSentAtMs >= refreshMs) {
        r.composingSent = true;
        r.composingSentAtMs = nowMs;
        transmit(room, body(QJsonObject{{QStringLiteral("kind"), QStringLiteral("composing")},
                                        {QStringLiteral("state"), QStringLiteral("active")},
                                        {QStringLiteral("refresh"), std::max(1, refreshMs / 1000)}}));
    }
    // The timer holds the room itself, so the pointer stays valid, but the engine only weakly. It
    // must check the deleted flag because the room may have been deleted while it waited.
    m_core.postDelayed(refreshMs, [weak = weak_from_this(), room = room.shared_from_this(), typed] {
        auto self = weak.lock();
        auto &d = ChatRoomPrivate::of(*room);
        if (!self || d.deleted || d.composingTyped != typed || !d.composingSent)
            return;
        // Cleared so that the next keystroke sends active at once instead of waiting for the
        // refresh interval.
        d.composingSent = false;
        self->transmit(*room, body(QJsonObject{{QStringLiteral("kind"), QStringLiteral("composing")},
                                               {QStringLiteral("state"), QStringLiteral("idle")}}));
    });
}

// Called after the room's fields have changed, with the old values passed in for comparison.
// ownChange is false for a change the server reported, which must not be sent back to it.
void ChatEngine::ephemeralChanged(ChatRoom &room, bool wasEnabled, long oldLifetime, bool ownChange) {
    auto &d = ChatRoomPrivate::of(room);
    // The mode of a conference-server room is the room's: the other members take it too.
    if (ownChange && (d.capabilities & unsigned(ChatRoomCapabilities::Conference)) &&
        d.state == ChatRoomState::Created && (d.ephemeral != wasEnabled || d.ephemeralLifetime != oldLifetime))
        tellServer(room, QJsonObject{{QStringLiteral("op"), QStringLiteral("ephemeral")},
                                     {QStringLiteral("enabled"), d.ephemeral},
                                     {QStringLiteral("lifetime"), qint64(d.ephemeralLifetime)}});
    // One call can give two events: switching on with a new lifetime records both the enabling and
    // the lifetime change. Switching off gives a single event with lifetime 0, and the same
    // settings again give none.
    std::vector<std::pair<EventLogType, long>> changes;
    if (d.ephemeral && !wasEnabled)
        changes.emplace_back(EventLogType::ConferenceEphemeralMessageEnabled, d.ephemeralLifetime);
    if (d.ephemeral && d.ephemeralLifetime != oldLifetime)
        changes.emplace_back(EventLogType::ConferenceEphemeralMessageLifetimeChanged, d.ephemeralLifetime);
    if (!d.ephemeral && wasEnabled)
        changes.emplace_back(EventLogType::ConferenceEphemeralMessageDisabled, 0);
    if (changes.empty() || !m_store)
        return;
    std::list<std::shared_ptr<EventLog>> events;
    for (const auto &[type, lifetime] : changes) {
        auto event = std::make_shared<EventLog>();
        auto &e = EventLogPrivate::of(*event);
        e.type = type;
        e.creationTime = nowSeconds();
        e.ephemeralLifetime = lifetime;
        static_cast<void>(historySize(room)); // counted before the new row joins
        write();
        m_store->insertEvent(*event, d.row);
        // The map is keyed by the event's row, so the event has to be inserted in the store before
        // it is added here.
        d.events[e.row] = event;
        ++d.size;
        d.lastUpdate = e.creationTime;
        events.push_back(event);
    }
    saveRoom(room);
    // Listeners are told after the caller has returned, event by event in the order stored, with
    // the ephemeral callback ahead of the general one.
    later([shared = room.shared_from_this(), events](ChatEngine &) {
        const auto &listeners = ChatRoomPrivate::of(*shared).listeners;
        for (const auto &event : events) {
            notify(listeners, [&](ChatRoomListener &l) { l.onEphemeralEvent(shared, event); });
            notify(listeners, [&](ChatRoomListener &l) { l.onNewEvent(shared, event); });
        }
    });
}

// ---- conference-server rooms ----

namespace {

constexpr unsigned kConference = unsigned(ChatRoomCapabilities::Conference);
// A group and a one-to-one room at the server differ only in the OneToOne bit, which is what
// isGroup() looks at.
constexpr unsigned kGroupRoom = kConference | unsigned(ChatRoomCapabilities::Encrypted);
// Has every bit a conference-server room may carry here. onGroup() uses it as a mask for the
// capabilities of an invitation.
constexpr unsigned kSecureOneToOne = kGroupRoom | unsigned(ChatRoomCapabilities::OneToOne);

bool isGroup(const ChatRoomPrivate &d) {
    return (d.capabilities & kConference) && !(d.capabilities & unsigned(ChatRoomCapabilities::OneToOne));
}
// Requires the Created state besides the admin role, so changes are refused while the room is
// still being created and after it was left.
bool isAdmin(const ChatRoomPrivate &d) {
    return d.me && d.me->isAdmin() && d.state == ChatRoomState::Created;
}
// Searches the other members; this user is kept apart in d.me and is not found here. A null
// address finds nobody.
std::shared_ptr<Participant> memberOf(const ChatRoomPrivate &d, const std::shared_ptr<const Address> &address) {
    for (const auto &participant : d.participants)
        if (address && participant->getAddress()->weakEqual(address))
            return participant;
    return nullptr;
}
void logChat(LogLevel level, const std::string &text) {
    LoggingService::get()->log("vorlane", level, text);
}

} // namespace

// Prepares the room locally and returns it, while the request to the factory follows in a later
// step. The outcome arrives in invited(), which moves the room from CreationPending to Created or
// CreationFailed.
std::shared_ptr<ChatRoom> ChatEngine::createGroup(const std::shared_ptr<ConferenceParams> &params,
                                                  const std::list<std::shared_ptr<Address>> &participants) {
    auto account = params->getAccount() ? params->getAccount() : m_core.accountEngine()->getDefaultAccount();
    const auto local = identityOf(account);
    if (!local)
        return nullptr;
    const auto factory = account->getParams()->getConferenceFactoryAddress();
    if (!factory || !factory->isValid()) {
        logChat(LogLevel::Warning,
                "No conference factory address for " + local->asStringUriOnly() + ": no conference-server chat room");
        return nullptr;
    }
    const bool group = params->isGroupEnabled();
    // At least one participant is required, and without the group flag exactly one.
    if (participants.empty() || (!group && participants.size() != 1))
        return nullptr;
    std::list<std::shared_ptr<const Address>> members;
    for (const auto &address : participants) {
        const auto member = bare(address);
        if (!member)
            return nullptr;
        // This user and repeated addresses are passed over without failing the call, whereas an
        // invalid address above ends it. This user is entered as d.me instead.
        if (member->weakEqual(local) ||
            std::any_of(members.begin(), members.end(), [&](const auto &m) { return m->weakEqual(member); }))
            continue;
        members.push_back(member);
    }
    // The address of the room is chosen on this side: "chat-" with a new id at the factory's
    // domain. The request below carries it, and later changes are sent to it.
    const std::string id = newId();
    auto room =
        newRoom(account, local, Address::parse(factory->getScheme() + ":chat-" + id + "@" + factory->getDomain()),
                group ? kGroupRoom : kSecureOneToOne);
    if (!room)
        return nullptr;
    auto &d = ChatRoomPrivate::of(*room);
    const auto now = nowSeconds();
    d.subject = params->getSubject();
    // The creator starts as administrator and the others as plain members.
    d.me = std::make_shared<Participant>(local, true, now);
    for (const auto &member : members)
        d.participants.push_back(std::make_shared<Participant>(member, false, now));
    saveRoom(*room);
    // Posted so that the caller holds the room and can listen before CreationPending is reported.
    later([room, factory](ChatEngine &self) {
        self.setRoomState(room, int(ChatRoomState::CreationPending));
        // The factory makes the room and invites the members; it refuses when one cannot be reached.
        const auto &r = ChatRoomPrivate::of(*room);
        QJsonArray invited;
        for (const auto &participant : r.participants)
            invited.append(QJsonObject{{QStringLiteral("address"), q(participant->getAddress()->asStringUriOnly())}});
        const QJsonObject create{
            {QStringLiteral("kind"), QStringLiteral("room")},         {QStringLiteral("op"), QStringLiteral("create")},
            {QStringLiteral("room"), q(r.peer->asStringUriOnly())},   {QStringLiteral("subject"), q(r.subject)},
            {QStringLiteral("capabilities"), qint64(r.capabilities)}, {QStringLiteral("members"), invited}};
        // Goes to the factory's address and not to the room's own, because the server makes the
        // room only when it handles this request.
        self.transmitTo(*room, factory, body(create), [weak = self.weak_from_this(), room](bool accepted) {
            if (auto engine = weak.lock())
                engine->invited(room, accepted);
        });
    });
    return room;
}

void ChatEngine::invited(const std::shared_ptr<ChatRoom> &room, bool accepted) {
    auto &d = ChatRoomPrivate::of(*room);
    // The answer can come after the room was deleted or had already left CreationPending; it then
    // must not change the state any more.
    if (d.deleted || d.state != ChatRoomState::CreationPending)
        return;
    if (!accepted) {
        logChat(LogLevel::Warning, "Chat room " + d.peer->asStringUriOnly() + " not created by the conference factory");
        setRoomState(room, int(ChatRoomState::CreationFailed));
        return;
    }
    joined(room);
}

// The common end of creating a room and of accepting an invitation. The state becomes Created
// before the event is announced, so a listener of onConferenceJoined already sees a usable room.
void ChatEngine::joined(const std::shared_ptr<ChatRoom> &room) {
    setRoomState(room, int(ChatRoomState::Created));
    auto event = roomEvent(*room, EventLogType::ConferenceCreated);
    announce(room, event, &ChatRoomListener::onConferenceJoined);
}

// Adds the kind and the room's address to the change and sends it to the room's peer, which is the
// server's address of the room. The local change does not wait for the answer; a refusal is
// written to the log and nothing is taken back.
void ChatEngine::tellServer(ChatRoom &room, const QJsonObject &change) {
    QJsonObject object = change;
    object[QStringLiteral("kind")] = QStringLiteral("room");
    object[QStringLiteral("room")] = q(ChatRoomPrivate::of(room).peer->asStringUriOnly());
    transmit(room, body(object), [weak = weak_from_this(), room = room.shared_from_this(), object](bool accepted) {
        if (!accepted && !weak.expired())
            logChat(LogLevel::Warning, "The conference server refused " + s(object.value(QStringLiteral("op"))) +
                                           " in " + ChatRoomPrivate::of(*room).peer->asStringUriOnly());
    });
}

// Creates, stores and returns the event but tells nobody; the caller passes it to announce(), at
// once or in a later step. For a subject change the text is copied from the room, so the new
// subject must be set before this call.
std::shared_ptr<EventLog> ChatEngine::roomEvent(ChatRoom &room, EventLogType type,
                                                const std::shared_ptr<const Address> &participant) {
    auto &d = ChatRoomPrivate::of(room);
    auto event = std::make_shared<EventLog>();
    auto &e = EventLogPrivate::of(*event);
    e.type = type;
    e.creationTime = nowSeconds();
    e.participant = participant;
    if (type == EventLogType::ConferenceSubjectChanged)
        e.subject = d.subject;
    // Without a store the event still exists for the listeners but gets no place in the history.
    if (m_store)
        storeEvent(room, event);
    d.lastUpdate = e.creationTime;
    saveRoom(room);
    return event;
}

// The callback for this type of event is passed as a member pointer and runs first, followed by
// the general onNewEvent for the same event.
void ChatEngine::announce(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<EventLog> &event,
                          EventCallback specific) {
    const auto &listeners = ChatRoomPrivate::of(*room).listeners;
    notify(listeners, [&](ChatRoomListener &l) { (l.*specific)(room, event); });
    notify(listeners, [&](ChatRoomListener &l) { l.onNewEvent(room, event); });
}

// Addresses are checked before anything changes: one invalid or refused address returns false with
// the room as it was. Only then is each new member sent to the server, added and recorded.
bool ChatEngine::addParticipants(ChatRoom &room, const std::list<std::shared_ptr<Address>> &addresses) {
    auto &d = ChatRoomPrivate::of(room);
    if (!isGroup(d) || !isAdmin(d) || addresses.empty())
        return false;
    std::list<std::shared_ptr<const Address>> added;
    for (const auto &address : addresses) {
        const auto member = bare(address);
        if (!member || Switchboard::instance().isGroupAdditionRefused(member->asStringUriOnly()))
            return false;
        // This user, present members and repeats are skipped without an error, so a call that
        // names only known members returns true and changes nothing.
        if (!member->weakEqual(d.local) && !memberOf(d, member) &&
            std::none_of(added.begin(), added.end(), [&](const auto &a) { return a->weakEqual(member); }))
            added.push_back(member);
    }
    auto shared = room.shared_from_this();
    // Each member has its own request and its own event, so the history names each one separately.
    for (const auto &member : added) {
        tellServer(room, QJsonObject{{QStringLiteral("op"), QStringLiteral("add")},
                                     {QStringLiteral("address"), q(member->asStringUriOnly())}});
        d.participants.push_back(std::make_shared<Participant>(member, false, nowSeconds()));
        auto event = roomEvent(room, EventLogType::ConferenceParticipantAdded, member);
        later(
            [shared, event](ChatEngine &self) { self.announce(shared, event, &ChatRoomListener::onParticipantAdded); });
    }
    return true;
}

// Needs a group in which this user is an administrator; otherwise nothing happens, and no result
// says so.
void ChatEngine::removeParticipants(ChatRoom &room, const std::list<std::shared_ptr<Participant>> &participants) {
    auto &d = ChatRoomPrivate::of(room);
    if (!isGroup(d) || !isAdmin(d))
        return;
    auto shared = room.shared_from_this();
    for (const auto &participant : participants) {
        // The member is looked up by address, so a participant object obtained elsewhere works
        // too. Null entries and people who are not members are skipped.
        const auto member = participant ? memberOf(d, participant->getAddress()) : nullptr;
        if (!member)
            continue;
        tellServer(room, QJsonObject{{QStringLiteral("op"), QStringLiteral("remove")},
                                     {QStringLiteral("address"), q(member->getAddress()->asStringUriOnly())}});
        // The local pointer keeps the participant alive after it leaves the list, since its
        // address is still needed for the event.
        d.participants.remove(member);
        auto event = roomEvent(room, EventLogType::ConferenceParticipantRemoved, member->getAddress());
        later([shared, event](ChatEngine &self) {
            self.announce(shared, event, &ChatRoomListener::onParticipantRemoved);
        });
    }
}

void ChatEngine::setAdmin(ChatRoom &room, const std::shared_ptr<Participant> &participant, bool admin) {
    auto &d = ChatRoomPrivate::of(room);
    const auto member = participant ? memberOf(d, participant->getAddress()) : nullptr;
    // Setting the role a member already has ends here, so it gives neither a request nor an event.
    if (!isGroup(d) || !isAdmin(d) || !member || member->isAdmin() == admin)
        return;
    // The role changes in the existing participant object, so whoever holds that object sees the
    // new role too.
    ChatRoomPrivate::setAdmin(*member, admin);
    tellServer(room, QJsonObject{{QStringLiteral("op"), QStringLiteral("admin")},
                                 {QStringLiteral("address"), q(member->getAddress()->asStringUriOnly())},
                                 {QStringLiteral("admin"), admin}});
    auto event = roomEvent(
        room, admin ? EventLogType::ConferenceParticipantSetAdmin : EventLogType::ConferenceParticipantUnsetAdmin,
        member->getAddress());
    later([shared = room.shared_from_this(), event](ChatEngine &self) {
        self.announce(shared, event, &ChatRoomListener::onParticipantAdminStatusChanged);
    });
}

void ChatEngine::setSubject(ChatRoom &room, const std::string &subject) {
    auto &d = ChatRoomPrivate::of(room);
    // In a basic room the subject is a local matter: it is saved, but no one is told and no event
    // is recorded.
    if (!(d.capabilities & kConference)) {
        d.subject = subject;
        saveRoom(room);
        return;
    }
    if (!isGroup(d) || !isAdmin(d) || d.subject == subject)
        return;
    // Set before roomEvent(), which copies the subject from the room into the event.
    d.subject = subject;
    tellServer(room,
               QJsonObject{{QStringLiteral("op"), QStringLiteral("subject")}, {QStringLiteral("subject"), q(subject)}});
    auto event = roomEvent(room, EventLogType::ConferenceSubjectChanged);
    later([shared = room.shared_from_this(), event](ChatEngine &self) {
        self.announce(shared, event, &ChatRoomListener::onSubjectChanged);
    });
}

// Leaves a conference-server room but keeps it and its history here, unlike deleteRoom(). A later
// invitation can bring it back, see onGroup().
void ChatEngine::leave(ChatRoom &room) {
    auto &d = ChatRoomPrivate::of(room);
    if (!(d.capabilities & kConference) || d.state != ChatRoomState::Created)
        return;
    auto shared = room.shared_from_this();
    // Leaving Created at once makes a second call return at the check above and refuses further
    // changes by an administrator.
    setRoomState(shared, int(ChatRoomState::TerminationPending));
    tellServer(room, QJsonObject{{QStringLiteral("op"), QStringLiteral("leave")}});
    // The end is recorded and reported without waiting for the server's answer. The event comes
    // before the Terminated state.
    later([shared](ChatEngine &self) {
        auto event = self.roomEvent(*shared, EventLogType::ConferenceTerminated);
        self.announce(shared, event, &ChatRoomListener::onConferenceLeft);
        self.setRoomState(shared, int(ChatRoomState::Terminated));
    });
}

void ChatEngine::onGroup(const std::shared_ptr<Account> &account, const std::shared_ptr<const Address> &local,
                         const std::shared_ptr<const Address> &roomAddress, const QJsonObject &object) {
    // Room changes come from the room itself, that is from its conference server.
    const auto op = object.value(QStringLiteral("op")).toString();
    // Found by its own address as the peer. It may be null here, which only an invitation accepts.
    auto room = roomFor(account, local, roomAddress, false);
    if (op == QStringLiteral("invite")) {
        // The invitation must list this user.
        const auto now = nowSeconds();
        std::list<std::shared_ptr<Participant>> members;
        std::shared_ptr<Participant> me;
        for (const auto &value : object.value(QStringLiteral("members")).toArray()) {
            const auto member = bare(Address::parse(s(value.toObject().value(QStringLiteral("address")))));
            const bool admin = value.toObject().value(QStringLiteral("admin")).toBool();
            if (!member)
                continue;
            // This user's entry becomes d.me with the role the server gives, and everyone else
            // goes to the member list. Entries with an unusable address are skipped.
            if (member->weakEqual(local))
                me = std::make_shared<Participant>(local, admin, now);
            else
                members.push_back(std::make_shared<Participant>(member, admin, now));
        }
        const unsigned capabilities = unsigned(object.value(QStringLiteral("capabilities")).toInteger());
        // Without an entry for this user, or without the Conference bit, the invitation is ignored
        // and no room is made.
        if (!me || !(capabilities & kConference))
            return;
        if (room) {
            // A member added again rejoins the room it had to leave; its history goes on.
            if (!(ChatRoomPrivate::of(*room).capabilities & kConference) ||
                ChatRoomPrivate::of(*room).state != ChatRoomState::Terminated)
                return;
        } else {
            // The mask drops capability bits that this side does not use for such rooms.
            room = newRoom(account, local, roomAddress, capabilities & kSecureOneToOne);
            if (!room)
                return;
        }
        auto &d = ChatRoomPrivate::of(*room);
        // Read before joined() moves the state to Created. Afterwards a rejoin could not be told
        // from a new room.
        const bool rejoin = d.state == ChatRoomState::Terminated;
        // Subject, roles and members are taken whole from the invitation, so a rejoin does not
        // keep members who left in the meantime.
        d.subject = s(object.value(QStringLiteral("subject")));
        d.me = me;
        d.participants = members;
        d.ephemeral = object.value(QStringLiteral("ephemeral")).toBool();
        // The lifetime is taken only while the mode is on; otherwise the room keeps the value it
        // had.
        if (d.ephemeral)
            d.ephemeralLifetime = long(object.value(QStringLiteral("lifetime")).toInteger());
        saveRoom(*room);
        // A new room reports Instantiated and then Created. A rejoined one was announced long ago
        // and goes straight to Created.
        if (!rejoin)
            setRoomState(room, int(ChatRoomState::Instantiated));
        joined(room);
        return;
    }
    if (!room)
        return;
    auto &d = ChatRoomPrivate::of(*room);
    // Once the room is left or terminated, changes from its server are ignored until an invitation
    // brings it back.
    if (!(d.capabilities & kConference) || d.state != ChatRoomState::Created)
        return;
    const auto address = bare(Address::parse(s(object.value(QStringLiteral("address")))));
    const bool aboutMe = address && address->weakEqual(local);
    // A member already in the list is not added again, so a repeated notice gives no second event.
    if (op == QStringLiteral("add") && address && !aboutMe && !memberOf(d, address)) {
        d.participants.push_back(std::make_shared<Participant>(address, false, nowSeconds()));
        announce(room, roomEvent(*room, EventLogType::ConferenceParticipantAdded, address),
                 &ChatRoomListener::onParticipantAdded);
    } else if (op == QStringLiteral("remove") && aboutMe) {
        // Being removed ends the room on this side: the event is recorded and announced first,
        // then the state becomes Terminated.
        announce(room, roomEvent(*room, EventLogType::ConferenceTerminated), &ChatRoomListener::onConferenceLeft);
        setRoomState(room, int(ChatRoomState::Terminated));
    } else if (op == QStringLiteral("remove") && memberOf(d, address)) {
        d.participants.remove(memberOf(d, address));
        announce(room, roomEvent(*room, EventLogType::ConferenceParticipantRemoved, address),
                 &ChatRoomListener::onParticipantRemoved);
    } else if (op == QStringLiteral("admin") && address) {
        const bool admin = object.value(QStringLiteral("admin")).toBool();
        // This user is not in the member list, so a change of the own role has to go to d.me.
        const auto member = aboutMe ? d.me : memberOf(d, address);
        if (!member || member->isAdmin() == admin)
            return;
        ChatRoomPrivate::setAdmin(*member, admin);
        announce(room,
                 roomEvent(*room,
                           admin ? EventLogType::ConferenceParticipantSetAdmin
                                 : EventLogType::ConferenceParticipantUnsetAdmin,
                           address),
                 &ChatRoomListener::onParticipantAdminStatusChanged);
    } else if (op == QStringLiteral("subject")) {
        d.subject = s(object.value(QStringLiteral("subject")));
        announce(room, roomEvent(*room, EventLogType::ConferenceSubjectChanged), &ChatRoomListener::onSubjectChanged);
    } else if (op == QStringLiteral("ephemeral")) {
        // The old values are kept because ephemeralChanged() compares them with the new ones to
        // decide which events to record. The last argument is false so that the change is not sent
        // back to the server.
        const bool wasEnabled = d.ephemeral;
        const long oldLifetime = d.ephemeralLifetime;
        d.ephemeral = object.value(QStringLiteral("enabled")).toBool();
        if (d.ephemeral)
            d.ephemeralLifetime = std::max(0L, long(object.value(QStringLiteral("lifetime")).toInteger()));
        saveRoom(*room);
        ephemeralChanged(*room, wasEnabled, oldLifetime, false);
    }
}

// ---- history ----

std::vector<std::shared_ptr<EventLog>> ChatEngine::materialize(ChatRoom &room, const std::vector<std::int64_t> &rows) {
    // Returns the events of the given rows, loading only those not yet in d.events. The map keeps
    // one object per row, so the same row gives the same pointer each time, and rowIn() depends on
    // that. The result follows the order of the rows; a row that cannot be loaded is left out, so
    // it may be shorter than the request.
    auto &d = ChatRoomPrivate::of(room);
    std::vector<std::int64_t> missing;
    for (auto row : rows)
        if (!d.events.count(row))
            missing.push_back(row);
    if (!missing.empty() && m_store) {
        // The missing rows are loaded in one call. Messages from the store need their engine and
        // room set before anyone uses them.
        for (const auto &event : m_store->loadEvents(missing)) {
            auto &e = EventLogPrivate::of(*event);
            if (e.message) {
                auto &m = ChatMessagePrivate::of(*e.message);
                m.engine = weak_from_this();
                m.room = room.shared_from_this();
            }
            d.events[e.row] = event;
        }
    }
    std::vector<std::shared_ptr<EventLog>> events;
    events.reserve(rows.size());
    for (auto row : rows)
        if (auto it = d.events.find(row); it != d.events.end())
            events.push_back(it->second);
    return events;
}

int ChatEngine::historySize(ChatRoom &room) {
    auto &d = ChatRoomPrivate::of(room);
    // A negative size means not counted. The count is taken once and then kept up to date by
    // storeEvent(), ephemeralChanged() and deleteMessage(); fillHistory() and forget() set it back
    // to -1.
    if (d.size < 0)
        d.size = m_store ? m_store->countEvents(d.row) : 0;
    return d.size;
}

// begin is included and end is not: 20 to 30 reads ten events, and a negative end reads the rest.
// An empty or reversed range gives nothing.
std::list<std::shared_ptr<EventLog>> ChatEngine::history(ChatRoom &room, int begin, int end) {
    if (!m_store || begin < 0 || (end >= 0 && end <= begin))
        return {};
    const int limit = end < 0 ? -1 : end - begin;
    const auto events = materialize(room, m_store->eventRows(ChatRoomPrivate::of(room).row, begin, limit));
    // The list is returned in the reverse of the order in which the store gives the rows.
    return {events.rbegin(), events.rend()};
}

namespace {

// The event types a history filter mask lets through; empty for every type.
std::vector<int> typesOf(unsigned filters) {
    std::vector<int> types;
    if (filters == 0)
        return types;
    if (filters & HistoryFilterCalls) {
        types.push_back(int(EventLogType::ConferenceCallStarted));
        types.push_back(int(EventLogType::ConferenceCallEnded));
    }
    if (filters & HistoryFilterChatMessages)
        types.push_back(int(EventLogType::ConferenceChatMessage));
    if (filters & HistoryFilterSecurity)
        types.push_back(int(EventLogType::ConferenceSecurityEvent));
    // Both conference filters share these types; the device and media events below are added only
    // for HistoryFilterConference.
    if (filters & (HistoryFilterConference | HistoryFilterConferenceInfoNoDevice)) {
        for (auto type :
             {EventLogType::ConferenceCreated, EventLogType::ConferenceTerminated,
              EventLogType::ConferenceParticipantAdded, EventLogType::ConferenceParticipantRemoved,
              EventLogType::ConferenceParticipantSetAdmin, EventLogType::ConferenceParticipantUnsetAdmin,
              EventLogType::ConferenceSubjectChanged, EventLogType::ConferenceEphemeralMessageLifetimeChanged,
              EventLogType::ConferenceEphemeralMessageEnabled, EventLogType::ConferenceEphemeralMessageDisabled})
            types.push_back(int(type));
        if (filters & HistoryFilterConference)
            for (auto type :
                 {EventLogType::ConferenceParticipantDeviceAdded, EventLogType::ConferenceParticipantDeviceRemoved,
                  EventLogType::ConferenceAvailableMediaChanged,
                  EventLogType::ConferenceParticipantDeviceMediaAvailabilityChanged})
                types.push_back(int(type));
    }
    return types;
}

// The row of an event of that room still in its history, or 0.
std::int64_t rowIn(const ChatRoom &room, const std::shared_ptr<const EventLog> &event) {
    if (!event)
        return 0;
    const auto row = EventLogPrivate::of(*event).row;
    const auto &events = ChatRoomPrivate::of(room).events;
    const auto it = events.find(row);
    // The pointer is compared as well as the row, so an event object of another room that happens
    // to have the same row number gives 0. So does an event that was deleted.
    return it != events.end() && it->second.get() == event.get() ? row : 0;
}

} // namespace

// The event given is part of the result even if the filter would not let its type through; the
// filter applies to its neighbours. An event that is no longer in this room's history gives an
// empty list.
std::list<std::shared_ptr<EventLog>> ChatEngine::historyNear(ChatRoom &room, unsigned before, unsigned after,
                                                             const std::shared_ptr<const EventLog> &event,
                                                             unsigned filters) {
    const auto row = rowIn(room, event);
    if (!m_store || !row)
        return {};
    const auto types = typesOf(filters);
    const auto roomRow = ChatRoomPrivate::of(room).row;
    // The cap keeps the unsigned count within the range of int, so a caller may pass the largest
    // unsigned value to ask for as much as possible.
    auto older = m_store->rowsBeside(roomRow, row, true, int(std::min(before, 100000u)), types);
    const auto newer = m_store->rowsBeside(roomRow, row, false, int(std::min(after, 100000u)), types);
    // Older rows come nearest first and are turned round here. Two on each side of row 10, with
    // consecutive rows, gives 8, 9, 10, 11, 12.
    std::vector<std::int64_t> rows(older.rbegin(), older.rend());
    rows.push_back(row);
    rows.insert(rows.end(), newer.begin(), newer.end());
    const auto events = materialize(room, rows);
    return {events.begin(), events.end()};
}

std::list<std::shared_ptr<EventLog>> ChatEngine::historyBetween(ChatRoom &room,
                                                                const std::shared_ptr<const EventLog> &first,
                                                                const std::shared_ptr<const EventLog> &last,
                                                                unsigned filters) {
    const auto after = rowIn(room, first);
    const auto before = rowIn(room, last);
    // A null end leaves that side open and is passed on as row 0. An event that was given but is
    // no longer in the history gives an empty list instead of an open range.
    if (!m_store || (first && !after) || (last && !before))
        return {};
    const auto events =
        materialize(room, m_store->rowsBetween(ChatRoomPrivate::of(room).row, after, before, typesOf(filters)));
    return {events.begin(), events.end()};
}

std::shared_ptr<EventLog> ChatEngine::searchText(ChatRoom &room, const std::string &text,
                                                 const std::shared_ptr<const EventLog> &from,
                                                 SearchDirection direction) {
    const auto start = rowIn(room, from);
    // A null starting event is allowed and becomes row 0. Empty text finds nothing.
    if (!m_store || text.empty() || (from && !start))
        return nullptr;
    const auto row =
        m_store->searchText(ChatRoomPrivate::of(room).row, text, start, direction == SearchDirection::Forward);
    const auto events = row ? materialize(room, {row}) : std::vector<std::shared_ptr<EventLog>>();
    return events.empty() ? nullptr : events.front();
}

std::shared_ptr<ChatMessage> ChatEngine::lastMessage(ChatRoom &room) {
    if (!m_store)
        return nullptr;
    // Asking for one chat message older than the largest possible row gives the newest one,
    // whatever other events follow it.
    const auto rows = m_store->rowsBeside(ChatRoomPrivate::of(room).row, std::numeric_limits<std::int64_t>::max(), true,
                                          1, {int(EventLogType::ConferenceChatMessage)});
    const auto events = materialize(room, rows);
    return events.empty() ? nullptr : EventLogPrivate::of(*events.front()).message;
}

std::list<std::shared_ptr<Content>> ChatEngine::fileContents(ChatRoom &room) {
    std::list<std::shared_ptr<Content>> contents;
    if (!m_store)
        return contents;
    // Loads the messages that the store lists as having files. The flag is checked per content
    // because such a message may carry text as well.
    for (const auto &event : materialize(room, m_store->fileRows(ChatRoomPrivate::of(room).row)))
        if (auto message = EventLogPrivate::of(*event).message)
            for (const auto &content : ChatMessagePrivate::of(*message).contents)
                if (ContentPrivate::of(*content).fileTransfer)
                    contents.push_back(content);
    return contents;
}

// The way from a message id in a request to the message object: receipts, reactions, edits and
// retractions all use it, and onChatMessage() uses it to notice a message it already has. An empty
// id finds nothing.
std::shared_ptr<ChatMessage> ChatEngine::findMessage(ChatRoom &room, const std::string &id) {
    if (!m_store || id.empty())
        return nullptr;
    const auto row = m_store->findMessage(ChatRoomPrivate::of(room).row, id);
    if (!row)
        return nullptr;
    const auto events = materialize(room, {row});
    return events.empty() ? nullptr : EventLogPrivate::of(*events.front()).message;
}

// Puts an event into the store and into the room's map. The count must be known first: an
// uncounted room with 5 events becomes 5 and then 6, whereas counting after the insertion would
// find 6 and make it 7.
void ChatEngine::storeEvent(ChatRoom &room, const std::shared_ptr<EventLog> &event) {
    auto &d = ChatRoomPrivate::of(room);
    static_cast<void>(historySize(room)); // counted before the new row joins
    write();
    m_store->insertEvent(*event, d.row);
    d.events[EventLogPrivate::of(*event).row] = event;
    ++d.size;
}

void ChatEngine::fillHistory(ChatRoom &room, const std::vector<TestChatRooms::StoredEvent> &events) {
    auto &r = ChatRoomPrivate::of(room);
    if (!m_store || r.deleted)
        return;
    // Changes already waiting are committed first, so that the events below get a transaction of
    // their own.
    flush();
    m_store->begin();
    for (const auto &stored : events) {
        auto event = std::make_shared<EventLog>();
        auto &e = EventLogPrivate::of(*event);
        e.type = stored.type;
        // A time of 0 stands for now.
        e.creationTime = stored.time != 0 ? stored.time : nowSeconds();
        if (stored.type == EventLogType::ConferenceChatMessage) {
            auto message = std::make_shared<ChatMessage>();
            auto &m = ChatMessagePrivate::of(*message);
            m.engine = weak_from_this();
            m.room = room.shared_from_this();
            m.sent = true;
            m.id = newId();
            m.outgoing = stored.outgoing;
            m.state = ChatMessageState::Delivered;
            // Outgoing messages count as read, so only received ones can raise the unread counter.
            m.read = stored.read || stored.outgoing;
            m.from = stored.outgoing ? r.local : r.peer;
            m.to = stored.outgoing ? r.peer : r.local;
            m.time = e.creationTime;
            message->addUtf8TextContent(stored.text);
            e.message = message;
            if (!m.read)
                ++r.unread;
        } else {
            e.participant = r.peer;
        }
        // The events go to the store alone and not into the room's map, so filling a long history
        // does not keep all its objects in memory.
        m_store->insertEvent(*event, r.row);
        // Old dates do not move the room's last activity back.
        r.lastUpdate = std::max(r.lastUpdate, e.creationTime);
    }
    m_store->commit();
    // Counted again on the next read; the entries are loaded when a page asks for them.
    r.size = -1;
    saveRoom(room);
}

// The event owns its message, and the message refers back weakly. The room's map keeps the event,
// so after a deletion the link can expire, and proceed() uses that to stop working on a message
// that is gone.
void ChatEngine::addEvent(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatRoomPrivate::of(room);
    auto event = std::make_shared<EventLog>();
    auto &e = EventLogPrivate::of(*event);
    e.type = EventLogType::ConferenceChatMessage;
    e.creationTime = ChatMessagePrivate::of(*message).time;
    e.message = message;
    // Linked before storing, because the steps that follow find the message's row through its
    // event.
    ChatMessagePrivate::of(*message).event = event;
    storeEvent(room, event);
    d.lastUpdate = e.creationTime;
    saveRoom(room);
}

// ---- sending ----

std::shared_ptr<ChatMessage> ChatEngine::createMessage(ChatRoom &room) {
    // The message is only prepared here; it gets an id, a time and a place in the history in
    // send().
    auto &r = ChatRoomPrivate::of(room);
    auto message = std::make_shared<ChatMessage>();
    auto &d = ChatMessagePrivate::of(*message);
    d.engine = weak_from_this();
    d.room = room.shared_from_this();
    d.outgoing = true;
    d.from = r.local;
    d.to = r.peer;
    // The lifetime is copied when the message is created, so a later change of the room's setting
    // does not affect it.
    if (r.ephemeral)
        d.ephemeralLifetime = r.ephemeralLifetime;
    return message;
}

void ChatEngine::send(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    auto room = d.room.lock();
    if (!room || ChatRoomPrivate::of(*room).deleted)
        return;
    // A message already sent may go out again only after it failed. This also stops received
    // messages, which onChatMessage() marks as sent.
    if (d.sent && d.state != ChatMessageState::NotDelivered)
        return;
    const bool resend = d.sent;
    d.sent = true;
    // The message ends the composing it followed: the peer stops showing it on receipt.
    auto &r = ChatRoomPrivate::of(*room);
    // No idle notice is needed after this. Raising the count voids the waiting timer, and clearing
    // the flag lets the next keystroke send active at once.
    r.composingSent = false;
    ++r.composingTyped;
    // A resent message keeps its id, so a peer that did get the first attempt recognises it and
    // does not show it twice.
    if (d.id.empty())
        d.id = newId();
    d.time = nowSeconds();
    d.state = ChatMessageState::InProgress;
    if (!d.replacesId.empty()) {
        // An edit: the original takes the new contents everywhere; the edit itself is no history event.
        if (auto original = findMessage(*room, d.replacesId)) {
            // The original is changed and saved right away, with its contents written separately
            // from the message's own fields. Listeners hear of it in a later step.
            auto &o = ChatMessagePrivate::of(*original);
            o.contents = d.contents;
            o.edited = true;
            write();
            m_store->saveMessage(*o.event.lock());
            m_store->saveContents(*o.event.lock());
            later([original](ChatEngine &) {
                notify(ChatMessagePrivate::of(*original).listeners,
                       [&](ChatMessageListener &l) { l.onContentEdited(original); });
            });
        }
        // An edit goes out directly, without the file upload and the wait for registration in
        // proceed(). Its answer is ignored too, since transmitMessage() tracks no state for an
        // edit.
        transmitMessage(message);
        return;
    }
    if (!resend)
        addEvent(*room, message);
    else {
        // A resent message already has its event, so only its fields are saved and the size of the
        // history stays the same.
        write();
        m_store->saveMessage(*d.event.lock());
    }
    // Posted so that send() returns first. proceed() comes last in the step because it may change
    // the state at once, and listeners should have heard InProgress before that.
    later([message](ChatEngine &self) {
        // The room hears of the message first, then the message of its state.
        auto &m = ChatMessagePrivate::of(*message);
        auto sending = m.room.lock();
        auto event = m.event.lock();
        if (sending && event)
            notify(ChatRoomPrivate::of(*sending).listeners,
                   [&](ChatRoomListener &l) { l.onChatMessageSending(sending, event); });
        notify(m.listeners,
               [&](ChatMessageListener &l) { l.onMsgStateChanged(message, ChatMessageState::InProgress); });
        self.proceed(message);
    });
}

// Decides the next thing an outgoing message needs: wait for registration, upload one file, or go
// out. It is entered from send(), from its own retry timer and from stepTransfer() after each
// finished upload, so it must judge from the message's present state alone.
void ChatEngine::proceed(const std::shared_ptr<ChatMessage> &message) {
    auto &m = ChatMessagePrivate::of(*message);
    auto room = m.room.lock();
    // An expired event means the message was deleted while it waited, and this is what ends the
    // retries.
    if (!room || m.event.expired())
        return;
    const auto &account = ChatRoomPrivate::of(*room).account;
    if (!account) {
        setState(message, int(ChatMessageState::NotDelivered));
        return;
    }
    // The state is reported once when the waiting starts. After that the check repeats every 200
    // ms without telling the listeners.
    if (account->getState() != RegistrationState::Ok) {
        // Waits for the account's registration.
        if (m.state != ChatMessageState::PendingDelivery)
            setState(message, int(ChatMessageState::PendingDelivery));
        m_core.postDelayed(kPendingRetryMs, [weak = weak_from_this(), message] {
            if (auto self = weak.lock())
                self->proceed(message);
        });
        return;
    }
    // Back to InProgress, because the answer in transmitMessage() is accepted only in that state
    // or after an upload.
    if (m.state == ChatMessageState::PendingDelivery)
        setState(message, int(ChatMessageState::InProgress));
    // Files go to the file server one after the other, in the message's order; the message follows the last.
    std::shared_ptr<Content> file;
    // The first content with a local file and no name on the server is next. A finished upload
    // sets serverFile, so each round moves on to the following file.
    for (const auto &content : m.contents)
        if (!ContentPrivate::of(*content).filePath.empty() && ContentPrivate::of(*content).serverFile.empty()) {
            file = content;
            break;
        }
    if (!file) {
        transmitMessage(message);
        return;
    }
    // The file goes to the file server first, the message follows.
    auto transfer = std::make_shared<ChatTransfer>();
    transfer->content = file;
    transfer->upload = true;
    transfer->source = ContentPrivate::of(*file).filePath;
    // Taken now for the progress display; stepTransfer() raises it if the file turns out longer.
    transfer->total = size_t(QFileInfo(q(transfer->source)).size());
    // Files wait there for the peers of this user only.
    QDir().mkpath(q(fileServer()));
    QFile::setPermissions(q(fileServer()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The stored file gets a fresh id as its name, so equal names from different messages do not
    // collide. The original name travels in the message.
    transfer->target = QDir(q(fileServer())).filePath(q(newId())).toStdString();
    m.transfer = transfer;
    setState(message, int(ChatMessageState::FileTransferInProgress));
    // Copying starts in a later step, which finds the transfer through the message. A cancellation
    // before then clears it, and the step does nothing.
    later([message](ChatEngine &engine) { engine.stepTransfer(message); });
}

// Builds the body from the message's fields and sends it to the room's peer. onChatMessage() reads
// the same keys on the other side, so a key changed here has to be changed there.
void ChatEngine::transmitMessage(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    auto room = d.room.lock();
    if (!room)
        return;
    QJsonArray contents;
    for (const auto &content : d.contents) {
        const auto &c = ContentPrivate::of(*content);
        QJsonObject part{{QStringLiteral("type"), q(c.type)}, {QStringLiteral("subtype"), q(c.subtype)}};
        // A content with a server file is sent as a reference with name, size and duration;
        // without one it is sent as text. The receiver tells them apart by whether the "file" key
        // is present.
        if (c.serverFile.empty()) {
            part[QStringLiteral("text")] = q(c.text);
        } else {
            part[QStringLiteral("name")] = q(c.name);
            part[QStringLiteral("size")] = qint64(c.size);
            part[QStringLiteral("file")] = q(c.serverFile);
            part[QStringLiteral("voice")] = c.voiceRecording;
            part[QStringLiteral("duration")] = c.duration;
        }
        contents.append(part);
    }
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("message")},
                       {QStringLiteral("id"), q(d.id)},
                       {QStringLiteral("time"), qint64(d.time)},
                       {QStringLiteral("contents"), contents},
                       {QStringLiteral("forward"), d.forward},
                       {QStringLiteral("reply"), q(d.replyId)},
                       {QStringLiteral("replaces"), q(d.replacesId)},
                       {QStringLiteral("ephemeral"), qint64(d.ephemeralLifetime)},
                       {QStringLiteral("ephemeralNotRead"),
                        qint64(d.ephemeralLifetime > 0 ? ChatRoomPrivate::of(*room).ephemeralNotReadLifetime : 0)}};
    // Taken before the request goes out, so the answer of an edit can be told from that of a
    // message.
    const bool edit = !d.replacesId.empty();
    transmit(*room, body(object), [weak = weak_from_this(), message, edit](bool delivered) {
        auto self = weak.lock();
        if (!self || edit)
            return;
        auto &m = ChatMessagePrivate::of(*message);
        // A receipt can arrive before the answer to the request and move the message further.
        // Setting Delivered then would turn a displayed message back.
        if (m.state != ChatMessageState::InProgress && m.state != ChatMessageState::FileTransferDone)
            return;
        // The members' receipts are entered before the state is reported, so a listener of
        // Delivered finds them.
        if (delivered)
            self->awaitReceipts(message);
        self->setState(message, int(delivered ? ChatMessageState::Delivered : ChatMessageState::NotDelivered));
        if (!delivered)
            return;
        auto room = m.room.lock();
        auto event = m.event.lock();
        if (room && event)
            notify(ChatRoomPrivate::of(*room).listeners,
                   [&](ChatRoomListener &l) { l.onChatMessageSent(room, event); });
    });
}

// In a conference-server room the peer is the server's address, so the same call reaches one
// person or the whole room.
void ChatEngine::transmit(ChatRoom &room, const std::string &text, std::function<void(bool)> done) {
    transmitTo(room, ChatRoomPrivate::of(room).peer, text, std::move(done));
}

void ChatEngine::transmitTo(ChatRoom &room, const std::shared_ptr<const Address> &target, const std::string &text,
                            std::function<void(bool)> done) {
    // Shared by the callbacks of the request so that done runs at most once, whichever of them
    // reports first.
    auto finished = std::make_shared<bool>(false);
    auto report = [done, finished](bool delivered) {
        if (*finished)
            return;
        *finished = true;
        if (done)
            done(delivered);
    };
    const auto &r = ChatRoomPrivate::of(room);
    auto request = SipMessage::request("MESSAGE", target->asStringUriOnly());
    request.from = r.local->asStringUriOnly();
    // Each message is a request of its own with a new tag and Call-ID, which is why its sequence
    // number starts at 1.
    request.fromTag = SipAgent::newTag();
    request.to = target->asStringUriOnly();
    request.callId = SipAgent::newCallId();
    request.cseq = 1;
    request.contentType = kContentType;
    request.body = text;
    // Set once the peer refused the native body or wrote in another form itself. The text is then
    // converted up front, which saves a refused request each time.
    if (r.plainTextPeer) {
        const auto plain = plainForm(room, text);
        if (!plain) {
            // What plain text cannot carry (receipts, reactions, files) does not reach such a peer.
            later([report](ChatEngine &) { report(false); });
            return;
        }
        request.contentType = plain->first;
        request.body = plain->second;
    }
    sendChatRequest(room, request, text, report);
}

// The native body in a form a plain SIP client takes, as content type and text. A text message
// becomes plain text, and a composing notice goes only to a peer whose Accept header listed it. An
// empty result means there is no such form.
std::optional<std::pair<std::string, std::string>> ChatEngine::plainForm(const ChatRoom &room,
                                                                         const std::string &native) const {
    if (auto text = chat_format::plainTextOf(native))
        return std::make_pair(std::string(chat_format::kPlainText), std::move(*text));
    const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(native)).object();
    // A peer known only from its own plain messages has not given an Accept header yet, so
    // peerAccept may still be empty here.
    if (object.value(QStringLiteral("kind")).toString() == QLatin1String("composing") &&
        chat_format::acceptsComposing(ChatRoomPrivate::of(room).peerAccept))
        return std::make_pair(
            std::string(chat_format::kComposing),
            chat_format::composingDocument(object.value(QStringLiteral("state")).toString() != QLatin1String("idle"),
                                           object.value(QStringLiteral("refresh")).toInt()));
    return std::nullopt;
}

void ChatEngine::sendChatRequest(ChatRoom &room, const SipMessage &request, const std::string &native,
                                 const std::function<void(bool)> &report) {
    agent().sendRequest(
        request,
        [weak = weak_from_this(), room = room.shared_from_this(), request, native, report](const SipMessage &response) {
            // Provisional answers below 200 decide nothing; the final one follows.
            if (response.status < 200)
                return;
            auto self = weak.lock();
            // A peer that refuses the engine's own body but takes plain text (RFC 3428) gets that from now on; the
            // same request goes again in that form (RFC 3261 8.1.3.5).
            if (self && response.status == 415 && request.contentType == kContentType &&
                chat_format::acceptsPlainText(response.header("Accept"))) {
                // Kept with the room object for the messages after this one; the header also tells
                // whether composing notices are welcome.
                auto &peer = ChatRoomPrivate::of(*room);
                peer.plainTextPeer = true;
                peer.peerAccept = response.header("Accept");
                if (const auto plain = self->plainForm(*room, native)) {
                    SipMessage again = request;
                    // The same request goes again under its Call-ID, so it needs a higher sequence
                    // number: after 1 it is sent as 2. Its content type is no longer the native
                    // one, so a second 415 is reported as a failure and not tried again.
                    again.cseq = std::max(request.cseq, response.cseq) + 1;
                    again.contentType = plain->first;
                    again.body = plain->second;
                    self->sendChatRequest(*room, again, native, report);
                    return;
                }
            }
            // 200 to 299 counts as delivered. A 415 that has no plain form to fall back on also
            // ends here, as a failure.
            report(response.status < 300);
        },
        [report] { report(false); });
}

// Changes, saves and reports the state within the call. The state comes as an int, so callers cast
// both ways.
void ChatEngine::setState(const std::shared_ptr<ChatMessage> &message, int state) {
    auto &d = ChatMessagePrivate::of(*message);
    d.state = ChatMessageState(state);
    // The time of an outgoing message follows its latest state change, while a received one keeps
    // the time of its arrival.
    if (d.outgoing)
        d.time = nowSeconds();
    // A message without an event is not in the history, so only its listeners learn of the state.
    if (auto event = d.event.lock(); event && m_store) {
        write();
        m_store->saveMessage(*event);
    }
    notify(d.listeners, [&](ChatMessageListener &l) { l.onMsgStateChanged(message, d.state); });
}

// onReceipt() tests for the word "displayed" and takes anything else as delivered. The result of
// the request is not looked at, so a lost receipt is not sent again.
void ChatEngine::sendReceipt(ChatRoom &room, const std::string &id, const char *state) {
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("imdn")},
                       {QStringLiteral("id"), q(id)},
                       {QStringLiteral("state"), QLatin1String(state)}};
    transmit(room, body(object));
}

// ---- receiving ----

void ChatEngine::onMessage(const SipMessage &request) {
    // Answers with a fresh To tag and the standard phrase for the status. Each path through this
    // method sends one answer.
    const auto respond = [&](int status) {
        agent().sendResponse(request.response(status, phraseForStatus(status), SipAgent::newTag()));
    };
    const auto account = m_core.accountEngine()->accountCalled(request.requestUri, request.to);
    const auto local = identityOf(account);
    const auto peer = bare(Address::parse(request.from));
    const auto incoming = chat_format::read(request.contentType, request.body);
    // The form is checked before anything else, so an unknown one gets its 415 even when no
    // account matches.
    if (incoming.kind == chat_format::Incoming::Kind::Unsupported) {
        // A 415 says what is taken instead (RFC 3261 21.4.13).
        auto refusal = request.response(415, phraseForStatus(415), SipAgent::newTag());
        refusal.headers.emplace_back("Accept", chat_format::kAccepted);
        agent().sendResponse(refusal);
        return;
    }
    // Other forms are converted to the native body here, so receive() and what follows handle a
    // single format.
    const std::string text =
        incoming.kind == chat_format::Incoming::Kind::Native ? request.body : nativeOf(request, incoming);
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!local || !peer || !document.isObject()) {
        // 404 when no account here was called, 400 when the sender's address or the body cannot be
        // used.
        respond(!local ? 404 : 400);
        return;
    }
    // The sender takes the 200 as delivery: what the request brings is committed first, and a store that
    // cannot write it answers 500 so that the sender knows.
    if (!m_store || m_store->lostItsFile()) {
        m_core.reportStorage(StorageProblem::WriteFailed, "chat.db", "The message store cannot be opened");
        respond(500);
        return;
    }
    // Earlier changes are committed first, so the transaction opened below has only what this
    // request brings.
    flush();
    // Both sizes mark where the additions of this request begin, so forget() can take them back if
    // the commit fails.
    const size_t roomsBefore = m_rooms.size();
    const size_t receivedBefore = m_received.size();
    m_store->begin();
    receive(account, local, peer, text, document.object());
    // A peer that writes in another form gets its answers in plain text from now on, without a
    // first refused attempt.
    if (incoming.kind != chat_format::Incoming::Kind::Native)
        if (const auto room = roomFor(account, local, peer, false))
            ChatRoomPrivate::of(*room).plainTextPeer = true;
    if (flush()) {
        respond(200);
        return;
    }
    // Undone in memory before the 500. The sender will treat the message as failed and may send it
    // again; if it were still in the room's map, the copy could be taken for a duplicate.
    forget(roomsBefore, receivedBefore);
    respond(500);
}

// Takes back in memory what one request added when its commit failed. The delivery step may
// already be posted; it then finds the list without these messages and tells nobody of them.
void ChatEngine::forget(size_t roomsBefore, size_t receivedBefore) {
    while (m_received.size() > receivedBefore) {
        // Copied out before pop_back(), which destroys the entry.
        const auto [room, message] = m_received.back();
        m_received.pop_back();
        auto &r = ChatRoomPrivate::of(*room);
        if (const auto event = ChatMessagePrivate::of(*message).event.lock())
            r.events.erase(EventLogPrivate::of(*event).row);
        if (r.unread > 0)
            --r.unread;
        // Counted again from the store on the next use, since the insertion was not committed.
        r.size = -1;
    }
    if (m_rooms.size() <= roomsBefore)
        return;
    // New rooms are appended, so those beyond the old size came with this request. They are marked
    // deleted for timers and steps that still hold them.
    const auto first = std::next(m_rooms.begin(), std::ptrdiff_t(roomsBefore));
    for (auto it = first; it != m_rooms.end(); ++it)
        ChatRoomPrivate::of(**it).deleted = true;
    m_rooms.erase(first, m_rooms.end());
}

// Sorts a native body by its kind. Changes of a conference room go to onGroup(); the rest needs an
// existing room, except a direct message, which may create one.
void ChatEngine::receive(const std::shared_ptr<Account> &account, const std::shared_ptr<const Address> &local,
                         const std::shared_ptr<const Address> &peer, const std::string &text,
                         const QJsonObject &object) {
    const auto kind = object.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("room")) {
        onGroup(account, local, peer, object);
        return;
    }
    const bool isMessage = kind == QStringLiteral("message");
    // What a conference server relays names its sender; only a basic room is made by a first message.
    const bool relayed = object.contains(QStringLiteral("sender"));
    const auto sender = relayed ? bare(Address::parse(s(object.value(QStringLiteral("sender"))))) : peer;
    // A notice such as a receipt or reaction for an unknown room is dropped instead of creating an
    // empty room, and so is a relayed message.
    auto room = roomFor(account, local, peer, isMessage && !relayed);
    if (!room || !sender)
        return;
    auto &r = ChatRoomPrivate::of(*room);
    // Relayed notices belong in conference rooms and direct ones in basic rooms; a mismatch is
    // ignored. Relayed ones also need the room to be in the Created state.
    if (relayed != bool(r.capabilities & unsigned(ChatRoomCapabilities::Conference)) ||
        (relayed && r.state != ChatRoomState::Created))
        return;
    // The first accepted notice turns a fresh room into a Created one, and this is reported before
    // the message itself.
    if (r.state == ChatRoomState::Instantiated)
        setRoomState(room, int(ChatRoomState::Created));
    const std::string id = s(object.value(QStringLiteral("id")));
    if (isMessage) {
        // A message ends its sender's composing, so the notice goes before the message appears and
        // does not wait for its timer.
        stopComposing(room, sender);
        onChatMessage(room, sender, text);
    } else if (kind == QStringLiteral("imdn"))
        onReceipt(*room, id, s(object.value(QStringLiteral("state"))), sender);
    else if (kind == QStringLiteral("reaction"))
        onReaction(room, id, s(object.value(QStringLiteral("body"))), sender);
    else if (kind == QStringLiteral("retract"))
        onRetract(room, id, sender);
    else if (kind == QStringLiteral("composing") && object.value(QStringLiteral("state")) == QLatin1String("idle"))
        stopComposing(room, sender);
    else if (kind == QStringLiteral("composing")) {
        // A running number per room. The timer below remembers its own, so a newer notice from the
        // same sender makes the older timer do nothing.
        const unsigned generation = ++r.composingNotices;
        r.composing[aor(sender)] = generation;
        notify(r.listeners, [&](ChatRoomListener &l) { l.onIsComposingReceived(room, sender, true); });
        auto core = m_core.core();
        m_core.listeners.notify([&](CoreListener &l) { l.onIsComposingReceived(core, room); });
        // A peer that refreshes less often than the lapse (a phone's isComposing, every minute or two) keeps its
        // notice until its refresh is due.
        const int refreshMs = object.value(QStringLiteral("refresh")).toInt() * 1000;
        // A refresh of 60 seconds keeps the notice for 61000 ms, one second past the time the next
        // is due. A refresh of 3 seconds is below the lapse, so the setting or its default of 4000
        // ms applies.
        const int idleMs =
            refreshMs > kComposingIdleMs
                ? refreshMs + 1000
                : std::max(1, m_core.config->getInt(section::kMisc, "composing_idle_ms", kComposingIdleMs));
        m_core.postDelayed(idleMs, [weak = weak_from_this(), room, sender, generation] {
            if (auto self = weak.lock())
                self->composingIdle(room, sender, generation);
        });
    }
}

void ChatEngine::composingIdle(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &peer,
                               unsigned generation) {
    auto &r = ChatRoomPrivate::of(*room);
    const auto it = r.composing.find(aor(peer));
    // A different number means that a later notice came and has its own timer; no entry means that
    // composing has already ended.
    if (it != r.composing.end() && it->second == generation)
        stopComposing(room, peer);
}

void ChatEngine::stopComposing(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &peer) {
    auto &r = ChatRoomPrivate::of(*room);
    // Nothing was erased when the sender was not composing, so listeners hear of an end only after
    // a start.
    if (!r.composing.erase(aor(peer)))
        return;
    notify(r.listeners, [&](ChatRoomListener &l) { l.onIsComposingReceived(room, peer, false); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onIsComposingReceived(core, room); });
}

// Handles new messages and edits alike. The contents are read first because both need them; a
// "replaces" id then decides which it is.
void ChatEngine::onChatMessage(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<const Address> &sender,
                               const std::string &text) {
    auto &r = ChatRoomPrivate::of(*room);
    const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const std::string id = s(object.value(QStringLiteral("id")));
    // A message already in the history is dropped without an error. The request is still answered
    // 200 once the commit succeeds, so the sender stops repeating it.
    if (id.empty() || findMessage(*room, id))
        return;
    std::list<std::shared_ptr<Content>> contents;
    for (const auto &value : object.value(QStringLiteral("contents")).toArray()) {
        const auto part = value.toObject();
        auto content = std::make_shared<Content>();
        auto &c = ContentPrivate::of(*content);
        c.type = s(part.value(QStringLiteral("type")));
        c.subtype = s(part.value(QStringLiteral("subtype")));
        if (part.contains(QStringLiteral("file"))) {
            c.name = s(part.value(QStringLiteral("name")));
            c.size = size_t(part.value(QStringLiteral("size")).toInteger());
            c.serverFile = s(part.value(QStringLiteral("file")));
            // Marks the content as a file even before it is fetched; fileContents() and the file
            // deletion look at this flag.
            c.fileTransfer = true;
            c.voiceRecording = part.value(QStringLiteral("voice")).toBool();
            c.duration = part.value(QStringLiteral("duration")).toInt();
        } else {
            c.text = s(part.value(QStringLiteral("text")));
        }
        contents.push_back(content);
    }
    const std::string replaces = s(object.value(QStringLiteral("replaces")));
    if (!replaces.empty()) {
        // A peer edits only what it sent.
        auto original = findMessage(*room, replaces);
        if (!original || ChatMessagePrivate::of(*original).outgoing || !ChatMessagePrivate::of(*original).from ||
            !ChatMessagePrivate::of(*original).from->weakEqual(sender))
            return;
        auto &o = ChatMessagePrivate::of(*original);
        // The new contents replace the old as a whole. The message keeps its place, time and read
        // state, and the unread counter does not change.
        o.contents = contents;
        o.edited = true;
        write();
        m_store->saveMessage(*o.event.lock());
        m_store->saveContents(*o.event.lock());
        notify(o.listeners, [&](ChatMessageListener &l) { l.onContentEdited(original); });
        return;
    }
    auto message = std::make_shared<ChatMessage>();
    auto &d = ChatMessagePrivate::of(*message);
    d.engine = weak_from_this();
    d.room = room;
    // Together with the Delivered state this keeps send() from sending a received message out
    // again.
    d.sent = true;
    d.id = id;
    d.outgoing = false;
    d.state = ChatMessageState::Delivered;
    d.from = sender;
    d.to = r.local;
    // Dated by its arrival here; the time in the body is not used.
    d.time = nowSeconds();
    d.forward = object.value(QStringLiteral("forward")).toBool();
    d.replyId = s(object.value(QStringLiteral("reply")));
    d.ephemeralLifetime = long(object.value(QStringLiteral("ephemeral")).toInteger());
    d.contents = contents;
    // Fetched before the event is stored, so the local path is saved together with the contents.
    for (const auto &content : d.contents)
        if (ContentPrivate::of(*content).fileTransfer)
            autoDownload(content);
    addEvent(*room, message);
    ++r.unread;
    saveRoom(*room);
    // Only the first message of a batch posts the delivery; those arriving before it runs are
    // reported with it. It is posted so that listeners hear of messages after the commit and the
    // answer.
    if (m_received.empty())
        later([](ChatEngine &self) { self.deliverReceived(); });
    m_received.emplace_back(room, message);
    // An ephemeral message left unread goes after the sender's not-read lifetime.
    const auto notRead = object.value(QStringLiteral("ephemeralNotRead")).toInteger();
    // The timer acts only if the message is still unread and its normal countdown has not begun.
    // Once read, the lifetime started by markAsRead() applies instead.
    if (d.ephemeralLifetime > 0 && notRead > 0)
        m_core.postDelayed(int(notRead) * 1000, [weak = weak_from_this(), message] {
            auto self = weak.lock();
            const auto &m = ChatMessagePrivate::of(*message);
            if (self && !m.read && m.ephemeralExpire == 0)
                self->expire(message);
        });
}

void ChatEngine::autoDownload(const std::shared_ptr<Content> &content) {
    auto &c = ContentPrivate::of(*content);
    const int max = m_core.q.getMaxSizeForAutoDownloadIncomingFiles();
    // A negative limit switches automatic download off, 0 means no limit, and a positive one is
    // the largest size in bytes: with a limit of 1000, a file of 1000 is fetched and one of 1001
    // is not.
    if (max < 0 || (max > 0 && c.size > size_t(max)))
        return;
    // The first configured folder is used, and the factory's download folder when none is
    // configured.
    QString folder =
        m_core.chatFilesDirs.empty() ? q(Factory::get()->getDownloadDir()) : q(m_core.chatFilesDirs.front());
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString target = freePath(folder, plainName(c.name));
    // If the copy fails the path stays empty and the message is still received; the content keeps
    // its server file for a later download.
    if (QFile::copy(q(fileServer()) + QLatin1Char('/') + plainName(c.serverFile), target))
        c.filePath = target.toStdString();
}

void ChatEngine::deliverReceived() {
    // Taken out before any listener runs, so a message that arrives meanwhile finds the list empty
    // and posts a delivery of its own.
    auto received = std::move(m_received);
    m_received.clear();
    std::vector<std::shared_ptr<ChatRoom>> order;
    // Rooms are reported in the order of their first message, each once with all its messages
    // together.
    for (const auto &[room, message] : received)
        if (std::find(order.begin(), order.end(), room) == order.end())
            order.push_back(room);
    auto core = m_core.core();
    for (const auto &room : order) {
        std::list<std::shared_ptr<EventLog>> events;
        std::list<std::shared_ptr<ChatMessage>> messages;
        // A message deleted before this step ran has lost its event and is neither reported nor
        // confirmed to the sender.
        for (const auto &[r, message] : received)
            if (r == room && !ChatMessagePrivate::of(*message).event.expired()) {
                events.push_back(ChatMessagePrivate::of(*message).event.lock());
                messages.push_back(message);
            }
        if (messages.empty())
            continue;
        notify(ChatRoomPrivate::of(*room).listeners,
               [&](ChatRoomListener &l) { l.onChatMessagesReceived(room, events); });
        m_core.listeners.notify([&](CoreListener &l) { l.onMessagesReceived(core, room, messages); });
        // Invitations are passed on after the message listeners, so the application knows the
        // message before the meeting that came with it.
        for (const auto &message : messages)
            if (message->hasConferenceInvitationContent())
                m_core.meetingEngine()->received(message);
        // The receipt goes out only once the listeners have been told, one for each message. In a
        // conference room it goes to the server.
        for (const auto &message : messages)
            sendReceipt(*room, ChatMessagePrivate::of(*message).id, "delivered");
    }
}

// Enters a receipt in the Delivered state for each member of a conference-server room. onReceipt()
// takes the lowest of them as the state of the message, so without these entries the first member
// to answer would count for all.
void ChatEngine::awaitReceipts(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    auto room = d.room.lock();
    auto event = d.event.lock();
    if (!room || !event || !(ChatRoomPrivate::of(*room).capabilities & unsigned(ChatRoomCapabilities::Conference)))
        return;
    // Every member the server relayed the message to owes a receipt.
    const auto now = nowSeconds();
    write();
    for (const auto &participant : ChatRoomPrivate::of(*room).participants) {
        const auto &address = participant->getAddress();
        // An entry that is already there may be a receipt that came before the answer to the
        // request, and it must not be set back.
        if (d.receipts.count(aor(address)))
            continue;
        d.receipts[aor(address)] = {address, ChatMessageState::Delivered, now, nullptr};
        m_store->saveReceipt(EventLogPrivate::of(*event).row, aor(address), address->asString(),
                             int(ChatMessageState::Delivered), now);
    }
}

void ChatEngine::onReceipt(ChatRoom &room, const std::string &id, const std::string &state,
                           const std::shared_ptr<const Address> &from) {
    auto message = findMessage(room, id);
    // Receipts matter only for messages sent from here; those for unknown or received messages are
    // ignored.
    if (!message || !ChatMessagePrivate::of(*message).outgoing)
        return;
    auto &d = ChatMessagePrivate::of(*message);
    const bool displayed = state == "displayed";
    const auto newState = displayed ? ChatMessageState::Displayed : ChatMessageState::DeliveredToUser;
    auto &receipt = d.receipts[aor(from)];
    // A null address marks an entry just made by the lookup above. Repeats are dropped, and so is
    // a delivered receipt that arrives after the displayed one, so a member's state does not go
    // back.
    if (receipt.address && (receipt.state == newState || receipt.state == ChatMessageState::Displayed))
        return;
    // The participant made for this receipt stays, so readers keep seeing one object.
    receipt.address = from;
    receipt.state = newState;
    receipt.time = nowSeconds();
    write();
    if (auto event = d.event.lock())
        m_store->saveReceipt(EventLogPrivate::of(*event).row, aor(from), from->asString(), int(newState), receipt.time);
    // The rule for a basic room: displayed counts from any state but Displayed itself, while
    // delivered counts only from Delivered or InProgress.
    bool forward = d.state != ChatMessageState::Displayed &&
                   (displayed || d.state == ChatMessageState::Delivered || d.state == ChatMessageState::InProgress);
    auto reached = newState;
    if (ChatRoomPrivate::of(room).capabilities & unsigned(ChatRoomCapabilities::Conference)) {
        // In a conference-server room the message is as far as its slowest recipient.
        const auto rank = [](ChatMessageState s) {
            return s == ChatMessageState::Displayed ? 3 : s == ChatMessageState::DeliveredToUser ? 2 : 1;
        };
        // With receipts Displayed, Displayed and Delivered the lowest rank is 1, so the message
        // stays Delivered. When the third member reports delivery its rank becomes 2 and the
        // message moves to DeliveredToUser; only a third displayed makes it Displayed.
        for (const auto &[key, r] : d.receipts)
            if (rank(r.state) < rank(reached))
                reached = r.state;
        // Moves forward only, and only from the ordinary delivery states, so a failed message or
        // one still transferring files is left alone.
        forward = rank(reached) > rank(d.state) &&
                  (d.state == ChatMessageState::InProgress || d.state == ChatMessageState::Delivered ||
                   d.state == ChatMessageState::DeliveredToUser);
    }
    if (forward)
        setState(message, int(reached));
    auto imdn = std::make_shared<const ParticipantImdnState>(ChatMessagePrivate::participantOf(&room, receipt), from,
                                                             newState, receipt.time);
    // The member's own receipt is reported even when the state of the whole message does not
    // change.
    notify(d.listeners, [&](ChatMessageListener &l) { l.onParticipantImdnStateChanged(message, imdn); });
    auto shared = room.shared_from_this();
    notify(ChatRoomPrivate::of(room).listeners,
           [&](ChatRoomListener &l) { l.onChatMessageParticipantImdnStateChanged(shared, message, imdn); });
    // On the sender's side the countdown starts with the first displayed receipt, in a group too.
    // A nonzero expiry shows that it is already running.
    if (displayed && d.ephemeralLifetime > 0 && d.ephemeralExpire == 0)
        startEphemeral(message);
}

// Each sender has one reaction per message: a new one replaces the old, and an empty text
// withdraws it. The store is updated before the listeners are told.
void ChatEngine::onReaction(const std::shared_ptr<ChatRoom> &room, const std::string &id, const std::string &text,
                            const std::shared_ptr<const Address> &from) {
    auto message = findMessage(*room, id);
    if (!message)
        return;
    auto &d = ChatMessagePrivate::of(*message);
    write();
    if (auto event = d.event.lock())
        m_store->saveReaction(EventLogPrivate::of(*event).row, aor(from), from->asString(), text);
    auto core = m_core.core();
    if (text.empty()) {
        // Withdrawing a reaction that is not there tells nobody.
        if (!d.reactions.erase(aor(from)))
            return;
        notify(d.listeners, [&](ChatMessageListener &l) { l.onReactionRemoved(message, from); });
        m_core.listeners.notify([&](CoreListener &l) { l.onReactionRemoved(core, room, message, from); });
        return;
    }
    auto reaction = std::make_shared<ChatMessageReaction>(message, text, from);
    d.reactions[aor(from)] = reaction;
    notify(d.listeners, [&](ChatMessageListener &l) { l.onNewMessageReaction(message, reaction); });
    notify(ChatRoomPrivate::of(*room).listeners,
           [&](ChatRoomListener &l) { l.onNewMessageReaction(room, message, reaction); });
    m_core.listeners.notify([&](CoreListener &l) { l.onNewMessageReaction(core, room, message, reaction); });
}

void ChatEngine::onRetract(const std::shared_ptr<ChatRoom> &room, const std::string &id,
                           const std::shared_ptr<const Address> &sender) {
    // A peer retracts only what it sent.
    auto message = findMessage(*room, id);
    if (!message || ChatMessagePrivate::of(*message).outgoing || ChatMessagePrivate::of(*message).retracted ||
        !ChatMessagePrivate::of(*message).from || !ChatMessagePrivate::of(*message).from->weakEqual(sender))
        return;
    auto &d = ChatMessagePrivate::of(*message);
    auto &r = ChatRoomPrivate::of(*room);
    // An unread message leaves the counter when it is retracted. markAsRead() and deleteMessage()
    // therefore skip retracted messages, or it would be subtracted twice.
    if (!d.outgoing && !d.read && r.unread > 0)
        --r.unread;
    d.retracted = true;
    // Removes the contents that have no server file, such as text; contents with one stay with the
    // message.
    d.contents.remove_if([](const std::shared_ptr<Content> &c) { return ContentPrivate::of(*c).serverFile.empty(); });
    write();
    if (auto event = d.event.lock()) {
        m_store->saveMessage(*event);
        m_store->saveContents(*event);
    }
    // Saves the unread counter, which belongs to the room and not to the message.
    saveRoom(*room);
    notify(d.listeners, [&](ChatMessageListener &l) { l.onRetracted(message); });
}

// ---- reading, deleting, retracting, reacting ----

void ChatEngine::markAsRead(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    auto room = d.room.lock();
    // Own messages and those already read return here, so one displayed receipt is sent per
    // message.
    if (!room || d.outgoing || d.read)
        return;
    auto &r = ChatRoomPrivate::of(*room);
    d.read = true;
    d.state = ChatMessageState::Displayed;
    // A retracted message already left the counter in onRetract().
    if (!d.retracted && r.unread > 0)
        --r.unread;
    write();
    if (auto event = d.event.lock())
        m_store->saveMessage(*event);
    saveRoom(*room);
    sendReceipt(*room, d.id, "displayed");
    // The listeners are told and the ephemeral countdown starts after the caller has returned. On
    // the receiving side reading is what starts it, unless it is already running.
    later([message](ChatEngine &self) {
        auto &m = ChatMessagePrivate::of(*message);
        notify(m.listeners, [&](ChatMessageListener &l) { l.onMsgStateChanged(message, m.state); });
        if (m.ephemeralLifetime > 0 && m.ephemeralExpire == 0)
            self.startEphemeral(message);
    });
}

void ChatEngine::markRoomAsRead(ChatRoom &room) {
    auto &r = ChatRoomPrivate::of(room);
    if (!m_store)
        return;
    // Goes through markAsRead() so that each unread message, loaded or not, is saved and gets its
    // receipt.
    for (const auto &event : materialize(room, m_store->unreadRows(r.row)))
        if (auto message = EventLogPrivate::of(*event).message)
            markAsRead(message);
    // Set outright, so the counter is right even if it no longer matched the unread messages
    // found.
    r.unread = 0;
    saveRoom(room);
    later([shared = room.shared_from_this()](ChatEngine &self) {
        notify(ChatRoomPrivate::of(*shared).listeners, [&](ChatRoomListener &l) { l.onChatRoomRead(shared); });
        auto core = self.m_core.core();
        self.m_core.listeners.notify([&](CoreListener &l) { l.onChatRoomRead(core, shared); });
    });
}

void ChatEngine::startEphemeral(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    // Stored as an absolute time, so load() can continue the countdown after a restart. A nonzero
    // value also marks the countdown as started.
    d.ephemeralExpire = nowSeconds() + d.ephemeralLifetime;
    auto event = d.event.lock();
    if (event) {
        write();
        m_store->saveMessage(*event);
    }
    notify(d.listeners, [&](ChatMessageListener &l) { l.onEphemeralMessageTimerStarted(message); });
    if (auto room = d.room.lock(); room && event)
        notify(ChatRoomPrivate::of(*room).listeners,
               [&](ChatRoomListener &l) { l.onEphemeralMessageTimerStarted(room, event); });
    // Holds the message itself but the engine weakly. The message may be deleted before the time
    // is up, which expire() checks.
    m_core.postDelayed(int(d.ephemeralLifetime) * 1000, [weak = weak_from_this(), message] {
        if (auto self = weak.lock())
            self->expire(message);
    });
}

// Called by the timers of load(), startEphemeral() and onChatMessage(). They are not stopped when
// a message is deleted, so this has to work out for itself whether it is still there.
void ChatEngine::expire(const std::shared_ptr<ChatMessage> &message) {
    auto &m = ChatMessagePrivate::of(*message);
    auto room = m.room.lock();
    auto event = m.event.lock();
    // Nothing to announce for a message already deleted.
    if (!room || !event || !ChatRoomPrivate::of(*room).events.count(EventLogPrivate::of(*event).row))
        return;
    notify(m.listeners, [&](ChatMessageListener &l) { l.onEphemeralMessageDeleted(message); });
    notify(ChatRoomPrivate::of(*room).listeners,
           [&](ChatRoomListener &l) { l.onEphemeralMessageDeleted(room, event); });
}

// Removes a message on this side only; the peer is not told, unlike with retract().
void ChatEngine::deleteMessage(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    if (!message)
        return;
    auto &d = ChatMessagePrivate::of(*message);
    auto event = d.event.lock();
    auto &r = ChatRoomPrivate::of(room);
    // The message must belong to this room and still be in its map, so deleting it twice or
    // through another room does nothing.
    if (!event || d.room.lock().get() != &room || !r.events.count(EventLogPrivate::of(*event).row))
        return;
    // Stopped while the event still exists, since cancelTransfer() saves the message and removes
    // the unfinished file.
    if (d.transfer)
        cancelTransfer(message);
    if (!d.outgoing && !d.read && !d.retracted && r.unread > 0)
        --r.unread;
    // Only files received here are removed, and only when the setting asks for it; a sent file
    // belongs to the user.
    if (m_core.chatFilesDeletion)
        for (const auto &content : d.contents)
            if (ContentPrivate::of(*content).fileTransfer && !d.outgoing &&
                !ContentPrivate::of(*content).filePath.empty())
                QFile::remove(q(ContentPrivate::of(*content).filePath));
    const auto row = EventLogPrivate::of(*event).row;
    r.events.erase(row);
    // Counted before the store drops the row. A room with 5 events becomes 5 and then 4; counting
    // afterwards would find 4 and make it 3.
    static_cast<void>(historySize(room)); // the size is known before it changes
    if (r.size > 0)
        --r.size;
    write();
    m_store->removeEvent(row);
    saveRoom(room);
}

// Empties the store, the map and both counters together, so that none of them still speaks of
// events that are gone. The room itself stays.
void ChatEngine::deleteHistory(ChatRoom &room) {
    auto &r = ChatRoomPrivate::of(room);
    write();
    m_store->removeEventsOf(r.row);
    r.events.clear();
    r.size = 0;
    r.unread = 0;
    saveRoom(room);
}

void ChatEngine::retract(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    // The message decides whether it may still be retracted; a refusal is silent.
    if (!message || !message->isRetractable())
        return;
    auto &d = ChatMessagePrivate::of(*message);
    d.retracted = true;
    // The same rule as in onRetract(), so both sides keep the same contents.
    d.contents.remove_if([](const std::shared_ptr<Content> &c) { return ContentPrivate::of(*c).serverFile.empty(); });
    write();
    if (auto event = d.event.lock()) {
        m_store->saveMessage(*event);
        m_store->saveContents(*event);
    }
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("retract")}, {QStringLiteral("id"), q(d.id)}};
    // The local copy is retracted at once and does not wait for the peer's answer.
    transmit(room, body(object));
    later([message](ChatEngine &) {
        notify(ChatMessagePrivate::of(*message).listeners, [&](ChatMessageListener &l) { l.onRetracted(message); });
    });
}

void ChatEngine::sendReaction(const std::shared_ptr<ChatMessage> &message, const std::string &text) {
    auto &d = ChatMessagePrivate::of(*message);
    auto room = d.room.lock();
    // A message outside the history cannot take a reaction. The check also ensures that the event
    // is there for its row below.
    if (!room || d.event.expired())
        return;
    const auto own = ChatRoomPrivate::of(*room).local;
    write();
    // Stored under this user's own key, with an empty text for a withdrawal, just as onReaction()
    // does for a peer's reaction.
    m_store->saveReaction(EventLogPrivate::of(*d.event.lock()).row, aor(own), own->asString(), text);
    if (text.empty()) {
        // The withdrawal reaches the sender's own copy as well, like a new reaction.
        if (d.reactions.erase(aor(own)))
            later([message, own](ChatEngine &) {
                notify(ChatMessagePrivate::of(*message).listeners,
                       [&](ChatMessageListener &l) { l.onReactionRemoved(message, own); });
            });
    } else {
        auto reaction = std::make_shared<ChatMessageReaction>(message, text, own);
        // Replaces an earlier reaction of this user, since the map has one entry per address.
        d.reactions[aor(own)] = reaction;
        later([message, reaction](ChatEngine &) {
            notify(ChatMessagePrivate::of(*message).listeners,
                   [&](ChatMessageListener &l) { l.onNewMessageReaction(message, reaction); });
        });
    }
    // Sent for a withdrawal too, even when there was none to remove here; the empty body tells the
    // peer what it is.
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("reaction")},
                       {QStringLiteral("id"), q(d.id)},
                       {QStringLiteral("body"), q(text)}};
    transmit(*room, body(object));
}

// ---- files ----

bool ChatEngine::download(const std::shared_ptr<ChatMessage> &message, const std::shared_ptr<Content> &content) {
    auto &d = ChatMessagePrivate::of(*message);
    // The content must be one of this message's own, and a message has one transfer at a time. A
    // second request returns false until the first has ended.
    if (!content || std::find(d.contents.begin(), d.contents.end(), content) == d.contents.end() || d.transfer)
        return false;
    const auto &c = ContentPrivate::of(*content);
    // The caller chooses the target by setting filePath beforehand. An existing file is not
    // overwritten.
    if (!c.fileTransfer || c.serverFile.empty() || c.filePath.empty() || QFileInfo::exists(q(c.filePath)))
        return false;
    auto transfer = std::make_shared<ChatTransfer>();
    transfer->content = content;
    transfer->source = (q(fileServer()) + QLatin1Char('/') + plainName(c.serverFile)).toStdString();
    transfer->target = c.filePath;
    transfer->total = c.size;
    // Set before the method returns, so a second call is refused and cancelTransfer() already
    // finds something to cancel.
    d.transfer = transfer;
    d.state = ChatMessageState::FileTransferInProgress;
    write();
    if (auto event = d.event.lock()) {
        m_store->saveMessage(*event);
        m_store->saveContents(*event);
    }
    // The state is reported in one step and copying begins in the next, so a listener can still
    // cancel in between. The transfer is captured itself because the message may have dropped it
    // by then.
    later([message, transfer](ChatEngine &self) {
        if (transfer->cancelled)
            return;
        notify(ChatMessagePrivate::of(*message).listeners,
               [&](ChatMessageListener &l) { l.onMsgStateChanged(message, ChatMessageState::FileTransferInProgress); });
        self.later([message](ChatEngine &engine) { engine.stepTransfer(message); });
    });
    return true;
}

// Copies one chunk and posts itself again, so a large file does not block the loop. Both files are
// opened anew each time and the offset carries the position. A file of 150 KiB takes three steps,
// ending at 65536, 131072 and 153600 bytes.
void ChatEngine::stepTransfer(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    // A copy of the pointer, since d.transfer is cleared below while the transfer's fields are
    // still needed.
    auto transfer = d.transfer;
    if (!transfer || transfer->cancelled)
        return;
    QFile source(q(transfer->source));
    QFile target(q(transfer->target));
    // The first step creates or empties the target and later ones append to it, which fits an
    // offset that counts the bytes already written.
    const bool ok = source.open(QIODevice::ReadOnly) && source.seek(qint64(transfer->offset)) &&
                    target.open(transfer->offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                      : QIODevice::WriteOnly | QIODevice::Append);
    QByteArray chunk = ok ? source.read(kChunk) : QByteArray();
    // An empty read is an error only while bytes are still expected. An empty file has offset and
    // total 0, so it passes and leaves an empty target. On failure the partial target is removed.
    if (!ok || (chunk.isEmpty() && transfer->offset < transfer->total) || target.write(chunk) != chunk.size()) {
        target.close();
        QFile::remove(q(transfer->target));
        d.transfer.reset();
        setState(message, int(ChatMessageState::FileTransferError));
        return;
    }
    target.close();
    transfer->offset += size_t(chunk.size());
    // Keeps the total from falling below the offset when the source is longer than first known, so
    // progress does not pass 100 percent.
    transfer->total = std::max(transfer->total, transfer->offset);
    notify(d.listeners, [&](ChatMessageListener &l) {
        l.onFileTransferProgressIndication(message, transfer->content, transfer->offset, transfer->total);
    });
    if (!source.atEnd() && !chunk.isEmpty()) {
        // Posted instead of looped, so other work and a cancellation can come between two chunks.
        // After a cancellation the next step finds no transfer and returns.
        later([message](ChatEngine &self) { self.stepTransfer(message); });
        return;
    }
    // Cleared before the listeners hear of the end, so they can start the next download from the
    // callback.
    d.transfer.reset();
    auto &c = ContentPrivate::of(*transfer->content);
    // An upload gives the content its name on the server. proceed() then passes over this file,
    // and transmitMessage() sends it as a reference.
    if (transfer->upload) {
        c.serverFile = QFileInfo(q(transfer->target)).fileName().toStdString();
        c.fileTransfer = true;
        c.size = transfer->offset;
        if (c.name.empty())
            c.name = QFileInfo(q(c.filePath)).fileName().toStdString();
    }
    write();
    if (auto event = d.event.lock())
        m_store->saveContents(*event);
    notify(d.listeners, [&](ChatMessageListener &l) { l.onFileTransferTerminated(message, transfer->content); });
    // After an upload this is only a step on the way: the answer to the message itself is accepted
    // in this state and moves it on to Delivered.
    setState(message, int(ChatMessageState::FileTransferDone));
    // Goes on with the next file of the message, or sends the message when this was the last.
    if (transfer->upload)
        proceed(message);
}

void ChatEngine::cancelTransfer(const std::shared_ptr<ChatMessage> &message) {
    auto &d = ChatMessagePrivate::of(*message);
    auto transfer = d.transfer;
    if (!transfer)
        return;
    // The flag is for the step in download() that holds the transfer directly; clearing d.transfer
    // stops stepTransfer(), which looks there.
    transfer->cancelled = true;
    d.transfer.reset();
    // The target holds only part of the data. For an upload that is the copy on the server side,
    // so the user's own file is not touched.
    QFile::remove(q(transfer->target));
    // Set and saved directly, with the listeners told in a later step, because this runs inside a
    // call from the application or from deleteMessage().
    d.state = ChatMessageState::FileTransferCancelling;
    write();
    if (auto event = d.event.lock())
        m_store->saveMessage(*event);
    later([message](ChatEngine &) {
        notify(ChatMessagePrivate::of(*message).listeners,
               [&](ChatMessageListener &l) { l.onMsgStateChanged(message, ChatMessageState::FileTransferCancelling); });
    });
}

} // namespace vorlane
