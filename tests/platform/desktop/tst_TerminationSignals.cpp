#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <desktop/TerminationSignals.hpp>

#include <csignal>
#include <thread>

#include "support/TestRunner.hpp"

// A process that watches the termination signals, run in a process of its own: a stop always ends it, through the
// event loop when it runs, from the watchdog with the emergency flush when the loop is stuck or a second signal comes.
class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void stopAlwaysStops_data();
    void stopAlwaysStops();
    // Run by the test above in a process of its own; skipped otherwise.
    void child();

private:
    static constexpr const char *kModeVariable = "TOLVAR_TERMINATION_CHILD";
    static constexpr const char *kFlushVariable = "TOLVAR_TERMINATION_FLUSH";
    // The child's watchdog keeps to shorter limits than the product's 3 s and 15 s, in the same proportions of what
    // the rows wait for: the blocked loop is ended within the unresponsive time and two seconds, and the working
    // loop works past the unresponsive time.
    static constexpr int kUnresponsiveMs = 1000;
    static constexpr int kShutdownMs = 6000;
};

void TestTerminationSignals::child() {
    const QString mode = qEnvironmentVariable(kModeVariable);
    if (mode.isEmpty())
        QSKIP("run by stopAlwaysStops");
    const QString flushFile = qEnvironmentVariable(kFlushVariable);
    desktop::TerminationSignals::setTimeLimits(kUnresponsiveMs, kShutdownMs);
    desktop::TerminationSignals signals_;
    connect(&signals_, &desktop::TerminationSignals::terminationRequested, qApp, [] {
        fputs("taken\n", stdout);
        fflush(stdout);
    });
    desktop::TerminationSignals::setEmergencyFlush([flushFile] {
        QFile file(flushFile);
        if (file.open(QIODevice::WriteOnly))
            file.write("flushed");
    });
    if (mode == QLatin1String("quits") || mode == QLatin1String("works"))
        connect(&signals_, &desktop::TerminationSignals::terminationRequested, qApp, &QCoreApplication::quit);
    // "ignores" takes the signal and goes on; "blocked" never returns to the loop after saying it is ready;
    // "works" computes for twice the unresponsive time (a long step on a loaded machine) before it does.
    QTimer::singleShot(0, [mode] {
        fputs("ready\n", stdout);
        fflush(stdout);
        if (mode == QLatin1String("blocked"))
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        if (mode == QLatin1String("works")) {
            QElapsedTimer working;
            working.start();
            volatile unsigned sum = 0;
            while (working.elapsed() < 2 * kUnresponsiveMs)
                sum = sum + 1;
        }
    });
    QCoreApplication::exec();
    desktop::TerminationSignals::setEmergencyFlush({});
}

void TestTerminationSignals::stopAlwaysStops_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("flushed");
    QTest::addColumn<bool>("orderly");
    QTest::addColumn<int>("withinMs");
    QTest::newRow("a running loop quits in order") << "quits" << 1 << false << true << 5000;
    QTest::newRow("a blocked loop is ended after the unresponsive time")
        << "blocked" << 1 << true << false << kUnresponsiveMs + 2000;
    QTest::newRow("a second signal ends a process that took the first") << "ignores" << 2 << true << false << 5000;
    QTest::newRow("a loop kept from the signal by work quits in order") << "works" << 1 << false << true << kShutdownMs;
}

void TestTerminationSignals::stopAlwaysStops() {
    QFETCH(QString, mode);
    QFETCH(int, sent);
    QFETCH(bool, flushed);
    QFETCH(bool, orderly);
    QFETCH(int, withinMs);
    QTemporaryDir dir;
    const QString flushFile = dir.filePath(QStringLiteral("flushed"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kModeVariable), mode);
    environment.insert(QLatin1String(kFlushVariable), flushFile);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("tst_TerminationSignals"), QStringLiteral("child")});
    QVERIFY(process.waitForStarted());
    QByteArray said;
    const auto hears = [&](const QByteArray &line) {
        return QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(100);
                said += process.readAllStandardOutput();
                return said.contains(line);
            },
            10000);
    };
    QVERIFY(hears("ready\n"));
    QElapsedTimer elapsed;
    elapsed.start();
    for (int n = 0; n < sent; ++n) {
        ::kill(pid_t(process.processId()), SIGTERM);
        // The second one after the first was taken.
        if (n + 1 < sent)
            QVERIFY(hears("taken\n"));
    }
    QVERIFY(process.waitForFinished(withinMs + 5000));
    QVERIFY2(elapsed.elapsed() < withinMs, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(QFile::exists(flushFile), flushed);
    if (orderly) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    } else {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }
}

TOLVAR_TEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_TerminationSignals.moc"
