/*
 * Sets up a test domain on the switchboard with the application's core as bob and further cores as
 * peers that call him. The application's core lives on the library thread, so this code reaches it
 * through m_library.run(), while peer cores are used directly from the caller's thread. The
 * constructor resets the shared switchboard, so peers are made after it, and isReady() tells
 * whether bob registered. Waits poll with a timeout and report failure through the result.
 */
#include "support/model/CallPeers.hpp"

#include <QTest>

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// Keeps the newest call; a later one replaces it, and the shared pointer holds the call even after
// it has ended.
struct LastCall : vorlane::CoreListener {
    std::shared_ptr<vorlane::Call> call;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &created) override {
        call = created;
    }
};

} // namespace

std::shared_ptr<vorlane::Call> CallPeers::Peer::lastCall() const {
    // The static cast relies on peer() having stored a LastCall in `listener`; another listener
    // type there would break it.
    return std::static_pointer_cast<LastCall>(listener)->call;
}

CallPeers::CallPeers(const char *domain)
    : m_domain(domain) {
    auto &board = vorlane::Switchboard::instance();
    // Drops what an earlier test left on the shared switchboard, so the users have to be added
    // after it.
    board.reset();
    for (const char *user : {"bob", "alice", "carol", "dave"})
        board.addUser(domain, user, "secret");
    if (!m_library.isReady())
        return;
    // Declared outside the library call because the wait below still needs the account.
    std::shared_ptr<vorlane::Account> bob;
    m_library.run([&] {
        auto core = m_library.core();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:bob@" + m_domain));
        params->setServerAddress(vorlane::Address::parse("sip:" + m_domain));
        params->enableRegister(true);
        bob = core->createAccount(params);
        // The credentials are in the core before the account is added, so they are there when
        // registration asks for them.
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("bob", "", "secret", "", "", m_domain));
        core->addAccount(bob);
        core->setDefaultAccount(bob);
    });
    m_ready = TestWait::until(
        [&] {
            bool ok = false;
            // The state is read on the library thread and copied into a local, while the waiting
            // stays on the calling thread.
            m_library.run([&] { ok = bob->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        5000);
}

CallPeers::~CallPeers() {
    // Runs while m_library still exists, since members are destroyed after this body.
    endAllCalls();
}

std::string CallPeers::address(const char *user) const {
    return std::string("sip:") + user + "@" + m_domain;
}

std::unique_ptr<CallPeers::Peer> CallPeers::peer(const char *user) const {
    auto p = std::make_unique<Peer>();
    if (!p->core.start())
        return nullptr;
    p->listener = std::make_shared<LastCall>();
    p->core.core()->addListener(p->listener);
    // The iterator must exist before the wait for registration: it keeps the peer's core turning,
    // and without it the state would not advance.
    p->iterator = std::make_unique<PeerIterator>(p->core.core());
    p->account = p->core.addAccount(user, m_domain, "secret");
    if (!TestWait::until([&] { return p->account->getState() == vorlane::RegistrationState::Ok; }, 3000))
        return nullptr;
    return p;
}

std::shared_ptr<vorlane::Call> CallPeers::callApplication(Peer &peer) const {
    return peer.core.core()->inviteAddressWithParams(vorlane::Address::parse(address("bob")), nullptr);
}

bool CallPeers::endAllCalls() const {
    // Without a ready core there are no calls to end, which counts as success.
    if (!m_library.isReady())
        return true;
    m_library.run([this] { m_library.core()->terminateAllCalls(); });
    // Termination is not taken as complete on return; the count is polled until it reaches zero.
    return TestWait::until(
        [this] {
            int calls = 0;
            m_library.run([&] { calls = m_library.core()->getCallsNb(); });
            return calls == 0;
        },
        5000);
}

std::shared_ptr<vorlane::ChatRoom> CallPeers::createGroupChat(Peer &creator, const std::string &subject,
                                                              std::initializer_list<const char *> others) const {
    // The account's parameters are changed on a copy and then set again, so the account receives
    // the factory address as one update.
    auto accountParams = creator.account->getParams()->clone();
    accountParams->setConferenceFactoryAddress(vorlane::Address::parse("sip:conference-factory@" + m_domain));
    creator.account->setParams(accountParams);
    auto params = creator.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject(subject);
    params->setAccount(creator.account);
    params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    // Bob is in the list from the start, so `others` names just the additional members and may be
    // empty.
    std::list<std::shared_ptr<vorlane::Address>> members{vorlane::Address::parse(address("bob"))};
    for (const char *other : others)
        members.push_back(vorlane::Address::parse(address(other)));
    return creator.core.core()->createChatRoom(params, members);
}
