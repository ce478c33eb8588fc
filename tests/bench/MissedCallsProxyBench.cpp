// Calls from another domain relayed by a real proxy (kamailio) to the whole application (its main window, calls
// window and notifications, offscreen), each cancelled by its caller (SIPp) while it rings, on top of a 1 000-entry
// call history. Whatever the history's length, each call must cost the same and leave nothing behind: resident
// memory within a fixed bound of its start, no call object and no more list delegates or windows than before once
// the calls are over, and the processor time per call of the first 100 calls against the last 100.
// Run: build/tests/bench_missed_calls_proxy [QtTest options]; TOLVAR_BENCH_CALLS sets the number of calls (1 000).
// ctest runs it with 200 calls (tst_MissedCallsThroughProxy) for the same bounds. TOLVAR_BENCH_WHERE adds to the
// classes counted the window and parent of each Qt Quick item, to find where items were left.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "app/App.hpp"
#include "core/history/CallHistoryList.hpp"
#include "framework/memory/HeapRelease.hpp"
#include "support/KamailioServer.hpp"
#include "support/ResidentMemory.hpp"
#include "support/SippPeer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestWait.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/AppQuickTestRun.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Switchboard.hpp>

#include <private/qhooks_p.h>

#include <map>
#include <mutex>
#include <unordered_set>

namespace {
constexpr int kHistory = 1000;
constexpr int kSample = 100;
// Calls ringing at once: below the number of rings the client takes before it answers busy.
constexpr int kTogether = 5;
constexpr int kPerSecond = 25;
constexpr int kRingMs = 250;
// Resident memory the calls may add: the history's new rows, the allocator's pools and the caches of the views
// (measured: about 8 MiB for 1 000 calls); a call that kept a window or a delegate would take a few MiB each.
constexpr double kGrowthBoundMiB = 48;
// On the whole Calls page: while the last calls' objects still wait for the script engine and the deferred deletions,
// and once the application released them on its own (within a minute of the last call).
constexpr double kPageRightAfterBoundMiB = 100;
// The 1 000 entries themselves (measured: about 9 MiB of heap, the census below finds nothing else left) and what the
// allocator keeps besides; a page that kept its rows' delegates or a call's objects grows by hundreds.
constexpr double kPageSettledBoundMiB = 20;
constexpr int kPageSettleMs = 60000;
// The processor time per call of the last calls against the first: the same work, with room for a busy machine.
constexpr double kGrowthBoundRatio = 2.0;
// The objects of one history entry (see above), and those the calls may leave besides, whatever their number: what
// is made once and kept (measured: -11 after 200 calls, +70 after 1 000, among them the shadows of the incoming-call
// windows shown at once), or Qt Quick items among them.
constexpr int kObjectsPerEntry = 3;
constexpr int kObjectsLeftBound = 150;
constexpr int kItemsLeftBound = 80;

// The threads of this process by name, e.g. "QThreadPool 3, QQuickPixmapR 1".
QString threadsByName() {
    std::map<QString, int> names;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromUtf8(comm.readAll().trimmed()).remove(QRegularExpression(QStringLiteral("[0-9]+$")))];
    }
    QStringList lines;
    for (const auto &[name, n] : names)
        lines << QStringLiteral("%1 %2").arg(name).arg(n);
    return lines.join(QStringLiteral(", "));
}

// The allocator's figures, over all its arenas: in use, taken from the system, arenas.
QString heapFigures() {
    std::size_t inUse = 0;
    std::size_t fromSystem = 0;
    int arenas = 0;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    inUse = info.uordblks + info.hblkhd;
    fromSystem = info.arena + info.hblkhd;
    // malloc_info lists one <heap> per arena.
    char *text = nullptr;
    std::size_t length = 0;
    if (FILE *stream = open_memstream(&text, &length)) {
        malloc_info(0, stream);
        std::fclose(stream);
        for (const char *at = text; at && (at = std::strstr(at, "<heap nr=")); ++at)
            ++arenas;
        std::free(text);
    }
#endif
    return QStringLiteral("heap in use %1 MiB of %2 MiB in %3 arenas")
        .arg(double(inUse) / (1024 * 1024), 0, 'f', 1)
        .arg(double(fromSystem) / (1024 * 1024), 0, 'f', 1)
        .arg(arenas);
}

// Every QObject alive in the process, through Qt's hooks for tools; counted by class when the process is quiet.
namespace census {
std::mutex mutex;
std::unordered_set<QObject *> objects;
void added(QObject *object) {
    const std::lock_guard lock(mutex);
    objects.insert(object);
}
void removed(QObject *object) {
    const std::lock_guard lock(mutex);
    objects.erase(object);
}
void install() {
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}
struct Counts {
    std::map<QByteArray, int> byClass;
    int all = 0;
    int quickItems = 0;
    int windows = 0;
    int historyDelegates = 0;
    // The call objects of the application: cores, models and their handles.
    [[nodiscard]] int calls() const { return of("CallCore") + of("CallModel") + of("CallGui"); }
    [[nodiscard]] int of(const char *name) const {
        const auto it = byClass.find(name);
        return it == byClass.end() ? 0 : it->second;
    }
};
Counts count() {
    const std::lock_guard lock(mutex);
    Counts counts;
    for (QObject *object : objects) {
        QByteArray name = object->metaObject()->className();
        if (name == "QObject")
            name += object->parent() ? QByteArray(" of ") + object->parent()->metaObject()->className()
                                     : QByteArray(" without a parent");
        if (auto *item = qobject_cast<QQuickItem *>(object); item && qEnvironmentVariableIsSet("TOLVAR_BENCH_WHERE"))
            name += QByteArray(" in ") + (item->window() ? item->window()->metaObject()->className() : "no window") +
                    (item->parentItem() ? QByteArray(" under ") + item->parentItem()->metaObject()->className() : "");
        ++counts.byClass[name];
        ++counts.all;
        if (qobject_cast<QQuickItem *>(object))
            ++counts.quickItems;
        if (qobject_cast<QQuickWindow *>(object))
            ++counts.windows;
        if (object->objectName().startsWith(QLatin1String("historyItem")))
            ++counts.historyDelegates;
    }
    return counts;
}
// The classes whose count grew from `before` to `after`, most first.
QString grown(const Counts &before, const Counts &after, int limit = 12) {
    std::multimap<int, QByteArray, std::greater<>> growth;
    for (const auto &[name, n] : after.byClass)
        if (const int more = n - before.of(name.constData()); more > 0)
            growth.emplace(more, name);
    QStringList lines;
    for (const auto &[more, name] : growth) {
        if (lines.size() == limit)
            break;
        lines << QStringLiteral("%1 +%2").arg(QString::fromLatin1(name)).arg(more);
    }
    return lines.join(QStringLiteral(", "));
}
} // namespace census

// Windows shown: the main window and the history's once no call is left.
int visibleWindows() {
    int shown = 0;
    for (const QWindow *window : QGuiApplication::topLevelWindows())
        shown += window->isVisible() ? 1 : 0;
    return shown;
}

// With TOLVAR_BENCH_VIEW=page, the whole Calls page (the history and the detail of its selected entry) with calls
// from strangers; else the history list alone with calls from one caller.
bool wholePage() {
    return qEnvironmentVariable("TOLVAR_BENCH_VIEW") == QLatin1String("page");
}

// The number of calls of the run.
int callCount() {
    return qEnvironmentVariableIsSet("TOLVAR_BENCH_CALLS") ? qEnvironmentVariableIntValue("TOLVAR_BENCH_CALLS") : 1000;
}
} // namespace

class MissedCallsProxyBench : public QObject {
    Q_OBJECT
public:
    MissedCallsProxyBench(App *app, KamailioServer *server)
        : m_app(app)
        , m_server(server) {}

private slots:
    void initTestCase();
    void ringsAndCancels();
    void cleanupTestCase();

private:
    // What the script engine and the deferred deletions would release a moment later, released now. The models of
    // released history entries and calls go by deferred deletion on the library thread, which may be turns behind
    // this one on a busy machine: its queue is run through after each round here.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            m_app->getEngine()->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            LibraryThreadCalls::run([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
            TestWait::next(10);
        }
    }
    [[nodiscard]] QString proxy() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }
    // The rows of the application's call history.
    [[nodiscard]] static int historyRows() {
        const auto list = CallHistoryList::getApplicationList();
        return list ? list->rowCount() : -1;
    }
    // Calls the library still holds.
    [[nodiscard]] static int libraryCalls() {
        int calls = -1;
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) { calls = core->getCallsNb(); });
        return calls;
    }

    App *m_app;
    KamailioServer *m_server;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
};

void MissedCallsProxyBench::initTestCase() {
    QVERIFY(m_app->getEngine());
    // Registered at the proxy, with the history under the account.
    bool registered = false;
    QString states;
    const bool signedIn = TestWait::until(
        [&] {
            LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &core) {
                const auto accounts = core->getAccountList();
                registered = !accounts.empty() && accounts.front()->getState() == vorlane::RegistrationState::Ok;
                states.clear();
                for (const auto &each : core->getAccountList())
                    states += QStringLiteral("%1 %2; ")
                                  .arg(QString::fromStdString(each->getParams()->getIdentityAddress()->asString()))
                                  .arg(int(each->getState()));
            });
            return registered;
        },
        30000);
    QVERIFY2(signedIn, qPrintable(states + m_server->output().right(2000)));
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        const auto me = core->getAccountList().front()->getParams()->getIdentityAddress();
        std::list<std::shared_ptr<vorlane::CallLog>> logs;
        const time_t start = time(nullptr) - time_t(kHistory) * 600;
        for (int i = 0; i < kHistory; ++i) {
            const auto dir = i % 3 ? vorlane::CallDir::Incoming : vorlane::CallDir::Outgoing;
            auto log = std::make_shared<vorlane::CallLog>(
                "bench-" + std::to_string(i), dir, me,
                vorlane::Address::parse("sip:peer" + std::to_string(i % 300) + "@elsewhere.test"));
            log->setStartDate(start + time_t(i) * 600);
            log->setDuration(i % 7 == 0 ? 0 : 30 + i % 600);
            log->setStatus(i % 7 == 0 ? vorlane::CallStatus::Missed : vorlane::CallStatus::Success);
            logs.push_back(log);
        }
        vorlane::importCallLogs(*core, logs);
    });
    // The history list of the Calls page, in a window of its own: the main window stays on its sign-in page without
    // the business service.
    const bool page = wholePage();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(page ? 1400 : 480, 900);
    m_window->show();
    QString error;
    m_view =
        QuickViewBench::show(m_app, m_window.get(),
                             page ? "import QtQuick\nimport Vorlane\nCallPage { width: 1360; height: 860 }"
                                  : "import QtQuick\nimport Vorlane\nCallHistoryListView { width: 420; height: 800 }",
                             &error);
    QVERIFY2(m_view, qPrintable(error));
    QVERIFY(TestWait::until([] { return CallHistoryList::getApplicationList() != nullptr; }, 30000));
    const auto list = CallHistoryList::getApplicationList();
    emit list->lUpdate();
    QVERIFY2(TestWait::until([] { return historyRows() >= kHistory; }, 60000),
             qPrintable(QString::number(historyRows())));
    QVERIFY(TestWait::until([&] { return !list->hasEntriesToRelease(); }, 30000));
}

void MissedCallsProxyBench::ringsAndCancels() {
    const int calls = callCount();
    QVERIFY(calls >= 2 * kSample);
    const auto list = CallHistoryList::getApplicationList();
    const int before = historyRows();
    const QString scenario = wholePage() ? QStringLiteral("missedstrangers") : QStringLiteral("missed");
    // One call first, so that what the first call creates once (the calls window, its caches) is in the start.
    {
        SippPeer warmUp;
        QVERIFY2(warmUp.placeCalls(scenario, proxy(), QStringLiteral("me"), 1, 1, 1, kRingMs),
                 qPrintable(warmUp.error()));
        QVERIFY2(TestWait::until([&] { return warmUp.hasFinished() && historyRows() == before + 1; }, 30000),
                 qPrintable(warmUp.output()));
        QVERIFY2(warmUp.passed(), qPrintable(warmUp.output()));
    }
    QVERIFY(TestWait::until([] { return libraryCalls() == 0; }, 15000));
    QVERIFY(TestWait::until([&] { return !list->hasEntriesToRelease(); }, 30000));
    // The windows of a call (the calls window, its notification) close a moment after it.
    QVERIFY(TestWait::until([] { return visibleWindows() <= 2; }, 15000));
    // The first call's objects go as the last calls' do below: the start counts none of them.
    settle();
    for (const QDeadlineTimer deadline(10000); census::count().calls() > 0 && !deadline.hasExpired();)
        settle();
    // The start is measured as the end is, once what the start and the first call freed has gone back to the system.
    // The application gives it back itself 5 s after the window showed or a call ended, unless a call comes first: a
    // start measured before that held megabytes the end no longer holds, one measured after it (a slow start on a
    // busy machine) did not, and the same calls showed a growth that much larger.
    HeapRelease::releaseFreed();
    const census::Counts start = census::count();
    const double startMiB = residentMiB();
    std::printf("start: %s; threads: %s\n", qPrintable(heapFigures()), qPrintable(threadsByName()));

    SippPeer caller;
    caller.setTimeLimit(calls * 2 + 60);
    QVERIFY2(caller.placeCalls(scenario, proxy(), QStringLiteral("me"), calls, kTogether, kPerSecond, kRingMs),
             qPrintable(caller.error()));
    const int first = before + 1;
    QElapsedTimer wall;
    wall.start();
    // The processor time of the process when the history had taken each call, sampled as rows come in.
    std::vector<double> cpuAt(calls + 1, -1);
    cpuAt[0] = processSeconds();
    int seen = 0;
    const bool taken = TestWait::until(
        [&] {
            const int rows = historyRows() - first;
            const double now = processSeconds();
            while (seen < rows && seen < calls)
                cpuAt[++seen] = now;
            // The last rows come in a moment after the caller's last answer.
            return seen >= calls || (caller.hasFinished() && !caller.passed());
        },
        (calls * 2 + 60) * 1000);
    QVERIFY2(taken && seen == calls, qPrintable(QStringLiteral("%1 of %2 calls in the history; SIPp: %3")
                                                    .arg(seen)
                                                    .arg(calls)
                                                    .arg(caller.output().right(1500))));
    QVERIFY2(TestWait::until([&] { return caller.hasFinished(); }, 30000), qPrintable(caller.output().right(1500)));
    QVERIFY2(caller.passed(), qPrintable(caller.output().right(1500)));
    const double seconds = double(wall.elapsed()) / 1000;
    const double rightAfterMiB = residentMiB();
    std::printf("right after: %s; threads: %s\n", qPrintable(heapFigures()), qPrintable(threadsByName()));
    // What the application gives back by itself once the calls stopped: waited for, at most a minute, nothing forced.
    double settledMiB = rightAfterMiB;
    if (wholePage()) {
        QElapsedTimer idle;
        idle.start();
        static_cast<void>(TestWait::until(
            [&] {
                settledMiB = residentMiB();
                return settledMiB - startMiB <= kPageSettledBoundMiB;
            },
            kPageSettleMs));
        std::printf("resident right after the calls %+.1f MiB, %.0f s later %+.1f MiB\n", rightAfterMiB - startMiB,
                    double(idle.elapsed()) / 1000, settledMiB - startMiB);
    }

    // Settled: no call left, the entries replaced by newer ones released, the windows of the last call closed.
    QVERIFY(TestWait::until([] { return libraryCalls() == 0; }, 15000));
    QVERIFY(TestWait::until([&] { return !list->hasEntriesToRelease(); }, 30000));
    QVERIFY(TestWait::until([] { return visibleWindows() <= 2; }, 15000));
    settle();
    // A call's model goes on its own thread's next turn after the call's object; what is left is checked below.
    static_cast<void>(TestWait::until([] { return census::count().calls() == 0; }, 10000));
    // The last call's windows and their items go on later turns still when the machine is busy (a two-core machine
    // running other tests): the count is taken once what is left and the items are within their bounds, or after 10 s
    // and checked below.
    // The history's new entries are what the calls leave by design: for each, the entry, its model and the connection
    // between the entry and the core's model, which it follows and through which it reaches its own model.
    const auto entriesNow = [&] { return historyRows() - before - 1; };
    const auto leftBesideEntries = [&](const census::Counts &counts) {
        return counts.all - start.all - kObjectsPerEntry * entriesNow();
    };
    const auto settledWithin = [&](const census::Counts &counts) {
        return leftBesideEntries(counts) <= kObjectsLeftBound &&
               counts.quickItems <= start.quickItems + kItemsLeftBound;
    };
    for (const QDeadlineTimer deadline(10000); !settledWithin(census::count()) && !deadline.hasExpired();)
        settle();
    const census::Counts end = census::count();
    const double endMiB = residentMiB();
    std::printf("end: %s; threads: %s\n", qPrintable(heapFigures()), qPrintable(threadsByName()));
    // What the allocator still held freed once the application had given back what it gives: freed after its trim.
    HeapRelease::releaseFreed();
    std::printf("a trim now gives back %.1f MiB more\n", endMiB - residentMiB());

    const double firstMs = (cpuAt[kSample] - cpuAt[0]) * 1000 / kSample;
    const double lastMs = (cpuAt[calls] - cpuAt[calls - kSample]) * 1000 / kSample;
    const int entries = entriesNow();
    const int left = leftBesideEntries(end);
    const int callObjects = end.calls();
    // On the standard output: the application's logger takes qInfo's lines.
    std::printf(
        "%d calls over %d entries in %.1f s; resident %.1f -> %.1f MiB (%+.1f); processor per call: first %d "
        "%.2f ms, last %d %.2f ms; call objects %d -> %d, library calls %d; history delegates %d -> %d, Qt Quick "
        "items %d -> %d, windows %d -> %d; objects %d -> %d (%+d besides the %d new entries)\n",
        calls, before, seconds, startMiB, endMiB, endMiB - startMiB, kSample, firstMs, kSample, lastMs, start.calls(),
        callObjects, libraryCalls(), start.historyDelegates, end.historyDelegates, start.quickItems, end.quickItems,
        start.windows, end.windows, start.all, end.all, left, entries);
    std::printf("grown: %s\ncall objects: CallCore %d, CallModel %d, CallGui %d\n",
                qPrintable(census::grown(start, end, 30)), end.of("CallCore"), end.of("CallModel"), end.of("CallGui"));
    std::fflush(stdout);
    benchFigure("missed_calls_proxy", "resident growth", endMiB - startMiB, "MiB", "<=", kGrowthBoundMiB);
    benchFigure("missed_calls_proxy", "processor per call, last 100 against first 100", lastMs / firstMs, "x",
                "<=", kGrowthBoundRatio);
    benchNote("missed_calls_proxy", "processor per call, first 100", firstMs, "ms");
    benchNote("missed_calls_proxy", "processor per call, last 100", lastMs, "ms");
    benchFigure("missed_calls_proxy", "call objects left", callObjects, "objects", "<=", 0);
    benchFigure("missed_calls_proxy", "objects left besides the history entries", left, "objects",
                "<=", kObjectsLeftBound);

    QCOMPARE(entries, calls);
    QCOMPARE(callObjects, 0);
    QCOMPARE(libraryCalls(), 0);
    QVERIFY2(end.historyDelegates <= start.historyDelegates, qPrintable(census::grown(start, end)));
    QVERIFY2(end.windows <= start.windows, qPrintable(census::grown(start, end)));
    QVERIFY2(end.quickItems <= start.quickItems + kItemsLeftBound, qPrintable(census::grown(start, end)));
    QVERIFY2(left <= kObjectsLeftBound, qPrintable(census::grown(start, end)));
    QVERIFY2(endMiB - startMiB <= kGrowthBoundMiB, qPrintable(QString::number(endMiB - startMiB)));
    if (wholePage()) {
        QVERIFY2(rightAfterMiB - startMiB <= kPageRightAfterBoundMiB,
                 qPrintable(QString::number(rightAfterMiB - startMiB)));
        QVERIFY2(settledMiB - startMiB <= kPageSettledBoundMiB, qPrintable(QString::number(settledMiB - startMiB)));
    }
    QVERIFY2(lastMs <= kGrowthBoundRatio * firstMs,
             qPrintable(QStringLiteral("%1 ms, then %2 ms").arg(firstMs).arg(lastMs)));
}

void MissedCallsProxyBench::cleanupTestCase() {
    m_window.reset();
}

int main(int argc, char *argv[]) {
    census::install();
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The real transport, not the in-process switchboard.
    qunsetenv(vorlane::Switchboard::kDefaultNetworkVariable);
    std::unique_ptr<KamailioServer> server;
    auto app = AppQuickTestRun::startApp(argv[0], [&](App &) {
        server = std::make_unique<KamailioServer>();
        server->addUser(QStringLiteral("me"), QStringLiteral("secret"));
        if (!server->start()) {
            qWarning("%s", qPrintable(server->error()));
            return false;
        }
        // The account signs in at the proxy as a user's would, with the HA1 of its password.
        const QByteArray ha1 =
            QCryptographicHash::hash(QByteArray("me:") + KamailioServer::kDomain + ":secret", QCryptographicHash::Md5)
                .toHex();
        QDir().mkpath(env.dataDir() + QStringLiteral("/config"));
        QFile rc(env.dataDir() + QStringLiteral("/config/vorlanerc"));
        if (!rc.open(QIODevice::WriteOnly))
            return false;
        rc.write(QStringLiteral("[sip]\nnetwork=udp\nbind_address=127.0.0.1\nsip_port=0\ndefault_proxy=0\n"
                                "[video]\ncapture=0\ndisplay=0\n"
                                "[proxy_0]\nreg_identity=sip:me@%1\nreg_proxy=<%2>\nreg_sendregister=1\n"
                                "[auth_info_0]\nusername=me\nha1=%3\nrealm=%1\ndomain=%1\n")
                     .arg(QLatin1String(KamailioServer::kDomain), server->serverUri(), QString::fromLatin1(ha1))
                     .toUtf8());
        return true;
    });
    if (!app)
        return 1;
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    MissedCallsProxyBench bench(app.get(), server.get());
    const int result = QTest::qExec(&bench, argc, argv);
    app->shutdownApplication();
    return result;
}
#include "MissedCallsProxyBench.moc"
