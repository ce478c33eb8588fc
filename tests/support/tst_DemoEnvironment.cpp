// The run script's demo environment as a program: on 127.0.0.1 only, one at a time per folder, and nothing left
// behind that keeps the next one from starting.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "tools/demo/DemoEnvironment.hpp"
#include "tools/demo/DemoEnvironmentPaths.hpp"

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

constexpr int kSkipped = 77;

// Starts the program in `folder`; true once its development file is written.
bool startIn(QProcess &process, const QString &folder, const QStringList &more = {}) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(TOLVAR_DEMO_ENVIRONMENT), QStringList{QStringLiteral("--folder"), folder} + more);
    return TestWait::until(
               [&] {
                   return QFile::exists(DemoEnvironment::developmentFile(folder)) ||
                          process.state() == QProcess::NotRunning;
               },
               60000) &&
           process.state() == QProcess::Running;
}

// The process and every process below it.
QSet<qint64> processTree(qint64 root) {
    QSet<qint64> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool numeric = false;
            const qint64 pid = entry.toLongLong(&numeric);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!numeric || tree.contains(pid) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && tree.contains(fields.at(1).toLongLong())) {
                tree.insert(pid);
                grew = true;
            }
        }
    }
    return tree;
}

// The local addresses ("0100007F:1F90", /proc/net notation) of the UDP and TCP sockets of the process tree.
QStringList boundAddresses(qint64 root) {
    QSet<QString> inodes;
    for (const qint64 pid : processTree(root)) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget().section(QLatin1Char('/'), -1);
            if (target.startsWith(QLatin1String("socket:[")))
                inodes.insert(target.mid(8).chopped(1));
        }
    }
    QStringList addresses;
    for (const char *table : {"udp", "udp6", "tcp", "tcp6"}) {
        QFile file(QStringLiteral("/proc/net/") + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            if (fields.size() > 9 && inodes.contains(fields.at(9)))
                addresses.append(fields.at(1));
        }
    }
    return addresses;
}

} // namespace

class TestDemoEnvironment : public QObject {
    Q_OBJECT
private slots:
    // Starts an environment in a folder of its own; skips the test where kamailio or SIPp is missing.
    void init();
    void cleanup();
    void servesLoopbackOnlyOneAtATime();
    void startsAgainAfterAKill();
    void reportsAStoppedPeer();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_first;
};

void TestDemoEnvironment::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_first = std::make_unique<QProcess>();
    const bool started = startIn(*m_first, m_folder->path());
    if (m_first->state() == QProcess::NotRunning && m_first->exitStatus() == QProcess::NormalExit &&
        m_first->exitCode() == kSkipped)
        QSKIP(m_first->readAllStandardError().constData());
    QVERIFY2(started, m_first->readAllStandardError().constData());
}

void TestDemoEnvironment::cleanup() {
    m_first.reset();
    m_folder.reset();
}

void TestDemoEnvironment::servesLoopbackOnlyOneAtATime() {
    const QTemporaryDir &folder = *m_folder;
    QProcess &first = *m_first;

    // Every socket of the environment, its servers and peers lies on the loopback: 127.0.0.1, or ::1 beside it where
    // a SIP transport listens on both.
    const QStringList addresses = boundAddresses(first.processId());
    QVERIFY(addresses.size() >= 5);
    for (const QString &address : addresses)
        QVERIFY2(address.startsWith(QLatin1String("0100007F:")) ||
                     address.startsWith(QLatin1String("00000000000000000000000001000000:")),
                 qPrintable(addresses.join(QLatin1Char(' '))));

    QFile file(DemoEnvironment::developmentFile(folder.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject development = QJsonDocument::fromJson(file.readAll()).object();
    const QRegularExpression loopback(QStringLiteral("^127\\.0\\.0\\.1:\\d+$"));
    QVERIFY2(loopback.match(development.value(QLatin1String("sipProxyHost")).toString()).hasMatch(),
             qPrintable(development.value(QLatin1String("sipProxyHost")).toString()));
    QVERIFY(loopback.match(development.value(QLatin1String("proxy")).toString()).hasMatch());
    QVERIFY(QFile::exists(development.value(QLatin1String("caFile")).toString()));
    QVERIFY(development.value(QLatin1String("caFile")).toString().startsWith(folder.path() + QLatin1Char('/')));
    QFile rc(DemoEnvironment::applicationFolder(folder.path()) + QStringLiteral("/config/vorlanerc"));
    QVERIFY(rc.open(QIODevice::ReadOnly));
    QVERIFY(rc.readAll().contains("bind_address=127.0.0.1"));
    // The summary follows the development file.
    QString summary;
    QTRY_VERIFY2_WITH_TIMEOUT((summary += QString::fromUtf8(first.readAllStandardOutput()))
                                  .contains(QStringLiteral("sip:echo@zarnith.example")),
                              qPrintable(summary), 30000);

    // A second environment in the same folder says so and leaves the first one alone.
    QProcess second;
    second.start(QStringLiteral(TOLVAR_DEMO_ENVIRONMENT), {QStringLiteral("--folder"), folder.path()});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 1);
    const QString refusal = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(refusal.contains(QStringLiteral("already running")), qPrintable(refusal));
    QVERIFY(file.exists());
    QCOMPARE(first.state(), QProcess::Running);

    // A termination stops everything and removes the development file and the servers' folders.
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!file.exists());
    QCOMPARE(QDir(DemoEnvironment::temporaryFolder(folder.path())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// A killed environment's servers end with it, and its lock does not hold the next start.
void TestDemoEnvironment::startsAgainAfterAKill() {
    const QTemporaryDir &folder = *m_folder;
    QProcess &first = *m_first;
    const QSet<qint64> servers = processTree(first.processId()) - QSet<qint64>{first.processId()};
    QVERIFY(servers.size() >= 3);
    first.kill();
    QVERIFY(first.waitForFinished(30000));
    const auto serversGone = [&servers] {
        return std::none_of(servers.cbegin(), servers.cend(),
                            [](qint64 pid) { return QFile::exists(QStringLiteral("/proc/%1").arg(pid)); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(serversGone(), 30000);

    // The run script removes a development file left behind before it waits for the next one. The application's
    // data (its session, history and settings) stays for the next start, unless that start is a fresh one.
    QVERIFY(QFile::remove(DemoEnvironment::developmentFile(folder.path())));
    const QString kept = DemoEnvironment::applicationFolder(folder.path()) + QStringLiteral("/kept.txt");
    QFile note(kept);
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("session") == 7);
    note.close();
    // A setting the user saved stays in the application's settings beside the demo's [sip] lines.
    const QString settings = DemoEnvironment::applicationFolder(folder.path()) + QStringLiteral("/config/vorlanerc");
    QFile rc(settings);
    QVERIFY(rc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(rc.write("[sound]\nnoise_suppression=1\n\n[sip]\nguess_hostname=0\nbind_address=10.0.0.1\n") > 0);
    rc.close();
    // What was done on the fake business servers is read back at the next start and saved again at its stop.
    const QString state = DemoEnvironment::businessStateFile(folder.path());
    QFile saved(state);
    QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(saved.write(R"({"history":{"histories":{"team:301":[{"id":"kept-1","room":301,"from":17,)"
                        R"("msg":"Sent in the last run","files":[],"time":"2026-12-01T10:00:00.000Z","status":2}]},)"
                        R"("createdRooms":[],"listChanges":{}},"reactions":{"messages":{}},)"
                        R"("storage":{"objects":{}},"uploads":3})") > 0);
    saved.close();
    for (const bool fresh : {false, true}) {
        QProcess next;
        QVERIFY2(startIn(next, folder.path(), fresh ? QStringList{QStringLiteral("--fresh")} : QStringList()),
                 next.readAllStandardError().constData());
        QCOMPARE(QFile::exists(kept), !fresh);
        QVERIFY(QFile::exists(settings));
        QVERIFY(rc.open(QIODevice::ReadOnly));
        const QByteArray written = rc.readAll();
        rc.close();
        QCOMPARE(written.contains("noise_suppression=1"), !fresh);
        QCOMPARE(written.contains("guess_hostname=0"), !fresh);
        QCOMPARE(written.count("bind_address=127.0.0.1"), 1);
        QCOMPARE(written.count("root_ca="), 1);
        QCOMPARE(written.count("[sip]"), 1);
        next.terminate();
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject kept = QJsonDocument::fromJson(saved.readAll()).object();
        saved.close();
        QCOMPARE(kept.value(QLatin1String("history"))
                     .toObject()
                     .value(QLatin1String("histories"))
                     .toObject()
                     .contains(QLatin1String("team:301")),
                 !fresh);
        QCOMPARE(kept.value(QLatin1String("uploads")).toInt(), fresh ? 0 : 3);
    }
}

// A peer that ends while the environment runs is reported on its error output.
void TestDemoEnvironment::reportsAStoppedPeer() {
    QProcess &first = *m_first;
    qint64 echo = 0;
    for (const qint64 pid : processTree(first.processId())) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = command.readAll().split('\0');
        if (!words.isEmpty() && words.first().endsWith("sipp") && words.contains("echo"))
            echo = pid;
    }
    QVERIFY(echo != 0);
    QVERIFY(::kill(pid_t(echo), SIGKILL) == 0);
    QString errors;
    QTRY_VERIFY2_WITH_TIMEOUT((errors += QString::fromUtf8(first.readAllStandardError()))
                                  .contains(QStringLiteral("The echo peer (sip:echo) stopped")),
                              qPrintable(errors), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY2(!QString::fromUtf8(first.readAllStandardError()).contains(QStringLiteral("stopped;")),
             "a stop of the whole environment reports nothing");
}

TOLVAR_TEST_GUILESS_MAIN(TestDemoEnvironment)
#include "tst_DemoEnvironment.moc"
