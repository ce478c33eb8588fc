// Meeting list of a default account with 5 000 stored meetings: a rebuild (collected on the library thread,
// taken in one reset), and the proxy filtering and ordering again after a change of date.
// Run: build/tests/bench_meeting_list [QtTest options]; not part of ctest.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>

#include "BenchData.hpp"
#include "BenchReport.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/conference/ConferenceInfoProxy.hpp"
#include "support/TestHome.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include "support/model/MeetingAccount.hpp"

namespace {
// The list is expected to hold one row more than this, so the row checks compare with 5001.
constexpr int kMeetings = 5000;
constexpr qint64 kRebuildBudgetMs = 300;
constexpr qint64 kDateChangeBudgetMs = 20;
const std::string kDomain = "meeting-bench.test";
} // namespace

// Times the application's meeting list against two budgets. The slots share one list, filled once
// in initTestCase and kept by the later tests; QtTest runs them in the order they are declared.
// Each test first runs under QBENCHMARK for the report, then measures three rounds itself, since
// only those values are held to a budget.
class MeetingListBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rebuild();
    void dateChange();
    void cleanupTestCase();

private:
    // Asks for a rebuild and returns once its result is applied.
    void rebuildNow();

    // Declared in the order of dependence: the account is built on the library fixture, so the
    // fixture has to outlive it.
    std::unique_ptr<LibraryThreadFixture> m_library;
    std::unique_ptr<MeetingAccount> m_account;
    QSharedPointer<ConferenceInfoList> m_list;
};

void MeetingListBench::initTestCase() {
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
    m_account = std::make_unique<MeetingAccount>(*m_library, kDomain);
    QVERIFY(m_account->waitRegistered());
    // The year up to today, some meetings with guests, some cancelled.
    m_account->import(BenchData::meetings(kMeetings, 6307, kDomain));
    m_list = ConferenceInfoList::create();
    ConferenceInfoList::setApplicationList(m_list);
    // The row count is waited for along with the flag, because an idle list may simply not have
    // collected yet.
    QVERIFY(QTest::qWaitFor([&] { return !m_list->isUpdating() && m_list->rowCount() == kMeetings + 1; }, 60000));
}

// Blocks in a local event loop that also delivers the result. The loop is the connection's
// context, so the lambda goes with it on return. There is no timeout here.
void MeetingListBench::rebuildNow() {
    QEventLoop loop;
    connect(m_list.get(), &ListProxy::isUpdatingChanged, &loop, [&] {
        // The signal reports a change of the flag, so only its false state ends the wait.
        if (!m_list->isUpdating())
            loop.quit();
    });
    emit m_list->lUpdate();
    loop.exec();
}

void MeetingListBench::rebuild() {
    QBENCHMARK {
        rebuildNow();
    }
    // The former rows are deleted afterwards, in the event loop.
    m_library->flush();
    QCOMPARE(m_list->rowCount(), kMeetings + 1);
    // Starts at the largest value so that the first round always replaces it. Rounds of 240, 210
    // and 260 ms give 210, which keeps a single disturbed round from failing the test.
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        QEventLoop loop;
        connect(m_list.get(), &ListProxy::isUpdatingChanged, &loop, [&] {
            if (!m_list->isUpdating())
                loop.quit();
        });
        // The loop and connection are made before the clock starts. Waiting for the library thread
        // counts, as this is elapsed time.
        timer.start();
        emit m_list->lUpdate();
        loop.exec();
        fastest = std::min(fastest, timer.elapsed());
        // Flushed after the reading, so that work left by one round is not charged to the next.
        m_library->flush();
    }
    qInfo().noquote() << QStringLiteral("rebuild of %1 meetings: %2 ms").arg(kMeetings).arg(fastest);
    // Reported before the check, so a run over budget still leaves its figure.
    benchFigure("meeting_list", "rebuild, fastest", double(fastest), "ms", "<=", double(kRebuildBudgetMs));
    QVERIFY2(fastest <= kRebuildBudgetMs, qPrintable(QStringLiteral("a rebuild took %1 ms").arg(fastest)));
}

void MeetingListBench::dateChange() {
    ConferenceInfoProxy proxy;
    const int shown = proxy.rowCount();
    QVERIFY(shown > 0);
    QBENCHMARK {
        QMetaObject::invokeMethod(m_list.get(), "onCurrentDateChanged");
        proxy.invalidate();
    }
    qint64 slowest = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(m_list.get(), "onCurrentDateChanged");
        proxy.invalidate();
        // The slowest round counts here: 12, 25 and 14 ms give 25, which misses the budget of 20.
        slowest = std::max(slowest, timer.elapsed());
    }
    // The slot is called without the date having moved, so the same rows must still be shown.
    QCOMPARE(proxy.rowCount(), shown);
    qInfo().noquote() << QStringLiteral("date change over %1 meetings: %2 ms").arg(kMeetings).arg(slowest);
    benchFigure("meeting_list", "date change, slowest", double(slowest), "ms", "<=", double(kDateChangeBudgetMs));
    QVERIFY2(slowest <= kDateChangeBudgetMs, qPrintable(QStringLiteral("a date change took %1 ms").arg(slowest)));
}

void MeetingListBench::cleanupTestCase() {
    // The application's reference goes first, then the list, the account and the library under
    // them.
    ConferenceInfoList::setApplicationList(nullptr);
    m_list.reset();
    m_account.reset();
    m_library.reset();
}

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    // The platform is read when QGuiApplication is constructed, so it is set before that. A value
    // from the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    MeetingListBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "MeetingListBench.moc"
