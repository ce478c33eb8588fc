/*
 * Checks the meeting list model end to end: a test builds a library fixture, waits for its
 * account, imports meetings, creates the list and waits until its rows settle. Signals emitted on
 * the list or on one of its items then ask for rebuilds, removals or row updates, which are
 * observed with signal spies. Expected dates and headers hang on the clock and locale stated in
 * initTestCase, so a test that moves the clock has to put it back. Lists created early in a test
 * are flushed before a spy is attached, so that work still pending is not counted.
 */
#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "framework/time/WallClock.hpp"
#include "model/core/CoreModel.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include "support/model/MeetingAccount.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

using Meeting = MeetingAccount::Meeting;

// Tests run on a stated day (initTestCase): an ordinary Wednesday, 16 June 2027 at 10:00.
QDateTime tomorrow() {
    // Follows the stated clock, not the machine's: on 16 June 2027 this is 17 June at 10:00, in
    // local time.
    return QDateTime(WallClock::today().addDays(1), QTime(10, 0));
}

// The list's rows as meeting subjects; the placeholder is "today".
QStringList rowsOf(const ConferenceInfoList &list) {
    // The placeholder is a null item in the shared list, so a null entry is a regular row here and
    // must not be dereferenced.
    QStringList rows;
    for (const auto &item : list.getSharedList<ConferenceInfoCore>())
        rows << (item ? item->getSubject() : QStringLiteral("today"));
    return rows;
}

// Both conditions are needed. The rows alone can match too early, as an expected empty list does
// before the first build ends, and an idle list may still hold the previous rows. A timeout gives
// false, which fails the caller's QVERIFY.
bool settles(const ConferenceInfoList &list, const QStringList &rows) {
    return TestWait::until([&] { return !list.isUpdating() && rowsOf(list) == rows; }, 20000);
}

} // namespace

// Qt Test runs these slots in the order of declaration, after initTestCase; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestConferenceInfoList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The section headers are compared as English text such as "27-31 May", so the machine's
        // own locale must not decide them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WallClock::set(QDateTime(QDate(2027, 6, 16), QTime(10, 0)), false);
    }
    void withoutCoreModelNothingWaits();
    void noAccountThenRegistering();
    void registeredWithoutMeetingsHasThePlaceholder();
    void meetingsOfTheUser_data();
    void meetingsOfTheUser();
    void sections_data();
    void sections();
    void sectionsOnHardDays_data();
    void sectionsOnHardDays();
    void requestsDuringARebuildGiveOneMore();
    void meetingOfTodayAndItsRemoval();
    void savedAndCreatedMeetings();
    void coreRestartRebuilds();
};

// No library fixture exists in this test. A request then has nobody to answer it, and the list
// must not stay in the updating state for it.
void TestConferenceInfoList::withoutCoreModelNothingWaits() {
    auto list = ConferenceInfoList::create();
    QVERIFY(!list->isUpdating());
    emit list->lUpdate();
    // Checked without running the event loop: with a core, isUpdating is already true at this
    // point, as requestsDuringARebuildGiveOneMore shows.
    QVERIFY(!list->isUpdating());
    QCOMPARE(list->rowCount(), 0);
}

// Without a registered account the list has no rows at all, not even the placeholder; the
// placeholder appears once registration succeeds.
void TestConferenceInfoList::noAccountThenRegistering() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    {
        // The scope ends the first list before the account is created. The tester holds a plain
        // pointer to the list, so it is declared after it and destroyed before it.
        auto list = ConferenceInfoList::create();
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(settles(*list, {}));
        QVERIFY(!list->getAccountConnected());
    }
    library.flush();
    // Created with false, the account stays in Progress until its domain is made reachable below,
    // which leaves time to look at the list before registration.
    MeetingAccount me(library, "meeting-list-register.test", false);
    QVERIFY(me.waitFor(vorlane::RegistrationState::Progress));
    auto list = ConferenceInfoList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Attached before registration, so the single change counted at the end is the one from not
    // connected to connected.
    QSignalSpy connected(list.get(), &ConferenceInfoList::accountConnectedChanged);
    QVERIFY(settles(*list, {}));
    QVERIFY(!list->getAccountConnected());
    // Registering the account rebuilds the list, placeholder first.
    vorlane::Switchboard::instance().setReachable("meeting-list-register.test", true);
    // The domain is reachable by now, so this new attempt can succeed. The account is used inside
    // run, as library objects are elsewhere in these tests.
    library.run([&] { me.account()->refreshRegister(); });
    QVERIFY(me.waitRegistered());
    QVERIFY(settles(*list, {"today"}));
    // Waited for separately, because the right rows do not prove that the connected flag has
    // changed too.
    QTRY_VERIFY_WITH_TIMEOUT(list->getAccountConnected(), 20000);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.first().first().toBool(), true);
}

// Here the account is registered before the list exists, so the first build must find the
// connected state by itself, with no later change to announce it.
void TestConferenceInfoList::registeredWithoutMeetingsHasThePlaceholder() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-list-empty.test");
    QVERIFY(me.waitRegistered());
    auto list = ConferenceInfoList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(settles(*list, {"today"}));
    QVERIFY(list->getAccountConnected());
    QVERIFY(!list->getHaveCurrentDate());
    // Without a meeting today the index points to the placeholder, so 0 does not mean that today
    // has a meeting; getHaveCurrentDate tells the two apart.
    QCOMPARE(list->getCurrentDateIndex(), 0);
    // The role hands out a wrapper that the test deletes itself. For the placeholder the wrapper
    // exists but has no core.
    auto *gui = list->data(list->index(0), ConferenceInfoList::ModelDataRole).value<ConferenceInfoGui *>();
    QVERIFY(gui);
    QVERIFY(!gui->getCore());
    delete gui;
}

// A meeting is listed when the user organises it or is invited. An empty string stands for no
// organizer or no participant.
void TestConferenceInfoList::meetingsOfTheUser_data() {
    QTest::addColumn<QString>("organizer");
    QTest::addColumn<QString>("participant");
    QTest::addColumn<bool>("listed");
    QTest::newRow("organised by the user") << "sip:me@meeting-build.test"
                                           << "sip:bob@meeting-build.test" << true;
    // Display name and URI parameters do not count: "Myself" with transport=tcp is still the user
    // me@meeting-build.test.
    QTest::newRow("organizer with another name and parameters")
        << "\"Myself\" <sip:me@meeting-build.test;transport=tcp>"
        << "" << true;
    QTest::newRow("another organizer, the user invited")
        << "sip:bob@meeting-build.test"
        << "\"Me at work\" <sip:me@meeting-build.test;gr=device>" << true;
    QTest::newRow("another organizer, the user not invited") << "sip:bob@meeting-build.test"
                                                             << "sip:carol@meeting-build.test" << false;
    QTest::newRow("no organizer, the user invited") << ""
                                                    << "sip:me@meeting-build.test" << true;
    QTest::newRow("no organizer, nobody invited") << ""
                                                  << "" << false;
}

// Calls build directly on one record, without a list, so the result depends on organizer and
// participants alone.
void TestConferenceInfoList::meetingsOfTheUser() {
    QFETCH(QString, organizer);
    QFETCH(QString, participant);
    QFETCH(bool, listed);
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-build.test");
    auto record = me.record({"conf-1", QStringLiteral("Review"), tomorrow()});
    record->setOrganizer(organizer.isEmpty() ? nullptr : vorlane::Address::parse(organizer.toStdString()));
    // Cleared first, so that the participant of the data row is the only one that can make the
    // user invited.
    record->setParticipantInfos({});
    if (!participant.isEmpty())
        record->setParticipantInfos(
            {vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(participant.toStdString()))});
    QSharedPointer<ConferenceInfoCore> item;
    // The record is read inside run, while the item made from it is used here afterwards. A
    // meeting that is not listed gives a null pointer.
    library.run([&] { item = ConferenceInfoList::build(record); });
    QCOMPARE(bool(item), listed);
    if (item) {
        // The item must belong to the thread of the test, not to the one that built it, or its
        // queued signals would be handled elsewhere.
        QCOMPARE(item->thread(), QThread::currentThread());
        QCOMPARE(item->getSubject(), QStringLiteral("Review"));
    }
    // The item is let go before the flush, while the library and the account still exist.
    item.reset();
    library.flush();
}

// Weeks run from Monday to Sunday but are cut at the end of a month: Saturday 1 June 2024 lies in
// the week of 27 May to 2 June, which gives "1-2 Jun", while 31 May gives "27-31 May". The month
// carries its year only when that differs from the current one, so March 2027 is plain "March".
void TestConferenceInfoList::sections_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("week");
    QTest::newRow("Friday 31 May 2024") << QDateTime(QDate(2024, 5, 31), QTime(9, 0)) << "May 2024"
                                        << "27-31 May";
    QTest::newRow("Thursday 30 May 2024") << QDateTime(QDate(2024, 5, 30), QTime(9, 0)) << "May 2024"
                                          << "27-31 May";
    QTest::newRow("Saturday 1 June 2024") << QDateTime(QDate(2024, 6, 1), QTime(9, 0)) << "June 2024"
                                          << "1-2 Jun";
    QTest::newRow("Saturday 13 March of this year") << QDateTime(QDate(2027, 3, 13), QTime(9, 0)) << "March"
                                                    << "8-14 Mar";
}

void TestConferenceInfoList::sections() {
    QFETCH(QDateTime, start);
    QFETCH(QString, month);
    QFETCH(QString, week);
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-sections.test");
    QVERIFY(me.waitRegistered());
    me.import({{"conf-1", QStringLiteral("Review"), start}});
    auto list = ConferenceInfoList::create();
    // The placeholder is row 0 even before a meeting of 2024: the list does not place it by date.
    QVERIFY(settles(*list, {"today", "Review"}));
    QCOMPARE(list->data(list->index(1), ConferenceInfoList::SectionMonthRole).toString(), month);
    QCOMPARE(list->data(list->index(1), ConferenceInfoList::SectionWeekRole).toString(), week);
    // The placeholder's sections are those of today.
    QCOMPARE(list->data(list->index(0), ConferenceInfoList::SectionWeekRole).toString(), QStringLiteral("14-20 Jun"));
    QCOMPARE(list->data(list->index(0), ConferenceInfoList::SectionMonthRole).toString(), QStringLiteral("June"));
    // A role the model does not serve gives an empty value.
    QCOMPARE(list->data(list->index(1), 7), QVariant());
    // The list has two rows, so index(5) is invalid and data must answer with an empty value
    // instead of reading past the end.
    QCOMPARE(list->data(list->index(5), ConferenceInfoList::SectionMonthRole), QVariant());
}

// The expected texts match the hard days by position, so both must be kept in the same order. In
// the first row today is 31 December 2027: the next day starts a new month and year, hence "1-2
// Jan" and "January 2028". In the second row today is itself 1 January, so the year is left out.
void TestConferenceInfoList::sectionsOnHardDays_data() {
    QTest::addColumn<HardDay>("day");
    QTest::addColumn<int>("todayNumber");
    QTest::addColumn<QString>("todayWeek");
    QTest::addColumn<QString>("todayMonth");
    QTest::addColumn<QString>("nextWeek");
    QTest::addColumn<QString>("nextMonth");
    // By row of the table: today's day of the month and sections, then those of a meeting the next day at 09:00.
    const QList<QStringList> expected = {
        {"31", "27-31 Dec", "December", "1-2 Jan", "January 2028"},
        {"1", "1-2 Jan", "January", "1-2 Jan", "January"},
        {"31", "25-31 Oct", "October", "1-7 Nov", "November"},
        {"31", "29-31 Mar", "March", "1-4 Apr", "April"},
        {"29", "28-29 Feb", "February", "1-5 Mar", "March"},
        {"28", "22-28 Mar", "March", "29-31 Mar", "March"},
        {"31", "25-31 Oct", "October", "1-7 Nov", "November"},
        {"31", "25-31 Oct", "October", "1-7 Nov", "November"},
        {"14", "8-14 Mar", "March", "15-21 Mar", "March"},
        {"7", "1-7 Nov", "November", "8-14 Nov", "November"},
        {"16", "14-20 Jun", "June", "14-20 Jun", "June"},
        {"1", "1-2 Jan", "January", "1-2 Jan", "January"},
        {"31", "27-31 Dec", "December", "1-2 Jan", "January 2028"},
    };
    const QList<HardDay> days = HardDays::all();
    // A failed comparison returns from here, so the loop cannot read past the shorter list when a
    // day is added on one side only.
    QCOMPARE(days.size(), expected.size());
    for (int i = 0; i < days.size(); ++i)
        QTest::newRow(days[i].name) << days[i] << expected[i][0].toInt() << expected[i][1] << expected[i][2]
                                    << expected[i][3] << expected[i][4];
}

// Today's place and the headers where a week, month or year ends, summer time changes or the zone is far from UTC.
void TestConferenceInfoList::sectionsOnHardDays() {
    QFETCH(HardDay, day);
    QFETCH(int, todayNumber);
    QFETCH(QString, todayWeek);
    QFETCH(QString, todayMonth);
    QFETCH(QString, nextWeek);
    QFETCH(QString, nextMonth);
    // The zone is set before the clock and before the library starts, because today's date and the
    // meeting's start are both local times.
    ScopedTimeZone zone(day.zone);
    WallClock::set(day.local(), false);
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-hard-days.test");
    QVERIFY(me.waitRegistered());
    // Checks the zone and clock themselves first; otherwise a wrong local date would look like a
    // wrong header.
    QCOMPARE(WallClock::today().day(), todayNumber);
    me.import({{"conf-1", QStringLiteral("Next day"), QDateTime(WallClock::today().addDays(1), QTime(9, 0))}});
    auto list = ConferenceInfoList::create();
    QVERIFY(settles(*list, {"today", "Next day"}));
    QVERIFY(!list->getHaveCurrentDate());
    QCOMPARE(list->data(list->index(0), ConferenceInfoList::SectionWeekRole).toString(), todayWeek);
    QCOMPARE(list->data(list->index(0), ConferenceInfoList::SectionMonthRole).toString(), todayMonth);
    QCOMPARE(list->data(list->index(1), ConferenceInfoList::SectionWeekRole).toString(), nextWeek);
    QCOMPARE(list->data(list->index(1), ConferenceInfoList::SectionMonthRole).toString(), nextMonth);
    // The start must come back on the same local day. In a zone 14 hours ahead of UTC, 09:00 is
    // 19:00 of the previous day in UTC, so a date taken in UTC would be one day early.
    QCOMPARE(list->getSharedList<ConferenceInfoCore>().at(1)->getDateTime().date(), WallClock::today().addDays(1));
    // The list goes before the clock is moved back, so it does not live through the change of day.
    list.reset();
    library.flush();
    // Later tests compute today and tomorrow from the clock and expect the stated day again.
    WallClock::set(QDateTime(QDate(2027, 6, 16), QTime(10, 0)), false);
}

// Requests made during a rebuild are merged into one that follows it: four requests give two
// resets, not four. The last one is still needed, since the running rebuild may have read its data
// before the later requests came.
void TestConferenceInfoList::requestsDuringARebuildGiveOneMore() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    // Without account nothing else asks for a rebuild.
    auto list = ConferenceInfoList::create();
    QVERIFY(settles(*list, {}));
    library.flush();
    // Attached after the first build and the flush, so the reset of that build is not counted.
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    emit list->lUpdate();
    QVERIFY(list->isUpdating());
    emit list->lUpdate();
    emit list->lUpdate();
    emit list->lUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isUpdating(), 20000);
    // The wait above stops as soon as two resets are seen; the flush gives a surplus third one the
    // chance to show.
    library.flush();
    QCOMPARE(resets.count(), 2);
}

void TestConferenceInfoList::meetingOfTodayAndItsRemoval() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-today.test");
    QVERIFY(me.waitRegistered());
    const QDateTime noon(WallClock::today(), QTime(12, 0));
    me.import({{"conf-1", QStringLiteral("Cancelled today"), noon, 60, "", {}, 2},
               {"conf-2", QStringLiteral("Later"), tomorrow()}});
    auto list = ConferenceInfoList::create();
    QVERIFY(settles(*list, {"today", "Cancelled today", "Later"}));
    // A cancelled meeting keeps its row and counts for today.
    QVERIFY(list->getHaveCurrentDate());
    QCOMPARE(list->getCurrentDateIndex(), 1);
    // By default a cancelled meeting is left out here, although it counts for getHaveCurrentDate;
    // passing true includes it.
    QVERIFY(!list->getCurrentDateConfInfo());
    QCOMPARE(list->getCurrentDateConfInfo(true)->getSubject(), QStringLiteral("Cancelled today"));

    QSignalSpy haveToday(list.get(), &ConferenceInfoList::haveCurrentDateChanged);
    // This handle keeps the item alive after its row has been removed.
    const auto today = list->getAt<ConferenceInfoCore>(1);
    emit today->lDeleteConferenceInfo();
    // The row goes at once, before any rebuild.
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(*list), (QStringList{"today", "Later"}), 20000);
    QVERIFY(!list->getHaveCurrentDate());
    QCOMPARE(haveToday.count(), 1);
    // The index falls back from 1 to the placeholder's row.
    QCOMPARE(list->getCurrentDateIndex(), 0);
    QVERIFY(settles(*list, {"today", "Later"}));
    library.flush();
    // The rebuild that follows the removal finds the same state, so it must not announce the
    // change a second time.
    QCOMPARE(haveToday.count(), 1);

    // A new day: the placeholder's sections are computed again.
    QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
    // Called by name; the result is false if no such slot exists. The list lives in this thread,
    // so the slot runs at once and the spy can be read without waiting. The range from row 0 to
    // row 0 shows that the meeting's row is left alone.
    QVERIFY(QMetaObject::invokeMethod(list.get(), "onCurrentDateChanged"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
}

void TestConferenceInfoList::savedAndCreatedMeetings() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-list-save.test");
    QVERIFY(me.waitRegistered());
    me.import({{"conf-1", QStringLiteral("First"), tomorrow()}, {"conf-2", QStringLiteral("Second"), tomorrow()}});
    auto list = ConferenceInfoList::create();
    QVERIFY(settles(*list, {"today", "First", "Second"}));

    // Saving a listed meeting announces it and changes its row only.
    QSignalSpy updated(list.get(), &ConferenceInfoList::confInfoUpdated);
    QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
    const auto second = list->getAt<ConferenceInfoCore>(2);
    // Emitted by hand, without a real save, to test the list's reaction alone. That reaction is
    // immediate, hence the comparisons without a wait.
    emit second->dataSaved();
    QCOMPARE(updated.count(), 1);
    // The signal carries the very item of the list, not a copy: the pointers are compared.
    QCOMPARE(updated.first().first().value<QSharedPointer<ConferenceInfoCore>>(), second);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);

    // A meeting placed by the scheduler reaches the list.
    ConferenceInfoGui gui;
    gui.getCore()->setSubject(QStringLiteral("Placed"));
    gui.getCore()->setDateTime(tomorrow().addDays(1));
    gui.getCore()->enableInvite(false);
    gui.getCore()->save();
    // Its row may come before or after the others of that day: the rows settle once it is there.
    QTRY_VERIFY_WITH_TIMEOUT(!list->isUpdating() && rowsOf(*list).contains(QStringLiteral("Placed")), 30000);
    QStringList rows = rowsOf(*list);
    // The placeholder must be first, so it is taken off before the sort hides the order of the
    // rest.
    QCOMPARE(rows.takeFirst(), QStringLiteral("today"));
    rows.sort();
    QCOMPARE(rows, (QStringList{"First", "Placed", "Second"}));
}

// After the core is replaced the list must work with the new one: it rebuilds, finds the stored
// meeting again and still sees the account as connected.
void TestConferenceInfoList::coreRestartRebuilds() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-restart.test");
    QVERIFY(me.waitRegistered());
    me.import({{"conf-1", QStringLiteral("Kept"), tomorrow()}});
    auto list = ConferenceInfoList::create();
    QVERIFY(settles(*list, {"today", "Kept"}));
    library.flush();
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    // As the application restarts it: a new core from the same configuration.
    library.run([&] {
        library.core()->stop();
        CoreModel::getInstance()->start();
    });
    // The old rows already equal the expected ones, so settles alone would succeed before the
    // restart had any effect. A reset is awaited first; their number is not fixed, hence at least
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(resets.count() >= 1, 20000);
    QVERIFY(settles(*list, {"today", "Kept"}));
    QVERIFY(list->getAccountConnected());
}

// The moc file is included below because the Q_OBJECT class is declared in this source file.
TOLVAR_TEST_MAIN(TestConferenceInfoList)
#include "tst_ConferenceInfoList.moc"
