// The sleep inhibitor against a logind stand-in on a private bus, used as the system bus.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>

#include "support/TestRunner.hpp"
#include <desktop/SleepInhibitor.hpp>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Names logind's own connection, apart from systemBus(), so that the inhibitor's call and the
// descriptor cross the bus between two connections of this process.
constexpr const char *kBusName = "tolvar-test-logind";
}

// logind's Manager as far as Inhibit goes: each granted inhibitor is a pipe whose write end goes to
// the caller; the read end sees end of file once every copy of the write end is closed.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // One entry per call, refused ones included, in the order what, who, why, mode.
    QList<QStringList> calls;
    int released = 0;
    // Grants whose write end still has a copy open somewhere; back to 0 once all are released.
    int open = 0;
    bool refuse = false;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode) {
        calls.append({what, who, why, mode});
        if (refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("refused"));
            return {};
        }
        int ends[2];
        // O_CLOEXEC keeps a child process from inheriting an end; an inherited write end would
        // hold back the end of file.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return {};
        ++open;
        auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        // Closing the last write end makes the read end readable with nothing to read, so read()
        // returning 0 is the release. The notifier is disabled before its descriptor is closed, as
        // the number may be reused, and goes by deleteLater() because this runs inside its own
        // signal.
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, readEnd = ends[0]] {
            char byte;
            if (read(readEnd, &byte, 1) == 0) {
                notifier->setEnabled(false);
                notifier->deleteLater();
                close(readEnd);
                ++released;
                --open;
            }
        });
        // QDBusUnixFileDescriptor duplicates the descriptor it is given. The original is closed
        // here, or this process would keep a write end open and the release would never be seen.
        QDBusUnixFileDescriptor writeEnd(ends[1]);
        close(ends[1]);
        return writeEnd;
    }
};

class TestSleepInhibitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void heldAndReleasedOverTheBus();
    void releasedWhenDestroyed();
    void releasedBeforeTheReplyArrives();
    void refusedStaysRecordedInProcess();

private:
    QProcess m_daemon;
    FakeLogind m_logind;
};

void TestSleepInhibitor::initTestCase() {
    if (!QDBusUnixFileDescriptor::isSupported())
        QSKIP("no descriptor passing on this platform");
    // The daemon prints its address as one line on standard output, which the wait below reads;
    // --nofork keeps it the process that m_daemon can kill.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        QSKIP("dbus-daemon is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 20000);
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
    // Must be set before the first systemBus() call in this process: Qt opens that connection
    // once, with the address it finds then, and keeps it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

    QDBusConnection logind = QDBusConnection::connectToBus(address, QLatin1String(kBusName));
    QVERIFY(logind.isConnected());
    // The interface name the caller addresses comes from FakeLogind's Q_CLASSINFO.
    QVERIFY(
        logind.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_logind, QDBusConnection::ExportAllSlots));
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QVERIFY(QDBusConnection::systemBus().isConnected());
}

void TestSleepInhibitor::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QLatin1String(kBusName));
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void TestSleepInhibitor::heldAndReleasedOverTheBus() {
    desktop::SleepInhibitor inhibitor(QStringLiteral("Answering your assistant chat"));
    m_logind.calls.clear();
    const int released = m_logind.released;
    inhibitor.setHeld(true);
    QVERIFY(inhibitor.isHeld());
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    QTRY_VERIFY(inhibitor.isHeldOnBus());
    QCOMPARE(m_logind.calls.size(), 1);
    const QStringList call = m_logind.calls.first();
    QCOMPARE(call.at(0), QStringLiteral("sleep"));
    QCOMPARE(call.at(2), QStringLiteral("Answering your assistant chat"));
    QCOMPARE(call.at(3), QStringLiteral("block"));

    inhibitor.setHeld(true);
    QCOMPARE(m_logind.calls.size(), 1);
    inhibitor.setHeld(false);
    QVERIFY(!inhibitor.isHeldOnBus());
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    QTRY_COMPARE(m_logind.released, released + 1);
    QCOMPARE(m_logind.open, 0);
}

void TestSleepInhibitor::releasedWhenDestroyed() {
    auto inhibitor = std::make_unique<desktop::SleepInhibitor>(QStringLiteral("test"));
    const int released = m_logind.released;
    inhibitor->setHeld(true);
    QTRY_VERIFY(inhibitor->isHeldOnBus());
    inhibitor.reset();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    QTRY_COMPARE(m_logind.released, released + 1);
}

void TestSleepInhibitor::releasedBeforeTheReplyArrives() {
    desktop::SleepInhibitor inhibitor(QStringLiteral("test"));
    m_logind.calls.clear();
    const int released = m_logind.released;
    inhibitor.setHeld(true);
    inhibitor.setHeld(false);
    // The late grant is given back at once.
    QTRY_COMPARE(m_logind.released, released + 1);
    QCOMPARE(m_logind.calls.size(), 1);
    QVERIFY(!inhibitor.isHeldOnBus());
    QCOMPARE(m_logind.open, 0);
}

void TestSleepInhibitor::refusedStaysRecordedInProcess() {
    // Inhibit records the call before it refuses, so the call count can be waited for here too.
    m_logind.refuse = true;
    desktop::SleepInhibitor inhibitor(QStringLiteral("test"));
    m_logind.calls.clear();
    inhibitor.setHeld(true);
    QTRY_COMPARE(m_logind.calls.size(), 1);
    // The refusal has arrived once its pending call is gone.
    QTRY_VERIFY(inhibitor.findChildren<QDBusPendingCallWatcher *>().isEmpty());
    QVERIFY(inhibitor.isHeld());
    QVERIFY(!inhibitor.isHeldOnBus());
    // heldCount() counts the holds asked for in this process, whether or not logind granted them.
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    m_logind.refuse = false;
}

TOLVAR_TEST_GUILESS_MAIN(TestSleepInhibitor)
#include "tst_SleepInhibitor.moc"
