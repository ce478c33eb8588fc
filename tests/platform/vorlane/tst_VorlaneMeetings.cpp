/*
 * Two peers, alice and bob, talk through one shared in-process switchboard while the tests take a
 * meeting through creation, invitation, update, cancellation, deletion and a restart from disk.
 * Listeners turn callbacks into short text lines or stored records, and each check waits by
 * iterating both peers until the expected lines have arrived. A second group of tests needs no
 * peers: it parses calendar text, composes it again and compares the two readings, with the
 * machine's time zone and the current instant set by the test where they matter. The switchboard
 * is set up anew before each test, and a pair has to be started before its accounts are used.
 */
#include <QTemporaryDir>
#include <QTest>

#include "conference/MeetingCalendar.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountListener.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/ConferenceScheduler.hpp>
#include <vorlane/ConferenceSchedulerListener.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/Switchboard.hpp>

using SchedulerState = vorlane::ConferenceScheduler::State;
using InfoState = vorlane::ConferenceInfo::State;

namespace {

// init() registers the users under this domain and Pair::start() signs in under it, so both have
// to take it from here.
constexpr const char *kDomain = "meetings.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// A scheduler's reports and an account's list changes, e.g. "state 2", "sent 0", "list 1".
struct Reports : vorlane::ConferenceSchedulerListener, vorlane::AccountListener {
    // Scheduler and account lines share one list in order of arrival, so a test can compare how
    // the two interleave. Tests clear it between phases to compare just the lines of one action.
    QStringList lines;
    void onStateChanged(const std::shared_ptr<vorlane::ConferenceScheduler> &, SchedulerState state) override {
        // The enumerator's number is what the tests compare, so reordering the library's states
        // would break their expected lists. In an update, 4 (Updating) comes before 3 (Ready).
        lines << QStringLiteral("state %1").arg(int(state));
    }
    void onInvitationsSent(const std::shared_ptr<vorlane::ConferenceScheduler> &,
                           const std::list<std::shared_ptr<vorlane::Address>> &failed) override {
        // The number counts the invitees that could not be reached: with bob as the sole invitee,
        // "sent 0" is success and "sent 1" is failure.
        lines << QStringLiteral("sent %1").arg(failed.size());
    }
    void onConferenceInformationUpdated(const std::shared_ptr<vorlane::Account> &,
                                        const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &infos) override {
        lines << QStringLiteral("list %1").arg(infos.size());
    }
};

// The invitee's received meetings, with the state each had when it was reported.
struct Invitee : vorlane::CoreListener {
    // The state is copied next to the pointer because bob's core updates the same record in place:
    // after a cancellation, the record behind the first entry would also say Cancelled.
    std::vector<std::pair<std::shared_ptr<const vorlane::ConferenceInfo>, InfoState>> received;
    int messages = 0;
    void onConferenceInfoReceived(const std::shared_ptr<vorlane::Core> &,
                                  const std::shared_ptr<const vorlane::ConferenceInfo> &info) override {
        received.emplace_back(info, info->getState());
    }
    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &list) override {
        // One callback may deliver several messages, so each is looked at, and those without an
        // invitation are not counted.
        for (const auto &message : list)
            messages += message->hasConferenceInvitationContent() ? 1 : 0;
    }
};

// Alice organizes, bob is invited; both may use the chat server, alice's account has a meeting server.
struct Pair {
    // A given folder lets a later peer open what alice stored; storedMeetingsSurviveRestart relies
    // on this. Bob gets no folder.
    explicit Pair(const QString &aliceFolder = QString())
        : alice(std::make_unique<VorlanePeer>(aliceFolder)) {}
    // The peers are declared before the account pointers, so on destruction those pointers are
    // released first and the peers last.
    std::unique_ptr<VorlanePeer> alice, bob = std::make_unique<VorlanePeer>();
    std::shared_ptr<vorlane::Account> aliceAccount, bobAccount;
    std::shared_ptr<Invitee> invitee = std::make_shared<Invitee>();

    // Returns true once both accounts are registered, and false if a peer does not start, if
    // parameters are refused or if the wait runs out. Without meetingServer neither account gets a
    // meeting server address, while the chat server address is still set.
    bool start(bool meetingServer = true) {
        if (!alice->start() || !bob->start())
            return false;
        aliceAccount = alice->addAccount("alice", kDomain, "secret");
        bobAccount = bob->addAccount("bob", kDomain, "secret");
        // The listener is attached before the registration wait, so nothing that reaches bob while
        // the peers iterate goes unrecorded.
        bob->core()->addListener(invitee);
        for (const auto &account : {aliceAccount, bobAccount}) {
            // Parameters are changed on a clone and take effect through setParams(), which returns
            // 0 on success.
            auto params = account->getParams()->clone();
            params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
            if (meetingServer)
                params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(uri("videoconference-factory")));
            if (account->setParams(params) != 0)
                return false;
        }
        // Registration proceeds while the peers are iterated, so the states have to be polled
        // rather than read once.
        return all([&] {
            return aliceAccount->getState() == vorlane::RegistrationState::Ok &&
                   bobAccount->getState() == vorlane::RegistrationState::Ok;
        });
    }
    // Both peers are iterated in each round before the condition is tested. Bob has to run even
    // when a test looks at alice's reports, because his side of an exchange moves on only in his
    // own iterate().
    bool all(const std::function<bool()> &done, int timeoutMs = 20000) {
        return TestWait::until(
            [&] {
                alice->iterate();
                bob->iterate();
                return done();
            },
            timeoutMs);
    }
    // Builds a record that has no conference address yet; the address appears on the scheduler's
    // record once the meeting is placed. The description holds a line break so that its escaping
    // is exercised on the way to bob and to disk.
    std::shared_ptr<vorlane::ConferenceInfo> record(const std::string &subject) const {
        auto info = vorlane::Factory::get()->createConferenceInfo();
        info->setOrganizer(vorlane::Address::parse(uri("alice")));
        info->setSubject(subject);
        info->setDescription("Line one\nline two");
        // This is 2030-03-17 17:46:40 UTC. The duration below is in minutes.
        info->setDateTime(1900000000);
        info->setDuration(45);
        // Bob is the sole participant. Alice appears as organizer and not in this list, which is
        // why the tests expect a size of 1.
        info->setParticipantInfos(
            {vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(uri("bob")))});
        return info;
    }
    // The parameters the application sends its invitations with.
    std::shared_ptr<vorlane::ConferenceParams> invitationParams() const {
        auto params = alice->core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(false);
        // Needs start() to have run, since aliceAccount is null before that.
        params->setAccount(aliceAccount);
        params->setSubject("Meeting invitation");
        params->getChatParams()->deactivateEphemeral();
        // With this backend the chat is set up through the account's conference factory address.
        // invitationWithoutChatServerFails clears that address to make sending fail.
        params->getChatParams()->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
        params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
        return params;
    }
};

} // namespace

// Qt Test runs each private slot as a test, except init() and the slots ending in _data. Those
// fill the rows for the slot they are named after, which then runs once per row.
class TestVorlaneMeetings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void scheduleUpdateCancelAndDelete();
    void creationFails_data();
    void creationFails();
    void invitationWithoutChatServerFails();
    void storedMeetingsSurviveRestart();
    void calendarRoundTrip();
    void calendarTextKeepsItsEdges_data();
    void calendarTextKeepsItsEdges();
    void invitationsFromOtherCalendars_data();
    void invitationsFromOtherCalendars();
};

// Runs before each test and each data row. The switchboard is a single instance for the whole
// process, so reset() comes first to drop users and servers left by the previous run; anything
// added before it would be lost.
void TestVorlaneMeetings::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    // Half a second lets an unanswered request fail well inside the 20 seconds that Pair::all()
    // waits.
    board.setRequestTimeoutMs(500);
    // Names and password have to match those that Pair::start() signs in with.
    for (const char *user : {"alice", "bob"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(uri("conference-factory"));
    QVERIFY(board.addAudioVideoConferenceFactory(uri("videoconference-factory")));
}

// The phases build on each other: one scheduler, one list of reports and the same stored record
// serve from creation to deletion, so a failure early on stops the rest.
void TestVorlaneMeetings::scheduleUpdateCancelAndDelete() {
    Pair pair;
    QVERIFY(pair.start());
    // The same object listens to the account and to the scheduler, which is how "list" and "state"
    // lines end up in one sequence.
    auto reports = std::make_shared<Reports>();
    pair.aliceAccount->addListener(reports);
    auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
    scheduler->addListener(reports);
    QCOMPARE(scheduler->getAccount(), pair.aliceAccount);
    QVERIFY(!scheduler->getInfo());

    // Creation: the record is placed on the server, stored and listed.
    auto info = pair.record("Planning");
    scheduler->setInfo(info);
    // setInfo() only starts the work: no report may arrive from inside the call, only later while
    // the peers iterate.
    QVERIFY(reports->lines.isEmpty());
    QVERIFY(pair.all([&] { return reports->lines.size() >= 3; }));
    QCOMPARE(reports->lines, (QStringList{"state 2", "state 3", "list 1"}));
    const auto placed = scheduler->getInfo();
    QVERIFY(placed && placed->getUri() && placed->getUri()->isValid());
    QCOMPARE(placed->getState(), InfoState::New);
    QCOMPARE(placed->getSubject(), std::string("Planning"));
    const auto stored = pair.alice->core()->findConferenceInformationFromUri(placed->getUri());
    // Pointers are compared on purpose. The store and the scheduler hold the same object, so the
    // later phases can watch an update through stored without looking it up again.
    QCOMPARE(stored.get(), placed.get());
    QCOMPARE(pair.aliceAccount->getConferenceInformationList(),
             (std::list<std::shared_ptr<vorlane::ConferenceInfo>>{stored}));
    // The caller's record stays as it was; the address was given to the scheduler's own record.
    QVERIFY(!info->getUri());

    // Invitation: one calendar message to bob, whose core stores the meeting.
    reports->lines.clear();
    scheduler->sendInvitations(pair.invitationParams());
    // The two conditions concern different peers and may come true in either order, so the wait
    // asks for both.
    QVERIFY(pair.all([&] { return !pair.invitee->received.empty() && reports->lines.contains("sent 0"); }));
    QCOMPARE(pair.invitee->messages, 1);
    auto [received, receivedState] = pair.invitee->received.front();
    QCOMPARE(receivedState, InfoState::New);
    QVERIFY(received->getUri()->weakEqual(placed->getUri()));
    QCOMPARE(received->getSubject(), std::string("Planning"));
    QCOMPARE(received->getDescription(), std::string("Line one\nline two"));
    QCOMPARE(received->getDateTime(), time_t(1900000000));
    QCOMPARE(received->getDuration(), 45);
    QCOMPARE(received->getParticipantInfos().size(), size_t(1));
    QVERIFY(received->getOrganizer()->weakEqual(vorlane::Address::parse(uri("alice"))));
    // Kept for the later phases: bob's record is the very object that was reported to him, and
    // updates are expected to show up in it.
    const auto bobsRecord = pair.bob->core()->findConferenceInformationFromUri(placed->getUri());
    QCOMPARE(bobsRecord.get(), received.get());
    QCOMPARE(pair.bobAccount->getConferenceInformationList().size(), size_t(1));

    // Update: Updating then Ready, state Updated, the invitee's copy follows.
    reports->lines.clear();
    // Editing a clone leaves stored untouched, so the new subject seen in it further down can only
    // have come through the scheduler.
    auto edit = placed->clone();
    edit->setSubject("Planning, moved");
    edit->setDuration(30);
    scheduler->setInfo(edit);
    QVERIFY(pair.all([&] { return reports->lines.size() >= 3; }));
    QCOMPARE(reports->lines, (QStringList{"state 4", "state 3", "list 1"}));
    // An update is written into the existing record instead of replacing it.
    QCOMPARE(scheduler->getInfo().get(), stored.get());
    QCOMPARE(stored->getState(), InfoState::Updated);
    QCOMPARE(stored->getSubject(), std::string("Planning, moved"));
    scheduler->sendInvitations(pair.invitationParams());
    QVERIFY(pair.all([&] { return pair.invitee->received.size() == 2; }));
    QCOMPARE(pair.invitee->received.back().second, InfoState::Updated);
    // Read without a new lookup, which shows that bob's stored record was changed in place by the
    // second invitation.
    QCOMPARE(bobsRecord->getSubject(), std::string("Planning, moved"));
    QCOMPARE(bobsRecord->getDuration(), 30);

    // Cancellation: the invitee is told without being asked; then the organizer deletes the record.
    reports->lines.clear();
    // No sendInvitations() follows here, unlike after the update; the third entry at bob's side
    // has to come from the cancellation itself.
    scheduler->cancelConference(stored->clone());
    QVERIFY(pair.all([&] { return pair.invitee->received.size() == 3 && reports->lines.size() >= 3; }));
    // Only the first three lines are compared, as the wait allows further ones, such as a "sent"
    // line, to have arrived by then.
    QCOMPARE(reports->lines.mid(0, 3), (QStringList{"state 4", "state 3", "list 1"}));
    QCOMPARE(stored->getState(), InfoState::Cancelled);
    QCOMPARE(pair.invitee->received.back().second, InfoState::Cancelled);
    QCOMPARE(bobsRecord->getState(), InfoState::Cancelled);

    reports->lines.clear();
    pair.alice->core()->deleteConferenceInformation(stored);
    // The record is gone from the lookup and the list as soon as the call returns, while the "list
    // 0" report needs the peers to iterate first.
    QVERIFY(!pair.alice->core()->findConferenceInformationFromUri(placed->getUri()));
    QVERIFY(pair.aliceAccount->getConferenceInformationList().empty());
    QVERIFY(pair.all([&] { return reports->lines.contains("list 0"); }));
    // Only the organizer's store lost it.
    QCOMPARE(pair.bobAccount->getConferenceInformationList().size(), size_t(1));
    QVERIFY(pair.alice->allInsideIterate());
}

// Each row takes away one of the two things creation needs and leaves the other in place.
void TestVorlaneMeetings::creationFails_data() {
    QTest::addColumn<bool>("meetingServer");
    QTest::addColumn<bool>("registered");
    QTest::newRow("no meeting server address") << false << true;
    QTest::newRow("account not registered") << true << false;
}

void TestVorlaneMeetings::creationFails() {
    QFETCH(bool, meetingServer);
    QFETCH(bool, registered);
    Pair pair;
    QVERIFY(pair.start(meetingServer));
    // Registration is switched off only after start(), because start() itself waits for both
    // accounts to be registered. The wait below makes sure the account has left Ok before the
    // scheduler is used.
    if (!registered) {
        auto params = pair.aliceAccount->getParams()->clone();
        params->enableRegister(false);
        QCOMPARE(pair.aliceAccount->setParams(params), 0);
        QVERIFY(pair.all([&] { return pair.aliceAccount->getState() != vorlane::RegistrationState::Ok; }));
    }
    auto reports = std::make_shared<Reports>();
    auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
    // The account is not listened to here, so the expected list can hold "state" lines only; that
    // nothing was stored is checked separately below.
    scheduler->addListener(reports);
    scheduler->setInfo(pair.record("Nowhere"));
    QVERIFY(pair.all([&] { return reports->lines.size() == 2; }));
    QCOMPARE(reports->lines, (QStringList{"state 2", "state 1"}));
    // The scheduler still holds a record after the failure, but one without an address.
    QVERIFY(!scheduler->getInfo()->getUri());
    QVERIFY(pair.aliceAccount->getConferenceInformationList().empty());
}

// Only the chat server address is cleared, so creating the meeting still reaches "state 3" and the
// failure appears when inviting: bob, the one invitee, is reported as failed with "sent 1".
void TestVorlaneMeetings::invitationWithoutChatServerFails() {
    Pair pair;
    QVERIFY(pair.start());
    auto params = pair.aliceAccount->getParams()->clone();
    params->setConferenceFactoryAddress(nullptr);
    QCOMPARE(pair.aliceAccount->setParams(params), 0);
    auto reports = std::make_shared<Reports>();
    auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
    scheduler->addListener(reports);
    scheduler->setInfo(pair.record("Unannounced"));
    // Invitations go out for a placed meeting, so the scheduler has to be ready first.
    QVERIFY(pair.all([&] { return reports->lines.contains("state 3"); }));
    scheduler->sendInvitations(pair.invitationParams());
    QVERIFY(pair.all([&] { return reports->lines.contains("sent 1"); }));
    QCOMPARE(pair.invitee->messages, 0);
}

void TestVorlaneMeetings::storedMeetingsSurviveRestart() {
    QTemporaryDir folder;
    // Kept as plain text outside the inner block, since the peers and their records are destroyed
    // at its end.
    std::string address;
    {
        // The block ends the first peer's life before a second one opens the same folder.
        Pair pair(folder.path());
        QVERIFY(pair.start());
        auto reports = std::make_shared<Reports>();
        auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
        scheduler->addListener(reports);
        scheduler->setInfo(pair.record("Kept"));
        QVERIFY(pair.all([&] { return reports->lines.contains("state 3"); }));
        address = scheduler->getInfo()->getUri()->asStringUriOnly();
    }
    // No account is added to this peer, so whatever it finds has to come from the folder.
    VorlanePeer again(folder.path());
    QVERIFY(again.start());
    const auto found = again.core()->findConferenceInformationFromUri(vorlane::Address::parse(address));
    QVERIFY(found);
    QCOMPARE(found->getSubject(), std::string("Kept"));
    QCOMPARE(found->getDescription(), std::string("Line one\nline two"));
    QCOMPARE(found->getParticipantInfos().size(), size_t(1));
    // record() sets no role, yet the participant is expected back as a speaker.
    QCOMPARE(found->getParticipantInfos().front()->getRole(), vorlane::ParticipantInfo::Role::Speaker);
    // A repeated lookup returns the same object instead of loading a second copy.
    QCOMPARE(again.core()->findConferenceInformationFromUri(vorlane::Address::parse(address)).get(), found.get());
}

void TestVorlaneMeetings::calendarRoundTrip() {
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("calendar");
    // In the text itself the subject reads "A\, B\; C" and the description has a backslash
    // followed by n, because the C++ literal doubles each backslash. SEQUENCE is 2, and a request
    // numbered above zero is expected to read as Updated.
    content->setUtf8Text("BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\nURL:sip:conference-1@meetings.test\r\n"
                         "ORGANIZER:sip:alice@meetings.test\r\nATTENDEE;CN=Bob:sip:bob@meetings.test\r\n"
                         "SUMMARY:A\\, B\\; C\r\nDESCRIPTION:x\\ny\r\nDTSTART:20300101T100000Z\r\nDURATION:PT1H\r\n"
                         "SEQUENCE:2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const auto info = vorlane::Factory::get()->createConferenceInfoFromIcalendarContent(content);
    QVERIFY(info);
    QCOMPARE(info->getSubject(), std::string("A, B; C"));
    QCOMPARE(info->getDescription(), std::string("x\ny"));
    QCOMPARE(info->getState(), InfoState::Updated);
    QCOMPARE(info->getDuration(), 60);
    QCOMPARE(info->getParticipantInfos().size(), size_t(1));
    QCOMPARE(info->getParticipantInfos().front()->getAddress()->asStringUriOnly(),
             std::string("sip:bob@meetings.test"));
    const auto copy = info->clone();
    // A clone is deep: its participants are new objects too, so changing one in the copy leaves
    // the original alone.
    QVERIFY(copy != info);
    QVERIFY(copy->getParticipantInfos().front() != info->getParticipantInfos().front());
    QCOMPARE(copy->getSubject(), info->getSubject());
}

// A subject or description read from an invitation is composed and read again unchanged, spaces at its edges
// included (escaped or not), while the values read as dates and numbers still allow spaces around them.
void TestVorlaneMeetings::calendarTextKeepsItsEdges_data() {
    // The first column is the text as it stands in the calendar, the second is what it has to read
    // as. A doubled backslash in these literals is one backslash in the text.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("subject");
    QTest::newRow("plain") << "Planning"
                           << "Planning";
    QTest::newRow("escaped leading space") << "\\ Planning"
                                           << " Planning";
    QTest::newRow("trailing space") << "Planning "
                                    << "Planning ";
    QTest::newRow("escaped trailing space") << "Planning\\ "
                                            << "Planning ";
    QTest::newRow("line break at the end") << "Planning\\n"
                                           << "Planning\n";
}

void TestVorlaneMeetings::calendarTextKeepsItsEdges() {
    QFETCH(QString, written);
    QFETCH(QString, subject);
    // The same text goes into both fields, so one row covers subject and description. The spaces
    // around the DTSTART and SEQUENCE values are deliberate: those have to be ignored, while
    // spaces in the text fields are kept.
    const std::string calendar = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:" + written.toStdString() +
                                 "\r\nDESCRIPTION:" + written.toStdString() +
                                 "\r\nDTSTART: 20300101T100000Z \r\nSEQUENCE: 3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    int sequence = 0;
    const auto info = vorlane::meetingCalendar::parse(calendar, &sequence);
    QVERIFY(info);
    QCOMPARE(QString::fromStdString(info->getSubject()), subject);
    QCOMPARE(QString::fromStdString(info->getDescription()), subject);
    QCOMPARE(sequence, 3);
    // 1893492000 is 2030-01-01 10:00 UTC, the DTSTART above.
    QCOMPARE(info->getDateTime(), time_t(1893492000));
    int again = 0;
    const auto reread =
        vorlane::meetingCalendar::parse(vorlane::meetingCalendar::compose(*info, sequence, false), &again);
    QVERIFY(reread);
    QCOMPARE(reread->getSubject(), info->getSubject());
    QCOMPARE(reread->getDescription(), info->getDescription());
    QCOMPARE(again, sequence);
}

namespace {
// An invitation of one event with those lines (DTSTART, DTEND, RRULE, …), and the calendar's other components first.
std::string invitation(const QString &eventLines, const QString &components = {}) {
    // The other components go before the event. There is no SEQUENCE line, so the number read from
    // this text is expected to be 0.
    QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Calendar//EN\r\nMETHOD:REQUEST\r\n") +
        components + QStringLiteral("BEGIN:VEVENT\r\nUID:1@other.test\r\nSUMMARY:Review\r\n") + eventLines +
        QStringLiteral("URL:sip:conference-7@meetings.test\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Each "|" becomes a line break, so a fragment has to end with one, or the next property would
    // be glued to its last line, and no value may contain one.
    text.replace(QLatin1String("|"), QLatin1String("\r\n"));
    return text.toStdString();
}

// A zone as a calendar program that names zones its own way describes it.
const QString kEasternZone = QStringLiteral(
    "BEGIN:VTIMEZONE|TZID:Eastern Standard Time|BEGIN:STANDARD|DTSTART:16011104T020000|"
    "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11|TZOFFSETFROM:-0400|TZOFFSETTO:-0500|END:STANDARD|BEGIN:DAYLIGHT|"
    "DTSTART:16010311T020000|RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3|TZOFFSETFROM:-0500|TZOFFSETTO:-0400|END:DAYLIGHT|"
    "END:VTIMEZONE|");
} // namespace

void TestVorlaneMeetings::invitationsFromOtherCalendars_data() {
    QTest::addColumn<QString>("lines");      // of the event, "|" for a line break
    QTest::addColumn<QString>("components"); // before the event
    QTest::addColumn<QByteArray>("zone");    // this machine's
    QTest::addColumn<QString>("now");        // UTC, for a recurring meeting
    QTest::addColumn<QString>("start");      // UTC
    QTest::addColumn<int>("minutes");
    const QString none;
    const QString noon = QStringLiteral("2030-01-16T12:00:00Z");
    // The time carries a Z, so the Berlin machine zone must have no effect.
    QTest::newRow("UTC") << "DTSTART:20300115T090000Z|DTEND:20300115T100000Z|" << none << QByteArray("Europe/Berlin")
                         << noon << "2030-01-15T09:00:00Z" << 60;
    // New York is five hours behind UTC in January, so 09:00 becomes 14:00; 09:00 to 10:30 is 90
    // minutes.
    QTest::newRow("zone named, winter") << "DTSTART;TZID=America/New_York:20300115T090000|"
                                           "DTEND;TZID=America/New_York:20300115T103000|"
                                        << none << QByteArray("Europe/Berlin") << noon << "2030-01-15T14:00:00Z" << 90;
    // In July New York is four hours behind UTC, so the same 09:00 becomes 13:00.
    QTest::newRow("zone named, summer") << "DTSTART;TZID=America/New_York:20300715T090000|DURATION:PT45M|" << none
                                        << QByteArray("Asia/Kolkata") << noon << "2030-07-15T13:00:00Z" << 45;
    // The calendar brings its own rules for this zone: daylight time from the second Sunday of
    // March to the first Sunday of November. July falls inside, so -0400 applies and 09:00 is
    // 13:00 UTC.
    QTest::newRow("zone described, summer")
        << "DTSTART;TZID=\"Eastern Standard Time\":20300715T090000|DTEND;TZID=\"Eastern Standard "
           "Time\":20300715T100000|"
        << kEasternZone << QByteArray("Europe/Berlin") << noon << "2030-07-15T13:00:00Z" << 60;
    // 2 December is past the first Sunday of November, so the described offset is -0500 and 09:00
    // is 14:00 UTC.
    QTest::newRow("zone described, winter")
        << "DTSTART;TZID=\"Eastern Standard Time\":20301202T090000|DURATION:PT1H|" << kEasternZone
        << QByteArray("Pacific/Kiritimati") << noon << "2030-12-02T14:00:00Z" << 60;
    // With neither a zone nor a Z, the time is taken in the machine's zone: 09:00 in Berlin in
    // winter is 08:00 UTC.
    QTest::newRow("floating, in Berlin") << "DTSTART:20300115T090000|DURATION:PT1H|" << none
                                         << QByteArray("Europe/Berlin") << noon << "2030-01-15T08:00:00Z" << 60;
    // India is 5:30 ahead of UTC, so 09:00 there is 03:30 UTC; an offset rounded to whole hours
    // would fail here.
    QTest::newRow("floating, half-hour zone") << "DTSTART:20300115T090000|DURATION:PT1H|" << none
                                              << QByteArray("Asia/Kolkata") << noon << "2030-01-15T03:30:00Z" << 60;
    // The day starts at midnight in Berlin, which is 23:00 UTC the day before. DTEND names the
    // first day after the meeting, so the 15th to the 16th is one day.
    QTest::newRow("all day") << "DTSTART;VALUE=DATE:20300115|DTEND;VALUE=DATE:20300116|" << none
                             << QByteArray("Europe/Berlin") << noon << "2030-01-14T23:00:00Z" << 24 * 60;
    // Weekly on Mondays at 9:00 in New York since 2029: the next Monday, in the zone's time of that day.
    const QString weekly =
        QStringLiteral("DTSTART;TZID=America/New_York:20290101T090000|DURATION:PT1H|RRULE:FREQ=WEEKLY;BYDAY=MO|");
    // Now is Wednesday 16 January 2030, so the next Monday is the 21st; 09:00 in New York is 14:00
    // UTC then.
    QTest::newRow("weekly, next one") << weekly << none << QByteArray("Europe/Berlin") << noon << "2030-01-21T14:00:00Z"
                                      << 60;
    // At 14:30 the meeting of 14:00 to 15:00 is still running, so it is chosen over the one a week
    // later.
    QTest::newRow("weekly, under way") << weekly << none << QByteArray("Europe/Berlin") << "2030-01-21T14:30:00Z"
                                       << "2030-01-21T14:00:00Z" << 60;
    // Summer time begins on 10 March 2030. On Monday the 18th, 09:00 in New York is therefore
    // 13:00 UTC, though the series started in winter at 14:00 UTC.
    QTest::newRow("weekly, past the summer-time change")
        << weekly << none << QByteArray("Europe/Berlin") << "2030-03-12T12:00:00Z"
        << "2030-03-18T13:00:00Z" << 60;
    // EXDATE removes the 21st, so the choice moves on to the 28th.
    QTest::newRow("weekly, the next one excepted")
        << weekly + QStringLiteral("EXDATE;TZID=America/New_York:20300121T090000|") << none
        << QByteArray("Europe/Berlin") << noon << "2030-01-28T14:00:00Z" << 60;
    // Same dates as the summer-time row above, with the offset now worked out from the calendar's
    // own zone description.
    QTest::newRow("weekly in a described zone")
        << "DTSTART;TZID=\"Eastern Standard Time\":20290101T090000|DURATION:PT1H|RRULE:FREQ=WEEKLY;BYDAY=MO|"
        << kEasternZone << QByteArray("Europe/Berlin") << "2030-03-12T12:00:00Z"
        << "2030-03-18T13:00:00Z" << 60;
    // The last "|" is cut off so that COUNT joins the RRULE line. The three occurrences fall on 1,
    // 8 and 15 January 2029, all past by now, and the first one is expected as the start.
    QTest::newRow("every occurrence over") << weekly.chopped(1) + QStringLiteral(";COUNT=3|") << none
                                           << QByteArray("Europe/Berlin") << noon << "2029-01-01T14:00:00Z" << 60;
}

void TestVorlaneMeetings::invitationsFromOtherCalendars() {
    QFETCH(QString, lines);
    QFETCH(QString, components);
    QFETCH(QByteArray, zone);
    QFETCH(QString, now);
    QFETCH(QString, start);
    QFETCH(int, minutes);
    // Has to be in place before parsing, as floating times and whole days are read in the
    // machine's zone.
    const ScopedTimeZone local(zone);
    const auto instant = [](const QString &text) {
        return time_t(QDateTime::fromString(text, Qt::ISODate).toSecsSinceEpoch());
    };
    // Starts at -1 so that the 0 expected below can only have been written by the parser.
    int sequence = -1;
    // Now is passed in, so the occurrence chosen for a recurring meeting does not depend on the
    // day the test runs.
    const auto info = vorlane::meetingCalendar::parse(invitation(lines, components), &sequence, instant(now));
    QVERIFY(info);
    QCOMPARE(QDateTime::fromSecsSinceEpoch(info->getDateTime(), Qt::UTC).toString(Qt::ISODate), start);
    QCOMPARE(info->getDuration(), minutes);
    QCOMPARE(info->getSubject(), std::string("Review"));
    QCOMPARE(sequence, 0);
    // Written again in UTC, it reads as the same instant on a machine of any zone.
    const std::string composed = vorlane::meetingCalendar::compose(*info, 1, false);
    // The zone changes between composing and reading again, to one 14 hours ahead of UTC, so any
    // time written without its zone would come back shifted.
    const ScopedTimeZone elsewhere("Pacific/Kiritimati");
    // No instant is passed this time, so a recurring row passes only if the composed text yields
    // the occurrence already chosen.
    const auto reread = vorlane::meetingCalendar::parse(composed, &sequence);
    QVERIFY(reread);
    QCOMPARE(reread->getDateTime(), info->getDateTime());
    QCOMPARE(reread->getDuration(), minutes);
    QCOMPARE(sequence, 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneMeetings)
#include "tst_VorlaneMeetings.moc"
