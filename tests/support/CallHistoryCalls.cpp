#include "support/CallHistoryCalls.hpp"

#include <QTest>

#include "support/VorlanePeer.hpp"

#include "support/ConferenceDevices.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Reason.hpp>
#include <vorlane/Switchboard.hpp>

// Answers the peer's incoming calls while `answer` is set.
struct CallHistoryPeerListener : vorlane::CoreListener {
    bool answer = false;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) override {
        if (answer && call->getDir() == vorlane::CallDir::Incoming)
            call->accept();
    }
};

namespace {

constexpr const char *kPassword = "history-pass";

std::shared_ptr<vorlane::Account> addAccount(vorlane::Core &core, const std::string &user, const std::string &domain) {
    auto params = core.createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + domain));
    params->setServerAddress(vorlane::Address::parse("sip:" + domain));
    params->setConferenceFactoryAddress(vorlane::Address::parse("sip:conference-factory@" + domain));
    params->enableRegister(true);
    auto account = core.createAccount(params);
    core.addAuthInfo(vorlane::Factory::get()->createAuthInfo(user, "", kPassword, "", "", domain));
    return core.addAccount(account) == 0 ? account : nullptr;
}

bool ended(const std::shared_ptr<vorlane::Call> &call) {
    const auto state = call->getState();
    return state == vorlane::CallState::Released || state == vorlane::CallState::End;
}

} // namespace

CallHistoryCalls::CallHistoryCalls(std::shared_ptr<vorlane::Core> appCore, Runner runOnApp, std::string domain)
    : m_appCore(std::move(appCore))
    , m_runOnApp(std::move(runOnApp))
    , m_domain(std::move(domain))
    , m_peer(std::make_unique<VorlanePeer>())
    , m_listener(std::make_shared<CallHistoryPeerListener>()) {}

CallHistoryCalls::~CallHistoryCalls() {
    if (m_peer->core())
        m_peer->core()->stop();
}

std::string CallHistoryCalls::address(const std::string &user) const {
    return "sip:" + user + "@" + m_domain;
}

bool CallHistoryCalls::waitFor(const std::function<bool()> &check, int timeoutMs) {
    return TestWait::until(
        [&] {
            m_peer->iterate();
            bool done = false;
            m_runOnApp([&] { done = check(); });
            return done;
        },
        timeoutMs);
}

bool CallHistoryCalls::waitForPeer(const std::function<bool()> &check, int timeoutMs) {
    return TestWait::until(
        [&] {
            m_peer->iterate();
            return check();
        },
        timeoutMs);
}

bool CallHistoryCalls::start() {
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"me", "peer", "second"})
        board.addUser(m_domain, user, kPassword);
    if (!m_peer->start())
        return false;
    m_peer->core()->addListener(m_listener);
    if (!m_peer->addAccount("peer", m_domain, kPassword))
        return false;
    m_runOnApp([this] {
        m_account = addAccount(*m_appCore, "me", m_domain);
        if (m_account)
            m_appCore->setDefaultAccount(m_account);
    });
    return m_account && waitFor([&] { return m_account->getState() == vorlane::RegistrationState::Ok; }) &&
           waitForPeer([&] { return board.isRegistered(address("peer")); });
}

bool CallHistoryCalls::answeredOutgoing(int seconds) {
    m_listener->answer = true;
    std::shared_ptr<vorlane::Call> call;
    m_runOnApp([&] { call = m_appCore->inviteAddressWithParams(vorlane::Address::parse(address("peer")), nullptr); });
    if (call && m_passTime && seconds > 0) {
        if (!waitFor([&] { return call->getState() == vorlane::CallState::StreamsRunning; }))
            return false;
        m_passTime(std::chrono::seconds(seconds));
    }
    if (!call ||
        !waitFor(
            [&] { return call->getState() == vorlane::CallState::StreamsRunning && call->getDuration() >= seconds; },
            5000 + seconds * 1000))
        return false;
    m_runOnApp([&] { call->terminate(); });
    return waitFor([&] { return ended(call); });
}

bool CallHistoryCalls::missedIncoming() {
    auto call = m_peer->core()->inviteAddressWithParams(vorlane::Address::parse(address("me")), nullptr);
    if (!call || !waitFor([&] { return m_appCore->getCallsNb() == 1; }))
        return false;
    call->terminate();
    return waitFor([&] { return m_appCore->getCallsNb() == 0; }) && waitForPeer([&] { return ended(call); });
}

bool CallHistoryCalls::missedIncomingBurst(int total, int together) {
    for (int done = 0; done < total;) {
        const int batch = std::min(together, total - done);
        std::vector<std::shared_ptr<vorlane::Call>> calls;
        for (int i = 0; i < batch; ++i)
            if (auto call = m_peer->core()->inviteAddressWithParams(vorlane::Address::parse(address("me")), nullptr))
                calls.push_back(call);
        if (int(calls.size()) != batch || !waitFor([&] { return m_appCore->getCallsNb() == batch; }))
            return false;
        for (const auto &call : calls)
            call->terminate();
        if (!waitFor([&] { return m_appCore->getCallsNb() == 0; }) || !waitForPeer([&] {
                return std::all_of(calls.begin(), calls.end(), [&](const auto &call) { return ended(call); });
            }))
            return false;
        done += batch;
    }
    return true;
}

bool CallHistoryCalls::declinedIncoming() {
    auto call = m_peer->core()->inviteAddressWithParams(vorlane::Address::parse(address("me")), nullptr);
    if (!call || !waitFor([&] { return m_appCore->getCallsNb() == 1; }))
        return false;
    m_runOnApp([&] { m_appCore->getCalls().front()->decline(vorlane::Reason::Declined); });
    return waitFor([&] { return m_appCore->getCallsNb() == 0; }) && waitForPeer([&] { return ended(call); });
}

bool CallHistoryCalls::localConference(const std::string &subject, bool chat) {
    m_listener->answer = true;
    std::shared_ptr<vorlane::Conference> conference;
    m_runOnApp([&] {
        auto params = m_appCore->createConferenceParams(nullptr);
        params->setSubject(subject);
        params->enableChat(chat);
        conference = m_appCore->createConferenceWithParams(params);
        if (conference && conference->inviteParticipants({vorlane::Address::parse(address("peer"))}, nullptr) != 0)
            conference.reset();
    });
    if (!conference || !waitFor([&] { return devicesTakingPart(*conference) == 2; }))
        return false;
    m_runOnApp([&] { conference->terminate(); });
    return waitFor([&] { return m_appCore->getCallsNb() == 0; });
}

bool CallHistoryCalls::answeredOnAccount(const std::string &user) {
    std::shared_ptr<vorlane::Account> other;
    m_runOnApp([&] { other = addAccount(*m_appCore, user, m_domain); });
    if (!other || !waitFor([&] { return other->getState() == vorlane::RegistrationState::Ok; }))
        return false;
    auto call = m_peer->core()->inviteAddressWithParams(vorlane::Address::parse(address(user)), nullptr);
    if (!call || !waitFor([&] { return m_appCore->getCallsNb() == 1; }))
        return false;
    m_runOnApp([&] { m_appCore->getCalls().front()->accept(); });
    if (!waitForPeer([&] { return call->getState() == vorlane::CallState::StreamsRunning; }))
        return false;
    call->terminate();
    return waitFor([&] { return m_appCore->getCallsNb() == 0; }) && waitForPeer([&] { return ended(call); });
}
