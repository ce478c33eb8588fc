#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "framework/thread/Thread.hpp"
#include "support/TestRunner.hpp"

// The test harness itself: every test process has a private home, and a test fails on a critical
// message it did not announce. What must fail runs in a child process of this executable (probe()).
class TestTestRunner : public QObject {
    Q_OBJECT
private slots:
    void privateHome();
    void applicationNames();
    void childGetsItsOwnHome();
    void messages_data();
    void messages();
    void messagesFromAThreadAsTheRunEnds();
    void probe();

private:
    struct Run {
        int exitCode = -1;
        QString output;
    };
    static Run runProbe(const QString &kind, const QStringList &options = {});
};

TestTestRunner::Run TestTestRunner::runProbe(const QString &kind, const QStringList &options) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOLVAR_TEST_PROBE"), kind);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("tst_TestRunner"), QStringLiteral("probe")} + options);
    Run run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

void TestTestRunner::privateHome() {
    const QString home = QDir::homePath();
    QVERIFY2(QFileInfo(home).fileName().startsWith(QLatin1String("tolvar-test-home-")), qPrintable(home));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        QVERIFY2(qEnvironmentVariable(name).startsWith(home + u'/'), name);
    QVERIFY(QDir::tempPath().startsWith(home + u'/'));
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).startsWith(home + u'/'));
    // The store that lets a user move the application's data folder.
    QVERIFY(QSettings(QStringLiteral("Tolvar"), QStringLiteral("DesktopStorage")).fileName().startsWith(home + u'/'));
    QCOMPARE(QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).permissions() & 0x0077, QFileDevice::Permissions());
}

void TestTestRunner::applicationNames() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tolvar"));
    QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("tolvar"));
    // Like the application, no organisation name: the settings go by the domain.
    QVERIFY(QCoreApplication::organizationName().isEmpty());
    QSettings settings;
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tolvar/tolvar.conf"));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tolvar"));
}

void TestTestRunner::childGetsItsOwnHome() {
    const Run run = runProbe(QStringLiteral("home"));
    QCOMPARE(run.exitCode, 0);
    const qsizetype at = run.output.indexOf(QLatin1String("home="));
    QVERIFY2(at >= 0, qPrintable(run.output));
    const QString childHome = run.output.mid(at + 5).section(u'\n', 0, 0);
    QVERIFY2(QFileInfo(childHome).fileName().startsWith(QLatin1String("tolvar-test-home-")), qPrintable(childHome));
    QVERIFY(childHome != QDir::homePath());
    // Removed when the process ends.
    QVERIFY(!QFileInfo::exists(childHome));
}

void TestTestRunner::messages_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("report");
    QTest::newRow("no message passes") << "quiet" << false << "";
    QTest::newRow("warning passes") << "warning" << false << "";
    QTest::newRow("announced critical passes") << "announced" << false << "";
    QTest::newRow("unannounced critical fails")
        << "unannounced" << true << "Unexpected critical message: probe critical";
    QTest::newRow("thread-check report from a worker thread fails")
        << "worker" << true << "Thread-check report: [Thread] Not processing in Main thread from probe";
}

void TestTestRunner::messages() {
    QFETCH(QString, kind);
    QFETCH(bool, fails);
    QFETCH(QString, report);
    const Run run = runProbe(kind);
    QVERIFY2(run.exitCode >= 0, qPrintable(run.output));
    QVERIFY2((run.exitCode != 0) == fails, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("FAIL!")) == fails, qPrintable(run.output));
    if (!report.isEmpty())
        QVERIFY2(run.output.contains(report), qPrintable(run.output));
}

// A thread of the application (the library core's) may still log while the test run ends and QtTest's loggers go:
// each message then reaches the application's handler, never a logger already deleted.
void TestTestRunner::messagesFromAThreadAsTheRunEnds() {
    for (int run = 0; run < 10; ++run) {
        // Every message reaches the loggers: past QtTest's 2 000 they would be dropped before them.
        const Run result = runProbe(QStringLiteral("logging"), {QStringLiteral("-maxwarnings"), QStringLiteral("0")});
        QVERIFY2(result.exitCode == 0,
                 qPrintable(QStringLiteral("run %1: %2").arg(run).arg(result.output.right(2000))));
    }
}

namespace {
std::atomic_bool g_logging{true};
std::atomic_int g_logged{0};
std::thread g_logger;
} // namespace

void TestTestRunner::probe() {
    const QByteArray kind = qgetenv("TOLVAR_TEST_PROBE");
    if (kind.isEmpty())
        QSKIP("Runs in a child process of the other cases");
    if (kind == "warning") {
        qWarning("probe warning");
    } else if (kind == "announced") {
        QTest::ignoreMessage(QtCriticalMsg, "probe critical");
        qCritical("probe critical");
    } else if (kind == "unannounced") {
        qCritical("probe critical");
    } else if (kind == "worker") {
        QThread *worker = QThread::create([] { checkMainThread(QStringLiteral("probe")); });
        worker->start();
        QVERIFY(worker->wait(30000));
        delete worker;
    } else if (kind == "logging") {
        g_logger = std::thread([] {
            while (g_logging) {
                qInfo("probe message from a thread");
                ++g_logged;
            }
        });
        // The run ends while the thread logs.
        QTRY_VERIFY(g_logged > 10);
        // Stopped as the process exits, after the run and QtTest's clean-up.
        std::atexit([] {
            g_logging = false;
            g_logger.join();
        });
    } else if (kind == "home") {
        std::printf("home=%s\n", qPrintable(QDir::homePath()));
        std::fflush(stdout);
    }
}

TOLVAR_TEST_GUILESS_MAIN(TestTestRunner)
#include "tst_TestRunner.moc"
