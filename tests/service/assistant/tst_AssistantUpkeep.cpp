// The upkeep of the switches: keeping the computer awake only while both are on, the periodic re-check only while
// answering is on, and ending the pass on the server when answering goes off.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include "service/assistant/AssistantUpkeep.hpp"
#include "support/TestRunner.hpp"
#include <desktop/SleepInhibitor.hpp>

namespace {
// Follows the keep-awake and answering switches through AssistantUpkeep and watches their effects:
// the sleep block, the re-check timer, the signals and the pass. The upkeep is left out until
// start() is called, so a test can first store settings or obtain a pass. It is declared last and
// so destroyed first, while the objects it refers to still exist. A test changes a setting and
// then calls the matching follow method, which applies it.
struct Fixture {
    AssistantSettings settings;
    AssistantPass pass{QStringLiteral("zarnith.example"), settings, nullptr};
    AssistantTools tools{QStringLiteral("mcp.zarnith.example"), {}, nullptr};
    AssistantSelection selection{settings, tools, pass};
    AssistantCommands commands{QStringLiteral("https://mcp.zarnith.example/mcp"), settings, selection};
    ListenerHeartbeatFunction heartbeat;
    AssistantRuns runs{{settings, pass, selection, tools, commands, heartbeat}, 600000, nullptr};
    std::unique_ptr<AssistantUpkeep> upkeep;
    // Both periods are long enough that no timed re-check comes due during a test, so a check that
    // is counted was caused by a switch.
    void start() {
        upkeep = std::make_unique<AssistantUpkeep>(AssistantUpkeep::Parts{settings, tools, runs, pass},
                                                   AssistantUpkeep::Timing{600000, 600000}, nullptr);
    }
};
} // namespace

class TestAssistantUpkeep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QSettings().clear(); }

    void followsBothSwitches();
    void switchingOffEndsThePassOnTheServer();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantUpkeep::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantUpkeep::followsBothSwitches() {
    // Only answering is switched on here. The block on sleep is held after start() all the same,
    // so keeping awake counts as on when nothing is stored.
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    Fixture fixture;
    fixture.start();
    // The timer is found by its object name, so renaming it in the upkeep makes this pointer null
    // and fails the test.
    auto *recheck = fixture.upkeep->findChild<QTimer *>(QStringLiteral("recheckTimer"));
    QVERIFY(recheck && recheck->isActive());
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    // Both spies are attached after start(), so whatever starting itself causes is not counted.
    QSignalSpy switched(fixture.upkeep.get(), &AssistantUpkeep::switched);
    QSignalSpy checks(&fixture.tools, &AssistantTools::checkStarted);

    fixture.settings.setKeepAwake(false);
    fixture.upkeep->followKeepAwake();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    fixture.settings.setKeepAwake(true);
    fixture.upkeep->followKeepAwake();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    // Keeping awake is still switched on at this point. Turning answering off must release the
    // block by itself and stop the timer.
    fixture.settings.setEnabled(false);
    fixture.upkeep->followEnabled();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    QVERIFY(!recheck->isActive());
    fixture.settings.setEnabled(true);
    fixture.upkeep->followEnabled();
    QVERIFY(recheck->isActive());
    // Switching answering back on starts one check at once instead of waiting for the timer.
    // Switching it off starts none.
    QCOMPARE(checks.count(), 1);
    // Four follow calls were made, two for each switch, and each gives one signal.
    QCOMPARE(switched.count(), 4);
    // Gone, it lets the computer sleep again.
    fixture.upkeep.reset();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
}

void TestAssistantUpkeep::switchingOffEndsThePassOnTheServer() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    Fixture fixture;
    int ended = 0;
    // The first function answers within the call, so the pass is valid right after request()
    // without any waiting. The second one counts how often the server is asked to end the pass.
    fixture.pass.setFunctions(
        [](PassCompletion done) {
            done(200, QStringLiteral("https://mcp.zarnith.example/mcp"), QStringLiteral("k7mcp_") + QString(43, 'a'),
                 3600, {});
        },
        [&ended] { ++ended; });
    fixture.pass.request([](bool) {});
    QVERIFY(fixture.pass.valid());
    fixture.start();
    fixture.settings.setEnabled(false);
    fixture.upkeep->followEnabled();
    // The server is told exactly once, and the local copy is dropped as well: no state and no
    // token remain.
    QCOMPARE(ended, 1);
    QCOMPARE(fixture.pass.state(), AssistantPass::State::None);
    QVERIFY(fixture.pass.token().isEmpty());
}

TOLVAR_TEST_MAIN(TestAssistantUpkeep)
#include "tst_AssistantUpkeep.moc"
