/*
 * Registers three members on one switchboard domain and leads them into a shared video conference,
 * hosted by bob, by the conference server or by this core. The constructor signs everybody in
 * first and then attaches one listener per core, which stores that member's conference and passes
 * it to the public hook. The hosting methods invite and then wait for the expected device counts;
 * host and createOnServer also check the state of the conferences the listeners stored. They need
 * isReady() to be true, and a hook has to be set before hosting to be called.
 */
#include "support/model/ConferencePeers.hpp"

#include <algorithm>

#include <QTest>

#include "support/ConferenceDevices.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// Answers every incoming call and hands over each call's conference once, when the call's media first run.
class Member : public vorlane::CoreListener {
public:
    Member(bool answer, std::function<void(const std::shared_ptr<vorlane::Conference> &)> found)
        : m_answer(answer)
        , m_found(std::move(found)) {}
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call,
                            vorlane::CallState state, const std::string &) override {
        // With m_answer false the listener only watches, and accepting is left to whatever else
        // handles the core's calls.
        if (state == vorlane::CallState::IncomingReceived && m_answer)
            call->accept();
        // Should the state be reported again, m_done lets only the first conference through. The
        // flag belongs to the listener and not to a call, so a later conference on the same core
        // is not handed over.
        if (state == vorlane::CallState::StreamsRunning && call->getConference() && !m_done) {
            // Set before the callback, so that a state change triggered from inside a hook cannot
            // hand the conference over twice.
            m_done = true;
            m_found(call->getConference());
        }
    }

private:
    bool m_answer = false, m_done = false;
    std::function<void(const std::shared_ptr<vorlane::Conference> &)> m_found;
};

// A new conference of the core with that subject and video, for that account (the core's default when null).
std::shared_ptr<vorlane::Conference> videoConference(const std::shared_ptr<vorlane::Core> &core,
                                                     const std::string &subject,
                                                     const std::shared_ptr<vorlane::Account> &account) {
    auto params = core->createConferenceParams(nullptr);
    params->setSubject(subject);
    params->enableVideo(true);
    if (account)
        params->setAccount(account);
    return core->createConferenceWithParams(params);
}

bool initSwitchboard(const char *domain) {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(2000);
    for (const char *user : {"me", "bob", "carol"})
        board.addUser(domain, user, "secret");
    return true;
}

} // namespace

ConferencePeers::ConferencePeers(const char *domain)
    : m_domain(domain) {
    // The board has to know the three users before the peers and "me" try to register.
    initSwitchboard(domain);
    // An early return here or below leaves m_ready false and the listeners null, which is why the
    // destructor tests each listener.
    if (!fixture.isReady() || !bob.start("bob", domain) || !carol.start("carol", domain))
        return;
    me = fixture.addAccount("me", domain, "secret");
    if (!me || !TestWait::until([&] { return me->getState() == vorlane::RegistrationState::Ok; }, 5000))
        return;
    // Of the three listeners only this one accepts calls itself. Like the others it captures this,
    // so it has to be detached before the object goes away.
    m_myListener = std::make_shared<Member>(true, [this](const auto &conference) {
        // Stored before the hook runs, so the hook can already use mine() and myCall().
        m_mine = conference;
        if (onMine)
            onMine(conference);
    });
    fixture.core()->addListener(m_myListener);
    m_carolsListener = std::make_shared<Member>(false, [this](const auto &conference) {
        m_carols = conference;
        if (onCarols)
            onCarols(conference);
    });
    carol.core.core()->addListener(m_carolsListener);
    carol.answer = true;
    // Bob's answer flag is not set here: he is the inviting side in host(), while createOnServer()
    // and hostHere() set it before he is called.
    m_bobsListener = std::make_shared<Member>(false, [this](const auto &conference) {
        m_bobs = conference;
        if (onBobs)
            onBobs(conference);
    });
    bob.core.core()->addListener(m_bobsListener);
    m_ready = true;
}

ConferencePeers::~ConferencePeers() {
    // The hang-ups come first because the cores must go on iterating to finish them; the listeners
    // are detached only after the wait.
    for (const auto &core : {fixture.core(), bob.core.core(), carol.core.core()})
        if (core)
            core->terminateAllCalls();
    // Best effort: the cores go away with their calls whether or not every hang-up was answered.
    (void)TestWait::until(
        [&] {
            return fixture.core()->getCallsNb() + bob.core.core()->getCallsNb() + carol.core.core()->getCallsNb() == 0;
        },
        3000);
    if (m_myListener)
        fixture.core()->removeListener(m_myListener);
    if (m_carolsListener)
        carol.core.core()->removeListener(m_carolsListener);
    if (m_bobsListener)
        bob.core.core()->removeListener(m_bobsListener);
}

std::shared_ptr<vorlane::Conference> ConferencePeers::host(const std::string &subject, bool withCarol,
                                                           const Hook &onCreated) {
    // With a null account the conference belongs to the default account of bob's core.
    auto conference = videoConference(bob.core.core(), subject, nullptr);
    if (!conference)
        return nullptr;
    // Comes before the invitation and the wait, so the hook can attach its own listeners before
    // any member is called.
    if (onCreated)
        onCreated(conference);
    std::list<std::shared_ptr<vorlane::Address>> invited{me->getParams()->getIdentityAddress()->clone()};
    if (withCarol)
        invited.push_back(carol.account->getParams()->getIdentityAddress()->clone());
    if (conference->inviteParticipants(invited, nullptr) != 0)
        return nullptr;
    // Bob's own device counts too: with carol 3 devices are expected, without her 2. The order of
    // the conditions matters, as created() also rules out null before m_mine and m_carols are
    // dereferenced, and without carol her conference is not looked at.
    const bool joined = TestWait::until(
        [&] {
            const auto created = [](const std::shared_ptr<vorlane::Conference> &c) {
                return c && c->getState() == vorlane::Conference::State::Created;
            };
            return devicesTakingPart(*conference) == (withCarol ? 3u : 2u) && created(m_mine) &&
                   (!withCarol || created(m_carols)) && devicesTakingPart(*m_mine) == (withCarol ? 3u : 2u) &&
                   (!withCarol || devicesTakingPart(*m_carols) == 3u);
        },
        8000);
    return joined ? conference : nullptr;
}

std::shared_ptr<vorlane::Conference> ConferencePeers::createOnServer(const std::string &subject,
                                                                     const Hook &onCreated) {
    const std::string factory = "sip:videoconference-factory@" + m_domain;
    if (!vorlane::Switchboard::instance().addAudioVideoConferenceFactory(factory))
        return nullptr;
    // The factory address goes into a copy of the parameters that is then set on the account; this
    // has to happen before the conference is created for that account.
    auto accountParams = me->getParams()->clone();
    accountParams->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(factory));
    me->setParams(accountParams);
    // Carol has been answering since the constructor, bob only from here on, as the invitations
    // now reach him as well.
    bob.answer = true;
    auto conference = videoConference(fixture.core(), subject, me);
    if (!conference)
        return nullptr;
    if (onCreated)
        onCreated(conference);
    if (conference->inviteParticipants({bob.account->getParams()->getIdentityAddress()->clone(),
                                        carol.account->getParams()->getIdentityAddress()->clone()},
                                       nullptr) != 0)
        return nullptr;
    const bool joined = TestWait::until(
        [&] {
            // The list is built anew at each poll, so it picks up m_bobs and m_carols once their
            // listeners have filled them. A member without a conference ends the check before its
            // state is read.
            for (const auto &c : {conference, m_bobs, m_carols})
                if (!c || c->getState() != vorlane::Conference::State::Created || devicesTakingPart(*c) != 3)
                    return false;
            return true;
        },
        8000);
    return joined ? conference : nullptr;
}

std::shared_ptr<vorlane::Conference> ConferencePeers::hostHere(const std::string &subject) {
    auto conference = videoConference(fixture.core(), subject, me);
    if (!conference)
        return nullptr;
    // Both peers must accept before the first of them is called, or the wait for that device would
    // run out.
    bob.answer = carol.answer = true;
    std::size_t joined = 0;
    // Peers are added one at a time: carol is called only after bob's device has joined.
    for (const auto *peer : {&bob, &carol}) {
        if (conference->addParticipant(peer->account->getParams()->getIdentityAddress()) != 0)
            return nullptr;
        // With bob joined is 1 and 2 devices are expected, with carol it is 2 and 3 are expected.
        ++joined;
        // Listed at once while called; joined once its device takes part (the own one counts as well).
        if (!TestWait::until([&] { return devicesTakingPart(*conference) == joined + 1; }, 8000))
            return nullptr;
    }
    return conference;
}

std::shared_ptr<vorlane::Call> ConferencePeers::myCallWith(const RegisteredPeer &peer) const {
    const auto wanted = peer.account->getParams()->getIdentityAddress();
    // A call can lack a remote address, so it is checked before the comparison.
    for (const auto &call : fixture.core()->getCalls())
        if (call->getRemoteAddress() && call->getRemoteAddress()->weakEqual(wanted))
            return call;
    return nullptr;
}

std::shared_ptr<vorlane::Call> ConferencePeers::myCall() const {
    return m_mine ? m_mine->getCall() : nullptr;
}

std::shared_ptr<vorlane::Call> ConferencePeers::carolsCall() const {
    return m_carols ? m_carols->getCall() : nullptr;
}

void ConferencePeers::update(const std::shared_ptr<vorlane::Call> &call,
                             const std::function<void(vorlane::CallParams &)> &change) {
    // Starting from the call's own parameters keeps whatever `change` does not touch.
    auto params = call->getCore()->createCallParams(call);
    change(*params);
    call->update(params);
}
