/*
 * Moves two cores forward by turns on the calling thread, so a wait on one side also lets the
 * other answer. start() fills in the accounts, and both() serves its waits as well as the test's
 * later ones.
 */
#include "support/VorlanePeerPair.hpp"

#include <QTest>

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>

VorlanePeerPair::VorlanePeerPair(std::string domain, int timeoutMs, const QString &bobFolder,
                                 const vorlane::CoreEnvironment &environment)
    : alice(QString(), environment)
    , bob(bobFolder, environment)
    , m_domain(std::move(domain))
    , m_timeoutMs(timeoutMs) {}

bool VorlanePeerPair::start(const std::shared_ptr<vorlane::CoreListener> &aliceListener,
                            const std::shared_ptr<vorlane::CoreListener> &bobListener, bool bobRegisters) {
    if (!alice.start() || !bob.start())
        return false;
    // Listeners go in before the accounts, so they are in place for the first registration events.
    if (aliceListener)
        alice.core()->addListener(aliceListener);
    if (bobListener)
        bob.core()->addListener(bobListener);
    aliceAccount = alice.addAccount("alice", m_domain, "secret");
    bobAccount = bob.addAccount("bob", m_domain, "secret", bobRegisters);
    // A null account stops the chain before its state is read. The two waits follow one another,
    // each with the full m_timeoutMs.
    return aliceAccount && bobAccount &&
           both([this] { return aliceAccount->getState() == vorlane::RegistrationState::Ok; }) &&
           (!bobRegisters || both([this] { return bobAccount->getState() == vorlane::RegistrationState::Ok; }));
}

bool VorlanePeerPair::both(const std::function<bool()> &done) {
    return both(done, m_timeoutMs);
}

bool VorlanePeerPair::both(const std::function<bool()> &done, int timeoutMs) {
    return TestWait::until(
        [&] {
            alice.iterate();
            bob.iterate();
            return done();
        },
        timeoutMs);
}
