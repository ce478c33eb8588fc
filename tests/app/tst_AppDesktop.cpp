#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "support/AppProcess.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/SilentTrayWatcher.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

// The program as a terminal and a desktop meet it: what it prints, what it leaves behind, its tray item.
class TestAppDesktop : public QObject {
    Q_OBJECT
private slots:
    void informationRequestsPrintAlone_data();
    void informationRequestsPrintAlone();
    void terminalShowsNoDebugWithoutVerbose();
    void silentTrayHoldsUpNoWindow();
    void aSignedOutStartMapsNoQtMultimedia();
};

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with separate output channels and a runtime folder of its own.
Run runProgram(const TestEnvironment &env, const QString &runtime, const QStringList &arguments) {
    QProcess process;
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOLVAR_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QStringList entriesBelow(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QString privateRuntime(const TestEnvironment &env) {
    const QString runtime = env.dataDir() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return runtime;
}

} // namespace

void TestAppDesktop::informationRequestsPrintAlone_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("tolvar 1.5.8");
    QTest::newRow("version short") << QStringList{"-v"} << QByteArray("tolvar 1.5.8");
    QTest::newRow("version with a command") << QStringList{"show", "--version"} << QByteArray("tolvar 1.5.8");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("Usage: ");
    QTest::newRow("help short") << QStringList{"-h"} << QByteArray("Usage: ");
}

// The answer alone on standard output, nothing on standard error, and no instance lock or socket made for it.
void TestAppDesktop::informationRequestsPrintAlone() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, firstLine);
    TestEnvironment env;
    const QString runtime = privateRuntime(env);
    const Run run = runProgram(env, runtime, arguments);
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY2(lines.first().startsWith(firstLine), run.out.constData());
    if (firstLine.startsWith("tolvar "))
        QCOMPARE(run.out, firstLine + '\n');
    else
        QVERIFY2(run.out.contains("--verbose") && !run.out.contains("ToastActivated"), run.out.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(entriesBelow(runtime), QStringList());
}

// Without --verbose the terminal gets no debug or information lines; the log file gets every line from the first.
void TestAppDesktop::terminalShowsNoDebugWithoutVerbose() {
    TestEnvironment env;
    AppProcess app(env);
    QProcessEnvironment environment = app.process().processEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateRuntime(env));
    app.process().setProcessEnvironment(environment);
    app.process().setProcessChannelMode(QProcess::SeparateChannels);
    app.start({});
    // The log file has the line of the running event loop, and the first lines, logged before the file was opened.
    const auto logged = [&env](const char *text) {
        for (const QString &file : entriesBelow(env.dataDir()))
            if (file.contains(QStringLiteral("/logs/")) && file.endsWith(QStringLiteral(".log"))) {
                QFile log(file);
                if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text))
                    return true;
            }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged("[Main] Running application"), 60000);
    QVERIFY(logged("Thread ID:"));
    QCOMPARE(app.terminate(), 0);
    const QByteArray out = app.process().readAllStandardOutput();
    const QByteArray err = app.process().readAllStandardError();
    QVERIFY2(out.isEmpty(), out.constData());
    for (const char *level : {" DEBUG ", " MESSAGE ", " TRACE "})
        QVERIFY2(!err.contains(level), err.constData());
}

// A tray whose watcher takes the item's registration and never answers holds up no window; the item it reads back
// carries the desktop entry's identity.
void TestAppDesktop::silentTrayHoldsUpNoWindow() {
    PrivateSessionBus bus;
    QString error;
    QVERIFY2(bus.start(error), qPrintable(error));
    SilentTrayWatcher watcher;
    QVERIFY(watcher.serve(bus.address()));
    TestEnvironment env;
    AppProcess app(env);
    app.start({"--verbose"});
    QVERIFY2(app.waitForOutput("Openning window", 60000), app.output().right(3000).constData());
    const qint64 shownAt = QDeadlineTimer::current().deadline();
    QTRY_VERIFY_WITH_TIMEOUT(watcher.seen().registered, 20000);
    const SilentTrayWatcher::Seen seen = watcher.seen();
    QVERIFY2(shownAt - seen.firstCallAtMs < 1000, qPrintable(QString::number(shownAt - seen.firstCallAtMs)));
    const QString id = QStringLiteral("example.zarnith.Tolvar");
    QCOMPARE(seen.properties.value(QStringLiteral("Id")).toString(), id);
    QCOMPARE(seen.properties.value(QStringLiteral("IconName")).toString(), id);
    QCOMPARE(seen.properties.value(QStringLiteral("Title")).toString(), QStringLiteral("Zarnith"));
    QCOMPARE(seen.properties.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QVERIFY2(seen.menuLabels.contains(QStringLiteral("Quit")), qPrintable(seen.menuLabels.join(',')));
    QVERIFY(seen.menuLabels.contains(QStringLiteral("Mark all as read")));
    QCOMPARE(app.terminate(), 0);
}

// Qt Multimedia (and the desktop layer's module that links it) comes with the first recording, call sound, camera or
// video: a signed-out start, its window open and its event loop past the start, maps neither.
void TestAppDesktop::aSignedOutStartMapsNoQtMultimedia() {
    TestEnvironment env;
    AppProcess app(env);
    app.start({"--verbose"});
    QVERIFY2(app.waitForOutput("Openning window", 60000), app.output().right(3000).constData());
    // A command of a second instance is taken once the start's own work is done.
    AppProcess secondary(env);
    QCOMPARE(secondary.run({"show"}), 0);
    QVERIFY2(app.waitForOutput("Received command from other application: `show`."),
             app.output().right(3000).constData());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.process().processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.isEmpty());
    QVERIFY(!mapped.contains("libQt6Multimedia.so"));
    QVERIFY(!mapped.contains("libtolvar_desktop_media.so"));
    QCOMPARE(app.terminate(), 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestAppDesktop)
#include "tst_AppDesktop.moc"
