// The contact list over 50 000 contacts in "app_friends", in an offscreen window under the application object: a
// new result set laid out as its first page, and each further page of contacts shown at the end of the scroll.
// The budgets are the UI thread's processor time (a new result set 50 ms, a page 16 ms); the library thread, which
// searches, is held busy while a page is laid out, so a row that waited for it would show.
// Run: build/tests/bench_contact_list [QtTest options]; not part of ctest.
//
// Measured (8 cores shared with other builds), view 800 high: page 38, step 57, ten favourites:
// - RelWithDebInfo: new result set 108 to 120 ms (before: 3.8 s), a page 25 to 30 ms best, up to 98 ms
//   (before: 0.64 to 1.8 s). Debug: 147 ms and 29 ms (before: 4.2 s and 0.7 to 2.3 s).
// What is left of a result set: the rows of the first page destroyed and made again by the reset (about half),
// the sections' filter over 50 000 rows and the check of their order, the old rows' release and the frame; of a
// page, making its 57 rows (about 0.5 ms each), all at once as the sections are as tall as their rows.
#include <QLoggingCategory>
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
#include "app/App.hpp"
#include "framework/list/LimitProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/AppQuickTestRun.hpp"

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
    void displayMorePage();
    void cleanupTestCase();

private:
    // Runs a new search and waits until its first page is laid out; the UI thread's processor time it took.
    qint64 newResultSet();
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

void ContactListBench::newResultSetFirstPage() {
    QBENCHMARK {
        QVERIFY(newResultSet() >= 0);
    }
    auto *contacts = qobject_cast<LimitProxy *>(proxy("contactsProxy"));
    QCOMPARE(contacts->rowCount(), contacts->getInitialDisplayItems());
    QCOMPARE(proxy("favoritesList")->property("count").toInt(), int(kContacts) / kStarredEvery);

    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < kRuns; ++run) {
        const qint64 spent = newResultSet();
        QVERIFY(spent >= 0);
        best = std::min(best, spent);
    }
    qInfo("new result set, first page laid out, UI thread, best of %d: %.2f ms", kRuns, double(best) / 1e6);
    QVERIFY2(best <= kResultSetBudget, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

void ContactListBench::displayMorePage() {
    auto *contacts = qobject_cast<LimitProxy *>(proxy("contactsProxy"));
    QVERIFY(contacts);
    const int step = contacts->getDisplayItemsStep();
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 worst = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int before = contacts->rowCount();
        // The library thread stays busy until this page is laid out: a row that waited for it would wait 5 s.
        std::atomic<bool> laidOut = false;
        std::atomic<bool> releasedByUi = false;
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), [&laidOut, &releasedByUi] {
            const QDeadlineTimer deadline(5000);
            while (!laidOut.load() && !deadline.hasExpired())
                QThread::msleep(1);
            releasedByUi = laidOut.load();
        });
        const qint64 start = threadNanoseconds();
        contacts->displayMore();
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        const qint64 spent = threadNanoseconds() - start;
        laidOut = true;
        QTRY_VERIFY(releasedByUi.load());
        QCOMPARE(contacts->rowCount(), before + step);
        best = std::min(best, spent);
        worst = std::max(worst, spent);
    }
    QBENCHMARK {
        contacts->displayMore();
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
    }
    qInfo("page of %d contacts, UI thread: best %.2f ms, worst %.2f ms of %d", step, double(best) / 1e6,
          double(worst) / 1e6, kRuns);
    QVERIFY2(best <= kPageBudget, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

void ContactListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
}

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZARNITH_ISOLATED_TEST", "1");
    auto app = AppQuickTestRun::startApp(argv[0]);
    // The search models log each result they record: the lines are not the list's work.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    int result = 0;
    {
        ContactListBench bench(app.get());
        result = QTest::qExec(&bench, argc, argv);
    }
    app->shutdownApplication();
    return result;
}

#include "ContactListBench.moc"
