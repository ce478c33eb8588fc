/*
 * Runs conferences between the application, signed in as bob, and peer cores that live in this
 * object. There are two ways in: hostConference() has dana's core host and keeps the conference in
 * m_conference, while meetOnServer() has the application's own core create one that is held only
 * during the call. Inviting, sharing, holding and muting act through a peer and then poll the
 * hosted conference until the host sees the change, so they need hostConference() first. The
 * application's core is touched only inside LibraryThreadCalls::withCore, the peers' cores
 * directly.
 */
#include "support/quick/ConferenceTestBackend.hpp"

#include <QQmlEngine>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "support/ConferenceDevices.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/model/RegisteredPeer.hpp"
#include "support/quick/QuickTestDomain.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// The limit of each wait in this file; a change the host has not seen by then makes the call
// return false.
constexpr int kJoinTimeoutMs = 15000;

} // namespace

ConferenceTestBackend *ConferenceTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ConferenceTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

// The accounts must exist on the switchboard before peer() can register them. Bob is not among
// them, as the application signs in by other means.
ConferenceTestBackend::ConferenceTestBackend() {
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"dana", "erik", "fay"})
        board.addUser(QuickTestDomain::kName, user, "secret");
}

// Defined here because destroying the map's unique_ptrs needs the full RegisteredPeer type, which
// the header only declares.
ConferenceTestBackend::~ConferenceTestBackend() = default;

RegisteredPeer *ConferenceTestBackend::peer(const QString &user) {
    // The lookup adds an empty slot for a new user. It is filled only after a successful start, so
    // a failed one is tried again with a fresh peer on the next call.
    auto &slot = m_peers[user];
    if (!slot) {
        auto p = std::make_unique<RegisteredPeer>();
        if (!p->start(user.toUtf8().constData(), QuickTestDomain::kName))
            return nullptr;
        p->answer = true;
        slot = std::move(p);
    }
    return slot.get();
}

// Both peers are started before the invitation goes out, so that erik is registered when it
// reaches him.
bool ConferenceTestBackend::hostConference(const QString &subject) {
    RegisteredPeer *host = peer(QStringLiteral("dana"));
    if (!host || !peer(QStringLiteral("erik")))
        return false;
    auto params = host->core.core()->createConferenceParams(nullptr);
    params->setSubject(subject.toStdString());
    params->enableVideo(true);
    m_conference = host->core.core()->createConferenceWithParams(params);
    if (!m_conference ||
        m_conference->inviteParticipants({vorlane::Address::parse(QuickTestDomain::sipAddress(QStringLiteral("bob"))),
                                          vorlane::Address::parse(QuickTestDomain::sipAddress(QStringLiteral("erik")))},
                                         nullptr) != 0)
        return false;
    // The application answers as its user would.
    return TestWait::until(
        [&] {
            // Repeated on every poll because the invitation may arrive at any moment. Only calls
            // still in IncomingReceived are accepted, so one that has moved on is not accepted
            // again.
            LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
                for (const auto &call : core->getCalls())
                    if (call->getState() == vorlane::CallState::IncomingReceived)
                        call->accept();
            });
            // Three devices: dana as the host, bob and erik.
            return devicesSettled(*m_conference, 3);
        },
        kJoinTimeoutMs);
}

bool ConferenceTestBackend::meetOnServer(const QString &subject, const QStringList &guests) {
    std::list<std::shared_ptr<vorlane::Address>> invited;
    for (const auto &user : guests) {
        // Each guest has to be a running peer before it is invited, or nobody would answer for it.
        // One failed start ends the call before a conference is made.
        if (!peer(user))
            return false;
        invited.push_back(vorlane::Address::parse(QuickTestDomain::sipAddress(user)));
    }
    const std::string factory = std::string("sip:videoconference-factory@") + QuickTestDomain::kName;
    // Already signed in when an earlier test asked for it.
    (void)vorlane::Switchboard::instance().addAudioVideoConferenceFactory(factory);
    std::shared_ptr<vorlane::Conference> conference;
    // Everything that can fail in here leaves `conference` null: no default account, no conference
    // created or a refused invitation. The single check after the block covers all three.
    LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) {
        const auto account = core->getDefaultAccount();
        if (!account)
            return;
        // The account's parameters are changed on a clone and set back as a whole. This comes
        // before the conference is created, because the conference finds its server through the
        // account given in its parameters.
        auto accountParams = account->getParams()->clone();
        accountParams->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(factory));
        account->setParams(accountParams);
        auto params = core->createConferenceParams(nullptr);
        params->setSubject(subject.toStdString());
        params->enableVideo(true);
        params->setAccount(account);
        conference = core->createConferenceWithParams(params);
        if (conference && !invited.empty() && conference->inviteParticipants(invited, nullptr) != 0)
            conference.reset();
    });
    if (!conference)
        return false;
    // Bob's own device plus one for each guest: with erik and fay invited the wait is for 3, with
    // an empty guest list for 1.
    const std::size_t expected = 1 + invited.size();
    return TestWait::until(
        [&] {
            std::size_t devices = 0;
            // The conference belongs to the application's core, so its state is read under
            // withCore too. The result is either `expected` or 0, and as `expected` is at least 1,
            // a 0 keeps the wait going.
            LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &) {
                if (conference->getState() == vorlane::Conference::State::Created)
                    devices = devicesSettled(*conference, expected) ? expected : 0;
            });
            return devices == expected;
        },
        kJoinTimeoutMs);
}

bool ConferenceTestBackend::invite(const QString &user) {
    RegisteredPeer *guest = peer(user);
    if (!guest || !m_conference)
        return false;
    // Counted before inviting, since a guest that joined quickly would otherwise be part of the
    // starting number. With three devices present the wait is for 4.
    const auto before = devicesTakingPart(*m_conference);
    if (m_conference->inviteParticipants({vorlane::Address::parse(QuickTestDomain::sipAddress(user))}, nullptr) != 0)
        return false;
    return TestWait::until([&] { return devicesSettled(*m_conference, before + 1); }, kJoinTimeoutMs);
}

void ConferenceTestBackend::leave(const QString &user) {
    RegisteredPeer *guest = peer(user);
    if (guest && guest->last())
        guest->last()->terminate();
}

// The change is a call update built on the parameters of the member's current call, with video
// enabled both when starting and when stopping. The wait asks whether the host has any sharing
// device, not whose it is, so it suits one sharer at a time.
bool ConferenceTestBackend::share(const QString &user, bool enabled) {
    RegisteredPeer *member = peer(user);
    const auto call = member ? member->last() : nullptr;
    if (!call || !m_conference)
        return false;
    auto params = member->core.core()->createCallParams(call);
    params->enableScreenSharing(enabled);
    params->enableVideo(true);
    call->update(params);
    return TestWait::until([&] { return (m_conference->getScreenSharingParticipantDevice() != nullptr) == enabled; },
                           kJoinTimeoutMs);
}

// The view is reached through the member's latest call, so it is null for a peer that has had
// none.
std::shared_ptr<vorlane::Conference> ConferenceTestBackend::memberView(const QString &user) {
    RegisteredPeer *member = peer(user);
    const auto call = member ? member->last() : nullptr;
    return call ? call->getConference() : nullptr;
}

// The device's address only has to begin with the member's, so one that goes on with a parameter
// such as ";gr=" still matches. The device list is fetched anew on each poll, which lets a member
// that appears late be found.
bool ConferenceTestBackend::hostSees(const QString &user,
                                     const std::function<bool(const vorlane::ParticipantDevice &)> &test) {
    const std::string address = QuickTestDomain::sipAddress(user);
    return m_conference &&
           TestWait::until(
               [&] {
                   for (const auto &device : m_conference->getParticipantDeviceList())
                       if (device->getAddress()->asStringUriOnly().rfind(address, 0) == 0 && test(*device))
                           return true;
                   return false;
               },
               kJoinTimeoutMs);
}

// A non-zero result from leave() or enter() ends the call without a wait. For `held` false, any
// state other than OnHold satisfies the test.
bool ConferenceTestBackend::hold(const QString &user, bool held) {
    const auto view = memberView(user);
    if (!view || (held ? view->leave() : view->enter()) != 0)
        return false;
    return hostSees(user, [held](const vorlane::ParticipantDevice &device) {
        return (device.getState() == vorlane::ParticipantDeviceState::OnHold) == held;
    });
}

// Setting the mute gives no result to check, so success is judged by what the host's device for
// this member reports.
bool ConferenceTestBackend::mute(const QString &user, bool muted) {
    const auto view = memberView(user);
    if (!view)
        return false;
    view->setMicrophoneMuted(muted);
    return hostSees(user, [muted](const vorlane::ParticipantDevice &device) { return device.getIsMuted() == muted; });
}

// With the pointer dropped, invite(), share(), hold() and mute() return false until the next
// hostConference(). The peers stay registered for later tests.
void ConferenceTestBackend::end() {
    if (m_conference)
        m_conference->terminate();
    m_conference.reset();
}
