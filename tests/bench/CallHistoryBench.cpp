// Call history of a default account with 2 000 call logs: a reload of the list (with the entries of the
// unchanged logs kept, and with every log changed so that every entry is new), and a filter change in a view.
// Run: build/tests/bench_call_history [QtTest options]; not part of ctest.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "BenchReport.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestHome.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>

namespace {
// Times reloads and filter changes of a call history list and fails a test when its timed run goes
// over budget. initTestCase fills one account with synthetic logs and contacts and creates the
// list; the later slots reuse them. Both reload tests go through reloadNow, so releasing the
// former entries counts in the time, while the filter test sets texts on a proxy of its own.
// Measurements are taken first in QBENCHMARK for QtTest's result, then with a QElapsedTimer for
// the reported figure and the budget check.
constexpr int kLogs = 2000;
constexpr int kPeers = 400;
constexpr int kContacts = 40;
constexpr qint64 kReloadBudgetMs = 300;
constexpr qint64 kFilterBudgetMs = 10;
const std::string kDomain = "bench.test";

// Logs and contacts both take their addresses from here, so a contact matches the logs of its peer
// number.
std::string peerAddress(int peer) {
    return "sip:peer" + std::to_string(peer) + "@" + kDomain;
}
} // namespace

class CallHistoryBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reload();
    void reloadWithNewEntries();
    void filterChange();

private:
    // Reloads on this thread (the library and the list share it, announced, so always in a reset) and lets
    // the previous entries go.
    void reloadNow();
    // Every log changes its duration: no entry can be kept.
    void changeEveryLog();

    // Members are destroyed in reverse order: the list reference goes before the fixture that owns
    // the core.
    std::unique_ptr<CoreModelFixture> m_fixture;
    QSharedPointer<CallHistoryList> m_list;
};

void CallHistoryBench::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    auto account = m_fixture->addAccount("me", kDomain, "", false, false);
    QVERIFY(account);
    m_fixture->core()->setDefaultAccount(account);
    const auto local = vorlane::Address::parse("sip:me@" + kDomain);
    std::list<std::shared_ptr<vorlane::CallLog>> logs;
    const time_t start = time_t(1767225600);
    for (int i = 0; i < kLogs; ++i) {
        const auto dir = i % 3 == 0 ? vorlane::CallDir::Outgoing : vorlane::CallDir::Incoming;
        auto log = std::make_shared<vorlane::CallLog>("bench-" + std::to_string(i), dir, local,
                                                      vorlane::Address::parse(peerAddress(i % kPeers)));
        log->setStartDate(start + i * 60);
        log->setDuration(i % 7 == 0 ? 0 : 30 + i % 600);
        log->setStatus(i % 7 == 0 ? vorlane::CallStatus::Missed : vorlane::CallStatus::Success);
        logs.push_back(log);
    }
    vorlane::importCallLogs(*m_fixture->core(), logs);
    QCOMPARE(int(account->getCallLogs().size()), kLogs);
    // Some of the peers are contacts. A new friend list is announced with all its members half a second later, and
    // every entry without a contact handles each announcement (2 000 entries times 40 contacts, 0.3 s): the
    // measures start once it has been made.
    QSignalSpy announced(m_fixture->model().get(), &CoreModel::friendListCreated);
    auto friends = ToolModel::getAppFriendList();
    for (int i = 0; i < kContacts; ++i) {
        auto contact = m_fixture->core()->createFriend();
        contact->setName("Contact " + std::to_string(i));
        contact->addAddress(vorlane::Address::parse(peerAddress(i * (kPeers / kContacts))));
        friends->addFriend(contact);
    }
    m_list = CallHistoryList::create();
    QTRY_VERIFY_WITH_TIMEOUT(announced.count() > 0, 15000);
    QCoreApplication::processEvents();
    QCOMPARE(m_list->rowCount(), kLogs);
}

void CallHistoryBench::reloadNow() {
    emit m_list->lUpdate(true);
    // The former entries are released a slice per turn; counted here too.
    while (m_list->hasEntriesToRelease())
        QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletions outside a running event loop, so they are
    // sent explicitly; otherwise deleteLater objects would pile up from one iteration to the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CallHistoryBench::changeEveryLog() {
    for (const auto &log : m_fixture->core()->getDefaultAccount()->getCallLogs())
        log->setDuration(log->getDuration() + 1);
}

void CallHistoryBench::reload() {
    QBENCHMARK {
        reloadNow();
    }
    QCOMPARE(m_list->rowCount(), kLogs);
    QElapsedTimer timer;
    timer.start();
    reloadNow();
    const qint64 elapsed = timer.elapsed();
    benchFigure("call_history", "reload of the history", double(elapsed), "ms", "<=", double(kReloadBudgetMs));
    QVERIFY2(elapsed <= kReloadBudgetMs, qPrintable(QStringLiteral("reload took %1 ms").arg(elapsed)));
}

void CallHistoryBench::reloadWithNewEntries() {
    // Here the duration changes are part of the measured time; the timed run below makes them
    // before its timer starts.
    QBENCHMARK {
        changeEveryLog();
        reloadNow();
    }
    QCOMPARE(m_list->rowCount(), kLogs);
    changeEveryLog();
    const auto before = m_list->getAt<CallHistoryCore>(0);
    QElapsedTimer timer;
    timer.start();
    reloadNow();
    const qint64 elapsed = timer.elapsed();
    // A different entry in the first row shows that the reload rebuilt it instead of keeping the
    // old one.
    QVERIFY(m_list->getAt<CallHistoryCore>(0) != before);
    benchFigure("call_history", "reload with every entry new", double(elapsed), "ms", "<=", double(kReloadBudgetMs));
    QVERIFY2(elapsed <= kReloadBudgetMs, qPrintable(QStringLiteral("reload took %1 ms").arg(elapsed)));
}

void CallHistoryBench::filterChange() {
    CallHistoryProxy proxy;
    QCOMPARE(proxy.rowCount(), kLogs);
    const QStringList texts = {QStringLiteral("peer12"), QStringLiteral("contact 3"), QStringLiteral("*")};
    int next = 0;
    // Rotating through three texts makes each iteration set another text than the one before.
    QBENCHMARK {
        proxy.setFilterText(texts.at(next++ % texts.size()));
    }
    qint64 slowest = 0;
    // The empty text comes last and lifts the filter, which the row count below relies on. No
    // events are processed in between, so the filter has to take effect within the call.
    for (const QString &text : {QStringLiteral("peer1"), QStringLiteral("CONTACT 2"), QString()}) {
        QElapsedTimer timer;
        timer.start();
        proxy.setFilterText(text);
        // elapsed() drops fractions: a change of 10.9 ms counts as 10 and still meets the budget.
        slowest = std::max(slowest, timer.elapsed());
    }
    QCOMPARE(proxy.rowCount(), kLogs);
    benchFigure("call_history", "filter change, slowest", double(slowest), "ms", "<=", double(kFilterBudgetMs));
    QVERIFY2(slowest <= kFilterBudgetMs, qPrintable(QStringLiteral("a filter change took %1 ms").arg(slowest)));
}

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    // The platform plugin is chosen when QGuiApplication is constructed, so this has to come
    // first; a value already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Declared after the application, so the list and the fixture are destroyed while it still
    // exists.
    CallHistoryBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "CallHistoryBench.moc"
