#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/CoreListener.hpp>

namespace vorlane {
class Account;
class Call;
} // namespace vorlane

// A peer core signed in as a user of the switchboard (password "secret"), iterated while the test waits. It
// keeps the calls it receives, and answers them at once while `answer` is set.
class RegisteredPeer : public vorlane::CoreListener {
public:
    // Starts the core and signs in; true once the account is registered.
    bool start(const char *user, const char *domain);

    void onCallCreated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call) override;

    // The latest call received; null before the first.
    [[nodiscard]] std::shared_ptr<vorlane::Call> last() const { return calls.empty() ? nullptr : calls.back(); }
    // The account's identity address without parameters.
    [[nodiscard]] QString uri() const;

    VorlanePeer core;
    std::unique_ptr<PeerIterator> iterator;
    std::shared_ptr<vorlane::Account> account;
    std::vector<std::shared_ptr<vorlane::Call>> calls;
    bool answer = false;
};
