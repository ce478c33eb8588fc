// The supervisor's saved-state part: the key of the saved state, no write before the state is loaded, and a
// scheduled write made at once when the context changes.
#include <QCryptographicHash>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/session/SupervisorSavedState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
constexpr int kWait = 20000;
} // namespace

class TestSupervisorSavedState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void noWriteBeforeLoad();
    void stateKey();
    void scheduledWriteFlushed();

private:
    std::unique_ptr<SupervisorBench> m_bench;
};

void TestSupervisorSavedState::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestSupervisorSavedState::cleanup() {
    m_bench->assistant().release();
    m_bench->stop();
}

void TestSupervisorSavedState::noWriteBeforeLoad() {
    ZarnithSupervisor supervisor;
    SupervisorSavedState &saved = *SupervisorTestHook::parts(supervisor).saved;
    int answers = 0;
    bool written = true;
    saved.persist([&](bool ok) {
        ++answers;
        written = ok;
    });
    // Answered at once: nothing was loaded, so nothing may overwrite the saved state.
    QCOMPARE(answers, 1);
    QVERIFY(!written);
    QVERIFY(!saved.hasRecovery());
    QVERIFY(!saved.isRecovering());
}

void TestSupervisorSavedState::stateKey() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    ZarnithSupervisor &supervisor = *m_bench->supervisor();
    const QByteArray source = (supervisor.apiBase().toString() + '\n' + supervisor.identity()).toUtf8();
    const QString expected = QStringLiteral("assistant-v1-") +
                             QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex());
    QCOMPARE(SupervisorTestHook::parts(supervisor).saved->stateKey(), expected);
    QCOMPARE(supervisor.stateKey(), expected);
}

void TestSupervisorSavedState::scheduledWriteFlushed() {
    // A save interval no test waits out: only the flush writes.
    m_bench->start([](TolvarServiceConfig &config) { config.timing.supervisorSave = 600000; });
    QVERIFY(m_bench->enter());
    ZarnithSupervisor &supervisor = *m_bench->supervisor();
    supervisor.setDraft(QStringLiteral("Draft to keep"));
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    const QString open = supervisor.getConversationId();
    QVERIFY(m_bench->savedDocument().value("drafts").toObject().value(open).toString() != "Draft to keep");
    SupervisorTestHook::parts(supervisor).saved->flushScheduled();
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("drafts").toObject().value(open).toString(),
                              QStringLiteral("Draft to keep"), kWait);
}

TOLVAR_TEST_MAIN(TestSupervisorSavedState)
#include "tst_SupervisorSavedState.moc"
