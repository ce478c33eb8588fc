// A test whose system clock the launcher moves with libfaketime (scripts/test.sh --at) reads the moved time, and still
// waits and times on the real monotonic clock: thread waits, sleeps until a monotonic time, threads' processor clocks;
// the certificates it makes hold from a day before its time.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <atomic>

#include "support/TestCertificates.hpp"
#include "support/TestRunner.hpp"

class TestMovedClock : public QObject {
    Q_OBJECT
private slots:
    void aTestOnAMovedClockWaitsOnTheRealOne_data();
    void aTestOnAMovedClockWaitsOnTheRealOne();
    void child();
};

namespace {

constexpr const char *kChildVariable = "TOLVAR_MOVED_CLOCK_CHILD";

QString fakeLibrary() {
    for (const QString &folder : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(folder);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

qint64 msecsOf(const timespec &time) {
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace

void TestMovedClock::aTestOnAMovedClockWaitsOnTheRealOne_data() {
    QTest::addColumn<qint64>("offset");
    // Before the machine started: a monotonic clock moved along would read negative.
    QTest::newRow("a year back") << qint64(-365) * 24 * 3600;
    QTest::newRow("half a year ahead") << qint64(182) * 24 * 3600;
}

void TestMovedClock::aTestOnAMovedClockWaitsOnTheRealOne() {
    QFETCH(qint64, offset);
    const QString library = fakeLibrary();
    if (library.isEmpty())
        QSKIP("libfaketime is not installed (scripts/install-deps.sh)");
    const QString launcher = QCoreApplication::applicationDirPath() + QStringLiteral("/tolvar_test_launcher");
    QVERIFY(QFileInfo(launcher).isExecutable());
    // The moment is one of this process's clock, which a run under --at moved already: the launcher, like ctest's,
    // runs on the real clock.
    const qint64 at = QDateTime::currentSecsSinceEpoch() + offset;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name == QLatin1String("LD_PRELOAD") || name.startsWith(QLatin1String("FAKETIME")))
            environment.remove(name);
    environment.insert(QStringLiteral("TOLVAR_TEST_FAKE_AT"), QString::number(at));
    environment.insert(QStringLiteral("TOLVAR_TEST_FAKE_LIBRARY"), library);
    environment.insert(QLatin1String(kChildVariable), QString::number(at));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QByteArray run = qgetenv("TOLVAR_TEST_RUN");
    process.start(launcher,
                  {QStringLiteral("--run"), run.isEmpty() ? QStringLiteral("movedclock") : QString::fromUtf8(run),
                   QStringLiteral("--"), QCoreApplication::applicationFilePath(), QStringLiteral("tst_MovedClock"),
                   QStringLiteral("child")});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestMovedClock::child()"), output.constData());
}

void TestMovedClock::child() {
    const qint64 at = qEnvironmentVariableIntValue(kChildVariable);
    if (at == 0)
        QSKIP("run by aTestOnAMovedClockWaitsOnTheRealOne");
    // The system's time is the moved one.
    QVERIFY2(qAbs(QDateTime::currentSecsSinceEpoch() - at) < 60, qPrintable(QDateTime::currentDateTime().toString()));

    // A thread wait with a time limit waits that long (QWaitCondition on the monotonic clock).
    std::atomic<bool> stop{false};
    QThread *worker = QThread::create([&stop] {
        while (!stop.load())
            QThread::msleep(1);
    });
    worker->start();
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!worker->wait(200));
    QVERIFY2(waited.elapsed() >= 190, qPrintable(QString::number(waited.elapsed())));
    stop = true;
    QVERIFY(worker->wait(5000));
    delete worker;

    // A sleep until a monotonic time sleeps until then.
    timespec until{};
    QCOMPARE(::clock_gettime(CLOCK_MONOTONIC, &until), 0);
    const qint64 start = msecsOf(until);
    until.tv_nsec += 50 * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
    }
    QCOMPARE(::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr), 0);
    timespec now{};
    QCOMPARE(::clock_gettime(CLOCK_MONOTONIC, &now), 0);
    QVERIFY(msecsOf(now) - start >= 49);

    // A thread's processor clock reads the processor time it used.
    clockid_t processor{};
    QCOMPARE(::pthread_getcpuclockid(::pthread_self(), &processor), 0);
    timespec used{};
    QCOMPARE(::clock_gettime(processor, &used), 0);
    QVERIFY2(used.tv_sec >= 0 && used.tv_sec < 600, qPrintable(QString::number(used.tv_sec)));

    // The certificates hold from a day before this time to two days after it.
    QTemporaryDir folder;
    TestCertificates certificates;
    QVERIFY(certificates.generate(folder.path()));
    const auto authority = QSslCertificate::fromPath(certificates.caFilePath());
    QCOMPARE(authority.size(), 1);
    const QDateTime moment = QDateTime::currentDateTimeUtc();
    QVERIFY2(authority.first().effectiveDate() <= moment.addSecs(-23 * 3600),
             qPrintable(authority.first().effectiveDate().toString(Qt::ISODate)));
    QVERIFY2(authority.first().expiryDate() >= moment.addSecs(47 * 3600),
             qPrintable(authority.first().expiryDate().toString(Qt::ISODate)));
}

TOLVAR_TEST_GUILESS_MAIN(TestMovedClock)
#include "tst_MovedClock.moc"
