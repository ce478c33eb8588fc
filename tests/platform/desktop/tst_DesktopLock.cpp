// The synchronous "desktop unlocked" query: the test switch, and the session watcher's last report
// where logind does not answer.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "support/TestRunner.hpp"

// Override and report are static state of DesktopLock, so each test starts from what cleanup()
// leaves: no override and a report of "not locked".
class TestDesktopLock : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void overrideDecides();
    void reportWithoutLogind();
};

void TestDesktopLock::cleanup() {
    desktop::DesktopLock::setOverride(std::nullopt);
    desktop::DesktopLock::noteReport(false);
}

// The report's argument means "locked", the override's "unlocked". Each half sets the two against
// each other: an unlocked report under a false override, then a locked one under a true override,
// so only the override can give the expected answer.
void TestDesktopLock::overrideDecides() {
    desktop::DesktopLock::noteReport(false);
    desktop::DesktopLock::setOverride(false);
    QVERIFY(!desktop::DesktopLock::isUnlocked());
    desktop::DesktopLock::noteReport(true);
    desktop::DesktopLock::setOverride(true);
    QVERIFY(desktop::DesktopLock::isUnlocked());
}

void TestDesktopLock::reportWithoutLogind() {
    const QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected() && system.interface() &&
        system.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value())
        QSKIP("logind answers here; its lock hint decides");
    // Relies on cleanup() having cleared the override that overrideDecides set.
    QVERIFY(desktop::DesktopLock::isUnlocked());
    desktop::DesktopLock::noteReport(true);
    QVERIFY(!desktop::DesktopLock::isUnlocked());
    desktop::DesktopLock::noteReport(false);
    QVERIFY(desktop::DesktopLock::isUnlocked());
}

TOLVAR_TEST_GUILESS_MAIN(TestDesktopLock)
#include "tst_DesktopLock.moc"
