/*
 * Sets up a switchboard with one user and a conference factory, then creates the matching default
 * account on the core's thread. Both public constructors differ only in how they reach the core
 * and share the private one, which stores that way in m_withCore. Later methods go through it too
 * whenever they touch the account's state or the core.
 */
#include "support/model/MeetingAccount.hpp"

#include <QTest>

#include "support/TestWait.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/Switchboard.hpp>

// The lambda keeps a reference to the library fixture, which therefore has to outlive this object.
MeetingAccount::MeetingAccount(const LibraryThreadFixture &library, const std::string &domain, bool reachable)
    : MeetingAccount([&library](const CoreCall &call) { library.run([&] { call(library.core()); }); }, domain,
                     reachable) {}

MeetingAccount::MeetingAccount(const std::string &domain, bool reachable)
    : MeetingAccount([](const CoreCall &call) { LibraryThreadCalls::withCore(call); }, domain, reachable) {}

MeetingAccount::MeetingAccount(std::function<void(const CoreCall &)> withCore, const std::string &domain,
                               bool reachable)
    : m_withCore(std::move(withCore))
    , m_domain(domain)
    , m_reachable(reachable) {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(domain, "me", "secret");
    const std::string factory = "sip:videoconference-factory@" + domain;
    board.addAudioVideoConferenceFactory(factory);
    // Reachability is set after the user and the factory are added, so that an unreachable domain
    // still has its conference server signed in.
    board.setReachable(domain, reachable);
    // The call returns only once the lambda has finished, so capturing locals by reference is fine
    // and m_account is set afterwards.
    m_withCore([&](const std::shared_ptr<vorlane::Core> &core) {
        auto params = core->createAccountParams();
        // A named identity: the application names a nameless one, which registers the account again.
        auto identity = vorlane::Address::parse(address());
        identity->setDisplayName("Me");
        params->setIdentityAddress(identity);
        params->setServerAddress(vorlane::Address::parse("sip:" + domain));
        params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(factory));
        // The credentials are in the core before the account is added, ready for its registration.
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("me", "", "secret", "", "", domain));
        m_account = core->createAccount(params);
        core->addAccount(m_account);
        core->setDefaultAccount(m_account);
    });
}

MeetingAccount::~MeetingAccount() {
    // A domain that was reachable from the start is left alone.
    if (!m_reachable)
        vorlane::Switchboard::instance().setReachable(m_domain, true);
}

std::string MeetingAccount::address(const std::string &user) const {
    return "sip:" + user + "@" + m_domain;
}

bool MeetingAccount::waitFor(vorlane::RegistrationState state, int timeoutMs) const {
    return TestWait::until(
        [&] {
            bool reached = false;
            // The state is read on the library thread at each poll; reached stays false if the
            // call is not run.
            m_withCore([&](const std::shared_ptr<vorlane::Core> &) { reached = m_account->getState() == state; });
            return reached;
        },
        timeoutMs);
}

bool MeetingAccount::waitRegistered() const {
    return waitFor(vorlane::RegistrationState::Ok);
}

std::shared_ptr<vorlane::ConferenceInfo> MeetingAccount::record(const Meeting &meeting) const {
    auto info = vorlane::Factory::get()->createConferenceInfo();
    info->setUri(vorlane::Address::parse("sip:" + meeting.id + "@" + m_domain));
    info->setOrganizer(vorlane::Address::parse(meeting.organizer.empty() ? address() : meeting.organizer));
    info->setSubject(meeting.subject.toStdString());
    info->setDateTime(time_t(meeting.start.toSecsSinceEpoch()));
    info->setDuration(meeting.duration);
    // The plain int from Meeting is cast without a check, so it has to be a valid value of the
    // library's enum.
    info->setState(vorlane::ConferenceInfo::State(meeting.state));
    std::list<std::shared_ptr<vorlane::ParticipantInfo>> participants;
    for (const auto &participant : meeting.participants)
        participants.push_back(vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(participant)));
    info->setParticipantInfos(participants);
    return info;
}

void MeetingAccount::import(const QList<Meeting> &meetings) const {
    std::list<std::shared_ptr<vorlane::ConferenceInfo>> infos;
    // The records are built on the caller's thread, and a single call then hands the whole list to
    // the core.
    for (const auto &meeting : meetings)
        infos.push_back(record(meeting));
    m_withCore([&](const std::shared_ptr<vorlane::Core> &core) { vorlane::importConferenceInformation(*core, infos); });
}
