/*
 * Drives three cores through group calls, some hosted on one member's core and some held by a
 * conference server, and checks what each member is told and when. Listener objects turn callbacks
 * into short text lines in order of arrival, and the tests compare or search these lines. Trio
 * owns the cores and iterates them together; answers from the other side arrive while its all()
 * runs, so a check placed right after a request sees the state before them. Each test builds its
 * peers after init() has reset the shared switchboard, and a guest's view of a conference is
 * reached through the guest's call.
 */
#include <QRegularExpression>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceListener.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::CallState;
using vorlane::SecurityLevel;
using State = vorlane::Conference::State;

namespace {

constexpr const char *kDomain = "conferences.test";

std::shared_ptr<vorlane::Address> address(const char *user) {
    return vorlane::Address::parse(std::string("sip:") + user + "@" + kDomain);
}

// What a host's conference and core report, e.g. "state 2", "core 3", "added bob", "removed bob".
struct Events : vorlane::ConferenceListener, vorlane::CoreListener {
    // Both listener roles write to this one list, so it also shows how the reports of the
    // conference and those of the core interleave.
    QStringList lines;
    // In order of creation and never removed, so front() is a guest's first call and back() its
    // latest. Holding the calls also keeps them readable after they ended, which the tests need to
    // see the states End and Released.
    std::vector<std::shared_ptr<vorlane::Call>> calls;
    // Off by default. Trio::start() turns it on for the guests, and a test turns it off again for
    // a guest whose phone should go on ringing. It stays off for the host, which places calls in
    // these tests and receives none.
    bool answer = false;
    void onStateChanged(const std::shared_ptr<vorlane::Conference> &, State state) override {
        lines << QStringLiteral("state %1").arg(int(state));
    }
    void onParticipantAdded(const std::shared_ptr<vorlane::Conference> &conference,
                            const std::shared_ptr<vorlane::Participant> &participant) override {
        lines << QStringLiteral("added %1 of %2")
                     .arg(QString::fromStdString(participant->getAddress()->getUsername()))
                     .arg(conference->getParticipantList().size());
    }
    void onParticipantRemoved(const std::shared_ptr<vorlane::Conference> &conference,
                              const std::shared_ptr<const vorlane::Participant> &participant) override {
        // The list is read inside the callback, when the participant has already left it: with bob
        // and carol in, bob's leaving prints "removed bob of 1" and carol's then "removed carol of
        // 0".
        lines << QStringLiteral("removed %1 of %2")
                     .arg(QString::fromStdString(participant->getAddress()->getUsername()))
                     .arg(conference->getParticipantList().size());
    }
    void onConferenceStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Conference> &,
                                  State state) override {
        lines << QStringLiteral("core %1").arg(int(state));
    }
    void onCallCreated(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call) override {
        // Stored before it is accepted, so callbacks raised while accepting already find the call
        // in the list.
        calls.push_back(call);
        if (answer)
            call->accept();
    }
};

// A null device reads "nobody", so a line can also say that no one shares or speaks, e.g. "sharing
// bob 0 now nobody".
QString userOf(const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    return device ? QString::fromStdString(device->getAddress()->getUsername()) : QStringLiteral("nobody");
}

// Every callback of one member's conference, with what the lists say at that moment, e.g.
// "device added bob of 2", "sharing bob 1", "device removed bob sharing 1", "state 3 with 3".
struct Member : vorlane::ConferenceListener {
    QStringList lines;
    void onStateChanged(const std::shared_ptr<vorlane::Conference> &c, State state) override {
        // The device count is taken at the moment of the callback, which lets a test check that
        // the list was already filled when Created was reported. It has to stay the last word of
        // the line, because the tests cut it off from the end.
        lines << QStringLiteral("state %1 with %2").arg(int(state)).arg(c->getParticipantDeviceList().size());
    }
    void onParticipantAdded(const std::shared_ptr<vorlane::Conference> &,
                            const std::shared_ptr<vorlane::Participant> &p) override {
        lines << QStringLiteral("added %1").arg(QString::fromStdString(p->getAddress()->getUsername()));
    }
    void onParticipantRemoved(const std::shared_ptr<vorlane::Conference> &,
                              const std::shared_ptr<const vorlane::Participant> &p) override {
        lines << QStringLiteral("removed %1").arg(QString::fromStdString(p->getAddress()->getUsername()));
    }
    void onParticipantDeviceAdded(const std::shared_ptr<vorlane::Conference> &c,
                                  const std::shared_ptr<vorlane::ParticipantDevice> &d) override {
        lines << QStringLiteral("device added %1 of %2").arg(userOf(d)).arg(c->getParticipantDeviceList().size());
    }
    void onParticipantDeviceRemoved(const std::shared_ptr<vorlane::Conference> &c,
                                    const std::shared_ptr<const vorlane::ParticipantDevice> &d) override {
        // The removed device is still a full object here, so its sharing flag can be read although
        // the list no longer holds it. A sharer leaving a conference of three prints "device
        // removed bob sharing 1 of 2", the bool showing as 0 or 1.
        lines << QStringLiteral("device removed %1 sharing %2 of %3")
                     .arg(userOf(d))
                     .arg(d->screenSharingEnabled())
                     .arg(c->getParticipantDeviceList().size());
    }
    void onParticipantAdminStatusChanged(const std::shared_ptr<vorlane::Conference> &,
                                         const std::shared_ptr<const vorlane::Participant> &p) override {
        lines << QStringLiteral("admin %1 %2")
                     .arg(QString::fromStdString(p->getAddress()->getUsername()))
                     .arg(p->isAdmin());
    }
    void onParticipantDeviceStateChanged(const std::shared_ptr<vorlane::Conference> &,
                                         const std::shared_ptr<const vorlane::ParticipantDevice> &d,
                                         vorlane::ParticipantDevice::State state) override {
        lines << QStringLiteral("device state %1 %2").arg(userOf(d)).arg(int(state));
    }
    void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<vorlane::Conference> &c,
                                                 const std::shared_ptr<const vorlane::ParticipantDevice> &d,
                                                 bool on) override {
        // Two sources meet in this line: the flag the callback hands over and the sharer the
        // conference names at that moment. "sharing bob 1 now bob" therefore also proves that the
        // conference was updated before its listener was called.
        lines << QStringLiteral("sharing %1 %2 now %3")
                     .arg(userOf(d))
                     .arg(on)
                     .arg(userOf(c->getScreenSharingParticipantDevice()));
    }
    void onParticipantDeviceIsMuted(const std::shared_ptr<vorlane::Conference> &,
                                    const std::shared_ptr<const vorlane::ParticipantDevice> &d, bool muted) override {
        lines << QStringLiteral("muted %1 %2").arg(userOf(d)).arg(muted);
    }
    void
    onParticipantDeviceMediaCapabilityChanged(const std::shared_ptr<vorlane::Conference> &,
                                              const std::shared_ptr<const vorlane::ParticipantDevice> &d) override {
        lines << QStringLiteral("capability %1 %2")
                     .arg(userOf(d))
                     .arg(int(d->getStreamCapability(vorlane::StreamType::Video)));
    }
    void onActiveSpeakerParticipantDevice(const std::shared_ptr<vorlane::Conference> &c,
                                          const std::shared_ptr<const vorlane::ParticipantDevice> &d) override {
        lines << QStringLiteral("speaker %1").arg(userOf(d));
        // Compares the objects and not their addresses, so it holds for the very device this
        // member uses. The guards come first because there may be no speaker or no own
        // participant. The tests expect this extra line to be absent.
        if (d && c->getMe() && d == c->getMe()->getDevices().front())
            lines << QStringLiteral("own device speaks");
    }
};

// Every device of the view present, and the member told of each one: devices added less devices removed (an
// invitee's called device gives way to the device that answers).
bool settled(const std::shared_ptr<vorlane::Conference> &view, const Member &member, size_t devices) {
    // all_of() is true for an empty list, so the size check below is what rejects a view that
    // knows no device yet.
    const auto list = view->getParticipantDeviceList();
    const bool present = std::all_of(list.begin(), list.end(), [](const auto &device) {
        return device->getState() == vorlane::ParticipantDevice::State::Present;
    });
    // The list alone isn't enough, since it can be ahead of the callbacks. Five "device added"
    // lines less two "device removed" lines make three announced devices; a member that heard of
    // two while the list holds three isn't settled. The count comes out right for a listener that
    // was there before the first device was announced.
    const auto announced = member.lines.filter("device added").size() - member.lines.filter("device removed").size();
    return present && list.size() == devices && announced == qsizetype(devices);
}

// A host and two guests on the switchboard, iterated together.
struct Trio {
    VorlanePeer host, bob, carol;
    // Kept as shared pointers because the cores and the conferences take their listeners that way;
    // the tests read the same objects.
    std::shared_ptr<Events> hostEvents = std::make_shared<Events>(), bobEvents = std::make_shared<Events>(),
                            carolEvents = std::make_shared<Events>();

    // Starts the cores, hooks up the listeners and then adds the accounts, so that no call can
    // come in unheard. Returns false if a core doesn't start or an account hasn't reached Ok
    // within the timeout of all(). The three users must already exist on the switchboard, which
    // init() takes care of.
    bool start() {
        if (!host.start() || !bob.start() || !carol.start())
            return false;
        host.core()->addListener(hostEvents);
        bob.core()->addListener(bobEvents);
        carol.core()->addListener(carolEvents);
        bobEvents->answer = carolEvents->answer = true;
        std::vector<std::shared_ptr<vorlane::Account>> accounts{host.addAccount("host", kDomain, "secret"),
                                                                bob.addAccount("bob", kDomain, "secret"),
                                                                carol.addAccount("carol", kDomain, "secret")};
        return all([&] {
            for (const auto &account : accounts)
                if (account->getState() != vorlane::RegistrationState::Ok)
                    return false;
            return true;
        });
    }
    // Each round iterates host, bob and carol in turn and then asks `done`. The condition is thus
    // called many times and may do work of its own, such as attaching a listener as soon as a view
    // exists. The result is false when the time ran out, so callers have to check it.
    bool all(const std::function<bool()> &done, int timeoutMs = 5000) {
        return TestWait::until(
            [&] {
                host.iterate();
                bob.iterate();
                carol.iterate();
                return done();
            },
            timeoutMs);
    }
    // The host's account asks the switchboard's conference server for its conferences.
    bool useConferenceServer() {
        // To be called after start(), as it needs the host's default account, and before
        // conference(), because the factory address on the account decides whether a conference is
        // hosted on the core or asked of the server.
        const std::string factory = std::string("sip:videoconference-factory@") + kDomain;
        if (!vorlane::Switchboard::instance().addAudioVideoConferenceFactory(factory))
            return false;
        auto account = host.core()->getDefaultAccount();
        // The account's parameters are changed on a copy, which takes effect when it is set.
        auto params = account->getParams()->clone();
        params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(factory));
        return account->setParams(params) == 0;
    }
    // Null is passed on when the core refuses; otherwise the host's events are attached here. They
    // don't miss the creation's states, because these are reported from later iterations and not
    // during the create call.
    std::shared_ptr<vorlane::Conference> conference(const std::string &subject) {
        auto params = host.core()->createConferenceParams(nullptr);
        params->setSubject(subject);
        params->enableVideo(true);
        auto conference = host.core()->createConferenceWithParams(params);
        if (conference)
            conference->addListener(hostEvents);
        return conference;
    }
    // The host's call to bob, put on hold and merged into a new conference once it reached `held` (Pausing: still on
    // its way to the hold); true once the call runs in the conference and bob's side sees one.
    bool mergeHeldCall(CallState held, const std::string &subject, std::shared_ptr<vorlane::Call> &call,
                       std::shared_ptr<vorlane::Conference> &merged) {
        // `call` and `merged` are filled along the way, so they can be set even when the result is
        // false. Bob's view is looked up through his first call, so the helper fits a trio in
        // which bob hasn't been called before.
        call = host.core()->inviteAddressWithParams(address("bob"), nullptr);
        // The order matters: the call is paused once its streams run, and then `held` is awaited.
        // With Pausing the wait ends while the hold is still under way, with Paused when it is
        // complete.
        if (!call || !all([&] { return call->getState() == CallState::StreamsRunning; }) || call->pause() != 0 ||
            !all([&] { return call->getState() == held; }))
            return false;
        merged = conference(subject);
        // The call's state is checked without a further wait: by the time the call belongs to the
        // conference, the move must have taken it out of its hold. Bob's side may learn of the
        // conference later, hence the last wait.
        return merged && merged->addParticipants({call}) == 0 && all([&] { return call->getConference() == merged; }) &&
               call->getState() == CallState::StreamsRunning &&
               all([&] { return bobEvents->calls.front()->getConference() != nullptr; });
    }
};

} // namespace

// The slots share nothing but the switchboard singleton. Each builds its own peers as local
// objects, so cores and accounts end with the test, and a slot with a _data() companion runs once
// for each row of its table.
class TestVorlaneConferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void hostedConferenceWithInvitedGuests();
    void refusedRequests();
    void meetingsOfTheSwitchboard();
    void chatRoomOfAConferenceWithChat();
    void conferenceLogsSurviveRestart();
    void aCallMergedWhileItsHoldIsUnderWayJoins();
    void membersFollowTheHost();
    void conferenceOnTheServer();
    void callsMergedIntoAServerConference();
    void factoryWithoutServer();
    void unansweredInviteeRemoved_data();
    void unansweredInviteeRemoved();
    void deviceSecurityLevels_data();
    void deviceSecurityLevels();
};

// Runs before each test function and each row of a data table. The switchboard outlives the tests,
// so it is reset first and then given its users and its chat factory anew. The request timeout of
// 500 ms lies far below the 5 seconds that Trio::all() waits by default.
void TestVorlaneConferences::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(500);
    for (const char *user : {"host", "bob", "carol"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
}

// Follows a conference on the host's own core from creation to its end: invitations, muting,
// leaving and entering, a second call beside it, and the guests hanging up. The steps build on
// each other, as each starts from the state the one before it left.
void TestVorlaneConferences::hostedConferenceWithInvitedGuests() {
    Trio trio;
    QVERIFY(trio.start());
    auto conference = trio.conference("Planning");
    QVERIFY(conference);
    // Returned at once, creation pending; the callbacks follow from iterate().
    QCOMPARE(conference->getState(), State::CreationPending);
    QCOMPARE(conference->getSubject(), std::string("Planning"));
    QVERIFY(conference->getMe()->isAdmin());
    QVERIFY(conference->getConferenceAddress());
    QVERIFY(!conference->getCall());
    // Waits for the lines as well as the state: two states are each reported twice, by the
    // conference and by the core, which makes four lines.
    QVERIFY(trio.all([&] { return conference->getState() == State::Created && trio.hostEvents->lines.size() == 4; }));
    // The order is part of the check: the conference's own listener hears of a state before the
    // core's listener does.
    QCOMPARE(trio.hostEvents->lines, (QStringList{"state 2", "core 2", "state 3", "core 3"}));
    // Emptied so that the counts below cover the invitations alone.
    trio.hostEvents->lines.clear();

    const auto hostMember = std::make_shared<Member>();
    conference->addListener(hostMember);
    QCOMPARE(conference->inviteParticipants({address("bob"), address("carol")}, nullptr), 0);
    // The invitees are listed at once, as devices being called, at the address they are called at.
    QCOMPARE(conference->getParticipantList().size(), size_t(2));
    for (const auto &device : conference->getParticipantDeviceList())
        if (device != conference->getMe()->getDevices().front()) {
            // An invitee is listed but doesn't take part yet, so the joining time stays 0 until
            // the call is answered. The host's own device is left out by comparing objects.
            QCOMPARE(device->getState(), vorlane::ParticipantDevice::State::Joining);
            QVERIFY(!device->isInConference());
            QCOMPARE(device->getTimeOfJoining(), time_t(0));
        }
    // Each guest gives two "device added" lines, one for the device called and one for the device
    // that answers: 2 x 2 = 4. The host's events record participants and not devices, so they stop
    // at two lines.
    QVERIFY(trio.all([&] {
        for (const auto &call : trio.host.core()->getCalls())
            if (call->getState() != CallState::StreamsRunning)
                return false;
        for (const auto &device : conference->getParticipantDeviceList())
            if (device->getState() != vorlane::ParticipantDevice::State::Present)
                return false;
        return trio.hostEvents->lines.size() == 2 && hostMember->lines.filter("device added").size() == 4;
    }));
    // Called (Joining), ringing (Alerting), then present.
    for (const char *user : {"bob", "carol"})
        QVERIFY(hostMember->lines.contains(QStringLiteral("device state %1 7").arg(user)));
    // Each answered device is known by its own contact, not by the address it was called at.
    for (const auto &participant : conference->getParticipantList())
        QVERIFY(participant->getDevices().front()->getAddress()->asStringUriOnly() !=
                participant->getAddress()->asStringUriOnly());
    QCOMPARE(trio.hostEvents->lines.filter("added").size(), 2);
    // Answered, each stays the same participant; the called device gives way to the device that answered.
    QCOMPARE(hostMember->lines.filter(QRegularExpression("^added")).size(), 2);
    // The anchor is needed: without it "device removed bob ..." would match as well.
    QVERIFY(hostMember->lines.filter(QRegularExpression("^removed")).isEmpty());
    QCOMPARE(hostMember->lines.filter("device added").size(), 4);
    // Four added less two removed leave the devices of the two guests; the host's own was there
    // before this listener was attached.
    QCOMPARE(hostMember->lines.filter("device removed").size(), 2);
    for (const auto &device : conference->getParticipantDeviceList()) {
        QCOMPARE(device->getState(), vorlane::ParticipantDevice::State::Present);
        QVERIFY(device->isInConference());
        QVERIFY(device->getTimeOfJoining() > 0);
    }
    // The first invited call was not held by the second one.
    for (const auto &call : trio.host.core()->getCalls()) {
        QCOMPARE(call->getState(), CallState::StreamsRunning);
        QCOMPARE(call->getConference(), conference);
    }
    // Each guest sees the host's conference through its call.
    const auto view = trio.bobEvents->calls.front()->getConference();
    // The guest has a conference object of its own. It differs from the host's in who "me" is, and
    // so in the admin right, and in having a call that leads to the conference.
    QVERIFY(view);
    QCOMPARE(view->getSubject(), std::string("Planning"));
    QVERIFY(!view->getMe()->isAdmin());
    QCOMPARE(view->getCall(), trio.bobEvents->calls.front());
    QVERIFY(view->getConferenceAddress()->weakEqual(conference->getConferenceAddress()));

    // The conference's microphone mutes every call of the host.
    conference->setMicrophoneMuted(true);
    for (const auto &call : trio.host.core()->getCalls())
        QVERIFY(call->getMicrophoneMuted());
    conference->setMicrophoneMuted(false);
    // Leaving keeps the guests' calls running without the host's microphone and speaker; entering brings them back.
    constexpr float silence = -120.f;
    QCOMPARE(conference->leave(), 0);
    // Leaving twice is refused with -1, so a caller can tell that it was already out.
    QCOMPARE(conference->leave(), -1);
    for (const auto &call : trio.host.core()->getCalls()) {
        QCOMPARE(call->getState(), CallState::StreamsRunning);
        // Outside the conference the host's recording level reads exactly this floor on each call,
        // although the call itself keeps running. After enter() it has to lie above it.
        QCOMPARE(call->getRecordVolume(), silence);
    }
    QCOMPARE(conference->enter(), 0);
    for (const auto &call : trio.host.core()->getCalls())
        QVERIFY(call->getRecordVolume() > silence);

    // The host places another call: it leaves the conference, whose calls are not held one by one.
    const auto guestCalls = trio.host.core()->getCalls();
    const auto own = conference->getMe()->getDevices().front();
    // The list of guest calls was taken before this call exists, so the loops over it below leave
    // the new call out.
    const auto other =
        trio.host.core()->inviteAddressWithParams(address("bob"), trio.host.core()->createCallParams(nullptr));
    QVERIFY(other);
    QVERIFY(!conference->isIn());
    // The host is out of the conference as soon as the call is placed, which the line above checks
    // without waiting. The new call's streams and the OnHold state of the host's device are given
    // time.
    QVERIFY(trio.all([&] {
        return other->getState() == CallState::StreamsRunning &&
               own->getState() == vorlane::ParticipantDevice::State::OnHold;
    }));
    // Bob, who took the second call, holds his call to the conference; carol's runs on.
    for (const auto &call : guestCalls)
        QCOMPARE(call->getState(), call->getRemoteAddress()->getUsername() == "bob" ? CallState::PausedByRemote
                                                                                    : CallState::StreamsRunning);
    QVERIFY(!other->getConference());
    QCOMPARE(other->terminate(), 0);
    // Two calls are left, the ones to the conference's guests.
    QVERIFY(trio.all([&] { return trio.host.core()->getCallsNb() == 2; }));
    // The hold on bob's first call is his own, so it is lifted from his side and not by the host.
    QCOMPARE(trio.bobEvents->calls.front()->resume(), 0);
    QVERIFY(trio.all([&] {
        for (const auto &call : guestCalls)
            if (call->getState() != CallState::StreamsRunning)
                return false;
        return true;
    }));
    // The host went out by placing the other call, and comes back by an explicit enter().
    QCOMPARE(conference->enter(), 0);
    QCOMPARE(own->getState(), vorlane::ParticipantDevice::State::Present);

    // A guest hanging up leaves; the last one ends the conference.
    trio.hostEvents->lines.clear();
    QCOMPARE(trio.bobEvents->calls.front()->terminate(), 0);
    QVERIFY(trio.all([&] { return trio.hostEvents->lines.contains("removed bob of 1"); }));
    QCOMPARE(conference->getState(), State::Created);
    QCOMPARE(trio.carolEvents->calls.front()->terminate(), 0);
    // Six lines: one removal for each guest, then two states reported by both the conference and
    // the core. With one guest left the conference stayed Created; the removal that brings the
    // count to 0 ends it.
    QVERIFY(
        trio.all([&] { return conference->getState() == State::Terminated && trio.hostEvents->lines.size() == 6; }));
    QCOMPARE(trio.hostEvents->lines,
             (QStringList{"removed bob of 1", "removed carol of 0", "state 5", "core 5", "state 6", "core 6"}));
    // Bob's view has to end as well; the pointer taken earlier keeps it readable after his call is
    // over.
    QVERIFY(trio.all([&] { return view->getState() == State::Terminated; }));
}

void TestVorlaneConferences::unansweredInviteeRemoved_data() {
    QTest::addColumn<bool>("onServer");
    QTest::newRow("hosted here") << false;
    QTest::newRow("on the conference server") << true;
}

// An invitee whose phone rings is a participant with an Alerting device; removing it cancels the call.
void TestVorlaneConferences::unansweredInviteeRemoved() {
    QFETCH(bool, onServer);
    Trio trio;
    QVERIFY(trio.start());
    // Must precede the creation, since the factory address on the account is what moves the
    // conference to the server. Both rows then run the same steps, so a host and a server have to
    // treat an invitee who hasn't answered alike.
    if (onServer)
        QVERIFY(trio.useConferenceServer());
    // Bob's phone keeps ringing, while carol still answers by herself and keeps the conference
    // alive when he is removed.
    trio.bobEvents->answer = false;
    auto conference = trio.conference("Ringing");
    QVERIFY(conference);
    const auto member = std::make_shared<Member>();
    conference->addListener(member);
    QCOMPARE(conference->inviteParticipants({address("bob"), address("carol")}, nullptr), 0);
    std::shared_ptr<vorlane::Participant> bob;
    QVERIFY(trio.all([&] {
        // Searched anew in each round, so the pointer used afterwards is the one from the round in
        // which all the conditions held.
        bob.reset();
        for (const auto &participant : conference->getParticipantList())
            if (participant->getAddress()->getUsername() == "bob")
                bob = participant;
        // The order of the conditions protects the later ones: an empty list has no front(), so
        // emptiness and size are asked first. A ringing device counts in the device list, which
        // therefore has three entries: the host's, bob's and carol's.
        return bob && !bob->getDevices().empty() &&
               bob->getDevices().front()->getState() == vorlane::ParticipantDevice::State::Alerting &&
               trio.bobEvents->calls.size() == 1 && !trio.carolEvents->calls.empty() &&
               trio.carolEvents->calls.front()->getState() == CallState::StreamsRunning &&
               conference->getParticipantDeviceList().size() == 3u;
    }));
    QCOMPARE(trio.bobEvents->calls.front()->getState(), CallState::IncomingReceived);
    // Still called: no member's view lists it as taking part.
    QVERIFY(!bob->getDevices().front()->isInConference());

    QCOMPARE(conference->removeParticipant(bob), 0);
    QVERIFY(trio.all([&] {
        const auto state = trio.bobEvents->calls.front()->getState();
        // End may already have passed on to Released when a round looks, so both count as
        // cancelled.
        return (state == CallState::End || state == CallState::Released) && member->lines.contains("removed bob");
    }));
    QCOMPARE(conference->getParticipantList().size(), size_t(1));
    // Carol is still in, so losing bob doesn't end the conference.
    QCOMPARE(conference->getState(), State::Created);
    QCOMPARE(trio.carolEvents->calls.front()->getState(), CallState::StreamsRunning);
}

void TestVorlaneConferences::refusedRequests() {
    Trio trio;
    QVERIFY(trio.start());
    auto conference = trio.conference("Refusals");
    // An empty list of invitees is an error and not a request without effect.
    QCOMPARE(conference->inviteParticipants({}, nullptr), -1);
    QCOMPARE(conference->terminate(), 0);
    // No iteration lies between the two lines: ending a conference that has no guests takes effect
    // at once, without waiting for its creation to be reported.
    QCOMPARE(conference->getState(), State::Terminated);
    QCOMPARE(conference->inviteParticipants({address("bob")}, nullptr), -1);
    QCOMPARE(trio.host.core()->getCallsNb(), 0);
    // A conference whose only invitation is declined ends.
    trio.carolEvents->answer = false;
    // Carol's automatic answer has to be off before she is invited, or she would accept inside
    // onCallCreated() and leave nothing to decline.
    auto declined = trio.conference("Declined");
    QCOMPARE(declined->inviteParticipants({address("carol")}, nullptr), 0);
    // The invitation reaches her in a later iteration, so the call is awaited before it is
    // declined.
    QVERIFY(trio.all([&] { return !trio.carolEvents->calls.empty(); }));
    QCOMPARE(trio.carolEvents->calls.front()->decline(vorlane::Reason::Declined), 0);
    QVERIFY(trio.all([&] { return declined->getState() == State::Terminated; }));
    // The invitee was listed while being called, so declining has to take the entry away again.
    QVERIFY(declined->getParticipantList().empty());
    // Without any account there is no conference.
    for (const auto &account : trio.host.core()->getAccountList())
        trio.host.core()->removeAccount(account);
    // Null is the answer here, unlike with a factory address that leads to no conference, where an
    // object is returned that later turns to CreationFailed.
    QVERIFY(!trio.host.core()->createConferenceWithParams(trio.host.core()->createConferenceParams(nullptr)));
}

// Looks meetings up by their address. One peer with a started core and no account is enough, and
// the answers are there without iterating.
void TestVorlaneConferences::meetingsOfTheSwitchboard() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto &board = vorlane::Switchboard::instance();
    board.addMeeting(std::string("sip:weekly@") + kDomain, "Weekly");
    auto core = peer.core();
    // Kept for the comparison of pointers below: asking for the same meeting with a display name
    // in the address must give this very object and not a second record.
    const auto meeting = core->findConferenceInformationFromUri(address("weekly"));
    QVERIFY(meeting);
    QCOMPARE(meeting->getSubject(), std::string("Weekly"));
    QVERIFY(meeting->getUri()->weakEqual(address("weekly")));
    // The same record each time.
    QCOMPARE(core->findConferenceInformationFromUri(vorlane::Address::parse("\"W\" <sip:weekly@conferences.test>")),
             meeting);
    // Both the address of an ordinary user and a null address give null.
    QVERIFY(!core->findConferenceInformationFromUri(address("bob")));
    QVERIFY(!core->findConferenceInformationFromUri(nullptr));
    // The record handed out before is still held here, yet the look-up must not find it again.
    board.removeMeeting(std::string("sip:weekly@") + kDomain);
    QVERIFY(!core->findConferenceInformationFromUri(address("weekly")));
}

// Chat is enabled in the parameters, and the account names the chat factory that init()
// registered. The test first follows the room in the running core, then checks that a second core
// on the same folder still gets from the call logs to the room.
void TestVorlaneConferences::chatRoomOfAConferenceWithChat() {
    Trio trio;
    QVERIFY(trio.start());
    auto account = trio.host.core()->getDefaultAccount();
    auto accountParams = account->getParams()->clone();
    accountParams->setConferenceFactoryAddress(address("conference-factory"));
    account->setParams(accountParams);
    auto params = trio.host.core()->createConferenceParams(nullptr);
    params->setSubject("Chatty");
    params->enableChat(true);
    auto conference = trio.host.core()->createConferenceWithParams(params);
    QVERIFY(conference->getCurrentParams()->chatEnabled());
    // There is no room yet. It appears with the first invitation and is there when
    // inviteParticipants() returns, though its state reaches Created later.
    QVERIFY(!conference->getChatRoom());
    QCOMPARE(conference->inviteParticipants({address("bob"), address("carol")}, nullptr), 0);
    const auto room = conference->getChatRoom();
    QVERIFY(room);
    QCOMPARE(room->getSubject(), std::string("Chatty"));
    // The meeting's room knows its meeting.
    QVERIFY(room->getConferenceInfo());
    QVERIFY(room->getConferenceInfo()->getUri()->weakEqual(conference->getConferenceAddress()));
    QVERIFY(trio.all([&] { return room->getState() == vorlane::ChatRoom::State::Created; }));
    // The host isn't counted among the room's participants: two invitees make two.
    QCOMPARE(room->getParticipants().size(), 2u);
    // The logs of the conference's calls lead to its room, also after a restart.
    QVERIFY(trio.all([&] { return conference->getParticipantList().size() == 2; }));
    QCOMPARE(conference->terminate(), 0);
    // The calls are let run out first, so the logs read below belong to finished calls.
    QVERIFY(trio.all([&] { return trio.host.core()->getCallsNb() == 0; }));
    std::list<std::string> roomLogs;
    for (const auto &log : account->getCallLogs())
        if (log->getChatRoom()) {
            // Within one core the log leads to the same room object. After the restart there is a
            // new object, so there the identifiers are compared.
            QCOMPARE(log->getChatRoom(), room);
            roomLogs.push_back(log->getCallId());
        }
    QCOMPARE(roomLogs.size(), 2u);
    const std::string identifier = room->getIdentifier();
    // Without chat there is no room.
    auto quiet = trio.conference("Quiet");
    QCOMPARE(quiet->inviteParticipants({address("bob")}, nullptr), 0);
    QVERIFY(!quiet->getChatRoom());
    // The core is stopped before a second one opens the same folder.
    trio.host.core()->stop();

    VorlanePeer restarted(trio.host.folder());
    QVERIFY(restarted.start());
    std::list<std::string> restoredLogs;
    for (const auto &log : restarted.core()->getDefaultAccount()->getCallLogs())
        if (log->getChatRoom()) {
            QCOMPARE(log->getChatRoom()->getIdentifier(), identifier);
            restoredLogs.push_back(log->getCallId());
        }
    // Compared as lists, so the order of the logs has to survive too. A log without a room, such
    // as that of the quiet conference's call, is passed over by the condition above.
    QCOMPARE(restoredLogs, roomLogs);
}

void TestVorlaneConferences::aCallMergedWhileItsHoldIsUnderWayJoins() {
    Trio trio;
    QVERIFY(trio.start());
    // Answering a second call holds the first; merging at once finds it still on its way to the hold.
    std::shared_ptr<vorlane::Call> call;
    std::shared_ptr<vorlane::Conference> conference;
    // The wait inside ends at Pausing, so the merge meets an unfinished hold, and the call must
    // still end up running in the conference.
    QVERIFY(trio.mergeHeldCall(CallState::Pausing, "Merged while holding", call, conference));
    QCOMPARE(conference->getParticipantList().size(), 1u);
    QCOMPARE(conference->terminate(), 0);
    // Ending the conference also ends a call that was merged into it and not placed by it.
    QVERIFY(trio.all([&] { return call->getState() == CallState::Released; }));
}

void TestVorlaneConferences::conferenceLogsSurviveRestart() {
    Trio trio;
    QVERIFY(trio.start());
    // An ordinary call merged into the conference: held, then resumed by the move.
    std::shared_ptr<vorlane::Call> call;
    std::shared_ptr<vorlane::Conference> conference;
    // Paused and not Pausing: here the hold is complete before the merge.
    QVERIFY(trio.mergeHeldCall(CallState::Paused, "Merged", call, conference));
    // Moving it again changes nothing.
    QCOMPARE(conference->addParticipants({call}), 0);
    // Adding the same call twice returns 0 and makes no second entry.
    QCOMPARE(conference->getParticipantList().size(), 1u);
    // A guest the conference calls itself.
    QCOMPARE(conference->inviteParticipants({address("carol")}, nullptr), 0);
    // inviteParticipants() hands back no call, so the new one is found as the host's call that
    // isn't the merged one. This works because the host has just these two.
    std::shared_ptr<vorlane::Call> invited;
    for (const auto &hostCall : trio.host.core()->getCalls())
        if (hostCall != call)
            invited = hostCall;
    QVERIFY(invited);
    QVERIFY(trio.all([&] { return invited->getConference() == conference; }));
    // The host ends the conference: every call of it ends.
    QCOMPARE(conference->terminate(), 0);
    QVERIFY(trio.all(
        [&] { return call->getState() == CallState::Released && invited->getState() == CallState::Released; }));
    // The merged call is still the call with bob; the invitation is the conference's.
    QVERIFY(!call->getCallLog()->wasConference());
    QVERIFY(call->getCallLog()->getRemoteAddress()->weakEqual(address("bob")));
    QVERIFY(invited->getCallLog()->wasConference());
    // The identifiers are taken now because they are what links these logs to the ones the
    // restarted core reads.
    const auto mergedId = call->getCallLog()->getCallId();
    const auto invitedId = invited->getCallLog()->getCallId();
    trio.host.core()->stop();

    VorlanePeer restarted(trio.host.folder());
    QVERIFY(restarted.start());
    const auto logs = restarted.core()->getDefaultAccount()->getCallLogs();
    // Both logs must be there, in either order; in the loop the identifier decides which
    // expectations apply.
    QCOMPARE(logs.size(), 2u);
    for (const auto &log : logs) {
        if (log->getCallId() == mergedId) {
            QVERIFY(!log->wasConference());
            QVERIFY(log->getRemoteAddress()->weakEqual(address("bob")));
        } else {
            QCOMPARE(log->getCallId(), invitedId);
            QVERIFY(log->wasConference());
            // The subject given to the conference reaches the second core through the folder
            // alone, as that core never joined the conference.
            QCOMPARE(log->getConferenceInfo()->getSubject(), std::string("Merged"));
            QVERIFY(log->getConferenceInfo()->getUri()->weakEqual(conference->getConferenceAddress()));
        }
    }
}

// Attaches one recorder to each of the three views and checks that sharing, muting, admin rights,
// the host's hold and a departure reach the other members, with the lists already up to date when
// the callbacks run.
void TestVorlaneConferences::membersFollowTheHost() {
    Trio trio;
    QVERIFY(trio.start());
    auto hostMember = std::make_shared<Member>(), bobMember = std::make_shared<Member>(),
         carolMember = std::make_shared<Member>();
    auto conference = trio.conference("Review");
    conference->addListener(hostMember);
    // The host's own device is there from the start.
    QCOMPARE(conference->getParticipantDeviceList().size(), 1u);
    QVERIFY(conference->getParticipantDeviceList().front()->getAddress()->equal(
        trio.host.core()->getDefaultAccount()->getContactAddress()));
    QCOMPARE(conference->inviteParticipants({address("bob"), address("carol")}, nullptr), 0);
    // One call for each guest; a second one would mean that an invitation was sent twice.
    QVERIFY(trio.all([&] { return trio.bobEvents->calls.size() == 1 && trio.carolEvents->calls.size() == 1; }));
    const auto bobCall = trio.bobEvents->calls.front(), carolCall = trio.carolEvents->calls.front();
    std::shared_ptr<vorlane::Conference> bobView, carolView;
    // The condition does work of its own: while a view is null it is fetched in each round, and
    // the recorder is attached in the round that first finds it. It then waits for Created as well
    // as for all three devices, as either can come last.
    QVERIFY(trio.all([&] {
        // Listening from the moment each view exists, before any of its callbacks.
        if (!bobView && (bobView = bobCall->getConference()))
            bobView->addListener(bobMember);
        if (!carolView && (carolView = carolCall->getConference()))
            carolView->addListener(carolMember);
        return bobView && carolView && !bobMember->lines.filter(QRegularExpression("^state 3")).isEmpty() &&
               !carolMember->lines.filter(QRegularExpression("^state 3")).isEmpty() &&
               settled(bobView, *bobMember, 3) && settled(carolView, *carolMember, 3);
    }));
    for (const auto &member : {bobMember, carolMember}) {
        // Created comes with every device the view knows; the own device is equal to the account's contact.
        const int created = member->lines.indexOf(QRegularExpression("^state 3 with .*"));
        // Above zero and not merely found: at least one callback has to come before Created.
        QVERIFY2(created > 0, qPrintable(member->lines.join(", ")));
        // section(' ', -1) takes the last word, so "state 3 with 3" gives 3.
        const int known = member->lines.at(created).section(' ', -1).toInt();
        const auto before = member->lines.mid(0, created);
        // The list may know more devices than were announced so far, but not fewer: with three
        // added and one removed before Created, it must hold at least two. Two is also the floor
        // in any case.
        QVERIFY2(known >= 2 && known >= before.filter("device added").size() - before.filter("device removed").size(),
                 qPrintable(member->lines.join(", ")));
        QVERIFY(!member->lines.contains("own device speaks"));
    }
    for (const auto &[view, core] : {std::pair{bobView, trio.bob.core()}, std::pair{carolView, trio.carol.core()}}) {
        QVERIFY(
            view->getMe()->getDevices().front()->getAddress()->equal(core->getDefaultAccount()->getContactAddress()));
        // The participant list leaves out the member itself: three devices, but two participants.
        QCOMPARE(view->getParticipantList().size(), 2u);
        QVERIFY(view->getActiveSpeakerParticipantDevice());
    }

    // Bob shares his screen; carol's request while he shares is accepted but leaves sharing off.
    auto sharing = bobCall->getCore()->createCallParams(bobCall);
    // The parameters start from those of the running call, so sharing is the one thing asked to
    // change.
    sharing->enableScreenSharing(true);
    QCOMPARE(bobCall->update(sharing), 0);
    QVERIFY(trio.all([&] {
        return hostMember->lines.contains("sharing bob 1 now bob") &&
               bobMember->lines.contains("sharing bob 1 now bob") &&
               carolMember->lines.contains("sharing bob 1 now bob");
    }));
    QVERIFY(bobView->getScreenSharingParticipantDevice()->screenSharingEnabled());
    // On bob's own view the sharer is himself, the same object as getMe().
    QCOMPARE(bobView->getScreenSharingParticipant(), bobView->getMe());
    auto refused = carolCall->getCore()->createCallParams(carolCall);
    refused->enableScreenSharing(true);
    // 0 says that the update was taken, not that carol shares; who shares is checked further down.
    QCOMPARE(carolCall->update(refused), 0);
    // An update that changes nothing is accepted too.
    QVERIFY(trio.all([&] { return bobCall->getState() == CallState::StreamsRunning; }));
    QCOMPARE(bobCall->update(bobCall->getCore()->createCallParams(bobCall)), 0);

    // Muting, admin rights and the host's own pause reach every member.
    carolView->setMicrophoneMuted(true);
    // The test relies on bob being first in the list, as he was invited first; the line "admin bob
    // 1" awaited below confirms it.
    const auto bobOnHost = conference->getParticipantList().front();
    conference->setParticipantAdminStatus(bobOnHost, true);
    QCOMPARE(conference->leave(), 0);
    // The three changes are made without a wait between them and may arrive in different orders,
    // so each line is searched for instead of comparing whole lists.
    QVERIFY(trio.all([&] {
        return bobMember->lines.contains("muted carol 1") && bobMember->lines.contains("admin bob 1") &&
               hostMember->lines.contains("muted carol 1") && carolMember->lines.contains("admin bob 1") &&
               bobMember->lines.contains("device state host 6") && carolMember->lines.contains("device state host 6");
    }));
    QVERIFY(bobView->getMe()->isAdmin());
    // Neither carol's request nor bob's update without changes took the sharing away from him.
    QCOMPARE(userOf(carolView->getScreenSharingParticipantDevice()), QStringLiteral("bob"));

    // The sharer hangs up: its removal still reads sharing, then the participant goes; nobody shares any more.
    hostMember->lines.clear();
    // Emptied, like the host's, so that the lines searched below come from bob's departure and not
    // from the joining, when called devices were removed too.
    carolMember->lines.clear();
    QCOMPARE(bobCall->terminate(), 0);
    QVERIFY(trio.all(
        [&] { return hostMember->lines.contains("removed bob") && carolMember->lines.contains("removed bob"); }));
    for (const auto &member : {hostMember, carolMember}) {
        const int removal = member->lines.indexOf("device removed bob sharing 1 of 2");
        // The index is checked first, as -1 would make the next look-up read entry 0. Nothing may
        // come between the two lines: the device goes, and its participant directly after it.
        QVERIFY2(removal >= 0 && member->lines.at(removal + 1) == "removed bob", qPrintable(member->lines.join(", ")));
    }
    QVERIFY(!conference->getScreenSharingParticipantDevice());
    QVERIFY(!carolView->getScreenSharingParticipantDevice());
    // The devices of the host and of carol remain.
    QCOMPARE(carolView->getParticipantDeviceList().size(), 2u);
}

// Here the creator is a member with a call to the server, as the guests are. Requests come in turn
// from the creator, from a guest without rights and from a guest made admin, and each accepted one
// must show in the lines of all the members still there.
void TestVorlaneConferences::conferenceOnTheServer() {
    Trio trio;
    QVERIFY(trio.start());
    QVERIFY(trio.useConferenceServer());
    auto hostMember = std::make_shared<Member>(), bobMember = std::make_shared<Member>(),
         carolMember = std::make_shared<Member>();
    auto conference = trio.conference("On the server");
    QVERIFY(conference);
    conference->addListener(hostMember);
    // The creator calls the factory; the conference's address is known once the server answered.
    QCOMPARE(conference->getState(), State::CreationPending);
    // A hosted conference has its address at once; here there is none before the server's answer.
    QVERIFY(!conference->getConferenceAddress());
    QVERIFY(conference->getMe()->isAdmin());
    // Inviting returns 0 although the conference has no address yet; the guests are called in
    // later iterations.
    QCOMPARE(conference->inviteParticipants({address("bob"), address("carol")}, nullptr), 0);
    QVERIFY(trio.all([&] { return trio.bobEvents->calls.size() == 1 && trio.carolEvents->calls.size() == 1; }));
    const auto bobCall = trio.bobEvents->calls.front(), carolCall = trio.carolEvents->calls.front();
    std::shared_ptr<vorlane::Conference> bobView, carolView;
    QVERIFY(trio.all([&] {
        if (!bobView && (bobView = bobCall->getConference()))
            bobView->addListener(bobMember);
        if (!carolView && (carolView = carolCall->getConference()))
            carolView->addListener(carolMember);
        // The creator's recorder has to settle as well. In the hosted case it can't be counted
        // this way, because the host's own device was there before the recorder was attached.
        return bobView && carolView && settled(conference, *hostMember, 3) && settled(bobView, *bobMember, 3) &&
               settled(carolView, *carolMember, 3);
    }));
    // The server is no member: everybody sees the three of them, each own device first for the creator.
    const auto address = conference->getConferenceAddress();
    // This local variable hides the helper function address() up to the end of the method, so a
    // further address below is built with Address::parse().
    QVERIFY(address);
    QCOMPARE(address->getUsername(), std::string("videoconference-factory"));
    // The user name is the factory's own, so this parameter is what tells one conference of the
    // server from another.
    QVERIFY(address->hasUriParam("conf-id"));
    QCOMPARE(conference->getSubject(), std::string("On the server"));
    // The creator reaches its conference through a call too, and that call's log counts as a
    // conference call. For a conference hosted on the core getCall() is null.
    QCOMPARE(conference->getCall()->getConference(), conference);
    QVERIFY(conference->getCall()->getCallLog()->wasConference());
    for (const auto &[view, member] :
         {std::pair{conference, hostMember}, std::pair{bobView, bobMember}, std::pair{carolView, carolMember}}) {
        QVERIFY2(view->getConferenceAddress()->equal(address), view->getConferenceAddress()->asString().c_str());
        // Two others besides the member itself in each of the views, with no entry for the server.
        QCOMPARE(view->getParticipantList().size(), 2u);
        QCOMPARE(view->getSubject(), std::string("On the server"));
        // Created once the view knows the server's devices, with all of them (the guests listen from the moment
        // their view exists, which may be after its first callbacks).
        const int created = member->lines.indexOf(QRegularExpression("^state 3 with .*"));
        QVERIFY2(created >= 0, qPrintable(member->lines.join(", ")));
        const int known = member->lines.at(created).section(' ', -1).toInt();
        const auto before = member->lines.mid(0, created);
        const int added = before.filter("device added").size() - before.filter("device removed").size();
        // Devices the view learnt of before the callback ran count as known (an invitee is listed while called).
        QVERIFY2(known >= added, qPrintable(member->lines.join(", ")));
        QVERIFY(!member->lines.contains("own device speaks"));
        QVERIFY(view->getActiveSpeakerParticipantDevice());
    }
    // Created is reported once to the creator, even though the devices and invitees become known
    // in several steps.
    QCOMPARE(hostMember->lines.filter("state 3").size(), 1);
    QVERIFY(!bobView->getMe()->isAdmin());
    QVERIFY(!carolView->getMe()->isAdmin());
    // A member without admin rights asks the others for nothing.
    QCOMPARE(carolView->inviteParticipants({vorlane::Address::parse(std::string("sip:dave@") + kDomain)}, nullptr), -1);

    // Carol shares her screen; every member hears it, the lists already updated.
    auto sharing = carolCall->getCore()->createCallParams(carolCall);
    sharing->enableScreenSharing(true);
    QCOMPARE(carolCall->update(sharing), 0);
    // Muting, the creator's admin grant and bob's pause reach every member.
    conference->setMicrophoneMuted(true);
    conference->setParticipantAdminStatus(conference->getParticipantList().front(), true);
    QCOMPARE(bobView->leave(), 0);
    // All three recorders are asked for all four changes, also the recorder of the member who made
    // the change. The requests were sent from different cores, so their order isn't fixed and the
    // lines are searched for one by one.
    QVERIFY(trio.all([&] {
        for (const auto &member : {hostMember, bobMember, carolMember})
            if (!member->lines.contains("sharing carol 1 now carol") || !member->lines.contains("muted host 1") ||
                !member->lines.contains("admin bob 1") || !member->lines.contains("device state bob 6"))
                return false;
        return true;
    }));
    QVERIFY(bobView->getMe()->isAdmin());
    // Leaving, a member holds its call to the server; entering again resumes it and its device is present.
    QVERIFY(trio.all([&] { return bobCall->getState() == CallState::Paused; }));
    QVERIFY(!bobView->isIn());
    QCOMPARE(bobView->enter(), 0);
    QVERIFY(trio.all([&] {
        return bobCall->getState() == CallState::StreamsRunning && hostMember->lines.contains("device state bob 1") &&
               carolMember->lines.contains("device state bob 1");
    }));

    // Bob, now an admin, removes the sharer: its removal still reads sharing, then the participant goes.
    hostMember->lines.clear();
    bobMember->lines.clear();
    // The participant is taken from bob's own view because the removal is requested on that view.
    std::shared_ptr<vorlane::Participant> carolOnBob;
    for (const auto &participant : bobView->getParticipantList())
        if (participant->getAddress()->getUsername() == "carol")
            carolOnBob = participant;
    QVERIFY(carolOnBob);
    // Succeeds thanks to the admin right granted above; carol, who has none, got -1 for her
    // request.
    QCOMPARE(bobView->removeParticipant(carolOnBob), 0);
    // Carol's call is awaited too: being removed by another member ends it, and her view has to be
    // Terminated afterwards.
    QVERIFY(trio.all([&] {
        return hostMember->lines.contains("removed carol") && bobMember->lines.contains("removed carol") &&
               carolCall->getState() == CallState::Released;
    }));
    for (const auto &member : {hostMember, bobMember}) {
        // The host and bob are left when this is reported, hence "of 2".
        const int removal = member->lines.indexOf("device removed carol sharing 1 of 2");
        QVERIFY2(removal >= 0 && member->lines.at(removal + 1) == "removed carol",
                 qPrintable(member->lines.join(", ")));
    }
    QVERIFY(!conference->getScreenSharingParticipantDevice());
    QCOMPARE(carolView->getState(), State::Terminated);

    // The creator hangs up: bob stays with the server alone; when he leaves too, the conference ends.
    QCOMPARE(conference->terminate(), 0);
    // The creator's terminate() ended its own membership and not the conference. This differs from
    // the hosted case, where the host's terminate() ends the calls of the guests.
    QVERIFY(trio.all(
        [&] { return bobMember->lines.contains("removed host") && conference->getState() == State::Terminated; }));
    // The one device left is bob's own.
    QCOMPARE(bobView->getParticipantDeviceList().size(), 1u);
    QCOMPARE(bobCall->terminate(), 0);
    QVERIFY(trio.all([&] { return bobView->getState() == State::Terminated; }));

    // An address of no conference of the server is unknown.
    auto unknown = address->clone();
    // The factory's user name is kept and the parameter alone changes, so the call still goes to
    // the server and fails there for want of a matching conference.
    unknown->setUriParam("conf-id", "none");
    auto lost = trio.carol.core()->inviteAddressWithParams(unknown, nullptr);
    // A call object is returned even for an unknown conference; the refusal comes afterwards, and
    // its reason is readable once the call is Released.
    QVERIFY(lost);
    QVERIFY(trio.all([&] { return lost->getState() == CallState::Released; }));
    QCOMPARE(lost->getReason(), vorlane::Reason::NotFound);
}

// Moving a call to the server doesn't keep the call: the host's one is released and bob gets a
// second call, which leads to the conference. A merge into a hosted conference keeps the same
// call, as mergeHeldCall() shows.
void TestVorlaneConferences::callsMergedIntoAServerConference() {
    Trio trio;
    QVERIFY(trio.start());
    QVERIFY(trio.useConferenceServer());
    // The host talks with bob, then asks the server for a conference and moves the call there.
    auto talk = trio.host.core()->inviteAddressWithParams(address("bob"), nullptr);
    QVERIFY(trio.all([&] { return talk->getState() == CallState::StreamsRunning; }));
    auto conference = trio.conference("Remote group call");
    // 0 comes back before the move has happened; the rest follows from the iterations below.
    QCOMPARE(conference->addParticipants({talk}), 0);
    QVERIFY(trio.all([&] {
        // The size is asked before back() is used for the view, and the view before its devices,
        // so no step works on null. Two devices on each side mean that both the host and bob have
        // arrived.
        return talk->getState() == CallState::Released && trio.bobEvents->calls.size() == 2 &&
               trio.bobEvents->calls.back()->getConference() &&
               trio.bobEvents->calls.back()->getConference()->getParticipantDeviceList().size() == 2 &&
               conference->getParticipantDeviceList().size() == 2;
    }));
    // The last call is the one to the conference; front() is the released talk.
    const auto bobView = trio.bobEvents->calls.back()->getConference();
    QVERIFY(bobView->getConferenceAddress()->equal(conference->getConferenceAddress()));
    QCOMPARE(conference->getParticipantList().size(), 1u);
    // Each side lists the other and not itself: the host sees bob, and bob sees the host.
    QCOMPARE(conference->getParticipantList().front()->getAddress()->getUsername(), std::string("bob"));
    QCOMPARE(bobView->getParticipantList().front()->getAddress()->getUsername(), std::string("host"));
}

// The creation fails late: an object is returned and a call is placed first, and the failure shows
// in later iterations. Code that creates a conference therefore has to watch its state and can't
// rely on the null check alone.
void TestVorlaneConferences::factoryWithoutServer() {
    Trio trio;
    QVERIFY(trio.start());
    // The factory address names bob, who answers like anybody: no conference comes of it.
    auto account = trio.host.core()->getDefaultAccount();
    auto params = account->getParams()->clone();
    params->setAudioVideoConferenceFactoryAddress(address("bob"));
    QCOMPARE(account->setParams(params), 0);
    auto conference = trio.conference("Nowhere");
    QVERIFY(conference);
    // Taken now, so that its state can be read even if the failed conference lets go of it.
    const auto call = conference->getCall();
    QVERIFY(call);
    // Both are awaited, because a failed creation also has to end the call to bob and not leave it
    // running.
    QVERIFY(trio.all(
        [&] { return conference->getState() == State::CreationFailed && call->getState() == CallState::Released; }));
    // The failure is also reported to the listener, not just readable from the conference.
    QVERIFY(trio.hostEvents->lines.contains("state 4"));
    QVERIFY(!conference->getConferenceAddress());
}

// Each row gives the level asked of the conference, the encryption of the call, and the levels
// expected of the host's and the guest's device. In these rows the host's level follows the
// conference, and the guest's follows the encryption of its call.
void TestVorlaneConferences::deviceSecurityLevels_data() {
    QTest::addColumn<vorlane::ConferenceSecurityLevel>("conferenceLevel");
    QTest::addColumn<vorlane::MediaEncryption>("encryption");
    QTest::addColumn<SecurityLevel>("host");
    QTest::addColumn<SecurityLevel>("guest");
    QTest::newRow("nothing asked, plain calls")
        << vorlane::ConferenceSecurityLevel::None << vorlane::MediaEncryption::None << SecurityLevel::None
        << SecurityLevel::None;
    QTest::newRow("point to point over SRTP")
        << vorlane::ConferenceSecurityLevel::PointToPoint << vorlane::MediaEncryption::SRTP
        << SecurityLevel::PointToPointEncrypted << SecurityLevel::PointToPointEncrypted;
    QTest::newRow("end to end over ZRTP")
        << vorlane::ConferenceSecurityLevel::EndToEnd << vorlane::MediaEncryption::ZRTP
        << SecurityLevel::EndToEndEncrypted << SecurityLevel::EndToEndEncrypted;
    // The row that separates the two sources: the conference asks for EndToEnd while the call is
    // unencrypted, so the host's device reads EndToEndEncrypted and the guest's None.
    QTest::newRow("end to end asked, a plain call")
        << vorlane::ConferenceSecurityLevel::EndToEnd << vorlane::MediaEncryption::None
        << SecurityLevel::EndToEndEncrypted << SecurityLevel::None;
}

void TestVorlaneConferences::deviceSecurityLevels() {
    QFETCH(vorlane::ConferenceSecurityLevel, conferenceLevel);
    QFETCH(vorlane::MediaEncryption, encryption);
    QFETCH(SecurityLevel, host);
    QFETCH(SecurityLevel, guest);
    Trio trio;
    QVERIFY(trio.start());
    // Trio::conference() takes no security level, so the parameters are built here; they have to
    // be complete before the conference is created from them.
    auto params = trio.host.core()->createConferenceParams(nullptr);
    params->setSubject("Secure");
    params->setSecurityLevel(conferenceLevel);
    auto conference = trio.host.core()->createConferenceWithParams(params);
    QVERIFY(conference);
    QVERIFY(trio.all([&] { return conference->getState() == State::Created; }));
    auto callParams = trio.host.core()->createCallParams(nullptr);
    // The encryption goes into the parameters handed to the invitation, so it applies to bob's
    // call and is independent of the level asked above.
    callParams->setMediaEncryption(encryption);
    QCOMPARE(conference->inviteParticipants({address("bob")}, callParams), 0);
    std::shared_ptr<vorlane::Conference> view;
    QVERIFY(trio.all([&] {
        // Fetched again in each round, and null until bob's call exists and leads to a conference.
        view = trio.bobEvents->calls.empty() ? nullptr : trio.bobEvents->calls.front()->getConference();
        return view && view->getParticipantDeviceList().size() == 2;
    }));
    // Both sides see each device at the same level, joining time included.
    for (const auto &conf : {conference, view}) {
        const auto devices = conf->getParticipantDeviceList();
        // The host's device is expected first and the guest's last in both views, also in bob's,
        // where the last one is his own.
        QCOMPARE(SecurityLevel(devices.front()->getSecurityLevel()), host);
        QCOMPARE(SecurityLevel(devices.back()->getSecurityLevel()), guest);
        QVERIFY(devices.back()->getTimeOfJoining() > 0);
    }
}

// The macro supplies main(). The .moc file is included after it because the Q_OBJECT class is
// defined in a source file and not in a header.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneConferences)
#include "tst_VorlaneConferences.moc"
