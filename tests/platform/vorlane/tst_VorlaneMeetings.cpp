#include <QTemporaryDir>
#include <QTest>

#include "conference/MeetingCalendar.hpp"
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

constexpr const char *kDomain = "meetings.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// A scheduler's reports and an account's list changes, e.g. "state 2", "sent 0", "list 1".
struct Reports : vorlane::ConferenceSchedulerListener, vorlane::AccountListener {
    QStringList lines;
    void onStateChanged(const std::shared_ptr<vorlane::ConferenceScheduler> &, SchedulerState state) override {
        lines << QStringLiteral("state %1").arg(int(state));
    }
    void onInvitationsSent(const std::shared_ptr<vorlane::ConferenceScheduler> &,
                           const std::list<std::shared_ptr<vorlane::Address>> &failed) override {
        lines << QStringLiteral("sent %1").arg(failed.size());
    }
    void onConferenceInformationUpdated(const std::shared_ptr<vorlane::Account> &,
                                        const std::list<std::shared_ptr<vorlane::ConferenceInfo>> &infos) override {
        lines << QStringLiteral("list %1").arg(infos.size());
    }
};

// The invitee's received meetings, with the state each had when it was reported.
struct Invitee : vorlane::CoreListener {
    std::vector<std::pair<std::shared_ptr<const vorlane::ConferenceInfo>, InfoState>> received;
    int messages = 0;
    void onConferenceInfoReceived(const std::shared_ptr<vorlane::Core> &,
                                  const std::shared_ptr<const vorlane::ConferenceInfo> &info) override {
        received.emplace_back(info, info->getState());
    }
    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &list) override {
        for (const auto &message : list)
            messages += message->hasConferenceInvitationContent() ? 1 : 0;
    }
};

// Alice organizes, bob is invited; both may use the chat server, alice's account has a meeting server.
struct Pair {
    explicit Pair(const QString &aliceFolder = QString())
        : alice(std::make_unique<VorlanePeer>(aliceFolder)) {}
    std::unique_ptr<VorlanePeer> alice, bob = std::make_unique<VorlanePeer>();
    std::shared_ptr<vorlane::Account> aliceAccount, bobAccount;
    std::shared_ptr<Invitee> invitee = std::make_shared<Invitee>();

    bool start(bool meetingServer = true) {
        if (!alice->start() || !bob->start())
            return false;
        aliceAccount = alice->addAccount("alice", kDomain, "secret");
        bobAccount = bob->addAccount("bob", kDomain, "secret");
        bob->core()->addListener(invitee);
        for (const auto &account : {aliceAccount, bobAccount}) {
            auto params = account->getParams()->clone();
            params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
            if (meetingServer)
                params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(uri("videoconference-factory")));
            if (account->setParams(params) != 0)
                return false;
        }
        return all([&] {
            return aliceAccount->getState() == vorlane::RegistrationState::Ok &&
                   bobAccount->getState() == vorlane::RegistrationState::Ok;
        });
    }
    bool all(const std::function<bool()> &done, int timeoutMs = 20000) {
        return TestWait::until(
            [&] {
                alice->iterate();
                bob->iterate();
                return done();
            },
            timeoutMs);
    }
    std::shared_ptr<vorlane::ConferenceInfo> record(const std::string &subject) const {
        auto info = vorlane::Factory::get()->createConferenceInfo();
        info->setOrganizer(vorlane::Address::parse(uri("alice")));
        info->setSubject(subject);
        info->setDescription("Line one\nline two");
        info->setDateTime(1900000000);
        info->setDuration(45);
        info->setParticipantInfos(
            {vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(uri("bob")))});
        return info;
    }
    // The parameters the application sends its invitations with.
    std::shared_ptr<vorlane::ConferenceParams> invitationParams() const {
        auto params = alice->core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(false);
        params->setAccount(aliceAccount);
        params->setSubject("Meeting invitation");
        params->getChatParams()->deactivateEphemeral();
        params->getChatParams()->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
        params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
        return params;
    }
};

} // namespace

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
};

void TestVorlaneMeetings::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(500);
    for (const char *user : {"alice", "bob"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(uri("conference-factory"));
    QVERIFY(board.addAudioVideoConferenceFactory(uri("videoconference-factory")));
}

void TestVorlaneMeetings::scheduleUpdateCancelAndDelete() {
    Pair pair;
    QVERIFY(pair.start());
    auto reports = std::make_shared<Reports>();
    pair.aliceAccount->addListener(reports);
    auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
    scheduler->addListener(reports);
    QCOMPARE(scheduler->getAccount(), pair.aliceAccount);
    QVERIFY(!scheduler->getInfo());

    // Creation: the record is placed on the server, stored and listed.
    auto info = pair.record("Planning");
    scheduler->setInfo(info);
    QVERIFY(reports->lines.isEmpty());
    QVERIFY(pair.all([&] { return reports->lines.size() >= 3; }));
    QCOMPARE(reports->lines, (QStringList{"state 2", "state 3", "list 1"}));
    const auto placed = scheduler->getInfo();
    QVERIFY(placed && placed->getUri() && placed->getUri()->isValid());
    QCOMPARE(placed->getState(), InfoState::New);
    QCOMPARE(placed->getSubject(), std::string("Planning"));
    const auto stored = pair.alice->core()->findConferenceInformationFromUri(placed->getUri());
    QCOMPARE(stored.get(), placed.get());
    QCOMPARE(pair.aliceAccount->getConferenceInformationList(),
             (std::list<std::shared_ptr<vorlane::ConferenceInfo>>{stored}));
    QVERIFY(!info->getUri());

    // Invitation: one calendar message to bob, whose core stores the meeting.
    reports->lines.clear();
    scheduler->sendInvitations(pair.invitationParams());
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
    const auto bobsRecord = pair.bob->core()->findConferenceInformationFromUri(placed->getUri());
    QCOMPARE(bobsRecord.get(), received.get());
    QCOMPARE(pair.bobAccount->getConferenceInformationList().size(), size_t(1));

    // Update: Updating then Ready, state Updated, the invitee's copy follows.
    reports->lines.clear();
    auto edit = placed->clone();
    edit->setSubject("Planning, moved");
    edit->setDuration(30);
    scheduler->setInfo(edit);
    QVERIFY(pair.all([&] { return reports->lines.size() >= 3; }));
    QCOMPARE(reports->lines, (QStringList{"state 4", "state 3", "list 1"}));
    QCOMPARE(scheduler->getInfo().get(), stored.get());
    QCOMPARE(stored->getState(), InfoState::Updated);
    QCOMPARE(stored->getSubject(), std::string("Planning, moved"));
    scheduler->sendInvitations(pair.invitationParams());
    QVERIFY(pair.all([&] { return pair.invitee->received.size() == 2; }));
    QCOMPARE(pair.invitee->received.back().second, InfoState::Updated);
    QCOMPARE(bobsRecord->getSubject(), std::string("Planning, moved"));
    QCOMPARE(bobsRecord->getDuration(), 30);

    // Cancellation: the invitee is told without being asked; then the organizer deletes the record.
    reports->lines.clear();
    scheduler->cancelConference(stored->clone());
    QVERIFY(pair.all([&] { return pair.invitee->received.size() == 3 && reports->lines.size() >= 3; }));
    QCOMPARE(reports->lines.mid(0, 3), (QStringList{"state 4", "state 3", "list 1"}));
    QCOMPARE(stored->getState(), InfoState::Cancelled);
    QCOMPARE(pair.invitee->received.back().second, InfoState::Cancelled);
    QCOMPARE(bobsRecord->getState(), InfoState::Cancelled);

    reports->lines.clear();
    pair.alice->core()->deleteConferenceInformation(stored);
    QVERIFY(!pair.alice->core()->findConferenceInformationFromUri(placed->getUri()));
    QVERIFY(pair.aliceAccount->getConferenceInformationList().empty());
    QVERIFY(pair.all([&] { return reports->lines.contains("list 0"); }));
    // Only the organizer's store lost it.
    QCOMPARE(pair.bobAccount->getConferenceInformationList().size(), size_t(1));
    QVERIFY(pair.alice->allInsideIterate());
}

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
    if (!registered) {
        auto params = pair.aliceAccount->getParams()->clone();
        params->enableRegister(false);
        QCOMPARE(pair.aliceAccount->setParams(params), 0);
        QVERIFY(pair.all([&] { return pair.aliceAccount->getState() != vorlane::RegistrationState::Ok; }));
    }
    auto reports = std::make_shared<Reports>();
    auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
    scheduler->addListener(reports);
    scheduler->setInfo(pair.record("Nowhere"));
    QVERIFY(pair.all([&] { return reports->lines.size() == 2; }));
    QCOMPARE(reports->lines, (QStringList{"state 2", "state 1"}));
    QVERIFY(!scheduler->getInfo()->getUri());
    QVERIFY(pair.aliceAccount->getConferenceInformationList().empty());
}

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
    QVERIFY(pair.all([&] { return reports->lines.contains("state 3"); }));
    scheduler->sendInvitations(pair.invitationParams());
    QVERIFY(pair.all([&] { return reports->lines.contains("sent 1"); }));
    QCOMPARE(pair.invitee->messages, 0);
}

void TestVorlaneMeetings::storedMeetingsSurviveRestart() {
    QTemporaryDir folder;
    std::string address;
    {
        Pair pair(folder.path());
        QVERIFY(pair.start());
        auto reports = std::make_shared<Reports>();
        auto scheduler = pair.alice->core()->createConferenceScheduler(pair.aliceAccount);
        scheduler->addListener(reports);
        scheduler->setInfo(pair.record("Kept"));
        QVERIFY(pair.all([&] { return reports->lines.contains("state 3"); }));
        address = scheduler->getInfo()->getUri()->asStringUriOnly();
    }
    VorlanePeer again(folder.path());
    QVERIFY(again.start());
    const auto found = again.core()->findConferenceInformationFromUri(vorlane::Address::parse(address));
    QVERIFY(found);
    QCOMPARE(found->getSubject(), std::string("Kept"));
    QCOMPARE(found->getDescription(), std::string("Line one\nline two"));
    QCOMPARE(found->getParticipantInfos().size(), size_t(1));
    QCOMPARE(found->getParticipantInfos().front()->getRole(), vorlane::ParticipantInfo::Role::Speaker);
    QCOMPARE(again.core()->findConferenceInformationFromUri(vorlane::Address::parse(address)).get(), found.get());
}

void TestVorlaneMeetings::calendarRoundTrip() {
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("calendar");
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
    QVERIFY(copy != info);
    QVERIFY(copy->getParticipantInfos().front() != info->getParticipantInfos().front());
    QCOMPARE(copy->getSubject(), info->getSubject());
}

// A subject or description read from an invitation is composed and read again unchanged, spaces at its edges
// included (escaped or not), while the values read as dates and numbers still allow spaces around them.
void TestVorlaneMeetings::calendarTextKeepsItsEdges_data() {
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
    const std::string calendar = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:" + written.toStdString() +
                                 "\r\nDESCRIPTION:" + written.toStdString() +
                                 "\r\nDTSTART: 20300101T100000Z \r\nSEQUENCE: 3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    int sequence = 0;
    const auto info = vorlane::meetingCalendar::parse(calendar, &sequence);
    QVERIFY(info);
    QCOMPARE(QString::fromStdString(info->getSubject()), subject);
    QCOMPARE(QString::fromStdString(info->getDescription()), subject);
    QCOMPARE(sequence, 3);
    QCOMPARE(info->getDateTime(), time_t(1893492000));
    int again = 0;
    const auto reread =
        vorlane::meetingCalendar::parse(vorlane::meetingCalendar::compose(*info, sequence, false), &again);
    QVERIFY(reread);
    QCOMPARE(reread->getSubject(), info->getSubject());
    QCOMPARE(reread->getDescription(), info->getDescription());
    QCOMPARE(again, sequence);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneMeetings)
#include "tst_VorlaneMeetings.moc"
