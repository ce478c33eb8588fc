/*
 * Starts the built application as a child process and judges it from outside: by exit code, log
 * output and the files it leaves behind. Each test makes a TestEnvironment, whose data folder
 * holds configuration and state, and then one or more AppProcess objects on it. Two processes on
 * the same environment play the primary and secondary instance. Tests that act on a running
 * application first wait for its "Running application" log line, because a started process is not
 * yet a ready one.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <thread>

#include "singleapplication/SingleApplication.hpp"
#include "support/AppProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlaneRealNetwork.hpp"

// The application as a process: command line, single instance, data folders, shutdown.
class TestAppProcess : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its data by name: the slot ending in _data fills the table, and
    // the slot without that ending runs once per row. Renaming one means renaming the other.
    void commandLine_data();
    void commandLine();
    void startCreatesConfigurationAndFolders();
    void secondaryForwardsCommands_data();
    void secondaryForwardsCommands();
    void endsWhenTerminatedDuringACoreRestart();
    void secondaryFailsWithoutReachablePrimary();
    void instanceSocketLiesBesideItsLock();
    void toastActivatedIsAccepted();
    void endsOnTerminationUnderAFlood();
};

// An empty last column switches off the check for unwanted text. The help rows use that column to
// keep ToastActivated out of the help, although toastActivatedIsAccepted shows that the option
// works.
void TestAppProcess::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("unexpected");
    QTest::newRow("help long") << QStringList{"--help"} << 0 << QByteArray("[command]") << QByteArray("ToastActivated");
    QTest::newRow("help short") << QStringList{"-h"} << 0 << QByteArray("--qt-logs-only")
                                << QByteArray("ToastActivated");
    // The version is spelled out here, so this row has to change together with the number the
    // application prints.
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("tolvar 1.5.8") << QByteArray();
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << 1 << QByteArray("Unknown option") << QByteArray();
    // The word is only the beginning of the accepted -ToastActivated, so this row shows that a
    // shortened form is refused.
    QTest::newRow("unknown single-dash word")
        << QStringList{"-Toast"} << 1 << QByteArray("Unknown option") << QByteArray();
    QTest::newRow("fetch-config without value")
        << QStringList{"--fetch-config"} << 1 << QByteArray("Missing value") << QByteArray();
}

void TestAppProcess::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, unexpected);
    TestEnvironment env;
    AppProcess app(env);
    QCOMPARE(app.run(arguments), exitCode);
    QVERIFY2(app.output().contains(expected), app.output().constData());
    // Every byte array contains the empty one, so without this condition the rows with an empty
    // column would fail.
    if (!unexpected.isEmpty())
        QVERIFY(!app.output().contains(unexpected));
}

void TestAppProcess::startCreatesConfigurationAndFolders() {
    TestEnvironment env;
    AppProcess app(env);
    app.start({"--verbose"});
    QVERIFY2(app.waitForOutput("[Main] Running application"), app.output().constData());
    const QDir root(env.dataDir());
    QVERIFY(QFileInfo(root.filePath("config/vorlanerc")).isFile());
    for (const char *folder : {"data/files", "data/usr-crt"})
        QVERIFY2(QFileInfo(root.filePath(folder)).isDir(), folder);
    QVERIFY(QFileInfo(root.filePath("data/zidcache")).isFile());

    // The factory folders are announced in their fixed order.
    const QByteArray out = app.output();
    // Starting at -1 lets a match at offset 0 pass. A missing line also gives -1, which is never
    // greater than last, so one comparison catches both absent and misplaced lines: offsets 100,
    // 250, 180 fail at the third name.
    qsizetype last = -1;
    for (const char *name : {"Msplugins", "TopResources", "Data", "Download", "Config"}) {
        const qsizetype at = out.indexOf(QByteArray("[CoreModel] Set `") + name + "` factory path");
        QVERIFY2(at > last, name);
        last = at;
    }
    QCOMPARE(app.terminate(), 0);
    QVERIFY(app.output().contains("[Main] Exiting app with the code : 0"));
    // Checked a second time because the configuration must also survive the shutdown.
    QVERIFY(QFileInfo(root.filePath("config/vorlanerc")).isFile());
}

// The second column lists the commands the primary must log, in that order. An empty command line
// still yields one command, show.
void TestAppProcess::secondaryForwardsCommands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("received");
    QTest::newRow("no arguments sends show") << QStringList{} << QStringList{"show"};
    QTest::newRow("two arguments in order") << QStringList{"call sip-address=sip:a@x.org", "bye sip-address=*"}
                                            << QStringList{"call sip-address=sip:a@x.org", "bye sip-address=*"};
    // The option and its value arrive as a single command of the form name=value, placed after the
    // positional ones.
    QTest::newRow("fetch-config after positionals")
        << QStringList{"show", "--fetch-config", "https://example.org/p.xml"}
        << QStringList{"show", "fetch-config=https://example.org/p.xml"};
    QTest::newRow("non-ascii text stays intact") << QStringList{"call sip-address=sip:jürgen@exämple.org"}
                                                 << QStringList{"call sip-address=sip:jürgen@exämple.org"};
}

void TestAppProcess::secondaryForwardsCommands() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, received);
    TestEnvironment env;
    AppProcess primary(env);
    primary.start({"--verbose"});
    QVERIFY2(primary.waitForOutput("[Main] Running application"), primary.output().constData());

    AppProcess secondary(env);
    // Its log lines reach the terminal with --verbose; the option is not forwarded.
    const int sent = secondary.run(arguments + QStringList{"--verbose"});
    // The message carries exit code, exit status, process error and the last 700 bytes of output,
    // so that a crash can be told from an ordinary failure exit.
    QVERIFY2(sent == 0, qPrintable(QStringLiteral("exit %1, status %2, error %3: %4")
                                       .arg(sent)
                                       .arg(int(secondary.process().exitStatus()))
                                       .arg(int(secondary.process().error()))
                                       .arg(QString::fromUtf8(secondary.output().right(700)))));
    QVERIFY2(secondary.output().contains("[Main] Running secondary app success. Kill it now."),
             secondary.output().constData());
    qsizetype last = -1;
    // Each command is waited for, since the secondary's exit does not mean that the primary has
    // already logged it. The search finds the first occurrence, so a row must not list the same
    // command twice: the second would give the same offset and fail the order check. The closing
    // backtick keeps show from matching a longer command.
    for (const QString &text : received) {
        const QByteArray line = "Received command from other application: `" + text.toUtf8() + "`.";
        QVERIFY2(primary.waitForOutput(line), primary.output().constData());
        const qsizetype at = primary.output().indexOf(line);
        QVERIFY(at > last);
        last = at;
    }
    const int code = primary.terminate();
    QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1, status %2, error %3: %4")
                                       .arg(primary.process().exitCode())
                                       .arg(int(primary.process().exitStatus()))
                                       .arg(int(primary.process().error()))
                                       .arg(QString::fromUtf8(primary.output().right(700)))));
}

// A forwarded configuration address restarts the core; an end asked for while the restart is under way stops it, and
// the restart must not build the interface again once the shutdown took it down.
void TestAppProcess::endsWhenTerminatedDuringACoreRestart() {
    TestEnvironment env;
    AppProcess primary(env);
    primary.start({"--verbose"});
    QVERIFY2(primary.waitForOutput("[Main] Running application"), primary.output().constData());
    AppProcess secondary(env);
    QCOMPARE(secondary.run({"show", "--fetch-config", "https://example.org/p.xml"}), 0);
    // This line shows that the primary has taken up the new address, so the request to end falls
    // into the restart rather than before it.
    QVERIFY2(primary.waitForOutput("[CoreModel]: setFetchConfig with"), primary.output().right(3000).constData());
    QCOMPARE(primary.terminate(), 0);
    // Qt prints this text when a window is created without an application object. The output is
    // read after the process has ended, so late messages count too.
    QVERIFY2(!primary.output().contains("Must construct a QGuiApplication first"),
             primary.output().right(3000).constData());
}

void TestAppProcess::secondaryFailsWithoutReachablePrimary() {
    TestEnvironment env;
    // A live process holds the instance lock but serves no messages.
    const QString runtime = env.dataDir() + QStringLiteral("/runtime");
    // Set before the lock path is worked out and the secondary is started, so that both look in
    // the same runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // The key has to come out the same as the application's own, hence the absolute path of the
    // binary and the same options. With another key the secondary would not meet this lock.
    const QString key = SingleApplication::keyFor(
        {QStringLiteral("tolvar"), {}, {}, {}, QFileInfo(QStringLiteral(TOLVAR_BINARY)).absoluteFilePath(), {}},
        SingleApplication::Options(9));
    // The lock belongs to this local object and is released when it is destroyed, so it is held
    // for the whole run of the secondary. A timeout of 0 makes tryLock answer at once.
    QLockFile lock(SingleApplication::lockFilePathFor(key));
    QVERIFY(lock.tryLock(0));

    AppProcess secondary(env);
    const int code = secondary.run({"show"});
    // Zero would claim a delivery that cannot have happened, and -1 is not accepted as a failure
    // exit either.
    QVERIFY2(code != 0 && code != -1, secondary.output().constData());
    QVERIFY(!secondary.output().contains("Running secondary app success"));
}

void TestAppProcess::instanceSocketLiesBesideItsLock() {
    TestEnvironment env;
    // A private runtime folder and a separate temporary folder: the socket goes to the first alone.
    const QString runtime = env.dataDir() + QStringLiteral("/runtime");
    const QString temporary = env.dataDir() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(temporary));
    // Access for the owner alone, mode 0700, is what the XDG specification asks of a runtime
    // folder.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("TMPDIR", temporary.toUtf8());
    const QString key = SingleApplication::keyFor(
        {QStringLiteral("tolvar"), {}, {}, {}, QFileInfo(QStringLiteral(TOLVAR_BINARY)).absoluteFilePath(), {}},
        SingleApplication::Options(9));
    AppProcess primary(env);
    primary.start({"--verbose"});
    QVERIFY2(primary.waitForOutput("[Main] Running application"), primary.output().constData());
    QVERIFY(QFileInfo(SingleApplication::lockFilePathFor(key)).isFile());
    QCOMPARE(QFileInfo(SingleApplication::socketPathFor(key)).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    QVERIFY(QFileInfo::exists(SingleApplication::socketPathFor(key)));
    // Qt lists sockets as system entries, so without QDir::System a socket in this folder would go
    // unnoticed.
    QVERIFY(QDir(temporary).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).filter("tolvar").isEmpty());
    AppProcess secondary(env);
    // Forwarding a command shows that the socket is in use and not merely present.
    QCOMPARE(secondary.run({"show"}), 0);
    QVERIFY2(primary.waitForOutput("Received command from other application: `show`."), primary.output().constData());
    QCOMPARE(primary.terminate(), 0);
    // qputenv changed the environment of the test process itself, so the variables are taken out
    // again here.
    qunsetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestAppProcess::toastActivatedIsAccepted() {
    TestEnvironment env;
    AppProcess app(env);
    app.start({"-ToastActivated", "--verbose"});
    QVERIFY2(app.waitForOutput("[Main] Running application"), app.output().constData());
    QCOMPARE(app.terminate(), 0);
}

void TestAppProcess::endsOnTerminationUnderAFlood() {
    TestEnvironment env;
    // The SIP port the application will listen on: a free one, named in its settings before it starts.
    quint16 port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The probe socket closes at the end
        // of this block, which releases the port for the application.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    QVERIFY(QDir().mkpath(env.dataDir() + QStringLiteral("/config")));
    QFile rc(env.dataDir() + QStringLiteral("/config/vorlanerc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write(QStringLiteral("[sip]\nnetwork=udp\nsip_port=%1\n").arg(port).toUtf8());
    rc.close();
    AppProcess app(env);
    app.start({"--verbose"});
    QVERIFY2(app.waitForOutput("[Main] Running application"), app.output().constData());
    // It answers on that port.
    QUdpSocket prober;
    // Bound before the probe is built, because the probe names this socket's port.
    QVERIFY(prober.bind(QHostAddress::LocalHost, 0));
    const QByteArray probe = real_sip::optionsProbe(port, prober.localPort());
    QElapsedTimer sinceProbe;
    // The condition is evaluated again and again until a reply is pending. Datagrams can get lost
    // or arrive before the application listens, so the probe is repeated every 250 ms, at most
    // about 80 times in 20000 ms. The timer is invalid on the first pass, so the first probe
    // leaves at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (!sinceProbe.isValid() || sinceProbe.hasExpired(250)) {
                prober.writeDatagram(probe, QHostAddress::LocalHost, port);
                sinceProbe.start();
            }
            return prober.hasPendingDatagrams();
        }(),
        20000);

    // A stranger floods the SIP port with INVITEs, before and while the application is asked to end.
    std::atomic<bool> flooding{true};
    // Written by the flood thread and read by the test, while flooding goes the other way, hence
    // both are atomic. It counts send attempts, not datagrams that arrived.
    std::atomic<int> sent{0};
    std::thread flood([&] {
        // Created inside the thread, since a Qt socket is to be used in the thread it belongs to.
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        const QByteArray body("v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                              "m=audio 4000 RTP/AVP 0\r\n");
        // The counter gives each INVITE its own text, flood-0, flood-1 and so on, so that they do
        // not repeat one another.
        for (int i = 0; flooding; ++i) {
            socket.writeDatagram(real_sip::inviteDatagram(socket.localPort(), "flood-" + QByteArray::number(i), body),
                                 QHostAddress::LocalHost, port);
            ++sent;
        }
    });
    // Termination is asked for only once more than 20000 sends were tried, so the flood is well
    // under way by then.
    QTRY_VERIFY(sent > 20000);
    QElapsedTimer ending;
    ending.start();
    // The value passed here lies above the 10000 ms checked below, so an end after 12000 ms fails
    // on its duration.
    const int code = app.terminate(15000);
    const qint64 took = ending.elapsed();
    // The flood goes on until terminate has returned, so it covers the whole shutdown. The thread
    // is joined before the checks, because a failed check leaves the function and destroying a
    // joinable std::thread aborts the program.
    flooding = false;
    flood.join();
    QCOMPARE(code, 0);
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
}

TOLVAR_TEST_GUILESS_MAIN(TestAppProcess)
#include "tst_AppProcess.moc"
