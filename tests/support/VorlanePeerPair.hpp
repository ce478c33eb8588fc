#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "support/VorlanePeer.hpp"

namespace vorlane {
class Account;
class CoreListener;
} // namespace vorlane

// Two library cores at both ends of the switchboard, signed in as "alice" and "bob" of one domain with the
// password "secret", iterated together while the test waits.
class VorlanePeerPair {
public:
    // `timeoutMs` bounds each wait; bob's core uses `bobFolder` when given, to restart over the same files. Both
    // cores run on `environment` (the switchboard and the steady clock by default).
    explicit VorlanePeerPair(std::string domain, int timeoutMs = 3000, const QString &bobFolder = QString(),
                             const vorlane::CoreEnvironment &environment = {});

    // Starts both cores, gives each its core listener (when there is one), then adds the accounts; true once
    // alice is registered, and bob too unless `bobRegisters` is false.
    bool start(const std::shared_ptr<vorlane::CoreListener> &aliceListener = nullptr,
               const std::shared_ptr<vorlane::CoreListener> &bobListener = nullptr, bool bobRegisters = true);
    // Iterates both cores until the predicate holds; false when the time runs out.
    bool both(const std::function<bool()> &done);
    bool both(const std::function<bool()> &done, int timeoutMs);

    VorlanePeer alice, bob;
    std::shared_ptr<vorlane::Account> aliceAccount, bobAccount;

private:
    std::string m_domain;
    int m_timeoutMs;
};
