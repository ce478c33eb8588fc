// The supervisor's deletion part against the local fake: a deleted conversation is forgotten by id in any case, a
// deletion is refused while not allowed, and a confirmed one leaves the list.
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/conversation/SupervisorDeletion.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
// In milliseconds: the longest a wait may last, 20 seconds. The waits end as soon as their
// condition holds, so a high value only slows down a failing test.
constexpr int kWait = 20000;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");

// Looks through the rows the supervisor shows at this moment, without waiting. The ids are
// compared with their case, so the caller passes the spelling used in the rows.
bool listed(const ZarnithSupervisor &supervisor, const QString &id) {
    const QVariantList rows = supervisor.getConversations();
    return std::any_of(rows.begin(), rows.end(),
                       [&id](const QVariant &row) { return row.toMap().value("id").toString() == id; });
}
} // namespace

class TestSupervisorDeletion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void rememberByLowerCaseId();
    void refusedWhileNotAuthorized();
    void confirmedLeavesTheList();

private:
    std::unique_ptr<SupervisorBench> m_bench;
};

// The bench is built once and shared by the test functions. When it is not ready, the failed check
// here makes Qt Test skip them all.
void TestSupervisorDeletion::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Qt Test calls this after each test function, also after a failed one and after those that never
// start the bench, so both calls have to work on a bench that is not running.
void TestSupervisorDeletion::cleanup() {
    m_bench->assistant().release();
    m_bench->stop();
}

void TestSupervisorDeletion::rememberByLowerCaseId() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    // Remembering in upper case must be found under the lower-case id and must announce itself
    // with exactly one changed signal.
    parts.deletion->remember(kFirst.toUpper());
    QVERIFY(parts.deleted->contains(kFirst));
    QCOMPARE(supervisor.deletedConversations(), QStringList{kFirst});
    QCOMPARE(changed.count(), 1);
}

void TestSupervisorDeletion::refusedWhileNotAuthorized() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    // This supervisor never entered a session, so remove() has to give up at once: no request
    // makes access busy, and no changed signal is sent.
    parts.deletion->remove(kFirst);
    QVERIFY(!parts.access->isBusy());
    QCOMPARE(changed.count(), 0);
}

void TestSupervisorDeletion::confirmedLeavesTheList() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    ZarnithSupervisor &supervisor = *m_bench->supervisor();
    // The list arrives some time after entering. Without this wait the row could be missing simply
    // because it was not loaded yet, and the later check that it is gone would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(listed(supervisor, kFirst), kWait);
    SupervisorTestHook::parts(supervisor).deletion->remove(kFirst);
    // Checked before the event loop runs again, so the busy state must be set inside remove()
    // itself and not when the answer comes.
    QVERIFY(supervisor.getBusy());
    // Both conditions must hold at the same moment, the supervisor idle and the bench settled,
    // before the outcome is read.
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor.getBusy() && m_bench->settled(), kWait);
    QVERIFY(!listed(supervisor, kFirst));
    QVERIFY(supervisor.deletedConversations().contains(kFirst));
    QCOMPARE(supervisor.getError(), QString());
    // One deletion must reach the assistant as exactly one call, with no repeat.
    QCOMPARE(m_bench->assistant().calls("history:delete").size(), 1);
}

TOLVAR_TEST_MAIN(TestSupervisorDeletion)
#include "tst_SupervisorDeletion.moc"
