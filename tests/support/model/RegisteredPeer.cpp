/*
 * Runs a second core beside the application's: start() signs it in, and from then on the core's
 * listener callback collects the calls it sees.
 */
#include "support/model/RegisteredPeer.hpp"

#include <QTest>

#include "framework/utils/Utils.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>

bool RegisteredPeer::start(const char *user, const char *domain) {
    if (!core.start())
        return false;
    iterator = std::make_unique<PeerIterator>(core.core());
    // The test owns the peer: the core holds it without owning it.
    core.core()->addListener(std::shared_ptr<vorlane::CoreListener>(this, [](auto *) {}));
    account = core.addAccount(user, domain, "secret");
    // False after five seconds without registration; the core, iterator and account stay set even
    // then.
    return TestWait::until([&] { return account->getState() == vorlane::RegistrationState::Ok; }, 5000);
}

void RegisteredPeer::onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) {
    calls.push_back(call);
    // Read as each call arrives, so a change affects later calls.
    if (answer)
        call->accept();
}

QString RegisteredPeer::uri() const {
    return Utils::fromCoreString(account->getParams()->getIdentityAddress()->asStringUriOnly());
}
