/*
 * Runs chat between two cores, alice and bob, through the process-wide Switchboard and checks what
 * each side sees. A test builds a Pair, starts it, acts on a room and then waits in pair.both()
 * for a condition, because results arrive through callbacks while the cores are iterated.
 * ChatEvents records those callbacks, and the assertions read its lists afterwards, often by
 * position. init() resets the Switchboard and adds both users, so it has to run before a Pair is
 * started. Where expiry or dating matters, the tests move a clock and do not wait.
 */
#include <QDateTime>
#include <QFile>
#include <QTest>

#include <chrono>
#include <mutex>
#include <thread>

#include "support/TestRunner.hpp"
#include "support/VorlanePeerPair.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageListener.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ChatRoomListener.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantImdnState.hpp>
#include <vorlane/SipMessage.hpp>
#include <vorlane/SipNetwork.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

using State = vorlane::ChatMessage::State;

namespace {

// Used for the users added in init(), for the peers of a Pair and for the addresses the tests
// build, so all of them have to share this one value.
constexpr const char *kDomain = "chat.test";

// Chat callbacks of one core, its rooms and messages, as readable lines.
class ChatEvents : public vorlane::CoreListener, public vorlane::ChatMessageListener, public vorlane::ChatRoomListener {
public:
    // Events the listeners share by name: each keeps its overloads.
    using vorlane::ChatMessageListener::onEphemeralMessageDeleted;
    using vorlane::ChatMessageListener::onEphemeralMessageTimerStarted;
    using vorlane::ChatMessageListener::onNewMessageReaction;
    using vorlane::ChatRoomListener::onChatRoomRead;
    using vorlane::ChatRoomListener::onEphemeralMessageDeleted;
    using vorlane::ChatRoomListener::onEphemeralMessageTimerStarted;
    using vorlane::ChatRoomListener::onMessagesReceived;
    using vorlane::ChatRoomListener::onNewMessageReaction;
    using vorlane::CoreListener::onChatRoomRead;
    using vorlane::CoreListener::onMessagesReceived;
    using vorlane::CoreListener::onNewMessageReaction;
    // One entry per callback in the order they came, so a test can check order by comparing
    // indexes. The exact texts are matched in the tests and must change together with them.
    QStringList lines;
    // States of whichever messages this object listens to, without telling them apart. A test that
    // compares the whole list must have attached it to a single message up to that point.
    QList<State> states;
    // Offsets from successive progress callbacks. They pile up over several transfers, so a test
    // clears the list before looking at one transfer alone.
    QList<size_t> progress;
    // Messages from all batches in arrival order. Its size counts messages rather than callbacks,
    // front() is the first one received and back() the latest, and the shared pointers keep them
    // alive for the test.
    std::list<std::shared_ptr<vorlane::ChatMessage>> received;

    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) override {
        // The number is the size of this batch, not a running total: two messages arriving in
        // separate calls give "core received 1" twice.
        lines << QStringLiteral("core received %1").arg(messages.size());
        received.insert(received.end(), messages.begin(), messages.end());
    }
    void onChatRoomRead(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &) override {
        lines << QStringLiteral("core read");
    }
    void onChatRoomStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                                vorlane::ChatRoomState state) override {
        // The state is written as its number, which ties the "core room 3" line looked for below
        // to the enum's numbering.
        lines << QStringLiteral("core room %1").arg(int(state));
    }
    void onNewMessageReaction(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                              const std::shared_ptr<vorlane::ChatMessage> &,
                              const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) override {
        // The core and the message both report a reaction. The prefix keeps the two apart, so
        // "core reaction" and "message reaction" can be checked separately.
        lines << QStringLiteral("core reaction %1").arg(QString::fromStdString(reaction->getBody()));
    }
    void onReactionRemoved(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                           const std::shared_ptr<vorlane::ChatMessage> &,
                           const std::shared_ptr<const vorlane::Address> &) override {
        lines << QStringLiteral("core reaction removed");
    }
    void onChatMessagesReceived(const std::shared_ptr<vorlane::ChatRoom> &,
                                const std::list<std::shared_ptr<vorlane::EventLog>> &events) override {
        lines << QStringLiteral("room received %1").arg(events.size());
    }
    void onChatMessageSending(const std::shared_ptr<vorlane::ChatRoom> &,
                              const std::shared_ptr<const vorlane::EventLog> &) override {
        lines << QStringLiteral("room sending");
    }
    void onChatMessageSent(const std::shared_ptr<vorlane::ChatRoom> &,
                           const std::shared_ptr<const vorlane::EventLog> &) override {
        lines << QStringLiteral("room sent");
    }
    // States go into their own list, so their order relative to the entries in lines is not
    // recorded.
    void onMsgStateChanged(const std::shared_ptr<vorlane::ChatMessage> &, State state) override { states << state; }
    void onParticipantImdnStateChanged(const std::shared_ptr<vorlane::ChatMessage> &,
                                       const std::shared_ptr<const vorlane::ParticipantImdnState> &state) override {
        // Written as a number, so the expected "imdn 6" and "imdn 7" depend on the enum's values
        // staying as they are.
        lines << QStringLiteral("imdn %1").arg(int(state->getState()));
    }
    void onNewMessageReaction(const std::shared_ptr<vorlane::ChatMessage> &,
                              const std::shared_ptr<const vorlane::ChatMessageReaction> &reaction) override {
        lines << QStringLiteral("message reaction %1").arg(QString::fromStdString(reaction->getBody()));
    }
    void onReactionRemoved(const std::shared_ptr<vorlane::ChatMessage> &,
                           const std::shared_ptr<const vorlane::Address> &) override {
        lines << QStringLiteral("message reaction removed");
    }
    void onContentEdited(const std::shared_ptr<vorlane::ChatMessage> &) override { lines << QStringLiteral("edited"); }
    void onRetracted(const std::shared_ptr<vorlane::ChatMessage> &) override { lines << QStringLiteral("retracted"); }
    void onFileTransferProgressIndication(const std::shared_ptr<vorlane::ChatMessage> &,
                                          const std::shared_ptr<vorlane::Content> &, size_t offset, size_t) override {
        // The total size is dropped; tests compare the last offset with the size they know.
        progress << offset;
    }
    void onFileTransferTerminated(const std::shared_ptr<vorlane::ChatMessage> &,
                                  const std::shared_ptr<vorlane::Content> &) override {
        lines << QStringLiteral("transfer done");
    }
    void onEphemeralMessageTimerStarted(const std::shared_ptr<vorlane::ChatMessage> &) override {
        lines << QStringLiteral("ephemeral started");
    }
    void onEphemeralMessageDeleted(const std::shared_ptr<vorlane::ChatMessage> &) override {
        lines << QStringLiteral("ephemeral deleted");
    }
};

// A message of the room carrying a new file of the peer's folder, not sent yet.
std::shared_ptr<vorlane::ChatMessage> fileMessage(const VorlanePeer &peer,
                                                  const std::shared_ptr<vorlane::ChatRoom> &room,
                                                  const std::string &name, const std::string &type,
                                                  const QByteArray &data) {
    const QString path = peer.folder() + QLatin1Char('/') + QString::fromStdString(name);
    QFile file(path);
    // A failed write returns -1 and a short one fewer bytes than asked for, so both give a null
    // message, as does a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return nullptr;
    // Closing flushes what QFile still buffers, so the file is complete on disk before its path is
    // handed to the content.
    file.close();
    auto content = peer.core()->createContent();
    // "text/plain" gives type "text" and subtype "plain". Without a slash find() returns npos, and
    // since npos + 1 wraps to 0, both parts would be the whole string.
    const auto slash = type.find('/');
    content->setType(type.substr(0, slash));
    content->setSubtype(type.substr(slash + 1));
    // The name is set apart from the path: it is what the receiving side gets, while the path is
    // in the sender's own folder.
    content->setName(name);
    content->setFilePath(path.toStdString());
    auto message = room->createEmptyMessage();
    message->addFileContent(content);
    return message;
}

// The steady clock, moved forward by a test instead of waiting out a lifetime.
class MovedClock final : public vorlane::Clock {
public:
    // The offset is read under the same lock that advance() takes, so a call from another thread
    // sees it either before or after a move, not halfway.
    [[nodiscard]] TimePoint now() const override {
        std::lock_guard lock(m_mutex);
        // Real time keeps running beneath the offset. After advance(1 s) the reading is ahead by
        // one second plus whatever has really passed.
        return std::chrono::steady_clock::now() + m_offset;
    }
    // Moves add up: the two one-second calls in ephemeralMessage() leave the clock two seconds
    // ahead.
    void advance(std::chrono::milliseconds by) {
        std::lock_guard lock(m_mutex);
        m_offset += by;
    }

private:
    // Mutable because now() is const and still has to lock it.
    mutable std::mutex m_mutex;
    // The braces set it to zero, so the clock equals the steady clock until it is first moved;
    // without them the count would start out indeterminate.
    std::chrono::steady_clock::duration m_offset{};
};

// Only the clock is replaced; the other members of the environment keep their defaults.
vorlane::CoreEnvironment onClock(const std::shared_ptr<vorlane::Clock> &clock) {
    vorlane::CoreEnvironment environment;
    environment.clock = clock;
    return environment;
}

// Adds a recording listener for each side and shortcuts for alice's room, bob's room and a text
// message from alice.
struct Pair : VorlanePeerPair {
    // The same object is handed to alice's core in start() and to each message made by send(), so
    // core and message callbacks end up in one ordered list. Room callbacks join it only when a
    // test adds it to the room.
    std::shared_ptr<ChatEvents> aliceEvents = std::make_shared<ChatEvents>();
    std::shared_ptr<ChatEvents> bobEvents = std::make_shared<ChatEvents>();

    // The base is constructed before the two listeners exist, so they can only be handed over
    // later, in start(). Passing a folder for bob lets his data outlast this object, as
    // historySurvivesRestart() needs.
    explicit Pair(const QString &bobFolder = QString(), const vorlane::CoreEnvironment &environment = {})
        : VorlanePeerPair(kDomain, 5000, bobFolder, environment) {}
    // Hides the base's start() and supplies the listeners. With false, bob's account stays
    // unregistered until a test enables registration in its parameters.
    bool start(bool bobRegisters = true) { return VorlanePeerPair::start(aliceEvents, bobEvents, bobRegisters); }
    // The room is tied to alice's account explicitly. Without an argument the peer is bob; another
    // address is given to reach a recipient that does not exist.
    std::shared_ptr<vorlane::ChatRoom> aliceRoom(const std::string &peer = std::string("sip:bob@") + kDomain) {
        auto params = alice.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(aliceAccount);
        return alice.core()->createChatRoom(params, {vorlane::Address::parse(peer)});
    }
    // Meant for alice's rooms, as it attaches her listener whichever room it is given.
    std::shared_ptr<vorlane::ChatMessage> send(const std::shared_ptr<vorlane::ChatRoom> &room,
                                               const std::string &text) {
        auto message = room->createMessageFromUtf8(text);
        // Has to come before send(): the message is InProgress as soon as send() returns, and that
        // first state would otherwise be missing from the recorded list.
        message->addListener(aliceEvents);
        message->send();
        return message;
    }
    // Null until bob's core has a room, which in most tests happens when alice's first message
    // arrives, so wait for that before using the result. Only the first room is returned, enough
    // for tests with one conversation.
    std::shared_ptr<vorlane::ChatRoom> bobRoom() const {
        auto rooms = bob.core()->getChatRooms();
        return rooms.empty() ? nullptr : rooms.front();
    }
};

} // namespace

class TestVorlaneChat : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot by its name before each test function; it is not a test itself.
    void init();
    void textIsDeliveredReadAndCounted();
    void sentJustAfterASecondBegan();
    void undeliverableAndStoredMessages();
    void reactionsEditsAndRetraction();
    void peerChangesOnlyItsOwnMessages();
    void fileTransfer();
    void forwardKeepsVoiceMessages();
    void ephemeralMessage();
    void historySurvivesRestart();
    // Last: the clock it moves stays moved for the rest of the process.
    void movedClockDatesWhatFollows();
};

// The switchboard is a singleton that outlives each test, so users and traffic of the test before
// are reset here. The users are added after the reset and before any Pair starts.
void TestVorlaneChat::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(kDomain, "alice", "secret");
    board.addUser(kDomain, "bob", "secret");
}

// A message sent the moment a second began is dated in that second, as the application's own clock reads it, and
// dates its room so: the system's coarse clock lagged it by up to a tick, and such a message was dated before what
// the application had already seen in the second before.
void TestVorlaneChat::sentJustAfterASecondBegan() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    QVERIFY(room);
    // Each round waits for a new second, so the boundary is hit three times; the round's number
    // keeps the texts apart.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Asleep until a few milliseconds before the wall clock's next second, then watching for it.
        const qint64 previous = QDateTime::currentSecsSinceEpoch();
        // If the clock stands at 100.300 s, previous is 100 and 101000 - 100300 leaves 700 ms, so
        // the thread sleeps 695 ms and polls for the rest.
        const qint64 leftMs = (previous + 1) * 1000 - QDateTime::currentMSecsSinceEpoch();
        // With five milliseconds or fewer left it goes straight to polling. If the second turned
        // between the two clock reads, leftMs is zero or below and the loop ends at its first
        // read.
        if (leftMs > 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(leftMs - 5));
        // Polls without sleeping, so that the message is sent as close to the start of the second
        // as possible; a sleep here could overshoot it.
        qint64 now = previous;
        while (now == previous)
            now = QDateTime::currentSecsSinceEpoch();
        auto message = pair.send(room, "on the second " + std::to_string(attempt));
        // At least, not exactly, the second seen: the clock may pass into the next one before the
        // message is dated.
        QVERIFY2(qint64(message->getTime()) >= now,
                 qPrintable(QStringLiteral("sent in second %1, dated %2").arg(now).arg(qint64(message->getTime()))));
        QVERIFY(qint64(room->getLastUpdateTime()) >= now);
    }
}

void TestVorlaneChat::textIsDeliveredReadAndCounted() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    QVERIFY(room);
    QCOMPARE(room->getState(), vorlane::ChatRoom::State::Instantiated);
    QCOMPARE(room->getCapabilities(), 33u);
    // The room needs its own listener: send() attaches one to the message only, and the "room
    // sending" and "room sent" lines come from the room. Added before sending so that neither is
    // missed.
    room->addListener(pair.aliceEvents);
    auto message = pair.send(room, "hello");
    // Readable at once after send().
    QCOMPARE(message->getState(), State::InProgress);
    // These checks run before anything is iterated, so they show that send() itself stores the
    // message and gives it an id.
    QVERIFY(message->getEventLog());
    QCOMPARE(message->getEventLog()->getChatMessage(), message);
    QCOMPARE(room->getLastMessageInHistory(), message);
    QVERIFY(!message->getMessageId().empty());

    QVERIFY(pair.both([&] { return message->getState() == State::DeliveredToUser; }));
    // Compares the complete list, so a repeated or skipped state fails as well as a wrong order.
    QCOMPARE(pair.aliceEvents->states, (QList<State>{State::InProgress, State::Delivered, State::DeliveredToUser}));
    QVERIFY(pair.aliceEvents->lines.contains(QStringLiteral("room sent")));
    QCOMPARE(pair.aliceEvents->lines.count(QStringLiteral("room sending")), 1);
    // indexOf() returns -1 for a missing line, which would let this comparison pass by itself; the
    // two checks above make sure both lines are there.
    QVERIFY(pair.aliceEvents->lines.indexOf(QStringLiteral("room sending")) <
            pair.aliceEvents->lines.indexOf(QStringLiteral("room sent")));
    QCOMPARE(pair.bobEvents->received.size(), size_t(1));
    QVERIFY(pair.bobEvents->lines.indexOf(QStringLiteral("core room 3")) <
            pair.bobEvents->lines.indexOf(QStringLiteral("core received 1")));
    auto bobRoom = pair.bobRoom();
    QVERIFY(bobRoom);
    // Bob's copy is an object of his own core with its own state: it is Delivered here while
    // alice's is already DeliveredToUser.
    auto incoming = pair.bobEvents->received.front();
    QCOMPARE(incoming->getUtf8Text(), std::string("hello"));
    QVERIFY(!incoming->isOutgoing());
    QCOMPARE(incoming->getState(), State::Delivered);
    QCOMPARE(incoming->getToAddress()->getUsername(), std::string("bob"));
    // The same unread message is counted at three levels: the room, the account and the core.
    QCOMPARE(bobRoom->getUnreadMessagesCount(), 1);
    QCOMPARE(pair.bobAccount->getUnreadChatMessageCount(), 1);
    QCOMPARE(pair.bob.core()->getUnreadChatMessageCountFromActiveLocals(), 1);
    QCOMPARE(pair.bobAccount->getChatRooms().size(), size_t(1));
    // The peer's room is found again by its participants.
    auto params = pair.bob.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    QCOMPARE(pair.bob.core()->searchChatRoom(params, pair.bobAccount->getParams()->getIdentityAddress(), nullptr,
                                             {vorlane::Address::parse(std::string("sip:alice@") + kDomain)}),
             bobRoom);

    // Bob's side changes at once, as the next two checks show without iterating. Alice hears of it
    // only through the receipt, hence the wait for Displayed.
    bobRoom->markAsRead();
    QCOMPARE(bobRoom->getUnreadMessagesCount(), 0);
    QVERIFY(incoming->isRead());
    QVERIFY(pair.both([&] { return message->getState() == State::Displayed; }));
    QVERIFY(pair.bobEvents->lines.contains(QStringLiteral("core read")));
    QCOMPARE(pair.aliceEvents->lines.filter(QStringLiteral("imdn")),
             (QStringList{QStringLiteral("imdn 6"), QStringLiteral("imdn 7")}));
    QCOMPARE(message->getParticipantsByImdnState(State::Displayed).size(), size_t(1));
    // The receipt names its participant, the same object on every read, and when the state was reached.
    const auto receipt = message->getParticipantsByImdnState(State::Displayed).front();
    QVERIFY(receipt->getParticipant());
    QCOMPARE(receipt->getParticipant()->getAddress()->asStringUriOnly(), std::string("sip:bob@") + kDomain);
    QCOMPARE(message->getParticipantsByImdnState(State::Displayed).front()->getParticipant(),
             receipt->getParticipant());
    // A minute of slack keeps a slow run from failing while still catching a time that was not
    // set.
    QVERIFY(std::abs(receipt->getStateChangeTime() - std::time(nullptr)) < 60);
    // A participant is listed under the latest state only: having reached Displayed, bob is gone
    // from the DeliveredToUser list.
    QVERIFY(message->getParticipantsByImdnState(State::DeliveredToUser).empty());
    QCOMPARE(pair.bob.core()->getUnreadChatMessageCountFromActiveLocals(), 0);
    QVERIFY(pair.alice.allInsideIterate());

    // The core counts the rooms of the accounts it still has.
    pair.send(room, "again");
    QVERIFY(pair.both([&] { return bobRoom->getUnreadMessagesCount() == 1; }));
    QCOMPARE(pair.bob.core()->getUnreadChatMessageCountFromActiveLocals(), 1);
    pair.bob.core()->removeAccount(pair.bobAccount);
    // The account leaves the list while the cores are iterated, so the count is read only after
    // that. It drops from 1 to 0 although bob has not read "again".
    QVERIFY(pair.both([&] { return pair.bob.core()->getAccountList().empty(); }));
    QCOMPARE(pair.bob.core()->getUnreadChatMessageCountFromActiveLocals(), 0);
}

void TestVorlaneChat::undeliverableAndStoredMessages() {
    vorlane::Switchboard::instance().setRequestTimeoutMs(200);
    Pair pair;
    // Alice registers and bob does not, which both the stored and the waiting message below depend
    // on.
    QVERIFY(pair.start(false));
    // A domain nobody serves never answers.
    auto lost = pair.send(pair.aliceRoom("sip:carol@nowhere.test"), "lost");
    QVERIFY(pair.both([&] { return lost->getState() == State::NotDelivered; }));

    // An unregistered recipient gets the message when it registers.
    auto room = pair.aliceRoom();
    auto kept = pair.send(room, "kept");
    // Delivered without DeliveredToUser: the message was accepted for bob, but his core has not
    // got it, as his empty room list confirms.
    QVERIFY(pair.both([&] { return kept->getState() == State::Delivered; }));
    QVERIFY(pair.bob.core()->getChatRooms().size() == 0);
    // A message of an account that is not registered waits for the registration.
    auto bobParams = pair.bob.core()->createConferenceParams(nullptr);
    bobParams->enableChat(true);
    bobParams->setAccount(pair.bobAccount);
    // Bob opens the room himself this time, because no message of alice's has reached him to
    // create one.
    auto bobRoom =
        pair.bob.core()->createChatRoom(bobParams, {vorlane::Address::parse(std::string("sip:alice@") + kDomain)});
    auto waiting = bobRoom->createMessageFromUtf8("waiting");
    waiting->send();
    QVERIFY(pair.both([&] { return waiting->getState() == State::PendingDelivery; }));
    // The parameters are changed on a copy and take effect with setParams(). That single change
    // releases both messages: the stored one reaches bob, and his waiting one goes out to alice.
    auto params = pair.bobAccount->getParams()->clone();
    params->enableRegister(true);
    pair.bobAccount->setParams(params);
    QVERIFY(pair.both([&] { return kept->getState() == State::DeliveredToUser; }));
    // Bob's own outgoing message is not reported as received, so "kept" is the only entry.
    QCOMPARE(pair.bobEvents->received.size(), size_t(1));
    QCOMPARE(pair.bobEvents->received.front()->getUtf8Text(), std::string("kept"));
    QVERIFY(pair.both([&] { return waiting->getState() == State::DeliveredToUser; }));
}

void TestVorlaneChat::reactionsEditsAndRetraction() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    auto message = pair.send(room, "first");
    QVERIFY(pair.both([&] { return message->getState() == State::DeliveredToUser; }));
    auto incoming = pair.bobEvents->received.front();
    // Without this bob would get only the core's lines; the "message reaction", "edited" and
    // "retracted" lines come from the message's own listener.
    incoming->addListener(pair.bobEvents);

    incoming->createReaction("👍")->send();
    QVERIFY(pair.both([&] { return pair.aliceEvents->lines.contains(QStringLiteral("core reaction 👍")); }));
    QVERIFY(pair.aliceEvents->lines.contains(QStringLiteral("message reaction 👍")));
    // Alice's original object holds the reaction that was made on bob's copy, so the two copies
    // are matched across the cores.
    QCOMPARE(message->getReactions().size(), size_t(1));
    QCOMPARE(incoming->getOwnReaction()->getBody(), std::string("👍"));
    QVERIFY(pair.both([&] { return pair.bobEvents->lines.contains(QStringLiteral("message reaction 👍")); }));
    incoming->createReaction("")->send();
    QVERIFY(pair.both([&] { return pair.aliceEvents->lines.contains(QStringLiteral("core reaction removed")); }));
    QVERIFY(message->getReactions().empty());
    // The sender's own copy reports the withdrawal too.
    QVERIFY(pair.both([&] { return pair.bobEvents->lines.count(QStringLiteral("message reaction removed")) == 1; }));
    // With the reaction withdrawn no reaction object is left, so the call returns null.
    QVERIFY(!incoming->getOwnReaction());

    // The edit is built and sent like a message of its own, but on arrival it changes the existing
    // one: bob's earlier pointer shows the new text.
    auto edit = room->createReplacesMessage(message);
    QVERIFY(edit);
    edit->addUtf8TextContent("second");
    edit->send();
    QVERIFY(pair.both([&] { return pair.bobEvents->lines.contains(QStringLiteral("edited")); }));
    QCOMPARE(incoming->getUtf8Text(), std::string("second"));
    QVERIFY(incoming->isEdited());
    // The edit is not kept as a second event, so one message edited once still counts as one.
    QCOMPARE(room->getHistoryEventsSize(), 1);

    room->retractMessage(message);
    QVERIFY(pair.both([&] { return pair.bobEvents->lines.contains(QStringLiteral("retracted")); }));
    QVERIFY(incoming->isRetracted());
    QVERIFY(incoming->getUtf8Text().empty());
    // Bob had not read the message; retracting it takes it out of the unread count, while its
    // event keeps its place in the history.
    QCOMPARE(pair.bobRoom()->getUnreadMessagesCount(), 0);
    QCOMPARE(pair.bobRoom()->getHistoryEventsSize(), 1);
}

void TestVorlaneChat::peerChangesOnlyItsOwnMessages() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    auto mine = pair.send(room, "mine");
    QVERIFY(pair.both([&] { return mine->getState() == State::DeliveredToUser; }));
    // Bob's device asks alice's core to edit and retract her own message.
    const auto forge = [&](int n, const QString &body) {
        // Built as a plain SIP request because the request names a message that its sender does
        // not own, and it goes past bob's core.
        auto request = vorlane::SipMessage::request("MESSAGE", std::string("sip:alice@") + kDomain);
        // The branch and the Call-ID both carry n, so the two requests count as separate
        // transactions and the second is not taken for a repeat of the first. SIP branches begin
        // with z9hG4bK.
        request.vias = {{"forger", "z9hG4bKforged" + std::to_string(n)}};
        request.from = std::string("sip:bob@") + kDomain;
        request.to = request.requestUri;
        request.callId = "forged" + std::to_string(n);
        request.cseq = 1;
        request.contentType = "application/vnd.vorlane.chat+json";
        request.body = body.toStdString();
        // Goes straight onto the network, so it is up to alice's core to compare the sender with
        // the author of the message.
        vorlane::Switchboard::instance().network()->send(request);
    };
    const QString id = QString::fromStdString(mine->getMessageId());
    forge(1, QStringLiteral(R"({"kind":"message","id":"forged","replaces":"%1",)"
                            R"("contents":[{"type":"text","subtype":"plain","text":"forged"}]})")
                 .arg(id));
    forge(2, QStringLiteral(R"({"kind":"retract","id":"%1"})").arg(id));
    auto bobRoom = pair.bobRoom();
    // Sent after both requests as a marker. Without it, an unchanged text could just mean that the
    // requests had not been handled yet.
    bobRoom->createMessageFromUtf8("after")->send();
    // The two events are "mine" and "after"; the forged edit does not show up as a message of its
    // own.
    QVERIFY(pair.both([&] { return room->getHistoryEventsSize() == 2; }));
    QCOMPARE(mine->getUtf8Text(), std::string("mine"));
    QVERIFY(!mine->isEdited());
    QVERIFY(!mine->isRetracted());
}

void TestVorlaneChat::fileTransfer() {
    Pair pair;
    QVERIFY(pair.start());
    // Files up to 1 KiB come automatically; this one waits for a request.
    pair.bob.core()->setMaxSizeForAutoDownloadIncomingFiles(1024);
    auto room = pair.aliceRoom();
    // 300 * 1024 is 307200 bytes, well over the limit of 1024, and enough for more than one
    // progress callback in each direction.
    auto message = fileMessage(pair.alice, room, "report.bin", "application/octet-stream", QByteArray(300 * 1024, 'x'));
    message->addListener(pair.aliceEvents);
    message->send();
    QVERIFY(pair.both([&] { return message->getState() == State::DeliveredToUser; }));
    // Only the first four are compared, as the state that follows depends on bob's receipt. The
    // upload has to finish before the message counts as Delivered.
    QCOMPARE(pair.aliceEvents->states.mid(0, 4), (QList<State>{State::InProgress, State::FileTransferInProgress,
                                                               State::FileTransferDone, State::Delivered}));
    QVERIFY(pair.aliceEvents->progress.size() > 1);

    auto incoming = pair.bobEvents->received.front();
    incoming->addListener(pair.bobEvents);
    auto received = incoming->getFileTransferInformation();
    QVERIFY(received);
    QVERIFY(received->isFileTransfer());
    // Nothing is on bob's disk yet. Name and size came with the message, and the content already
    // counts among the room's documents.
    QVERIFY(received->getFilePath().empty());
    QCOMPARE(received->getFileSize(), size_t(300 * 1024));
    QCOMPARE(pair.bobRoom()->getDocumentContents().size(), size_t(1));
    QVERIFY(!incoming->downloadContent(received)); // no path yet

    // Cancelled, then downloaded again.
    const QString target = pair.bob.folder() + QStringLiteral("/report.bin");
    received->setFilePath(target.toStdString());
    QVERIFY(incoming->downloadContent(received));
    // Cancelled before anything is iterated, so the download cannot finish first. The state
    // changes within the call, while the listener hears of it during the wait below.
    QCOMPARE(incoming->getState(), State::FileTransferInProgress);
    incoming->cancelFileTransfer();
    QCOMPARE(incoming->getState(), State::FileTransferCancelling);
    QVERIFY(pair.both([&] { return pair.bobEvents->states.contains(State::FileTransferCancelling); }));
    // A cancelled download leaves no partial file at the target path.
    QVERIFY(!QFile::exists(target));
    // Offsets from the cancelled attempt are dropped, since the second download starts over and
    // would break the ascending order checked below.
    pair.bobEvents->progress.clear();
    // The same content with the same path can be downloaded again after a cancel.
    QVERIFY(incoming->downloadContent(received));
    QVERIFY(pair.both([&] { return incoming->getState() == State::FileTransferDone; }));
    QVERIFY(pair.bobEvents->lines.contains(QStringLiteral("transfer done")));
    QVERIFY(pair.bobEvents->progress.size() > 1);
    QVERIFY(std::is_sorted(pair.bobEvents->progress.begin(), pair.bobEvents->progress.end()));
    QCOMPARE(pair.bobEvents->progress.last(), size_t(300 * 1024));
    QCOMPARE(QFileInfo(target).size(), qint64(300 * 1024));
    QVERIFY(received->isFile());

    // A small file is fetched before the message is reported.
    pair.bob.core()->setChatMessageFilesDirectories({(pair.bob.folder() + QStringLiteral("/auto")).toStdString()});
    auto second = fileMessage(pair.alice, room, "note.txt", "text/plain", "short");
    // "short" is 5 bytes, under the limit of 1024, so bob need not ask for it. When the message is
    // reported the file is already in the folder set above.
    second->send();
    QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 2; }));
    auto autoContent = pair.bobEvents->received.back()->getFileTransferInformation();
    QVERIFY(autoContent->isFile());
    QCOMPARE(QFileInfo(QString::fromStdString(autoContent->getFilePath())).absolutePath(),
             pair.bob.folder() + QStringLiteral("/auto"));

    // The files of one message go up one after the other; the peer gets each with its name and size.
    auto several = fileMessage(pair.alice, room, "one.txt", "text/plain", "first");
    // The second message exists only to create the file and its content; the content moves into
    // the first, and the message is dropped unsent.
    several->addFileContent(fileMessage(pair.alice, room, "two.txt", "text/plain", "second!")->getContents().front());
    several->send();
    QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 3; }));
    QStringList parts;
    // Contents are read in the order they were added: "first" has 5 bytes and "second!" has 7.
    for (const auto &content : pair.bobEvents->received.back()->getContents())
        parts << QStringLiteral("%1 %2").arg(QString::fromStdString(content->getName())).arg(content->getFileSize());
    QCOMPARE(parts, (QStringList{"one.txt 5", "two.txt 7"}));
}

void TestVorlaneChat::forwardKeepsVoiceMessages() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    auto voice = fileMessage(pair.alice, room, "note.wav", "audio/wav", QByteArray(64, 'v'));
    voice->getContents().front()->setVoiceRecording(3000);
    voice->addUtf8TextContent("listen");
    // Forwarding works on the local message, so nothing is sent and no waiting is needed. The copy
    // must keep the recording flag, the duration and the text, two contents in all.
    auto forward = room->createForwardMessage(voice);
    QVERIFY(forward->isForward());
    const auto contents = forward->getContents();
    QCOMPARE(contents.size(), size_t(2));
    QVERIFY(contents.front()->isVoiceRecording());
    QCOMPARE(contents.front()->getFileDuration(), 3000);
    QCOMPARE(forward->getUtf8Text(), std::string("listen"));
}

void TestVorlaneChat::ephemeralMessage() {
    // Both cores' lifetimes run out when the clock is moved past them.
    const auto clock = std::make_shared<MovedClock>();
    Pair pair(QString(), onClock(clock));
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    // One second of lifetime once read, and 0 for the not-read lifetime used further down.
    room->activateEphemeral(1, 0);
    auto message = pair.send(room, "soon gone");
    QVERIFY(message->isEphemeral());
    QVERIFY(pair.both([&] { return message->getState() == State::DeliveredToUser; }));
    auto incoming = pair.bobEvents->received.front();
    incoming->addListener(pair.bobEvents);
    QVERIFY(incoming->isEphemeral());
    // Zero means that the lifetime has not started: delivery alone does not start it, reading
    // does.
    QCOMPARE(incoming->getEphemeralExpireTime(), time_t(0));
    pair.bobRoom()->markAsRead();
    // Alice's copy starts its lifetime once she learns it was read.
    QVERIFY(pair.both([&] {
        return pair.bobEvents->lines.contains(QStringLiteral("ephemeral started")) &&
               pair.aliceEvents->lines.contains(QStringLiteral("ephemeral started"));
    }));
    QVERIFY(!pair.bobEvents->lines.contains(QStringLiteral("ephemeral deleted")));
    QVERIFY(!pair.aliceEvents->lines.contains(QStringLiteral("ephemeral deleted")));
    // One second is the whole lifetime, so both copies expire on the next iterations however
    // little real time has passed.
    clock->advance(std::chrono::seconds(1));
    QVERIFY(pair.both([&] {
        return pair.bobEvents->lines.contains(QStringLiteral("ephemeral deleted")) &&
               pair.aliceEvents->lines.contains(QStringLiteral("ephemeral deleted"));
    }));
    QVERIFY(pair.bobEvents->lines.indexOf(QStringLiteral("ephemeral started")) <
            pair.bobEvents->lines.indexOf(QStringLiteral("ephemeral deleted")));
    QVERIFY(incoming->getEphemeralExpireTime() != 0);
    // The message has already been reported as deleted; passing it to deleteMessage() all the same
    // is accepted, and the history is empty afterwards.
    pair.bobRoom()->deleteMessage(incoming);
    QCOMPARE(pair.bobRoom()->getHistoryEventsSize(), 0);

    // Left unread, it goes after the not-read lifetime.
    room->activateEphemeral(60, 1);
    // The first message left "ephemeral started" and "ephemeral deleted" here, which would satisfy
    // one check below and fail the other.
    pair.bobEvents->lines.clear();
    auto unread = pair.send(room, "unread");
    // The received list was not cleared, so the second message makes it two.
    QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 2; }));
    pair.bobEvents->received.back()->addListener(pair.bobEvents);
    // Passes the one-second not-read lifetime but stays far below the 60 seconds that apply after
    // reading, so the deletion can only come from the former.
    clock->advance(std::chrono::seconds(1));
    QVERIFY(pair.both([&] { return pair.bobEvents->lines.contains(QStringLiteral("ephemeral deleted")); }));
    QVERIFY(!pair.bobEvents->lines.contains(QStringLiteral("ephemeral started")));
}

void TestVorlaneChat::historySurvivesRestart() {
    QString bobFolder;
    std::string firstId;
    // Declared outside the block because the directory is removed when this object is destroyed;
    // it has to outlast the first Pair for the second core to find the data.
    QTemporaryDir keep;
    {
        Pair pair(keep.path());
        QVERIFY(pair.start());
        auto room = pair.aliceRoom();
        std::shared_ptr<vorlane::ChatMessage> last;
        for (int i = 0; i < 5; ++i)
            last = pair.send(room, "message " + std::to_string(i));
        // Waits for both ends: bob has all five, and alice has the receipt for the last one.
        QVERIFY(pair.both(
            [&] { return pair.bobEvents->received.size() == 5 && last->getState() == State::DeliveredToUser; }));
        auto incoming = pair.bobEvents->received.front();
        // Kept as a string, since it is compared with the id loaded after this block's objects are
        // gone.
        firstId = incoming->getMessageId();
        // Bob answers with a file, which alice reads; he downloads one from her.
        auto answer = fileMessage(pair.bob, pair.bobRoom(), "answer.txt", "text/plain", "answer");
        answer->send();
        QVERIFY(pair.both([&] { return pair.aliceEvents->received.size() == 1; }));
        QVERIFY(pair.aliceEvents->received.front()->getFileTransferInformation()->isFileTransfer());
        QVERIFY(!pair.aliceEvents->received.front()->getFileTransferInformation()->isText());
        room->markAsRead();
        QVERIFY(pair.both([&] { return answer->getState() == State::Displayed; }));
        auto photoMessage = fileMessage(pair.alice, room, "photo.png", "image/png", "png");
        photoMessage->send();
        // Five texts and the photo; the answer is bob's own and is not counted as received.
        QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 6; }));
        auto photoCopy = pair.bobEvents->received.back();
        auto photoReceived = photoCopy->getFileTransferInformation();
        // A path has to be set first: downloadContent() refuses a content without one.
        photoReceived->setFilePath((pair.bob.folder() + QStringLiteral("/photo.png")).toStdString());
        QVERIFY(photoCopy->downloadContent(photoReceived));
        QVERIFY(pair.both([&] { return photoCopy->getState() == State::FileTransferDone; }));
        incoming->createReaction("🎉")->send();
        // Only "message 0" is read and reacted to; the rest stay unread, which the count after the
        // restart relies on.
        incoming->markAsRead();
        QVERIFY(pair.both(
            [&] { return room->getHistoryEvents(0).front()->getChatMessage()->getState() == State::Displayed; }));
        // Ranges count from the newest and come oldest first, always the same objects.
        auto range = pair.bobRoom()->getHistoryRangeEvents(2, 4);
        // Counted from the newest, 0 is the photo, 1 the answer, 2 "message 4" and 3 "message 3".
        // The end is excluded, so (2, 4) gives messages 3 and 4, oldest first.
        QCOMPARE(range.size(), size_t(2));
        QCOMPARE(range.back()->getChatMessage()->getUtf8Text(), std::string("message 4"));
        QCOMPARE(range.front()->getChatMessage()->getUtf8Text(), std::string("message 3"));
        QCOMPARE(pair.bobRoom()->getHistoryRangeEvents(2, 4).front(), range.front());
        // Bob's core is stopped before another one opens the same folder below.
        pair.bob.core()->stop();
        pair.bob.iterate();
    }
    // Alice no longer exists at this point, so everything checked from here on was read back from
    // bob's folder.
    VorlanePeer bob(keep.path());
    QVERIFY(bob.start());
    const auto rooms = bob.core()->getChatRooms();
    QCOMPARE(rooms.size(), size_t(1));
    auto room = rooms.front();
    QCOMPARE(room->getHistoryEventsSize(), 7);
    // Messages 1 to 4 and the photo. "message 0" was read and the answer is outgoing, which leaves
    // 5 of the 7 events.
    QCOMPARE(room->getUnreadMessagesCount(), 5);
    QCOMPARE(room->getAccount(), bob.core()->getAccountList().front());
    const auto newest = room->getHistoryRangeEvents(0, 2);
    auto answer = newest.front()->getChatMessage();
    QVERIFY(answer->isOutgoing());
    // The receipt alice sent is stored with the message: both its state and the participant behind
    // it come back.
    QCOMPARE(answer->getState(), State::Displayed);
    QCOMPARE(answer->getParticipantsByImdnState(State::Displayed).size(), size_t(1));
    QCOMPARE(answer->getFileTransferInformation()->getName(), std::string("answer.txt"));
    auto photo = newest.back()->getChatMessage();
    QCOMPARE(photo->getState(), State::FileTransferDone);
    QVERIFY(photo->getFileTransferInformation()->isFile());
    // The photo is the one media file and answer.txt the one document.
    QCOMPARE(room->getMediaContents().size(), size_t(1));
    QCOMPARE(room->getDocumentContents().size(), size_t(1));
    QCOMPARE(room->getPeerAddress()->getUsername(), std::string("alice"));
    // The seventh from the newest, index 6, is the oldest event: "message 0".
    auto first = room->getHistoryRangeEvents(6, 7).front()->getChatMessage();
    QCOMPARE(first->getMessageId(), firstId);
    QVERIFY(first->isRead());
    QCOMPARE(first->getState(), State::Displayed);
    QCOMPARE(first->getOwnReaction()->getBody(), std::string("🎉"));
    QCOMPARE(first->getUtf8Text(), std::string("message 0"));
    // Zero means no limit. With 3 the newest three come back, oldest first, so the last of them is
    // the photo, the same object as in the range read above.
    QCOMPARE(room->getHistoryEvents(0).size(), size_t(7));
    QCOMPARE(room->getHistoryEvents(3).back(), newest.back());
}

// The chat's clock, moved ahead by a test, dates what follows in its later seconds at once, on the sending and the
// receiving side, messages and rooms alike; a move by less than a second does nothing, so it never goes back.
void TestVorlaneChat::movedClockDatesWhatFollows() {
    Pair pair;
    QVERIFY(pair.start());
    auto room = pair.aliceRoom();
    QVERIFY(room);
    pair.send(room, "before");
    QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 1; }));
    // Taken before any move and used as the base for what follows, so the later checks hold
    // however long the steps take.
    const time_t start = vorlane::TestChatRooms::clockNow();
    QVERIFY(start >= QDateTime::currentSecsSinceEpoch());
    // Neither zero nor a negative step may move the clock, so it still reads at least start
    // afterwards.
    vorlane::TestChatRooms::advanceClock(0);
    vorlane::TestChatRooms::advanceClock(-30);
    QVERIFY(vorlane::TestChatRooms::clockNow() >= start);
    vorlane::TestChatRooms::advanceClock(3);
    // If start is 100, the clock must now read at least 103, although the wall clock may still be
    // at 100.
    const time_t moved = start + 3;
    QVERIFY(vorlane::TestChatRooms::clockNow() >= moved);

    auto message = pair.send(room, "after");
    QVERIFY(message->getTime() >= moved);
    QVERIFY(room->getLastUpdateTime() >= moved);
    QVERIFY(pair.both([&] { return pair.bobEvents->received.size() == 2; }));
    // Bob's copy and his room are dated by the moved clock too, so his side does not fall behind
    // alice's.
    QVERIFY(pair.bobEvents->received.back()->getTime() >= moved);
    QVERIFY(pair.bobRoom()->getLastUpdateTime() >= moved);
}

// The class carries Q_OBJECT and is defined in this source file, so its generated moc code has to
// be included here, after the class.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneChat)
#include "tst_VorlaneChat.moc"
