/*
 * Runs the history list and its proxies against logs left by calls that CallHistoryCalls makes.
 * The proxies share one application-wide list, which keeps the logs oldest first, while each proxy
 * shows them newest first. The tests build on each other: each begins with the logs the one before
 * left behind, going from 4 to 5, back to 4, then 3 and finally 0. Signal spies tell an ordinary
 * update, which may touch only the rows that changed, from an announced reload, which ends in a
 * model reset. Comparing lists of shared pointers shows whether entries were kept or made anew.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/history/CallHistoryModel.hpp"
#include "support/CallHistoryCalls.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "history.test";

// A copy of what one proxy row shows, so it can be compared after the row's handle is deleted. The
// status is the enum's number; in the first test 0 belongs to the answered call, 2 to the missed
// one and 3 to the declined one.
struct Row {
    QString name;
    bool outgoing;
    int status;
    bool conference;
    bool chat;
};

// A row without a handle or core is skipped, so the result can be shorter than rowCount(). Callers
// that compare row by row should check the size first.
QList<Row> rowsOf(const CallHistoryProxy &proxy) {
    QList<Row> rows;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto *gui = proxy.getAt(row).value<CallHistoryGui *>();
        auto *entry = gui ? gui->getCore() : nullptr;
        if (entry)
            rows.append({entry->getDisplayName(), entry->getIsOutgoing(), int(entry->getStatus()),
                         entry->getIsConference(), entry->getHasChat()});
        // getAt hands out a handle that the caller owns, so it is deleted once its values are
        // copied. Deleting null does nothing, so the skipped case needs no branch.
        delete gui;
    }
    return rows;
}

QStringList namesOf(const CallHistoryProxy &proxy) {
    QStringList names;
    for (const auto &row : rowsOf(proxy))
        names << row.name;
    return names;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Moving, adding or dropping one
// that makes or removes calls shifts the row counts the later tests expect.
class TestCallHistoryList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsTheCallsNewestFirst();
    void reloadsOnTheDefaultAccountOnly();
    void filter_data();
    void filter();
    void removeEntriesWithFilter();
    void reloadKeepsTheEntriesOfUnchangedLogs();
    void keptEntriesFollowTheNameOfAnOwnAccount();
    void removeAllEntries();

private:
    // Asked for anew each time, because the list is null until the first proxy is created and
    // again after cleanupTestCase.
    [[nodiscard]] QSharedPointer<CallHistoryList> list() const { return CallHistoryList::getApplicationList(); }

    std::unique_ptr<CoreModelFixture> m_fixture;
    // Works on the fixture's core, so it is declared after m_fixture and would be destroyed before
    // it.
    std::unique_ptr<CallHistoryCalls> m_calls;
};

void TestCallHistoryList::initTestCase() {
    vorlane::Switchboard::instance().reset();
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // The function passed in runs each piece of work at once on the calling thread.
    m_calls = std::make_unique<CallHistoryCalls>(
        m_fixture->core(), [](const std::function<void()> &function) { function(); }, kDomain);
    QVERIFY(m_calls->start());
}

void TestCallHistoryList::cleanupTestCase() {
    // Lets go of the application-wide list while the fixture's core still exists; the fixture
    // itself goes only with the test object.
    CallHistoryList::setApplicationList({});
    m_calls.reset();
}

void TestCallHistoryList::listsTheCallsNewestFirst() {
    // The order of these four calls gives the expected rows, read backwards: conference, declined,
    // missed, answered.
    QVERIFY(m_calls->answeredOutgoing(1));
    QVERIFY(m_calls->missedIncoming());
    QVERIFY(m_calls->declinedIncoming());
    QVERIFY(m_calls->localConference("Weekly", true));
    const auto logs = m_calls->appAccount()->getCallLogs();
    QCOMPARE(logs.size(), 4u);

    // The first proxy makes the application-wide list; a second one shares it.
    QVERIFY(!list());
    CallHistoryProxy proxy;
    // In Warning mode the tester logs a broken model rule instead of ending the run.
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QVERIFY(list());
    QAbstractItemModelTester listTester(list().get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    CallHistoryProxy second;
    QCOMPARE(second.getList(), list());
    // The list fills after the proxy is constructed, so the count is waited for. The second proxy
    // needs no wait of its own, as it reads the same list.
    QTRY_COMPARE(proxy.rowCount(), 4);
    QCOMPARE(second.rowCount(), 4);

    const QList<Row> rows = rowsOf(proxy);
    const QList<Row> expected = {{"Weekly", true, 0, true, true},
                                 {"peer", false, 3, false, false},
                                 {"peer", false, 2, false, false},
                                 {"peer", true, 0, false, false}};
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].name, expected[i].name);
        QCOMPARE(rows[i].outgoing, expected[i].outgoing);
        QCOMPARE(rows[i].status, expected[i].status);
        QCOMPARE(rows[i].conference, expected[i].conference);
        QCOMPARE(rows[i].chat, expected[i].chat);
    }
    // The list keeps the library's order (oldest first); dates and durations are the logs'.
    int row = 0;
    // Walks the library's logs and the list's rows in step, which works only while both run oldest
    // first.
    for (const auto &log : logs) {
        auto entry = list()->getAt<CallHistoryCore>(row++);
        QCOMPARE(entry->getModel()->getCallLog(), log);
        QCOMPARE(entry->getDate().toSecsSinceEpoch(), qint64(log->getStartDate()));
        QCOMPARE(entry->getDuration(), log->getDuration());
    }
    // A lower bound, since a call may last a little longer than asked for.
    QVERIFY(list()->getAt<CallHistoryCore>(0)->getDuration() >= 1);
    QCOMPARE(list()->getAt<CallHistoryCore>(0)->getRemoteAddress(), QStringLiteral("sip:peer@history.test"));

    // Item data: a new handle for role 0, nothing else.
    QVERIFY(!list()->data(list()->index(0), 1).isValid());
    // Row 4 is one past the end of the four rows, so the index is invalid and the data must be
    // empty.
    QVERIFY(!list()->data(list()->index(4), 0).isValid());
    std::unique_ptr<CallHistoryGui> one(list()->data(list()->index(0), 0).value<CallHistoryGui *>());
    std::unique_ptr<CallHistoryGui> two(list()->data(list()->index(0), 0).value<CallHistoryGui *>());
    QVERIFY(one && two && one.get() != two.get());
    QCOMPARE(one->getCore(), two->getCore());

    // The limit shows the newest rows.
    proxy.setMaxDisplayItems(2);
    // With 4 rows and a limit of 2, the conference and the declined call remain, and getHaveMore
    // reports the two that are held back.
    QCOMPARE(namesOf(proxy), QStringList({"Weekly", "peer"}));
    QVERIFY(proxy.getHaveMore());
    proxy.setMaxDisplayItems(-1);
}

void TestCallHistoryList::reloadsOnTheDefaultAccountOnly() {
    CallHistoryProxy proxy;
    QTRY_COMPARE(proxy.rowCount(), 4);
    // The announcement is watched on the proxy and the reset on the list, so the two can be
    // counted separately.
    QSignalSpy aboutToReset(&proxy, &CallHistoryProxy::listAboutToBeReset);
    QSignalSpy resets(list().get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list().get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list().get(), &QAbstractItemModel::rowsRemoved);
    // Holds shared pointers, so comparing with it later checks that the very same entry objects
    // are still there, not just equal ones.
    const auto before = list()->getSharedList<CallHistoryCore>();

    // A call of the default account: one row inserted, no reset; the other calls keep their entries.
    QVERIFY(m_calls->missedIncoming());
    QTRY_COMPARE(proxy.rowCount(), 5);
    QCOMPARE(aboutToReset.count(), 0);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. Both are 4 because the
    // fifth log is appended at the end of the oldest-first list.
    QCOMPARE(inserted.at(0).at(1).toInt(), 4);
    QCOMPARE(inserted.at(0).at(2).toInt(), 4);
    QCOMPARE(list()->getSharedList<CallHistoryCore>().mid(0, 4), before);
    QCOMPARE(list()->getAt<CallHistoryCore>(4)->getStatus(), VorlaneEnums::CallStatus::Missed);
    QCOMPARE(list()->getAt<CallHistoryCore>(4)->getModel()->getCallLog(), m_calls->appAccount()->getCallLogs().back());

    // A call on another account changes nothing.
    QVERIFY(m_calls->answeredOnAccount("second"));
    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(proxy.rowCount(), 5);

    // Another default account: a reload announced first, with that account's logs.
    const auto me = m_calls->appAccount();
    std::shared_ptr<vorlane::Account> second;
    // Picks out the account that the call above was answered on, by skipping the application's own
    // one.
    for (const auto &account : m_fixture->core()->getAccountList())
        if (account != me)
            second = account;
    QVERIFY(second);
    m_fixture->core()->setDefaultAccount(second);
    QTRY_COMPARE(aboutToReset.count(), 1);
    QTRY_COMPARE(proxy.rowCount(), 1);
    // Switching back matters beyond this test, as the next ones expect the five logs of this
    // account. Two switches make two announcements and two resets.
    m_fixture->core()->setDefaultAccount(me);
    QTRY_COMPARE(proxy.rowCount(), 5);
    QCOMPARE(aboutToReset.count(), 2);
    QCOMPARE(resets.count(), 2);

    // A proxy's reload announces itself and ends in a reset; the entries of unchanged logs stay.
    const auto shown = list()->getSharedList<CallHistoryCore>();
    proxy.reload();
    // Checked without waiting, because the announcement is emitted inside reload(). The reset
    // comes later and is waited for.
    QCOMPARE(aboutToReset.count(), 3);
    QTRY_COMPARE(resets.count(), 3);
    QCOMPARE(list()->getSharedList<CallHistoryCore>(), shown);
}

void TestCallHistoryList::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    // The star is a special case: taken literally it would match no row here.
    QTest::newRow("star shows all") << "*" << 5;
    QTest::newRow("empty shows all") << "" << 5;
    QTest::newRow("letter case ignored") << "WEEK" << 1;
    // Matches the address, not the name: four of the five logs are calls with the peer and one is
    // the conference.
    QTest::newRow("remote address") << "peer@history" << 4;
    QTest::newRow("a dot matches only a dot") << "peer.history" << 0;
    // Read as a regular expression, "pe+r" would match "peer" and show 4 rows; 0 shows the text is
    // taken literally.
    QTest::newRow("a plus matches only a plus") << "pe+r" << 0;
    QTest::newRow("no match") << "nobody" << 0;
}

void TestCallHistoryList::filter() {
    QFETCH(QString, text);
    QFETCH(int, rows);
    CallHistoryProxy proxy;
    // The full count is awaited first, so that the filter works on loaded rows and its result can
    // be checked at once.
    QTRY_COMPARE(proxy.rowCount(), 5);
    proxy.setFilterText(text);
    QCOMPARE(proxy.rowCount(), rows);
    QCOMPARE(proxy.getCount(), rows);
}

void TestCallHistoryList::removeEntriesWithFilter() {
    CallHistoryProxy proxy;
    // Has no part in the removal, so its row count shows that the entry left the shared list and
    // not just one view.
    CallHistoryProxy other;
    QTRY_COMPARE(proxy.rowCount(), 5);
    // Compared with letter case: "weekly" neither names nor addresses the conference.
    proxy.removeEntriesWithFilter(QStringLiteral("weekly"));
    // Gives a removal time to arrive before checking that none took place. The filter text ignores
    // letter case, but this removal does not.
    QCoreApplication::processEvents();
    QCOMPARE(proxy.rowCount(), 5);
    // As written: the conference leaves every view, its log leaves the library.
    proxy.removeEntriesWithFilter(QStringLiteral("Weekly"));
    QTRY_COMPARE(proxy.rowCount(), 4);
    QCOMPARE(other.rowCount(), 4);
    QCOMPARE(m_calls->appAccount()->getCallLogs().size(), 4u);
    QVERIFY(!namesOf(other).contains(QStringLiteral("Weekly")));
}

void TestCallHistoryList::reloadKeepsTheEntriesOfUnchangedLogs() {
    // No model tester here: the handles it reads are never deleted and would keep the former entries.
    CallHistoryProxy proxy;
    QTRY_COMPARE(proxy.rowCount(), 4);
    // These strong references keep former entries alive, so the list has to be cleared before the
    // release check at the end.
    auto before = list()->getSharedList<CallHistoryCore>();
    QSignalSpy resets(list().get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list().get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list().get(), &QAbstractItemModel::rowsRemoved);

    // The library drops the second log and the last one changes its status: the reload drops the one entry,
    // replaces the other, and keeps every other entry as it was, row by row without a reset.
    const auto logs = m_calls->appAccount()->getCallLogs();
    const auto second = *std::next(logs.begin(), 1);
    const auto last = logs.back();
    m_fixture->core()->removeCallLog(second);
    // Changes the log in place. The list still has the same log object, but its entry no longer
    // shows the log's current state and must be replaced.
    last->setStatus(vorlane::CallStatus::Declined);
    emit list()->lUpdate(false);
    QTRY_COMPARE(proxy.rowCount(), 3);
    QCOMPARE(resets.count(), 0);
    // One removal is the dropped log's row and the other the first half of the replacement, whose
    // second half is the single insertion. Rows 0, 1, 2, 3 become the old 0, the old 2 and a new
    // entry.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(inserted.count(), 1);
    auto after = list()->getSharedList<CallHistoryCore>();
    QCOMPARE(after.at(0), before.at(0));
    QCOMPARE(after.at(1), before.at(2));
    QVERIFY(after.at(2) != before.at(3));
    QCOMPARE(after.at(2)->getModel()->getCallLog(), last);
    QCOMPARE(after.at(2)->getStatus(), VorlaneEnums::CallStatus::Declined);
    // Newest first in the proxy.
    for (int row = 0; row < 3; ++row) {
        std::unique_ptr<CallHistoryGui> gui(proxy.getAt(row).value<CallHistoryGui *>());
        QVERIFY(gui);
        // Proxy row 0 is list row 2 and proxy row 2 is list row 0.
        QCOMPARE(gui->getCore(), after.at(2 - row).get());
    }

    // Nothing changed: no reset; an announced reload still resets, with the same entries.
    QSignalSpy aboutToReset(list().get(), &QAbstractItemModel::modelAboutToBeReset);
    emit list()->lUpdate(false);
    proxy.reload();
    // One reset in total, after both an unannounced update and an announced reload, shows that the
    // first of them caused none.
    QTRY_COMPARE(resets.count(), 1);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(list()->getSharedList<CallHistoryCore>(), after);

    // A former entry is released once the list lets it go (entries of earlier tests may be held by handles).
    const QWeakPointer<CallHistoryCore> replaced = after.at(2);
    // Changes the status once more, so the entry watched by the weak pointer is outdated and the
    // list replaces it.
    last->setStatus(vorlane::CallStatus::Missed);
    emit list()->lUpdate(false);
    QTRY_COMPARE(list()->getAt<CallHistoryCore>(2)->getStatus(), VorlaneEnums::CallStatus::Missed);
    QCOMPARE(resets.count(), 1);
    before.clear();
    // This snapshot holds the watched entry itself; while it does, the weak pointer cannot become
    // null.
    after.clear();
    QTRY_VERIFY(replaced.isNull());
}

void TestCallHistoryList::keptEntriesFollowTheNameOfAnOwnAccount() {
    CallHistoryProxy proxy;
    QTRY_COMPARE(proxy.rowCount(), 3);
    const auto entries = list()->getSharedList<CallHistoryCore>();
    QList<QSharedPointer<CallHistoryCore>> peerEntries;
    for (const auto &entry : entries)
        if (!entry->getIsConference() && entry->getRemoteAddress() == QStringLiteral("sip:peer@history.test"))
            peerEntries << entry;
    // Without this check the loops below would pass on an empty list without testing anything.
    QVERIFY(!peerEntries.isEmpty());
    for (const auto &entry : std::as_const(peerEntries))
        QCOMPARE(entry->getDisplayName(), QStringLiteral("peer"));

    // The peer's address becomes one of the user's own accounts: its logs are unchanged, so the entries are kept, and
    // they take the account's name; without the account they go back to the address's.
    const auto own = m_fixture->addAccount("peer", kDomain, "", false, false, "Peer Desk");
    QVERIFY(own);
    // Adding the account does not touch the logs, so an update is requested to make the kept
    // entries look up their names again.
    emit list()->lUpdate(false);
    for (const auto &entry : std::as_const(peerEntries))
        QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Peer Desk"));
    // The same objects are still in the list, so the name was changed on the entries and not
    // brought in by new ones.
    QCOMPARE(list()->getSharedList<CallHistoryCore>(), entries);

    m_fixture->core()->removeAccount(own);
    emit list()->lUpdate(false);
    for (const auto &entry : std::as_const(peerEntries))
        QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("peer"));
    QCOMPARE(list()->getSharedList<CallHistoryCore>(), entries);
}

void TestCallHistoryList::removeAllEntries() {
    CallHistoryProxy proxy;
    CallHistoryProxy other;
    QTRY_COMPARE(proxy.rowCount(), 3);
    QSignalSpy resets(list().get(), &QAbstractItemModel::modelReset);
    QSignalSpy removedRows(list().get(), &QAbstractItemModel::rowsRemoved);
    proxy.removeAllEntries();
    // Checked without waiting: the list resets within the call and both proxies are empty at once.
    // Only the library's logs are cleared later.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(proxy.rowCount(), 0);
    QCOMPARE(other.rowCount(), 0);
    QTRY_VERIFY(m_calls->appAccount()->getCallLogs().empty());
    QCoreApplication::processEvents();
    // The rows went in a single reset, so the library dropping its logs afterwards must not remove
    // rows a second time.
    QCOMPARE(removedRows.count(), 0);
    QCOMPARE(list()->rowCount(), 0);
}

// The test class is declared in a .cpp with Q_OBJECT, so its generated .moc is included after it.
TOLVAR_TEST_MAIN(TestCallHistoryList)
#include "tst_CallHistoryList.moc"
