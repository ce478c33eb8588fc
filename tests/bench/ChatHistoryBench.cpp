// Chat history read by a freshly started core, over a room of 100 000 stored messages.
// Run: build/tests/bench_chat_history [QtTest options]; not part of ctest.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "BenchReport.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "bench.test";
constexpr int kMessages = 100000;
// The fill loop only steps in whole batches, so kMessages must be a multiple of this: 100000 /
// 2000 gives 50 rounds, while a batch of 3000 would send 102000 and fail the checks on the last
// text and the unread count.
constexpr int kBatch = 2000;
constexpr double kFirstPageBudgetMs = 50;
constexpr double kUnreadBudgetMs = 5;

// The peers meet on the switchboard that knows their users: a core given no network would speak SIP over UDP, where
// nobody answers its registration.
vorlane::CoreEnvironment onSwitchboard() {
    vorlane::CoreEnvironment environment;
    environment.network = vorlane::Switchboard::instance().network();
    return environment;
}
} // namespace

// QtTest runs initTestCase first, which fills Bob's folder once; each test then opens a new core
// over that folder, so its first call is timed with nothing loaded by the other test. Both tests
// share the stored messages and the unread test expects all of them unread, so no test may mark
// any read.
class ChatHistoryBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void historyRangeOnFreshCore();
    void unreadCountOnFreshCore();

private:
    // Bob's core started again over the filled folder; its only room.
    std::shared_ptr<vorlane::ChatRoom> freshRoom(std::unique_ptr<VorlanePeer> &bob);
    QTemporaryDir m_bobFolder;
};

void ChatHistoryBench::initTestCase() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(kDomain, "alice", "secret");
    board.addUser(kDomain, "bob", "secret");
    VorlanePeer alice(QString(), onSwitchboard());
    VorlanePeer bob(m_bobFolder.path(), onSwitchboard());
    QVERIFY(alice.start() && bob.start());
    auto aliceAccount = alice.addAccount("alice", kDomain, "secret");
    auto bobAccount = bob.addAccount("bob", kDomain, "secret");
    // Both cores are driven from this one thread: every poll iterates Alice, then Bob, before
    // asking whether the condition holds.
    const auto both = [&](const std::function<bool()> &done, int timeoutMs) {
        return QTest::qWaitFor(
            [&] {
                alice.iterate();
                bob.iterate();
                return done();
            },
            timeoutMs);
    };
    QVERIFY2(both(
                 [&] {
                     return aliceAccount->getState() == vorlane::RegistrationState::Ok &&
                            bobAccount->getState() == vorlane::RegistrationState::Ok;
                 },
                 30000),
             "the peers did not register");
    auto params = alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    auto room = alice.core()->createChatRoom(params, {vorlane::Address::parse(std::string("sip:bob@") + kDomain)});
    QElapsedTimer filling;
    filling.start();
    for (int sent = 0; sent < kMessages; sent += kBatch) {
        for (int i = 0; i < kBatch; ++i)
            room->createMessageFromUtf8("message " + std::to_string(sent + i))->send();
        // The next batch waits until Bob has counted this one. The unread count accumulates, so
        // the round with sent = 4000 waits for exactly 6000. Bob's room list may still be empty
        // early in the first round, hence the check before front().
        QVERIFY(both(
            [&] {
                const auto rooms = bob.core()->getChatRooms();
                return !rooms.empty() && rooms.front()->getUnreadMessagesCount() == sent + kBatch;
            },
            600000));
    }
    qInfo("filled %d messages in %lld ms", kMessages, filling.elapsed());
    // Bob's core is stopped here because the tests open new ones on the same folder.
    bob.core()->stop();
    bob.iterate();
}

// The caller's pointer keeps the new peer alive while the room is used. No account is added and no
// message sent here, so the room has to come from the folder. A failed start or an empty room list
// gives null, which the callers check.
std::shared_ptr<vorlane::ChatRoom> ChatHistoryBench::freshRoom(std::unique_ptr<VorlanePeer> &bob) {
    bob = std::make_unique<VorlanePeer>(m_bobFolder.path(), onSwitchboard());
    if (!bob->start())
        return nullptr;
    const auto rooms = bob->core()->getChatRooms();
    return rooms.empty() ? nullptr : rooms.front();
}

void ChatHistoryBench::historyRangeOnFreshCore() {
    // Declared before the room, so the room is released before its core.
    std::unique_ptr<VorlanePeer> bob;
    auto room = freshRoom(bob);
    QVERIFY(room);
    // The first call reads the store; later ones find the events already made.
    QElapsedTimer timer;
    timer.start();
    auto events = room->getHistoryRangeEvents(0, 20);
    const auto elapsed = timer.nsecsElapsed() / 1000000.0;
    qInfo("first getHistoryRangeEvents(0, 20): %.2f ms", elapsed);
    benchFigure("chat_history", "first history page of a fresh core, 100 000 messages", elapsed, "ms",
                "<=", kFirstPageBudgetMs);
    // These repeated calls are warm and only reported by QtTest; the budget applies to the single
    // cold call timed above.
    QBENCHMARK {
        events = room->getHistoryRangeEvents(0, 20);
    }
    QCOMPARE(events.size(), size_t(20));
    // Offset 0 is the newest end of the history, yet the newest event comes last in the page: its
    // text must be "message 99999".
    QCOMPARE(events.back()->getChatMessage()->getUtf8Text(), "message " + std::to_string(kMessages - 1));
    QVERIFY(elapsed <= kFirstPageBudgetMs);
}

void ChatHistoryBench::unreadCountOnFreshCore() {
    std::unique_ptr<VorlanePeer> bob;
    auto room = freshRoom(bob);
    QVERIFY(room);
    QElapsedTimer timer;
    timer.start();
    int unread = room->getUnreadMessagesCount();
    const auto elapsed = timer.nsecsElapsed() / 1000000.0;
    qInfo("first getUnreadMessagesCount(): %.3f ms", elapsed);
    // The figure is recorded ahead of the checks, so a run over budget still reports it.
    benchFigure("chat_history", "first unread count of a fresh core, 100 000 messages", elapsed, "ms",
                "<=", kUnreadBudgetMs);
    QBENCHMARK {
        unread = room->getUnreadMessagesCount();
    }
    QCOMPARE(unread, kMessages);
    QVERIFY(elapsed <= kUnreadBudgetMs);
    // This is Bob's only room, so the total over the core must equal the room's own count.
    QCOMPARE(bob->core()->getUnreadChatMessageCountFromActiveLocals(), kMessages);
}

QTEST_GUILESS_MAIN(ChatHistoryBench)
#include "ChatHistoryBench.moc"
