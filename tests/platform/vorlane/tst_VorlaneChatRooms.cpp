/*
 * Checks which of alice's conversations a text filter finds and in what order, and when a state
 * forced on a room becomes visible. Each test builds its own pair of peers after init() has reset
 * the shared switchboard, and room() opens the conversations on alice's account.
 */
#include <QTest>
#include <limits>

#include "support/TestRunner.hpp"
#include "support/VorlanePeerPair.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {

constexpr const char *kDomain = "rooms.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

} // namespace

// Finding an account's conversations by text, and the states a test gives them.
class TestVorlaneChatRooms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void filterChatRooms_data();
    void filterChatRooms();
    void statesSetByTests();

private:
    std::shared_ptr<vorlane::ChatRoom> room(VorlanePeerPair &pair, const char *peer, const std::string &subject);
};

// Qt Test calls this before each test function and each data row. Carol and dave get no user here;
// the filter test opens rooms with them without waiting for their creation.
void TestVorlaneChatRooms::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(kDomain, "alice", "secret");
    board.addUser(kDomain, "bob", "secret");
}

std::shared_ptr<vorlane::ChatRoom> TestVorlaneChatRooms::room(VorlanePeerPair &pair, const char *peer,
                                                              const std::string &subject) {
    auto params = pair.alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(pair.aliceAccount);
    params->setSubject(subject);
    return pair.alice.core()->createChatRoom(params, {vorlane::Address::parse(uri(peer))});
}

// The expected names are in alphabetical order because the test sorts what it found.
void TestVorlaneChatRooms::filterChatRooms_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("peers");
    QTest::newRow("empty text gives every room") << QString() << QStringList{"bob", "carol", "dave"};
    QTest::newRow("user name, any case") << "CAROL" << QStringList{"carol"};
    QTest::newRow("part of the address") << "ve@rooms" << QStringList{"dave"};
    QTest::newRow("subject") << "kestrel" << QStringList{"bob"};
    QTest::newRow("domain matches all") << "rooms.test" << QStringList{"bob", "carol", "dave"};
    QTest::newRow("no match") << "nobody" << QStringList{};
}

void TestVorlaneChatRooms::filterChatRooms() {
    QFETCH(QString, filter);
    QFETCH(QStringList, peers);
    VorlanePeerPair pair(kDomain);
    QVERIFY(pair.start());
    QVERIFY(room(pair, "bob", "Kestrel plans"));
    QVERIFY(room(pair, "carol", std::string()));
    QVERIFY(room(pair, "dave", std::string()));
    QStringList found;
    // The largest value lets the first room pass. After it equal times pass too, since rooms made
    // within the same second share a time_t.
    time_t previous = std::numeric_limits<time_t>::max();
    for (const auto &room : pair.aliceAccount->filterChatRooms(filter.toStdString())) {
        found << QString::fromStdString(room->getPeerAddress()->getUsername());
        // Newest first.
        QVERIFY(room->getLastUpdateTime() <= previous);
        previous = room->getLastUpdateTime();
    }
    // Rooms of the same second have no order the test can count on, so the names are sorted first.
    found.sort();
    QCOMPARE(found, peers);
}

void TestVorlaneChatRooms::statesSetByTests() {
    VorlanePeerPair pair(kDomain);
    QVERIFY(pair.start());
    auto created = room(pair, "bob", std::string());
    // Creation must be over first, or its own state change could overwrite the one forced below.
    QVERIFY(pair.both([&] { return created->getState() == vorlane::ChatRoom::State::Created; }));
    // Silent: no listener hears of it.
    vorlane::TestChatRooms::setState(created, vorlane::ChatRoom::State::None, false);
    QCOMPARE(created->getState(), vorlane::ChatRoom::State::None);
    // Reported: reached at the next iteration.
    vorlane::TestChatRooms::setState(created, vorlane::ChatRoom::State::Terminated, true);
    // The call has returned, yet the old state still stands: the change waits for the cores to be
    // iterated.
    QCOMPARE(created->getState(), vorlane::ChatRoom::State::None);
    QVERIFY(pair.both([&] { return created->getState() == vorlane::ChatRoom::State::Terminated; }));
    // A conversation outside any meeting has no meeting.
    QVERIFY(!created->getConferenceInfo());
}

TOLVAR_TEST_MAIN(TestVorlaneChatRooms)
#include "tst_VorlaneChatRooms.moc"
