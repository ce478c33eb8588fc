/*
 * Shows when a zone reading follows the system and when a SystemZoneScope holds it. The tests
 * change TZ to Tokyo, most with a scope already begun under Berlin, and compare the id that the
 * static zone() then gives. The setting before each test is Berlin, so a kept zone and a fresh
 * reading can be told apart.
 */
#include <QTest>
#include <QThread>
#include <memory>

#include "core/timezone/SystemZoneScope.hpp"
#include "support/TestRunner.hpp"

// The system's zone follows TZ first, so a test changes it by the variable.
class TestSystemZoneScope : public QObject {
    Q_OBJECT
private slots:
    void init() { qputenv("TZ", "Europe/Berlin"); }
    void cleanup() { qunsetenv("TZ"); }
    void withoutScopeEachReadingAsks();
    void scopeKeepsTheZoneItBeganWith();
    void nestedScopeKeepsTheOuterZone();
    void otherThreadsAskTheSystem();
};

void TestSystemZoneScope::withoutScopeEachReadingAsks() {
    QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Europe/Berlin"));
    qputenv("TZ", "Asia/Tokyo");
    QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Asia/Tokyo"));
}

void TestSystemZoneScope::scopeKeepsTheZoneItBeganWith() {
    {
        const SystemZoneScope scope;
        qputenv("TZ", "Asia/Tokyo");
        QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Europe/Berlin"));
    }
    QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Asia/Tokyo"));
}

void TestSystemZoneScope::nestedScopeKeepsTheOuterZone() {
    const SystemZoneScope outer;
    qputenv("TZ", "Asia/Tokyo");
    {
        // TZ already says Tokyo when inner begins, so Berlin here means inner took over the outer
        // zone.
        const SystemZoneScope inner;
        QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Europe/Berlin"));
    }
    QCOMPARE(SystemZoneScope::zone().id(), QByteArray("Europe/Berlin"));
}

void TestSystemZoneScope::otherThreadsAskTheSystem() {
    const SystemZoneScope scope;
    qputenv("TZ", "Asia/Tokyo");
    QByteArray seen;
    // The lambda writes seen by reference, so it may be read only after wait() has succeeded.
    std::unique_ptr<QThread> thread(QThread::create([&seen] { seen = SystemZoneScope::zone().id(); }));
    thread->start();
    QVERIFY(thread->wait(10000));
    QCOMPARE(seen, QByteArray("Asia/Tokyo"));
}

TOLVAR_TEST_GUILESS_MAIN(TestSystemZoneScope)
#include "tst_SystemZoneScope.moc"
