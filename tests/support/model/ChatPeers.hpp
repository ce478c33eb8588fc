#pragma once

#include <QSignalSpy>
#include <memory>
#include <string>

#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"

// Two chat peers on one switchboard domain: Bob on the application's core model, Alice on a library core
// iterated by the test's event loop. The switchboard is reset and both users added before they start.
class ChatPeers {
public:
    // Starts both cores and registers both accounts; false (with the failure reported) when one did not. Alice's
    // core runs on `aliceEnvironment` (Bob's on the core model's).
    [[nodiscard]] bool start(const std::string &domain, const vorlane::CoreEnvironment &aliceEnvironment = {});
    // Ends the peers in the order their links need: spy, iterator, Alice, Bob.
    void stop();

    std::unique_ptr<CoreModelFixture> bob;
    std::unique_ptr<VorlanePeer> alice;
    std::unique_ptr<PeerIterator> aliceIterator;
    std::shared_ptr<vorlane::Account> aliceAccount, bobAccount;
    std::unique_ptr<QSignalSpy> received; // Bob's CoreModel::messagesReceived
};
