// The contact list over 50 000 contacts in "app_friends", in an offscreen window under the application object: a
// new result set laid out as its first page (the same search run again, and a typed search replacing another),
// and each further page of contacts shown when the scroll reaches the end, then scrolled through.
// The budgets are the UI thread's processor time (a new result set 50 ms, a page 16 ms); the library thread, which
// searches, is held busy while a page is laid out and scrolled through, so a row that waited for it would show.
// Run: build/tests/bench_contact_list [QtTest options]; not part of ctest.
//
// Measured (8 cores shared with other builds, load 6 to 15), view 800 high: page 38, step 57, ten favourites. Rows are
// made only where the view shows them: a page reaching the end makes none (its rows are below the end), scrolling
// makes those that come into view. RelWithDebInfo: the same search again 3 ms (no row changes); a typed search of
// 2 475 results 30 to 36 ms best (before: 58 to 66 ms): asking 2 to 2.5 ms, waiting for the answer 8 to 12 ms (the
// rows of the previous results destroyed, a frame), applying it 10 to 12 ms (the first page's rows), then 10 to 12 ms
// until laid out (their avatars, a frame). Afterwards, over the following turns, 55 to 62 ms: the rows just outside
// the first page (made a moment later) and the previous contacts released a slice per turn. A page at the end of the
// scroll 7 to 9.5 ms best; a 120 px scroll step 8 to 10.7 ms on average. Debug: typed search 43 to 56 ms best, a page
// 8 to 12 ms.
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtQuickTest>
#include <atomic>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "app/App.hpp"
#include "core/search/MagicSearchList.hpp"
#include "core/search/MagicSearchProxy.hpp"
#include "framework/list/LimitProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/TestFriends.hpp>

namespace {
constexpr std::size_t kContacts = 50000;
// One favourite in 5 000.
constexpr int kStarredEvery = 5000;
constexpr qint64 kResultSetBudget = 50'000'000;
constexpr qint64 kPageBudget = 16'000'000;
constexpr int kRuns = 8;
} // namespace

class ContactListBench : public QObject {
    Q_OBJECT
public:
    explicit ContactListBench(App *app)
        : m_app(app) {}

private slots:
    void initTestCase();
    void newResultSetFirstPage();
    void typedSearchFirstPage();
    void displayMorePage();
    void cleanupTestCase();

private:
    // Runs a new search and waits until its first page is laid out; the UI thread's processor time it took.
    qint64 newResultSet();
    // Where a typed search's time goes: asking (the rows emptied), waiting for the library's answer, applying the
    // results to the list and its sections, and the layout of the first page.
    struct Phases {
        qint64 ask = 0;
        qint64 wait = 0;
        qint64 apply = 0;
        qint64 layout = 0;
    };
    // Types a search text and waits until its first page is laid out; the UI thread's processor time it took, in
    // `phases` where it went, and in `released` the time taken afterwards by the rows just outside the first page
    // and by releasing the contacts of the previous result set.
    qint64 typedSearch(const QString &text, qint64 *released = nullptr, Phases *phases = nullptr);
    // Scrolls the view to `contentY` and waits until the rows it shows are laid out.
    bool scrollTo(qreal contentY);
    QObject *proxy(const char *name) const { return m_view->property(name).value<QObject *>(); }

    App *m_app;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
};

void ContactListBench::initTestCase() {
    // A new friend list is announced with all its members half a second later: made empty and announced first,
    // so that 50 000 announcements do not fall into the measures.
    QSignalSpy announced(CoreModel::getInstance().get(), &CoreModel::friendListCreated);
    bool existed = false;
    LibraryThreadCalls::withCore([&existed](const std::shared_ptr<vorlane::Core> &core) {
        existed = core->getFriendListByName("app_friends") != nullptr;
        [[maybe_unused]] const auto app = ToolModel::getAppFriendList();
    });
    if (!existed)
        QTRY_VERIFY_WITH_TIMEOUT(announced.count() > 0, 15000);
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        const auto app = ToolModel::getAppFriendList();
        // Without a presence server, 50 000 subscriptions would keep retransmitting: no work of the list.
        app->enableSubscriptions(false);
        vorlane::TestFriends::fillAppFriends(core, kContacts);
        int index = 0;
        for (const auto &contact : app->getFriends())
            if (index++ % kStarredEvery == 0)
                contact->setStarred(true);
    });

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(480, 900);
    m_window->show();
    QQmlComponent component(m_app->getEngine());
    component.setData("import QtQuick\nimport Vorlane\nAllContactListView { width: 420; height: 800 }", QUrl());
    QObject *created = component.create();
    QVERIFY2(created, qPrintable(component.errorString()));
    m_view = qobject_cast<QQuickItem *>(created);
    QVERIFY(m_view);
    m_view->setParent(m_window.get());
    m_view->setParentItem(m_window->contentItem());
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_view->property("loading").toBool() && proxy("contactsProxy")->property("count").toInt() > 0, 60000);
    QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
}

qint64 ContactListBench::newResultSet() {
    QObject *main = proxy("mainModel");
    QSignalSpy processed(main, SIGNAL(resultsProcessed()));
    const qint64 start = threadNanoseconds();
    QMetaObject::invokeMethod(main, "forceUpdate");
    // Waiting in the event loop costs this thread next to nothing while the library searches.
    if (!processed.wait(60000))
        return -1;
    if (!QQuickTest::qWaitForPolish(m_window.get()))
        return -1;
    return threadNanoseconds() - start;
}

qint64 ContactListBench::typedSearch(const QString &text, qint64 *released, Phases *phases) {
    QObject *main = proxy("mainModel");
    const auto list = qobject_cast<MagicSearchProxy *>(main)->getList();
    QSignalSpy processed(main, SIGNAL(resultsProcessed()));
    qint64 applyStart = 0;
    qint64 applyEnd = 0;
    const auto atApply = connect(list.get(), &MagicSearchList::resultsAboutToBeApplied, this,
                                 [&applyStart] { applyStart = threadNanoseconds(); });
    const auto atApplied =
        connect(list.get(), &MagicSearchList::resultsProcessed, this, [&applyEnd] { applyEnd = threadNanoseconds(); });
    const qint64 start = threadNanoseconds();
    m_view->setProperty("searchBarText", text);
    const qint64 asked = threadNanoseconds();
    const bool answered = processed.wait(60000);
    disconnect(atApply);
    disconnect(atApplied);
    if (!answered)
        return -1;
    if (!QQuickTest::qWaitForPolish(m_window.get()))
        return -1;
    const qint64 spent = threadNanoseconds() - start;
    if (phases && applyStart > 0 && applyEnd >= applyStart)
        *phases = {asked - start, applyStart - asked, applyEnd - applyStart, spent - (applyEnd - start)};
    // Over the following turns, the rows just outside the first page are made and the contacts of the previous
    // result set released.
    const qint64 releaseStart = threadNanoseconds();
    QObject *contacts = proxy("contactsList");
    if (!QTest::qWaitFor(
            [&list, contacts] { return !list->hasRowsToRelease() && contacts->property("cacheBuffer").toInt() > 0; },
            60000))
        return -1;
    if (!QQuickTest::qWaitForPolish(m_window.get()))
        return -1;
    if (released)
        *released = threadNanoseconds() - releaseStart;
    return spent;
}

bool ContactListBench::scrollTo(qreal contentY) {
    m_view->setProperty("contentY", contentY);
    return QQuickTest::qWaitForPolish(m_window.get());
}

void ContactListBench::newResultSetFirstPage() {
    QBENCHMARK {
        QVERIFY(newResultSet() >= 0);
    }
    auto *contacts = qobject_cast<LimitProxy *>(proxy("contactsProxy"));
    QCOMPARE(contacts->rowCount(), contacts->getInitialDisplayItems());
    QCOMPARE(proxy("favoritesList")->property("count").toInt(), int(kContacts) / kStarredEvery);

    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 spent = newResultSet();
        QVERIFY(spent >= 0);
        spread.add(spent);
    }
    qInfo("new result set, first page laid out, UI thread, best of %d: %.2f ms", kRuns, spread.bestMs());
    benchFigure("contact_list", "new result set, first page laid out, best", spread.bestMs(), "ms",
                "<=", double(kResultSetBudget) / 1e6);
    QVERIFY2(spread.best <= kResultSetBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

// Two texts that each match a few thousand contacts, mostly different ones.
void ContactListBench::typedSearchFirstPage() {
    const QStringList texts = {QStringLiteral("12"), QStringLiteral("34")};
    QVERIFY(typedSearch(texts.last()) >= 0);
    Spread spread;
    qint64 releasedTotal = 0;
    Phases bestPhases;
    for (int run = 0; run < kRuns; ++run) {
        qint64 released = 0;
        Phases phases;
        const qint64 spent = typedSearch(texts.at(run % texts.size()), &released, &phases);
        QVERIFY(spent >= 0);
        if (spent < spread.best)
            bestPhases = phases;
        spread.add(spent);
        releasedTotal += released;
    }
    auto *contacts = qobject_cast<LimitProxy *>(proxy("contactsProxy"));
    QCOMPARE(contacts->rowCount(), contacts->getInitialDisplayItems());
    QVERIFY(typedSearch(QString()) >= 0);
    qInfo("typed search, first page laid out, UI thread: best %.2f ms, worst %.2f ms of %d; then the rows around "
          "it and releasing the "
          "previous contacts, over the following turns: %.2f ms on average",
          spread.bestMs(), spread.worstMs(), kRuns, double(releasedTotal) / 1e6 / kRuns);
    benchNote("contact_list", "typed search, first page laid out, best", spread.bestMs(), "ms");
    qInfo("typed search, best run: asking %.2f ms, waiting for the answer %.2f ms, applying it %.2f ms, first page "
          "%.2f ms",
          double(bestPhases.ask) / 1e6, double(bestPhases.wait) / 1e6, double(bestPhases.apply) / 1e6,
          double(bestPhases.layout) / 1e6);
    QVERIFY2(spread.best <= kResultSetBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

void ContactListBench::displayMorePage() {
    auto *contacts = qobject_cast<LimitProxy *>(proxy("contactsProxy"));
    QVERIFY(contacts);
    const int step = contacts->getDisplayItemsStep();
    const qreal scrollStep = 120;
    Spread spread;
    qint64 worstScroll = 0;
    qint64 scrolled = 0;
    int scrolls = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int before = contacts->rowCount();
        const qreal end = m_view->property("contentHeight").toReal() - m_view->height();
        QVERIFY(scrollTo(end - 1));
        // The library thread stays busy until this page is laid out and scrolled through: a row that waited for it
        // would wait 5 s.
        std::atomic<bool> laidOut = false;
        std::atomic<bool> releasedByUi = false;
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), [&laidOut, &releasedByUi] {
            const QDeadlineTimer deadline(5000);
            while (!laidOut.load() && !deadline.hasExpired())
                QThread::msleep(1);
            releasedByUi = laidOut.load();
        });
        // Reaching the end shows the next page.
        const qint64 start = threadNanoseconds();
        QVERIFY(scrollTo(end));
        const qint64 spent = threadNanoseconds() - start;
        QCOMPARE(contacts->rowCount(), before + step);
        // Then its rows come into view, a step at a time, up to just before the next end.
        const qreal nextEnd = m_view->property("contentHeight").toReal() - m_view->height();
        for (qreal y = end + scrollStep; y < nextEnd; y += scrollStep) {
            const qint64 stepStart = threadNanoseconds();
            QVERIFY(scrollTo(y));
            const qint64 stepSpent = threadNanoseconds() - stepStart;
            worstScroll = std::max(worstScroll, stepSpent);
            scrolled += stepSpent;
            ++scrolls;
        }
        laidOut = true;
        QTRY_VERIFY(releasedByUi.load());
        QCOMPARE(contacts->rowCount(), before + step);
        spread.add(spent);
    }
    QBENCHMARK {
        contacts->displayMore();
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
    }
    qInfo("page of %d contacts at the end of the scroll, UI thread: best %.2f ms, worst %.2f ms of %d", step,
          spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("contact_list", "page at the end of the scroll, best", spread.bestMs(), "ms",
                "<=", double(kPageBudget) / 1e6);
    qInfo("scrolling through the pages by %g px, UI thread per step: mean %.2f ms, worst %.2f ms of %d", scrollStep,
          double(scrolled) / 1e6 / std::max(scrolls, 1), double(worstScroll) / 1e6, scrolls);
    benchNote("contact_list", "scroll step, worst", double(worstScroll) / 1e6, "ms");
    QVERIFY2(spread.best <= kPageBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

void ContactListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
}

int main(int argc, char *argv[]) {
    return QuickViewBench::run(argv[0], [argc, argv](App *app) {
        ContactListBench bench(app);
        return QTest::qExec(&bench, argc, argv);
    });
}

#include "ContactListBench.moc"
