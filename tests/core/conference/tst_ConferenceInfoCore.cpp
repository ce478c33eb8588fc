/*
 * Checks the meeting object behind the scheduling UI: its rules for start, end and duration, its
 * participant list, its date text and time zone, and its link to the library. The tests of local
 * rules create a meeting from nullptr and need no library thread. Three others start a
 * LibraryThreadFixture: for the default organizer, for a meeting read from a stored record, and
 * for the scheduler round trip of placing and deleting. There the calls on the library's core go
 * through library.run, while the meeting object lives on the test's thread and its results are
 * polled where they arrive later.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "model/conference/ConferenceInfoModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/Switchboard.hpp>

#include <atomic>

namespace {

// A local time, as no zone is given. The start, end and duration rows are all worked out from it.
const QDateTime kTen(QDate(2024, 3, 5), QTime(10, 0));

// Tells which setter a data row calls.
enum class Write { Start, End, Duration };

// A meeting from 10:00 to 11:00. The start is set first because setDuration places the end
// relative to it.
QSharedPointer<ConferenceInfoCore> meetingFromTen() {
    auto meeting = ConferenceInfoCore::create(nullptr);
    meeting->setDateTime(kTen);
    meeting->setDuration(60);
    return meeting;
}

// The stored end, read back through a start ten minutes before it.
QDateTime storedEnd(ConferenceInfoCore &meeting, const QDateTime &expected) {
    // Setting a start keeps the stored end and works out the duration anew, so a matching end
    // gives 10 and the expected time comes back. Were the end 11:05 instead of 11:00, the start
    // would be 10:50, the duration 15 and the result 11:05. The old start is lost, so call this
    // last.
    meeting.setDateTime(expected.addSecs(-600));
    return expected.addSecs(qint64(meeting.getDuration() - 10) * 60);
}

} // namespace

// Data columns keep their values in a QVariant, which needs Write as a metatype. Qt wants this
// macro outside any namespace, so it cannot move up to the enum.
Q_DECLARE_METATYPE(Write)

class TestConferenceInfoCore : public QObject {
    Q_OBJECT
private slots:
    void newMeeting();
    void startEndAndDuration_data();
    void startEndAndDuration();
    void participants();
    void startEndDateString_data();
    void startEndDateString();
    void allDay_data();
    void allDay();
    void timeZoneModel();
    void meetingFromRecord();
    void schedulerReportsReachTheObject();
};

void TestConferenceInfoCore::newMeeting() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    // The account has to be the default before the meeting is made, since the organizer is taken
    // from it. Registration is off, so no server is needed.
    library.run([&] {
        const auto core = library.core();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:me@meetings.test"));
        params->enableRegister(false);
        auto account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0);
        core->setDefaultAccount(account);
    });

    // Taken before the object is made. Its start must lie between this moment and a second reading
    // of the clock, which avoids comparing with one exact time.
    const QDateTime before = QDateTime::currentDateTime();
    ConferenceInfoGui gui;
    ConferenceInfoCore *meeting = gui.getCore();
    QVERIFY(meeting);
    QCOMPARE(meeting->thread(), QThread::currentThread());
    QVERIFY(meeting->getDateTime() >= before && meeting->getDateTime() <= QDateTime::currentDateTime());
    QCOMPARE(meeting->getEndDateTime(), meeting->getDateTime().addSecs(3600));
    QCOMPARE(meeting->getDuration(), 60);
    QVERIFY(meeting->getIsScheduled());
    QVERIFY(meeting->getInviteEnabled());
    QVERIFY(!meeting->getIsEnded());
    QVERIFY(!meeting->getHaveModel());
    QCOMPARE(meeting->getState(), VorlaneEnums::ConferenceInfoState::New);
    QCOMPARE(meeting->getParticipantCount(), 0);
    QCOMPARE(meeting->getUri(), QString());
    QCOMPARE(meeting->getTimeZoneModel()->getTimeZone(), QTimeZone::systemTimeZone());
    // The organizer comes from the library thread's account and may arrive after the object is
    // built, so it is polled, unlike the values above.
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getOrganizerAddress(), QStringLiteral("sip:me@meetings.test"), 20000);
}

void TestConferenceInfoCore::startEndAndDuration_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<QDateTime>("end");

    const QDateTime eleven = kTen.addSecs(3600);
    // Moving the start leaves the end at 11:00, so a start of 11:30 gives -30: a negative duration
    // is kept, not cut to zero.
    QTest::newRow("start 30 min after the end") << Write::Start << eleven.addSecs(1800) << -30 << true << eleven;
    // From 11:01:30 back to 11:00:00 is -90 s, which is cut toward zero to -1 minute. The end then
    // follows from start and duration: 11:01:30 less one minute is 11:00:30.
    QTest::newRow("start 90 s after the end moves the end one minute before it")
        << Write::Start << eleven.addSecs(90) << -1 << true << eleven.addSecs(30);
    // An invalid start clears the scheduled flag but leaves both the duration and the stored end
    // as they were.
    QTest::newRow("invalid start") << Write::Start << QDateTime() << 60 << false << eleven;
    // 59 s is less than a whole minute, so the duration becomes 0 and the end falls back onto the
    // start.
    QTest::newRow("end 59 s after the start") << Write::End << kTen.addSecs(59) << 0 << true << kTen;
    QTest::newRow("end two hours later") << Write::End << kTen.addSecs(7200) << 120 << true << kTen.addSecs(7200);
    // The value column is not used here; the duration column is both what is set and what is
    // expected. 90 minutes from 10:00 gives 11:30.
    QTest::newRow("duration moves the end") << Write::Duration << QDateTime() << 90 << true << kTen.addSecs(5400);
}

void TestConferenceInfoCore::startEndAndDuration() {
    QFETCH(Write, write);
    QFETCH(QDateTime, value);
    QFETCH(int, duration);
    QFETCH(bool, scheduled);
    QFETCH(QDateTime, end);
    auto meeting = meetingFromTen();
    // Created after the meeting is set up, so the signals of that setup are not counted.
    QSignalSpy durations(meeting.get(), &ConferenceInfoCore::durationChanged);
    switch (write) {
    case Write::Start:
        meeting->setDateTime(value);
        break;
    case Write::End:
        meeting->setEndDateTime(value);
        break;
    case Write::Duration:
        meeting->setDuration(duration);
        break;
    }
    QCOMPARE(meeting->getDuration(), duration);
    QCOMPARE(meeting->getIsScheduled(), scheduled);
    // One write may report the duration once at most. No signal is also accepted, as with the
    // invalid start, where the duration stays 60.
    QVERIFY(durations.count() <= 1);
    // With an invalid start there is nothing to add the duration to. That row relies on storedEnd
    // below, which sets a valid start of its own.
    if (meeting->getDateTime().isValid())
        QCOMPARE(meeting->getEndDateTime(), meeting->getDateTime().addSecs(qint64(duration) * 60));
    QCOMPARE(storedEnd(*meeting, end), end);
}

void TestConferenceInfoCore::participants() {
    auto meeting = ConferenceInfoCore::create(nullptr);
    // The count runs through the whole test, with one reset in between, so each expected number
    // depends on the calls before it.
    QSignalSpy changes(meeting.get(), &ConferenceInfoCore::participantsChanged);
    meeting->addParticipant(QStringLiteral("sip:a@x.test"));
    meeting->addParticipant(QStringLiteral("sip:a@x.test"));
    QCOMPARE(meeting->getParticipantCount(), 1);
    QCOMPARE(changes.count(), 1);
    // An added participant gets role 1, the number that the Listener of meetingFromRecord also
    // has.
    QCOMPARE(meeting->getParticipants().first().toMap(),
             (QVariantMap{{"address", QStringLiteral("sip:a@x.test")}, {"role", 1}}));

    meeting->clearParticipants();
    changes.clear();
    // A list is added as one change: the second "a" is skipped, two entries remain and a single
    // signal is sent.
    meeting->addParticipants({QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(meeting->getParticipantCount(), 2);
    QCOMPARE(changes.count(), 1);
    // Nothing new is in the list, so no signal follows.
    meeting->addParticipants({QStringLiteral("b")});
    QCOMPARE(changes.count(), 1);
    QCOMPARE(meeting->getParticipantIndex(QStringLiteral("b")), 1);
    QCOMPARE(meeting->getParticipantIndex(QStringLiteral("c")), -1);
    QCOMPARE(meeting->getParticipantAddressAt(0), QStringLiteral("a"));
    // Two entries make 0 and 1 the valid positions. One step outside on either side gives an empty
    // string.
    QCOMPARE(meeting->getParticipantAddressAt(-1), QString());
    QCOMPARE(meeting->getParticipantAddressAt(2), QString());

    meeting->removeParticipant(QStringLiteral("c"));
    QCOMPARE(changes.count(), 1);
    meeting->removeParticipant(QStringLiteral("a"));
    QCOMPARE(meeting->getParticipantAddressAt(0), QStringLiteral("b"));
    // After "a" is gone, "b" has moved to position 0, so this removal by position empties the
    // list. The signals so far: one for the added list and one for each of the two removals that
    // found something, 3 in all.
    meeting->removeParticipant(0);
    QCOMPARE(meeting->getParticipantCount(), 0);
    QCOMPARE(changes.count(), 3);

    // Unlike addParticipants, a reset takes the list as given and keeps the duplicate.
    meeting->resetParticipants({QStringLiteral("a"), QStringLiteral("a")});
    QCOMPARE(meeting->getParticipantCount(), 2);
    meeting->clearParticipants();
    meeting->clearParticipants();
    // The reset and the two clears bring three more signals on top of the 3 counted above.
    QCOMPARE(changes.count(), 6);
}

void TestConferenceInfoCore::startEndDateString_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("text");
    const QDate day(2024, 3, 5);
    // Minutes are cut off, not rounded: 10:45 shows as 10h.
    QTest::newRow("one day, minutes not shown")
        << QDateTime(day, QTime(9, 30)) << QDateTime(day, QTime(10, 45)) << QStringLiteral("Tue 5 Mar - 09h - 10h");
    // The end's date appears when it differs from the start's.
    QTest::newRow("over midnight") << QDateTime(day, QTime(23, 0)) << QDateTime(day.addDays(1), QTime(1, 0))
                                   << QStringLiteral("Tue 5 Mar - 23h - Wed 6 Mar - 01h");
}

void TestConferenceInfoCore::startEndDateString() {
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, text);
    // Holds the default locale so it can be put back. Day and month names follow the default, so
    // the test fixes it to British English.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto meeting = ConferenceInfoCore::create(nullptr);
    meeting->setDateTime(start);
    meeting->setEndDateTime(end);
    // The text is kept and the locale restored before the comparison, because a failing QCOMPARE
    // leaves the function at once and later tests would run with the changed locale.
    const QString result = meeting->getStartEndDateString();
    QLocale::setDefault(previous);
    QCOMPARE(result, text);
}

void TestConferenceInfoCore::allDay_data() {
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("allDay");
    // All day means exactly 00:00 to 23:59. The other rows move one end by a single minute and
    // must not count.
    QTest::newRow("00:00 to 23:59") << QTime(0, 0) << QTime(23, 59) << true;
    QTest::newRow("00:00 to 23:58") << QTime(0, 0) << QTime(23, 58) << false;
    QTest::newRow("00:01 to 23:59") << QTime(0, 1) << QTime(23, 59) << false;
}

void TestConferenceInfoCore::allDay() {
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, allDay);
    auto meeting = ConferenceInfoCore::create(nullptr);
    // Start before end: the end setter measures the duration from the start, here 1439 minutes for
    // the all-day row.
    meeting->setDateTime(QDateTime(QDate(2024, 3, 5), start));
    meeting->setEndDateTime(QDateTime(QDate(2024, 3, 5), end));
    QCOMPARE(meeting->isAllDayConf(), allDay);
}

void TestConferenceInfoCore::timeZoneModel() {
    auto meeting = ConferenceInfoCore::create(nullptr);
    QSignalSpy changes(meeting.get(), &ConferenceInfoCore::timeZoneModelChanged);
    // A different object with an equal zone. Zones are compared by value, so no change is
    // reported.
    TimeZoneModel same(QTimeZone::systemTimeZone());
    meeting->setTimeZoneModel(&same);
    QCOMPARE(changes.count(), 0);

    // Picks a zone that differs from the machine's, or the change below would not be one on a
    // machine set to Asia/Kolkata.
    const QTimeZone other(QTimeZone::systemTimeZone().id() == "Asia/Kolkata" ? "Europe/Paris" : "Asia/Kolkata");
    TimeZoneModel given(other);
    meeting->setTimeZoneModel(&given);
    QCOMPARE(changes.count(), 1);
    // The meeting keeps a model of its own, so the caller's object, here on the stack, need not
    // live as long as the meeting.
    QVERIFY(meeting->getTimeZoneModel() != &given);
    QCOMPARE(meeting->getTimeZoneModel()->getTimeZone(), other);
    meeting->setTimeZoneModel(&given);
    QCOMPARE(changes.count(), 1);
}

void TestConferenceInfoCore::meetingFromRecord() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    auto record = vorlane::Factory::get()->createConferenceInfo();
    record->setState(vorlane::ConferenceInfo::State::Cancelled);
    record->setSubject("Review <draft>");
    record->setDescription("Agenda");
    record->setOrganizer(vorlane::Address::parse("sip:org@meet.test"));
    // Seconds since the epoch, a moment in September 2001. With a length of 30 minutes the meeting
    // is long over, which getIsEnded relies on below.
    record->setDateTime(1000000000);
    record->setDuration(30);
    // One participant keeps the role it was created with and the other is made a Listener; they
    // must come out as roles 0 and 1, in this order.
    auto listener = vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse("sip:b@meet.test"));
    listener->setRole(vorlane::ParticipantInfo::Role::Listener);
    record->setParticipantInfos(
        {vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse("sip:a@meet.test")), listener});

    // A complete address is kept, while one without a domain and a missing one must both give an
    // empty string.
    struct Case {
        const char *uri;
        QString expected;
    };
    for (const auto &[uri, expected] : {Case{"sip:conf-7@meet.test", QStringLiteral("sip:conf-7@meet.test")},
                                        Case{"sip:conf-7@", QString()}, Case{"", QString()}}) {
        // The empty text stands for a record with no address at all, so null is set instead of
        // parsing it.
        record->setUri(*uri ? vorlane::Address::parse(uri) : nullptr);
        QSharedPointer<ConferenceInfoCore> meeting;
        // Created on the library thread, yet the object must belong to the test's thread
        // afterwards, as the thread check below shows.
        library.run([&] { meeting = ConferenceInfoCore::create(record); });
        QVERIFY(meeting);
        QCOMPARE(meeting->thread(), QThread::currentThread());
        QCOMPARE(meeting->getUri(), expected);
        QVERIFY(meeting->getHaveModel());
        QCOMPARE(meeting->getState(), VorlaneEnums::ConferenceInfoState::Cancelled);
        QCOMPARE(meeting->getSubject(), QStringLiteral("Review <draft>"));
        QCOMPARE(meeting->getDescription(), QStringLiteral("Agenda"));
        QCOMPARE(meeting->getOrganizerAddress(), QStringLiteral("sip:org@meet.test"));
        // The organizer's address has no display name, so the name falls back to its user part.
        QCOMPARE(meeting->getOrganizerName(), QStringLiteral("org"));
        QCOMPARE(meeting->getDateTime(), QDateTime::fromSecsSinceEpoch(1000000000));
        QCOMPARE(meeting->getDuration(), 30);
        QVERIFY(meeting->getIsEnded());
        QCOMPARE(meeting->getParticipants(),
                 (QVariantList{QVariantMap{{"address", QStringLiteral("sip:a@meet.test")}, {"role", 0}},
                               QVariantMap{{"address", QStringLiteral("sip:b@meet.test")}, {"role", 1}}}));
        // The turns share one record, so the meeting is released and the library flushed before
        // the next turn changes the address.
        meeting.reset();
        library.flush();
    }
}

void TestConferenceInfoCore::schedulerReportsReachTheObject() {
    const std::string domain = "meeting-core.test";
    // The board is one instance for the process, so users and factories of earlier tests are
    // cleared first.
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(domain, "me", "secret");
    QVERIFY(board.addAudioVideoConferenceFactory("sip:videoconference-factory@" + domain));
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    std::shared_ptr<vorlane::Account> account;
    // Counted by a slot that has CoreModel as its context and read from the test, possibly on
    // different threads, hence atomic. The slot holds its own share, so the counter stays valid
    // even if the connection outlives this function.
    auto announced = std::make_shared<std::atomic<int>>(0);
    library.run([&] {
        const auto core = library.core();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:me@" + domain));
        params->setServerAddress(vorlane::Address::parse("sip:" + domain));
        // Must be the same address that was registered with the board above, just as the user and
        // password have to match.
        params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse("sip:videoconference-factory@" + domain));
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("me", "", "secret", "", "", domain));
        account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0);
        core->setDefaultAccount(account);
        QObject::connect(CoreModel::getInstance().get(), &CoreModel::conferenceInfoReceived,
                         CoreModel::getInstance().get(), [announced] { ++*announced; });
    });
    // The meeting is placed once the account is registered. The state is read on the library
    // thread in each round, and ok is filled before run returns.
    QVERIFY(TestWait::until(
        [&] {
            bool ok = false;
            library.run([&] { ok = account->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        20000));

    auto record = vorlane::Factory::get()->createConferenceInfo();
    record->setOrganizer(vorlane::Address::parse("sip:me@" + domain));
    record->setSubject("Placed");
    record->setDateTime(QDateTime::currentSecsSinceEpoch() + 3600);
    record->setDuration(30);
    QSharedPointer<ConferenceInfoCore> meeting;
    library.run([&] { meeting = ConferenceInfoCore::create(record); });
    // Both spies exist before the update is started, so no state change is missed.
    QSignalSpy schedulerStates(meeting.get(), &ConferenceInfoCore::conferenceSchedulerStateChanged);
    QSignalSpy removed(meeting.get(), &ConferenceInfoCore::removed);
    library.run([&] {
        // Invitations are switched off before the update that places the meeting.
        meeting->getModel()->enableInvite(false);
        meeting->getModel()->updateConferenceInfo();
    });
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getSchedulerState(), VorlaneEnums::ConferenceSchedulerState::Ready, 20000);
    QCOMPARE(meeting->getState(), VorlaneEnums::ConferenceInfoState::New);
    // Two state changes in total, the last one being Ready.
    QCOMPARE(schedulerStates.count(), 2);
    // A new meeting placed by the scheduler is announced to the meeting list once.
    QTRY_COMPARE_WITH_TIMEOUT(announced->load(), 1, 20000);

    emit meeting->lDeleteConferenceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    // The signal carries the meeting itself, so a list can find the entry to drop.
    QCOMPARE(removed.first().first().value<ConferenceInfoCore *>(), meeting.get());
    // Starts as true, so the test fails if the lookup does not run.
    bool stillStored = true;
    library.run([&] {
        stillStored = library.core()->findConferenceInformationFromUri(
                          meeting->getModel()->getConferenceInfo()->getUri()) != nullptr;
    });
    QVERIFY(!stillStored);
    // Released while the library is still up, then flushed, so the meeting's cleanup comes before
    // the fixture ends.
    meeting.reset();
    library.flush();
}

TOLVAR_TEST_GUILESS_MAIN(TestConferenceInfoCore)
#include "tst_ConferenceInfoCore.moc"
