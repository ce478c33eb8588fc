/*
 * Brings up two registered chat partners, bob on the application's core model and alice on a peer
 * core, and records the messages bob receives. start() returns false and fails the running test at
 * the first step that does not work; stop() takes everything down again.
 */
#include "support/model/ChatPeers.hpp"

#include <QTest>

#include "model/core/CoreModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Switchboard.hpp>

bool ChatPeers::start(const std::string &domain, const vorlane::CoreEnvironment &aliceEnvironment) {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(domain, "alice", "secret");
    board.addUser(domain, "bob", "secret");
    bob = std::make_unique<CoreModelFixture>();
    if (!QTest::qVerify(bob->isReady(), "bob->isReady()", "", __FILE__, __LINE__))
        return false;
    alice = std::make_unique<VorlanePeer>(QString(), aliceEnvironment);
    if (!QTest::qVerify(alice->start(), "alice->start()", "", __FILE__, __LINE__))
        return false;
    aliceIterator = std::make_unique<PeerIterator>(alice->core());
    aliceAccount = alice->addAccount("alice", domain, "secret");
    bobAccount = bob->addAccount("bob", domain, "secret");
    // QTRY_COMPARE leaves its function with a plain return, which does not compile in one
    // returning bool, hence the lambda. Its failure shows in the check that follows.
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(aliceAccount->getState(), vorlane::RegistrationState::Ok, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bobAccount->getState(), vorlane::RegistrationState::Ok, 5000);
    }();
    if (QTest::currentTestFailed())
        return false;
    // The spy starts after both have registered, so it records messages from this point on.
    received = std::make_unique<QSignalSpy>(bob->model().get(), &CoreModel::messagesReceived);
    return true;
}

void ChatPeers::stop() {
    // The spy goes before the model it watches, and the iterator before the core it drives.
    received.reset();
    aliceIterator.reset();
    alice.reset();
    bob.reset();
}
