// The call history list over 10 000 call logs of the default account, in an offscreen window under the
// application object: a reload laid out as its first page, and each further page shown at the end of the scroll.
// The budgets are the UI thread's processor time (first page after a reset 50 ms, a further page 30 ms); the logs
// are read on the library thread, which does not count.
// Run: build/tests/bench_call_history_list [QtTest options]; not part of ctest.
//
// Measured (8 cores shared with other builds, load 13 to 21), view 800 high: first page 43, step 64, RelWithDebInfo. A
// page at the end of the scroll, the rows that scrolled out reused: best 14 to 25 ms; every row new: best 40 to 46 ms
// (a row of a dozen plain items: the list avatar about a third, the call-back button and the accessible names
// about a quarter each). First page after a reload: best 52 to 87 ms, about what a reload with an empty row takes
// (80 to 115 ms, spread wide): the list's reset and the release of the 10 000 former entries, not the rows.
// Later (15 cores shared, load 22 to 39, interleaved runs): a page at the end of the scroll, best 31 to 35 ms with a
// cache buffer of a whole view and a contact lookup per row, 28 to 33 ms without the lookup for parties that are no
// contact, 21 to 24 ms with half a view of cache buffer beside that. Making the avatar's round-picture effect only
// for a picture gained nothing measurable (29 to 33 ms) and was left out.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryList.hpp"
#include "framework/list/LimitProxy.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>

namespace {
constexpr int kLogs = 10000;
constexpr int kPeers = 500;
constexpr qint64 kFirstPageBudget = 50'000'000;
constexpr qint64 kPageBudget = 30'000'000;
constexpr int kRuns = 8;
const std::string kDomain = "history-bench.test";
} // namespace

class CallHistoryListBench : public QObject {
    Q_OBJECT
public:
    explicit CallHistoryListBench(App *app)
        : m_app(app) {}

private slots:
    void initTestCase();
    void firstPageAfterReset();
    void firstPageWithNewEntries();
    void displayMorePage();
    void reloadWithoutRows();
    void displayMorePageOfNewRows();
    void cleanupTestCase();

private:
    // Reloads the history and waits until its first page is laid out; the UI thread's processor time it took.
    qint64 reload();
    // Scrolls to the end a few times, each showing one more page; the UI thread's best time of a page.
    qint64 measurePages(const char *what);
    LimitProxy *proxy() const { return qobject_cast<LimitProxy *>(m_view->property("model").value<QObject *>()); }

    App *m_app;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
};

void CallHistoryListBench::initTestCase() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        auto account = QuickViewBench::addLocalAccount(core, kDomain, false);
        const auto me = account->getParams()->getIdentityAddress();
        std::list<std::shared_ptr<vorlane::CallLog>> logs;
        const time_t start = time(nullptr) - time_t(kLogs) * 600;
        for (int i = 0; i < kLogs; ++i) {
            const auto dir = i % 3 == 0 ? vorlane::CallDir::Outgoing : vorlane::CallDir::Incoming;
            auto log = std::make_shared<vorlane::CallLog>(
                "bench-" + std::to_string(i), dir, me,
                vorlane::Address::parse("sip:peer" + std::to_string(i % kPeers) + "@" + kDomain));
            log->setStartDate(start + time_t(i) * 600);
            log->setDuration(i % 7 == 0 ? 0 : 30 + i % 600);
            log->setStatus(i % 7 == 0    ? vorlane::CallStatus::Missed
                           : i % 11 == 0 ? vorlane::CallStatus::Declined
                                         : vorlane::CallStatus::Success);
            logs.push_back(log);
        }
        vorlane::importCallLogs(*core, logs);
        core->setDefaultAccount(account);
    });

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(480, 900);
    m_window->show();
    QString error;
    m_view =
        QuickViewBench::show(m_app, m_window.get(),
                             "import QtQuick\nimport Vorlane\nCallHistoryListView { width: 420; height: 800 }", &error);
    QVERIFY2(m_view, qPrintable(error));
    QVERIFY(proxy());
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_view->property("loading").toBool() && proxy()->rowCount() == proxy()->getInitialDisplayItems(), 60000);
    QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
}

qint64 CallHistoryListBench::reload() {
    QSignalSpy received(m_view, SIGNAL(resultsReceived()));
    const qint64 start = threadNanoseconds();
    QMetaObject::invokeMethod(proxy(), "reload");
    // Waiting in the event loop costs this thread next to nothing while the library reads the logs.
    if (!received.wait(60000))
        return -1;
    if (!QQuickTest::qWaitForPolish(m_window.get()))
        return -1;
    return threadNanoseconds() - start;
}

void CallHistoryListBench::firstPageAfterReset() {
    QBENCHMARK {
        QVERIFY(reload() >= 0);
    }
    QCOMPARE(proxy()->rowCount(), proxy()->getInitialDisplayItems());
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 spent = reload();
        QVERIFY(spent >= 0);
        spread.add(spent);
    }
    qInfo("reload of %d logs, first page of %d laid out, UI thread: best %.2f ms, worst %.2f ms of %d", kLogs,
          proxy()->getInitialDisplayItems(), spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("call_history_list", "reload, first page laid out, best", spread.bestMs(), "ms",
                "<=", double(kFirstPageBudget) / 1e6);
    QVERIFY2(spread.best <= kFirstPageBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

// As above, but every log changed since the last reload (as when the default account changes): every entry is
// built anew and the former ones are released over later turns, some of them while the first page is laid out.
void CallHistoryListBench::firstPageWithNewEntries() {
    const auto list = CallHistoryList::getApplicationList();
    QVERIFY(list);
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        QTRY_VERIFY_WITH_TIMEOUT(!list->hasEntriesToRelease(), 60000);
        const auto first = list->getAt<CallHistoryCore>(0);
        LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
            for (const auto &log : core->getDefaultAccount()->getCallLogs())
                log->setDuration(log->getDuration() + 1);
        });
        const qint64 spent = reload();
        QVERIFY(spent >= 0);
        QVERIFY(list->getAt<CallHistoryCore>(0) != first);
        spread.add(spent);
    }
    QCOMPARE(proxy()->rowCount(), proxy()->getInitialDisplayItems());
    qInfo("reload of %d changed logs, first page of %d laid out, UI thread: best %.2f ms, worst %.2f ms of %d", kLogs,
          proxy()->getInitialDisplayItems(), spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("call_history_list", "reload of changed logs, first page laid out, best", spread.bestMs(), "ms",
                "<=", double(kFirstPageBudget) / 1e6);
    QVERIFY2(spread.best <= kFirstPageBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

qint64 CallHistoryListBench::measurePages(const char *what) {
    LimitProxy *rows = proxy();
    const int step = rows->getDisplayItemsStep();
    Spread spread;
    // Scrolled to the end, the view asks for the next page and lays out its rows that come into reach. Each run
    // starts at the top, so that reaching the end is a change the view sees.
    const auto scrollToEnd = [this, rows, step] {
        const int expected = rows->rowCount() + step;
        QMetaObject::invokeMethod(m_view, "positionViewAtEnd");
        return QTest::qWaitFor([rows, expected] { return rows->rowCount() == expected; }, 15000) &&
               QQuickTest::qWaitForPolish(m_window.get());
    };
    const auto scrollToTop = [this] {
        QMetaObject::invokeMethod(m_view, "positionViewAtBeginning");
        return QQuickTest::qWaitForPolish(m_window.get());
    };
    for (int run = 0; run < kRuns; ++run) {
        if (!scrollToTop())
            return -1;
        const int before = rows->rowCount();
        const qint64 start = threadNanoseconds();
        if (!scrollToEnd() || rows->rowCount() != before + step)
            return -1;
        spread.add(threadNanoseconds() - start);
    }
    QBENCHMARK {
        if (!scrollToTop() || !scrollToEnd())
            return -1;
    }
    qInfo("page of %d calls at the end of the scroll, %s, UI thread: best %.2f ms, worst %.2f ms of %d", step, what,
          spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("call_history_list",
                qPrintable(QStringLiteral("page at the end of the scroll, %1, best").arg(QLatin1String(what))),
                spread.bestMs(), "ms", "<=", double(kPageBudget) / 1e6);
    return spread.best;
}

void CallHistoryListBench::displayMorePage() {
    const qint64 best = measurePages("rows that scrolled out reused");
    QVERIFY(best >= 0);
    QVERIFY2(best <= kPageBudget, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

// The model's share of a reload: the same reload with the view's rows taken away (the view has no model meanwhile),
// until the proxy has the rows of its first page and their handles were read once.
void CallHistoryListBench::reloadWithoutRows() {
    LimitProxy *rows = proxy();
    QVERIFY(rows);
    m_view->setProperty("model", QVariant());
    rows->setMaxDisplayItems(rows->getInitialDisplayItems());
    const auto reloadModel = [rows]() -> qint64 {
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        const qint64 start = threadNanoseconds();
        QMetaObject::invokeMethod(rows, "reload");
        if (!reset.wait(60000))
            return -1;
        for (int row = 0; row < rows->rowCount(); ++row)
            delete rows->data(rows->index(row, 0), 0).value<QObject *>();
        return threadNanoseconds() - start;
    };
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 spent = reloadModel();
        QVERIFY(spent >= 0);
        spread.add(spent);
    }
    QCOMPARE(rows->rowCount(), rows->getInitialDisplayItems());
    qInfo("reload of %d logs without rows, first %d read, UI thread: best %.2f ms, worst %.2f ms of %d", kLogs,
          rows->rowCount(), spread.bestMs(), spread.worstMs(), kRuns);
    benchNote("call_history_list", "reload without rows, best", spread.bestMs(), "ms");
    m_view->setProperty("model", QVariant::fromValue<QObject *>(rows));
}

// The cost of making rows: without reuse every row of a page is new. Measured, with no budget of its own.
void CallHistoryListBench::displayMorePageOfNewRows() {
    const QVariant reuse = m_view->property("reuseItems");
    m_view->setProperty("reuseItems", false);
    const qint64 best = measurePages("every row new");
    m_view->setProperty("reuseItems", reuse);
    QVERIFY(best >= 0);
}

void CallHistoryListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
}

int main(int argc, char *argv[]) {
    return QuickViewBench::run(argv[0], [argc, argv](App *app) {
        CallHistoryListBench bench(app);
        return QTest::qExec(&bench, argc, argv);
    });
}

#include "CallHistoryListBench.moc"
