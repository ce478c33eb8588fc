// The suspend watcher against logind's PrepareForSleep signal, sent on a private bus used as the system bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include "support/PrivateSessionBus.hpp"
#include "support/TestRunner.hpp"
#include <desktop/SuspendWatcher.hpp>

namespace {
// Names the connection that plays logind; prepareForSleep() and cleanupTestCase() find it again by
// this name.
constexpr const char *kBusName = "tolvar-test-logind";
}

class TestSuspendWatcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void prepareForSleepAnnouncesOnlyTheSuspend();
    void notifySuspendAnnouncesAtOnce();

private:
    void prepareForSleep(bool start);

    PrivateSessionBus m_bus;
};

void TestSuspendWatcher::initTestCase() {
    // The private bus stands in for the system bus.
    QString error;
    if (!m_bus.start(error))
        QSKIP(qPrintable(error));
    const QString address = m_bus.address();
    // Set before instance() is first asked for below, so that a system bus connection opened by
    // the watcher leads to the private bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    QDBusConnection logind = QDBusConnection::connectToBus(address, QLatin1String(kBusName));
    QVERIFY(logind.isConnected());
    // Owning the name makes the bus deliver signals of this connection also to receivers that
    // match on logind's service name.
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QVERIFY(desktop::SuspendWatcher::instance()->isWatching());
}

void TestSuspendWatcher::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QLatin1String(kBusName));
}

// Sends the signal as logind does: true before the machine sleeps, false after it has resumed. It
// goes out on the connection that owns logind's name.
void TestSuspendWatcher::prepareForSleep(bool start) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    signal << start;
    QVERIFY(QDBusConnection(QLatin1String(kBusName)).send(signal));
}

void TestSuspendWatcher::prepareForSleepAnnouncesOnlyTheSuspend() {
    // The watcher is one instance for the whole process; a spy of the test's own starts its count
    // at zero.
    QSignalSpy suspending(desktop::SuspendWatcher::instance(), &desktop::SuspendWatcher::aboutToSuspend);
    // The suspend is announced; the resume after it is not, so the next suspend is the second announcement.
    prepareForSleep(true);
    QTRY_COMPARE_WITH_TIMEOUT(suspending.size(), 1, 20000);
    prepareForSleep(false);
    prepareForSleep(true);
    QTRY_COMPARE_WITH_TIMEOUT(suspending.size(), 2, 20000);
    QCOMPARE(suspending.size(), 2);
}

void TestSuspendWatcher::notifySuspendAnnouncesAtOnce() {
    QSignalSpy suspending(desktop::SuspendWatcher::instance(), &desktop::SuspendWatcher::aboutToSuspend);
    // The count is checked without running the event loop, so the signal has to be emitted inside
    // notifySuspend() itself.
    desktop::SuspendWatcher::instance()->notifySuspend();
    QCOMPARE(suspending.size(), 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestSuspendWatcher)
#include "tst_SuspendWatcher.moc"
