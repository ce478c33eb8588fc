/*
 * Checks what the proxy makes of the application-wide meeting list: which meetings pass the text
 * and type filters, their order by start, the display limit and the row for today. MeetingsFixture
 * registers an account, imports the meetings and then creates the proxy; a test must check its
 * ready flag before using the proxy. Rows are read through getAt, so they show what a view would
 * get, placeholder and limit included.
 */
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/conference/ConferenceInfoProxy.hpp"
#include "framework/time/WallClock.hpp"
#include "support/HardDays.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include "support/model/MeetingAccount.hpp"

namespace {

using Meeting = MeetingAccount::Meeting;

// Tests run on a stated day (initTestCase): an ordinary Wednesday, 16 June 2027 at 10:00.
QDateTime tomorrow() {
    return QDateTime(WallClock::today().addDays(1), QTime(10, 0));
}

// The proxy's rows as subjects; the placeholder is "today".
QStringList rowsOf(const ConferenceInfoProxy &proxy) {
    QStringList rows;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        // Each call to getAt gives a wrapper that the caller has to delete. The loop reaches rows
        // within the display limit only, since rowCount stops there.
        auto *gui = proxy.getAt(row).value<ConferenceInfoGui *>();
        rows << (gui && gui->getCore() ? gui->getCore()->getSubject() : QStringLiteral("today"));
        delete gui;
    }
    return rows;
}

// A registered account with its meetings, and the application-wide list released at the end.
class MeetingsFixture {
public:
    // The order matters: registration, then import, then the proxy, so that the list finds the
    // meetings when it is built. On an early return proxy stays null and ready stays false.
    MeetingsFixture(const std::string &domain, const QList<Meeting> &meetings)
        : account(library, domain) {
        if (!library.isReady() || !account.waitRegistered())
            return;
        account.import(meetings);
        proxy = std::make_unique<ConferenceInfoProxy>();
        const auto list = proxy->getList();
        // An idle list is not enough, as it could still be empty. The bound is deliberately loose,
        // since rows and imported meetings need not be equal in number: the placeholder counts as
        // a row. Six meetings need more than three rows.
        ready = list &&
                TestWait::until(
                    [&] { return !list->isUpdating() && list->rowCount() > qsizetype(meetings.size()) / 2; }, 20000);
    }
    // The proxy goes first, then the shared list it uses, and the flush comes while library and
    // account still exist. A list left behind would be handed to the next fixture with a library
    // that is gone.
    ~MeetingsFixture() {
        proxy.reset();
        ConferenceInfoList::setApplicationList(nullptr);
        library.flush();
    }
    // A handle of the listed meeting with that subject.
    [[nodiscard]] QSharedPointer<ConferenceInfoCore> meeting(const QString &subject) const {
        // Null entries are the placeholder and are skipped. The first match wins, and a subject
        // that is not listed gives null.
        for (const auto &item : proxy->getList()->getSharedList<ConferenceInfoCore>())
            if (item && item->getSubject() == subject)
                return item;
        return nullptr;
    }

    // The account is built from the library, so library must be declared before it; destruction
    // then runs in the reverse order.
    LibraryThreadFixture library;
    MeetingAccount account;
    std::unique_ptr<ConferenceInfoProxy> proxy;
    bool ready = false;
};

} // namespace

class TestConferenceInfoProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WallClock::set(QDateTime(QDate(2027, 6, 16), QTime(10, 0)), false);
    }
    void filters_data();
    void filters();
    void orderByUtcStartWithTiesInLibraryOrder();
    void loadUntilGrowsTheLimit();
    void meetingOfToday();
};

// The rows name the meetings without the placeholder, which filters() checks apart because it
// depends on the local date.
void TestConferenceInfoProxy::filters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("rows");
    // In order of start. The meeting without duration and the one begun yesterday in UTC are
    // missing here, so they stay hidden even without a filter.
    const QStringList all{"Started 00:30 UTC", "Ended a minute ago", "Ends in a minute", "Tomorrow"};
    QTest::newRow("no filter") << "" << int(ConferenceInfoProxy::None) << all;
    QTest::newRow("type -1 accepts") << "" << -1 << all;
    QTest::newRow("unknown type rejects") << "" << 7 << QStringList{};
    // The end decides, not the start: a meeting already running still counts as future.
    QTest::newRow("future") << "" << int(ConferenceInfoProxy::Future) << QStringList{"Ends in a minute", "Tomorrow"};
    QTest::newRow("subject, any case") << "tOMORR" << int(ConferenceInfoProxy::None) << QStringList{"Tomorrow"};
    // The search text also matches participant addresses, again in any case.
    QTest::newRow("participant address") << "BOB@" << int(ConferenceInfoProxy::None) << QStringList{"Tomorrow"};
    QTest::newRow("no match") << "nobody" << int(ConferenceInfoProxy::None) << QStringList{};
}

void TestConferenceInfoProxy::filters() {
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QStringList, rows);
    const QDateTime now = WallClock::nowUtc();
    const QDateTime midnightUtc(now.date(), QTime(0, 0), Qt::UTC);
    // Shortly after midnight the recent meetings would have begun on the previous UTC day: at
    // 00:20, 31 minutes earlier is 23:49 of yesterday.
    if (now < midnightUtc.addSecs(3600))
        QSKIP("Too close to midnight UTC for meetings that ended on the same day");
    // With 30 minutes each, a start 31 minutes ago ended one minute ago and a start 29 minutes ago
    // ends in one minute. The meeting from 23:00 UTC lasts 180 minutes, until 02:00 today, so it
    // is its start that lies on the day before.
    MeetingsFixture fixture(
        "meeting-filter.test",
        {{"zero", QStringLiteral("No duration"), tomorrow(), 0},
         {"running", QStringLiteral("Started 23:00 UTC yesterday"), midnightUtc.addSecs(-3600), 180},
         {"early", QStringLiteral("Started 00:30 UTC"), midnightUtc.addSecs(1800), 30},
         {"ended", QStringLiteral("Ended a minute ago"), now.addSecs(-31 * 60), 30},
         {"ending", QStringLiteral("Ends in a minute"), now.addSecs(-29 * 60), 30},
         {"tomorrow", QStringLiteral("Tomorrow"), tomorrow(), 60, "", {"sip:bob@meeting-filter.test"}}});
    QVERIFY(fixture.ready);
    auto &proxy = *fixture.proxy;
    proxy.setFilterText(text);
    proxy.setFilterType(type);
    QStringList shown = rowsOf(proxy);
    // The placeholder shows only without search text and without a meeting today (local dates).
    const bool placeholder = shown.removeAll(QStringLiteral("today")) > 0;
    QCOMPARE(shown, rows);
    // The unknown type 7 rejects the placeholder as well; the other types let it through when
    // today has no meeting.
    if (!text.isEmpty())
        QVERIFY(!placeholder);
    else
        QCOMPARE(placeholder, !fixture.proxy->getHaveCurrentDate() && type != 7);
}

// The ids and the starts disagree on purpose: "Early" has the last id but starts at 11:00, "Late"
// at 12:00 and both ties at 13:00.
void TestConferenceInfoProxy::orderByUtcStartWithTiesInLibraryOrder() {
    MeetingsFixture fixture("meeting-order.test",
                            {{"a1", QStringLiteral("Late"), tomorrow().addSecs(7200)},
                             {"b1", QStringLiteral("Tie listed first"), tomorrow().addSecs(10800)},
                             {"b2", QStringLiteral("Tie listed second"), tomorrow().addSecs(10800)},
                             {"z9", QStringLiteral("Early"), tomorrow().addSecs(3600)}});
    QVERIFY(fixture.ready);
    QStringList library;
    for (const auto &item : fixture.proxy->getList()->getSharedList<ConferenceInfoCore>())
        if (item)
            library << item->getSubject();
    // A precondition for the next check: the proxy keeps tied meetings in the order of the list,
    // so the expected rows hold only if the list has them this way round.
    QVERIFY(library.indexOf(QStringLiteral("Tie listed first")) < library.indexOf(QStringLiteral("Tie listed second")));
    QCOMPARE(rowsOf(*fixture.proxy), (QStringList{"today", "Early", "Late", "Tie listed first", "Tie listed second"}));
}

void TestConferenceInfoProxy::loadUntilGrowsTheLimit() {
    QList<Meeting> meetings;
    // The starts are one minute apart, so the order by start is the order of the numbers, and the
    // padded ids m00 to m24 sort the same way.
    for (int i = 0; i < 25; ++i)
        meetings << Meeting{QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                            QStringLiteral("Meeting %1").arg(i), tomorrow().addSecs(60 * i)};
    meetings << Meeting{"hidden", QStringLiteral("Hidden"), tomorrow(), 0};
    MeetingsFixture fixture("meeting-limit.test", meetings);
    QVERIFY(fixture.ready);
    auto &proxy = *fixture.proxy;
    proxy.setDisplayItemsStep(10);
    proxy.setMaxDisplayItems(20);
    QCOMPARE(proxy.rowCount(), 20);
    // Inner row 20: the placeholder comes first, then meetings 0 to 18.
    ConferenceInfoGui twentieth(fixture.meeting(QStringLiteral("Meeting 19")));
    // Row 20 lies just beyond a limit of 20, so the limit grows by one step of 10 to 30. The count
    // then becomes 26: the placeholder and 25 meetings.
    QCOMPARE(proxy.loadUntil(&twentieth), 20);
    QCOMPARE(proxy.getMaxDisplayItems(), 30);
    QCOMPARE(proxy.rowCount(), 26);

    ConferenceInfoGui hidden(fixture.meeting(QStringLiteral("Hidden")));
    // This meeting has no row in the proxy, so no larger limit could reach it. The answer is -1
    // and the limit stays at 30, as it does for a meeting that was never in the list.
    QCOMPARE(proxy.loadUntil(&hidden), -1);
    auto foreign = ConferenceInfoCore::create(nullptr);
    ConferenceInfoGui notListed(foreign);
    QCOMPARE(proxy.loadUntil(&notListed), -1);
    QCOMPARE(proxy.getMaxDisplayItems(), 30);
    // Without meeting: today's row, here the placeholder.
    QCOMPARE(proxy.loadUntil(static_cast<ConferenceInfoGui *>(nullptr)), 0);
    proxy.clear();
    QCOMPARE(proxy.rowCount(), 0);
    // After clear not even the placeholder is left, so there is no row for today to return.
    QCOMPARE(proxy.loadUntil(static_cast<ConferenceInfoGui *>(nullptr)), -1);
}

void TestConferenceInfoProxy::meetingOfToday() {
    const QDateTime noon(WallClock::today(), QTime(12, 0));
    MeetingsFixture fixture("meeting-proxy-today.test",
                            {{"today", QStringLiteral("Cancelled today"), noon, 60, "", {}, 2},
                             {"tomorrow", QStringLiteral("Tomorrow"), tomorrow()}});
    QVERIFY(fixture.ready);
    auto &proxy = *fixture.proxy;
    QVERIFY(proxy.getHaveCurrentDate());
    QVERIFY(proxy.getAccountConnected());
    // Without the argument a cancelled meeting is passed over, although it counts for
    // getHaveCurrentDate.
    QVERIFY(!proxy.getCurrentDateConfInfo());
    // The caller owns the returned wrapper. It also gives access to the meeting's core for the
    // removal below.
    std::unique_ptr<ConferenceInfoGui> cancelled(proxy.getCurrentDateConfInfo(true));
    QVERIFY(cancelled);
    QCOMPARE(cancelled->getCore()->getSubject(), QStringLiteral("Cancelled today"));
    QVERIFY(!rowsOf(proxy).contains(QStringLiteral("today")));

    // Once the meeting of today is gone the placeholder shows, and the limit reaches it.
    proxy.setDisplayItemsStep(5);
    // Lets earlier work finish before the spy is attached, so that the one change counted comes
    // from the removal.
    fixture.library.flush();
    QSignalSpy haveToday(&proxy, &ConferenceInfoProxy::haveCurrentDateChanged);
    emit cancelled->getCore()->lDeleteConferenceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(haveToday.count(), 1, 20000);
    QVERIFY(!proxy.getHaveCurrentDate());
    // The store's change rebuilds the list as well; the result stays.
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(proxy), (QStringList{"today", "Tomorrow"}), 20000);
    // The placeholder is now row 0, so a limit of one step, 5, is enough to show it.
    QCOMPARE(proxy.getMaxDisplayItems(), 5);
}

TOLVAR_TEST_MAIN(TestConferenceInfoProxy)
#include "tst_ConferenceInfoProxy.moc"
