/*
 * Stages conversations between the application's core, signed in as bob, and peer cores, and
 * reports what either side holds afterwards. peer() starts a peer on first use together with its
 * one-to-one room with bob; peerSendsOverServer() adds group and secure rooms, and the group
 * methods then act on the newest group that the user made. Bob's rooms are reached through
 * LibraryThreadCalls, and his messages are returned as handles owned by the script. Peers are
 * driven directly on the calling thread, and the const queries look them up without starting them.
 */
#include "support/quick/ChatTestBackend.hpp"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <vector>

#include "app/App.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/SampleFiles.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/WavFile.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/FileContents.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ChatRoomListener.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Reason.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {
using QuickTestDomain::sipAddress;
constexpr const char *kQuickDomain = QuickTestDomain::kName;

// Counts the calls that ring at a peer, and declines them.
struct RingCounter : vorlane::CoreListener {
    std::atomic<int> calls{0};
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call,
                            vorlane::Call::State state, const std::string &) override {
        // The callback reports each state a call goes through. Counting only the ringing one gives
        // one per call, even though the decline below brings further changes.
        if (state != vorlane::Call::State::IncomingReceived)
            return;
        ++calls;
        call->decline(vorlane::Reason::Declined);
    }
};
// Counts the notices that the other side is writing.
struct TypingCounter : vorlane::ChatRoomListener {
    std::atomic<int> notices{0};
    void onIsComposingReceived(const std::shared_ptr<vorlane::ChatRoom> &,
                               const std::shared_ptr<const vorlane::Address> &, bool composing) override {
        // The same callback also reports that the other side stopped writing; only the starts are
        // counted.
        if (composing)
            ++notices;
    }
};
} // namespace

// One signed-in peer and its rooms. `room`, the one-to-one conversation with bob, is set for each
// peer that peer() stores. `groups` is in order of creation, so its last entry is the newest, and
// `secureRoom` is the last room made over the server without the group flag. The iterator is
// declared after the core so that it is destroyed first.
struct ChatTestBackend::Peer {
    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<vorlane::Account> account;
    std::shared_ptr<vorlane::ChatRoom> room;
    std::vector<std::shared_ptr<vorlane::ChatRoom>> groups;
    std::shared_ptr<vorlane::ChatRoom> secureRoom;
    std::shared_ptr<RingCounter> rings = std::make_shared<RingCounter>();
    std::shared_ptr<TypingCounter> typing = std::make_shared<TypingCounter>();
};

ChatTestBackend *ChatTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ChatTestBackend();
    // Without a parent the object would have no owner, so the engine is made responsible for
    // deleting it.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

ChatTestBackend::ChatTestBackend() {
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"bob", "erin", "frank", "gina", "hank", "hana", "ida"})
        board.addUser(kQuickDomain, user, "secret");
    // The address that peerSendsOverServer() gives to a peer's account; rooms on the conference
    // server are requested there, so it has to exist before the first of them.
    board.addChatConferenceFactory(sipAddress(QStringLiteral("conference-factory")));
    auto reads = m_reads;
    // The direct connection runs the lambda on the thread that emits chatRoomRead, so the count
    // goes up there at once. invokeMethod then carries the result to this object's thread, where
    // the property is set and its signal sent. The value is read only on arrival: two quick reads
    // may both publish 2, so the property can skip a number but ends at the total.
    LibraryThreadCalls::run([this, reads] {
        connect(
            CoreModel::getInstance().get(), &CoreModel::chatRoomRead, this,
            [this, reads] {
                ++*reads;
                QMetaObject::invokeMethod(this, [this, reads] {
                    m_roomReads = *reads;
                    emit roomReadCountChanged();
                });
            },
            Qt::DirectConnection);
    });
}

ChatTestBackend::~ChatTestBackend() = default;

bool ChatTestBackend::signIn() {
    // Every test file signs in again; the first account of bob is the one his rooms belong to.
    if (auto account = QuickTestDomain::signInBob(m_account, true)) {
        m_account = account;
        // The views' composing notices are counted one by one: each goes out, not at the pace of continued typing
        // (the library's own tests check that pace).
        LibraryThreadCalls::run(
            [] { CoreModel::getInstance()->getCore()->getConfig()->setInt("misc", "composing_refresh_ms", 1); });
        return true;
    }
    return false;
}

ChatTestBackend::Peer *ChatTestBackend::peer(const QString &user) {
    auto &slot = m_peers[user];
    // A peer is stored only when it has both an account and a room with bob. If either is missing,
    // the half-made peer is dropped and the next request starts over.
    if (!slot) {
        auto p = std::make_unique<Peer>();
        // Added before the sign-in, so that a call arriving straight after it is counted. The
        // typing listener has to wait, because it belongs to the room.
        p->core.core()->addListener(p->rings);
        p->account = QuickTestDomain::startPeer(p->core, p->iterator, user);
        if (!p->account)
            return nullptr;
        p->room = QuickTestDomain::roomWithBob(p->core, p->account);
        if (!p->room)
            return nullptr;
        p->room->addListener(p->typing);
        slot = std::move(p);
    }
    return slot.get();
}

bool ChatTestBackend::startPeer(const QString &user) {
    return peer(user) != nullptr;
}

bool ChatTestBackend::peerSends(const QString &user, const QString &text) {
    Peer *p = peer(user);
    if (!p)
        return false;
    // The message is only handed to the library here. Whether it reached bob has to be checked on
    // his side, for example with lastMessage().
    p->room->createMessageFromUtf8(text.toStdString())->send();
    return true;
}

bool ChatTestBackend::peerSendsToGroup(const QString &user, const QString &subject, const QString &text,
                                       const QStringList &others) {
    return peerSendsOverServer(user, subject, others, true, text);
}

bool ChatTestBackend::peerSendsSecurely(const QString &user, const QString &text) {
    // A secure message takes the same path as a group message, but with the group flag off, no
    // subject and bob as the only member.
    return peerSendsOverServer(user, {}, {}, false, text);
}

// Asks for a room on each call instead of looking for an earlier one, waits until it is created
// and sends the text as its first message. False means that nothing was sent.
bool ChatTestBackend::peerSendsOverServer(const QString &user, const QString &subject, const QStringList &others,
                                          bool group, const QString &text) {
    Peer *p = peer(user);
    if (!p)
        return false;
    std::list<std::shared_ptr<vorlane::Address>> members{vorlane::Address::parse(sipAddress(QStringLiteral("bob")))};
    // Each further member has to be running before it is invited. If one cannot start, the method
    // gives up before a room is requested.
    for (const QString &other : others) {
        if (!peer(other))
            return false;
        members.push_back(vorlane::Address::parse(sipAddress(other)));
    }
    // The parameters are changed on a clone and set back as a whole. This comes before the room is
    // requested, because the room parameters refer to this account for the factory address.
    auto accountParams = p->account->getParams()->clone();
    accountParams->setConferenceFactoryAddress(
        vorlane::Address::parse(sipAddress(QStringLiteral("conference-factory"))));
    p->account->setParams(accountParams);
    auto params = p->core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(group);
    if (group)
        params->setSubject(subject.toStdString());
    params->setAccount(p->account);
    params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    auto room = p->core.core()->createChatRoom(params, members);
    // The room is created in an exchange with the server, so it is not ready when createChatRoom()
    // returns. The text may go out only in state Created, for which ten seconds are allowed.
    if (!room || !TestWait::until([&] { return room->getState() == vorlane::ChatRoom::State::Created; }, 10000))
        return false;
    // Recorded only after the room was created, so newestGroup() does not hand out one whose
    // creation failed.
    if (group)
        p->groups.push_back(room);
    else
        p->secureRoom = room;
    room->createMessageFromUtf8(text.toStdString())->send();
    return true;
}

namespace {

// The participant of the room at the address; null without one.
std::shared_ptr<vorlane::Participant> participantOf(const std::shared_ptr<vorlane::ChatRoom> &room,
                                                    const std::string &address) {
    // The comparison is by exact text. asStringUriOnly() leaves out a display name, which would
    // otherwise make the same participant look different from the plain address passed in.
    for (const auto &participant : room->getParticipants())
        if (participant->getAddress()->asStringUriOnly() == address)
            return participant;
    return nullptr;
}

} // namespace

// Null for a user without an entry in m_peers and for one that has made no group. A group that the
// peer was merely invited to is not found here, since only peerSendsOverServer() fills the list.
std::shared_ptr<vorlane::ChatRoom> ChatTestBackend::newestGroup(const QString &user) const {
    const auto found = m_peers.find(user);
    return found == m_peers.end() || found->second->groups.empty() ? nullptr : found->second->groups.back();
}

bool ChatTestBackend::peerSetsAdmin(const QString &user, const QString &member, bool admin) {
    const auto group = newestGroup(user);
    const auto participant = group ? participantOf(group, sipAddress(member)) : nullptr;
    if (!participant)
        return false;
    // Only asks for the change. True therefore means that the member was found and the request
    // made; the outcome is to be read from peerGroup().
    group->setParticipantAdminStatus(participant, admin);
    return true;
}

bool ChatTestBackend::peerRemovesFromGroup(const QString &user, const QString &member) {
    const auto group = newestGroup(user);
    const auto participant = group ? participantOf(group, sipAddress(member)) : nullptr;
    if (!participant)
        return false;
    group->removeParticipant(participant);
    return true;
}

int ChatTestBackend::peerCallCount(const QString &user) const {
    // Looks the peer up without starting it, so the answer is 0 for a user nobody has started.
    const auto found = m_peers.find(user);
    return found == m_peers.end() ? 0 : found->second->rings->calls.load();
}

void ChatTestBackend::refuseGroupAddition(const QString &user, bool refused) {
    vorlane::Switchboard::instance().setGroupAdditionRefused(sipAddress(user), refused);
}

// The group as the peer's own core knows it. A change that bob makes shows up only once it has
// reached the peer, so a test has to wait for the expected value. An empty map means that there is
// no group.
QVariantMap ChatTestBackend::peerGroup(const QString &user) const {
    const auto group = newestGroup(user);
    if (!group)
        return {};
    QStringList participants, admins;
    for (const auto &participant : group->getParticipants()) {
        const QString address = QString::fromStdString(participant->getAddress()->asStringUriOnly());
        participants << address;
        if (participant->isAdmin())
            admins << address;
    }
    return {{QStringLiteral("subject"), QString::fromStdString(group->getSubject())},
            {QStringLiteral("readOnly"), group->isReadOnly()},
            {QStringLiteral("participants"), participants},
            {QStringLiteral("admins"), admins},
            {QStringLiteral("ephemeral"), group->ephemeralEnabled()},
            {QStringLiteral("lifetime"), qlonglong(group->getEphemeralLifetime())}};
}

namespace {

// For handles made without a parent: the script engine deletes them once no script refers to them
// any more.
template <class Gui> Gui *scriptOwned(Gui *gui) {
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}

} // namespace

QString ChatTestBackend::writeSample(const QString &kind, const QString &name, int width, int height, int extra) const {
    // Inside the download folder, where the thumbnails may be made.
    const QString path = QDir(Paths::getDownloadDirPath()).filePath(QStringLiteral("samples/") + name);
    return SampleFiles::write(path, kind, width, height, extra) ? path : QString();
}

bool ChatTestBackend::peerSendsFile(const QString &user, const QString &path, bool fetched) {
    return peerSendsFiles(user, {path}, QString(), fetched);
}

bool ChatTestBackend::peerSendsFiles(const QString &user, const QStringList &paths, const QString &text, bool fetched) {
    Peer *p = peer(user);
    if (!p)
        return false;
    // Set on bob's core before the message leaves, so that it applies when the files arrive: 0
    // lets him download them by himself, -1 leaves them to be fetched. The setting stays in force
    // for later messages until it is changed again.
    LibraryThreadCalls::run(
        [fetched] { CoreModel::getInstance()->getCore()->setMaxSizeForAutoDownloadIncomingFiles(fetched ? 0 : -1); });
    auto message = p->room->createEmptyMessage();
    for (const QString &path : paths) {
        // One missing file abandons the whole message, including the files already added, because
        // send() comes last.
        if (!QFileInfo(path).isFile())
            return false;
        message->addFileContent(FileContents::localFile(path));
    }
    if (!text.isEmpty())
        message->addUtf8TextContent(text.toStdString());
    message->send();
    return true;
}

bool ChatTestBackend::peerSendsVoice(const QString &user, int ms, bool broken) {
    Peer *p = peer(user);
    // The counter gives each recording a file of its own; a later one would otherwise overwrite a
    // file that an earlier message still refers to.
    const QString path =
        QDir(Paths::getDownloadDirPath()).filePath(QStringLiteral("samples/voice-%1-%2.wav").arg(user).arg(++m_voices));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The broken variant has the same kind of name and is still announced as a voice recording of
    // `ms` below, but its contents come from the "bytes" sample instead of a written tone.
    const bool written =
        broken ? SampleFiles::write(path, QStringLiteral("bytes"), 4096) : WavFile::writeSine(path, 48000, 1, ms, 0.5);
    if (!p || !written)
        return false;
    // Recordings are to be downloaded without asking, even if an earlier peerSendsFiles() call has
    // left the limit at -1.
    LibraryThreadCalls::run([] { CoreModel::getInstance()->getCore()->setMaxSizeForAutoDownloadIncomingFiles(0); });
    auto content = FileContents::localFile(path);
    // This mark makes the file a voice message; without it the content would be an ordinary
    // attachment.
    content->setVoiceRecording(ms);
    auto message = p->room->createEmptyMessage();
    message->addFileContent(content);
    message->send();
    return true;
}

namespace {

// The newest message of the room that bob sent, as the peer has it.
std::shared_ptr<vorlane::ChatMessage> newestFromBob(const std::shared_ptr<vorlane::ChatRoom> &room) {
    // The argument 0 asks for the whole history, which runs from oldest to newest, so the last
    // match wins. The room has only two sides: what is not outgoing for the peer came from bob.
    // Events without a message, such as changes to the room, are passed over.
    std::shared_ptr<vorlane::ChatMessage> newest;
    for (const auto &event : room->getHistoryEvents(0))
        if (const auto message = event->getChatMessage(); message && !message->isOutgoing())
            newest = message;
    return newest;
}

} // namespace

bool ChatTestBackend::peerReplies(const QString &user, const QString &text) {
    Peer *p = peer(user);
    // Null is passed down the chain, so one check at the end covers a peer that did not start, a
    // room without a message from bob and a reply that could not be made.
    const auto original = p ? newestFromBob(p->room) : nullptr;
    auto reply = original ? p->room->createReplyMessage(original) : nullptr;
    if (!reply)
        return false;
    reply->addUtf8TextContent(text.toStdString());
    reply->send();
    return true;
}

bool ChatTestBackend::peerForwards(const QString &user) {
    Peer *p = peer(user);
    const auto original = p ? newestFromBob(p->room) : nullptr;
    auto forward = original ? p->room->createForwardMessage(original) : nullptr;
    if (!forward)
        return false;
    forward->send();
    return true;
}

bool ChatTestBackend::peerReacts(const QString &user, const QString &emoji) {
    Peer *p = peer(user);
    const auto original = p ? newestFromBob(p->room) : nullptr;
    if (!original)
        return false;
    // The reaction is attached to bob's newest message in the one-to-one room, so a test has to
    // wait until that message has reached the peer.
    original->createReaction(emoji.toStdString())->send();
    return true;
}

// Text with an "@" is taken as a full address, other text as a user name, and both are also
// compared with the rooms' subjects. "erin" thus finds the conversation with erin as well as a
// group called "erin". If several rooms match, the last one in the core's list that has a fitting
// message wins, whatever the age of the messages.
ChatMessageGui *ChatTestBackend::lastMessage(const QString &peerOrSubject, bool outgoing) const {
    QSharedPointer<ChatMessageCore> found;
    LibraryThreadCalls::run([&] {
        const bool address = peerOrSubject.contains(QLatin1Char('@'));
        const auto peerAddress =
            vorlane::Address::parse(address ? peerOrSubject.toStdString() : sipAddress(peerOrSubject));
        for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms()) {
            const bool oneToOne = room->getPeerAddress() && room->getPeerAddress()->weakEqual(peerAddress);
            if (!oneToOne && room->getSubject() != peerOrSubject.toStdString())
                continue;
            std::shared_ptr<vorlane::ChatMessage> newest;
            for (const auto &event : room->getHistoryEvents(0))
                if (const auto message = event->getChatMessage(); message && message->isOutgoing() == outgoing)
                    newest = message;
            if (newest)
                found = ChatMessageCore::create(newest);
        }
    });
    // The message core was created on the library thread, where its message lives; the handle
    // around it is made here, on the caller's thread.
    return found ? scriptOwned(new ChatMessageGui(found)) : nullptr;
}

// Finds the newest message in bob's conversation with the user that carries a file transfer of
// that name. When the same file was sent twice, the later message is returned.
ChatMessageGui *ChatTestBackend::fileMessage(const QString &user, const QString &name) const {
    QSharedPointer<ChatMessageCore> found;
    LibraryThreadCalls::run([&] {
        const auto peerAddress =
            vorlane::Address::parse(user.contains(QLatin1Char('@')) ? user.toStdString() : sipAddress(user));
        for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms()) {
            if (!room->getPeerAddress() || !room->getPeerAddress()->weakEqual(peerAddress))
                continue;
            std::shared_ptr<vorlane::ChatMessage> newest;
            for (const auto &event : room->getHistoryEvents(0))
                if (const auto message = event->getChatMessage(); message && !message->isOutgoing())
                    for (const auto &content : message->getContents())
                        if (content->isFileTransfer() && content->getName() == name.toStdString())
                            newest = message;
            if (newest)
                found = ChatMessageCore::create(newest);
        }
    });
    return found ? scriptOwned(new ChatMessageGui(found)) : nullptr;
}

ChatMessageContentGui *ChatTestBackend::localFileContent(const QString &path) const {
    const auto content = FileContents::localFile(path);
    QSharedPointer<ChatMessageContentCore> core;
    // Wraps a local file as message content without sending anything. The core is created on the
    // library thread, and the handle afterwards on the caller's.
    LibraryThreadCalls::run([&] { core = ChatMessageContentCore::create(content, nullptr); });
    return core ? scriptOwned(new ChatMessageContentGui(core)) : nullptr;
}

QString ChatTestBackend::peerLastReceived(const QString &user) const {
    const auto it = m_peers.find(user);
    return it == m_peers.end() ? QString() : QuickTestDomain::lastReceivedText(it->second->core);
}

QVariantList ChatTestBackend::peerReceived(const QString &user, const QString &subject) const {
    const auto it = m_peers.find(user);
    if (it == m_peers.end())
        return {};
    // An empty subject selects the one-to-one room, and the loop then changes nothing because
    // `room` is already set. Otherwise the first room with that subject is kept, since later
    // matches fail the same test.
    std::shared_ptr<vorlane::ChatRoom> room = subject.isEmpty() ? it->second->room : nullptr;
    for (const auto &candidate : it->second->core.core()->getChatRooms())
        if (!room && QString::fromStdString(candidate->getSubject()) == subject)
            room = candidate;
    QVariantList received;
    if (!room)
        return received;
    for (const auto &event : room->getHistoryEvents(0)) {
        const auto message = event->getChatMessage();
        if (!message || message->isOutgoing())
            continue;
        QStringList files;
        // Both kinds of file content are listed here, while fileMessage() accepts transfers only.
        for (const auto &content : message->getContents())
            if (content && (content->isFile() || content->isFileTransfer()))
                files << QString::fromStdString(content->getName());
        // The answered message may not be found. The entry then has `reply` true and an empty
        // `replyText`, which sets it apart from a message that is no reply.
        const auto answered = message->getReplyMessage();
        received << QVariantMap{
            {QStringLiteral("text"), QString::fromStdString(message->getUtf8Text())},
            {QStringLiteral("files"), files},
            {QStringLiteral("reply"), message->isReply()},
            {QStringLiteral("replyText"), answered ? QString::fromStdString(answered->getUtf8Text()) : QString()},
            {QStringLiteral("edited"), message->isEdited()}};
    }
    return received;
}

// Not const, because it starts the peer if needed, and the listener counts only from then on. The
// number is a running total: a test should read it before bob writes and compare afterwards.
int ChatTestBackend::peerTypingNotices(const QString &user) {
    Peer *p = peer(user);
    return p ? p->typing->notices.load() : 0;
}

int ChatTestBackend::peerVoiceMessagesReceived(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end())
        return 0;
    int count = 0;
    for (const auto &room : it->second->core.core()->getChatRooms())
        for (const auto &event : room->getHistoryEvents(0))
            if (const auto message = event->getChatMessage(); message && !message->isOutgoing())
                for (const auto &content : message->getContents())
                    if (content && content->isVoiceRecording()) {
                        ++count;
                        // Leaves only the loop over the contents, so a message with two recordings
                        // still counts as one.
                        break;
                    }
    return count;
}

void ChatTestBackend::peerReadsAll(const QString &user) {
    // Covers the peer's groups and secure rooms as well as its conversation with bob.
    if (Peer *p = peer(user))
        for (const auto &room : p->core.core()->getChatRooms())
            room->markAsRead();
}

bool ChatTestBackend::peerLastSentDisplayed(const QString &user) const {
    auto it = m_peers.find(user);
    if (it == m_peers.end())
        return false;
    // Only the newest message that the peer sent in the one-to-one room is judged. A further
    // message from the peer turns the answer back to false until bob has seen that one too.
    std::shared_ptr<vorlane::ChatMessage> last;
    for (const auto &event : it->second->room->getHistoryEvents(0))
        if (const auto message = event->getChatMessage(); message && message->isOutgoing())
            last = message;
    return last && last->getState() == vorlane::ChatMessageState::Displayed;
}

bool ChatTestBackend::fillHistory(const QString &user, int count) {
    // Stays false when bob has no room with the user. The room is not made here, so a message has
    // to have been exchanged or the peer started beforehand.
    bool filled = false;
    LibraryThreadCalls::run([&] {
        const auto peerAddress = vorlane::Address::parse(sipAddress(user));
        for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms())
            if (room->getPeerAddress() && room->getPeerAddress()->weakEqual(peerAddress)) {
                vorlane::TestChatRooms::fillMessages(room, count);
                filled = true;
            }
    });
    return filled;
}

bool ChatTestBackend::fillConversation(const QString &user, const QVariantList &entries) {
    std::vector<vorlane::TestChatRooms::StoredEvent> events;
    // The entries are dated one second apart, up to just before now. With three entries at time T,
    // start is T-3 and they get T-3, T-2 and T-1, because events.size() is still the entry's own
    // index when its time is set. This keeps their order and puts none in the future.
    const time_t start = std::time(nullptr) - time_t(entries.size());
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        vorlane::TestChatRooms::StoredEvent event;
        event.text = entry.value(QStringLiteral("text")).toString().toStdString();
        event.outgoing = entry.value(QStringLiteral("outgoing")).toBool();
        // A missing key reads as false, so an entry with only a text is stored as received and
        // already read.
        event.read = !entry.value(QStringLiteral("unread")).toBool();
        event.time = start + time_t(events.size());
        events.push_back(event);
    }
    bool filled = false;
    LibraryThreadCalls::run([&] {
        const auto peerAddress = vorlane::Address::parse(sipAddress(user));
        for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms())
            if (room->getPeerAddress() && room->getPeerAddress()->weakEqual(peerAddress)) {
                vorlane::TestChatRooms::fillHistory(room, events);
                filled = true;
            }
    });
    return filled;
}

void ChatTestBackend::addContact(const QString &user, const QString &name) {
    LibraryThreadCalls::run([user, name] {
        auto contact = CoreModel::getInstance()->getCore()->createFriend();
        contact->setName(name.toStdString());
        contact->addAddress(vorlane::Address::parse(sipAddress(user)));
        ToolModel::getAppFriendList()->addFriend(contact);
        // The contact is put into the list directly, so the signal is sent by hand for those parts
        // of the application that wait for it to learn of new contacts.
        emit CoreModel::getInstance()->friendCreated(contact);
    });
}

bool ChatTestBackend::setMainWindowActive(bool active) {
    QQuickWindow *main = App::getInstance()->getMainWindow();
    if (!main)
        return false;
    // Set in both cases, so the application still regards the main window as its last active one
    // while the other window has the focus.
    Utils::setLastActiveWindow(main);
    if (active) {
        main->show();
        main->requestActivate();
    } else {
        // A window cannot give up activation by itself; another one has to take it.
        m_other.show();
        m_other.requestActivate();
    }
    // The window system grants activation later, if at all, so the result is awaited for up to
    // five seconds, and false tells the test that it did not happen.
    return TestWait::until([&] { return main->isActive() == active; }, 5000);
}

void ChatTestBackend::passChatSecond() {
    vorlane::TestChatRooms::advanceClock(1);
}
