// The sound server's library (libpulse, with libpulsecommon and the sound-file libraries it links) comes with the
// media library's first listing of the cards, in the library's module: a process that lists none, a core stepped
// without asking for its devices among them, maps neither. Seen in a child process of the media and VoIP libraries
// alone (tolvar_sound_server_probe): this one links Qt Multimedia, which links libpulse by itself.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/vesmira/SoundServerProbePaths.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"

namespace {

struct ProbeRun {
    QJsonObject result;
    QStringList warnings;
    // The objects whose needs had the dynamic linker load libpulse, as it reports them.
    QStringList pulseNeededBy;
    QString error;
};

ProbeRun runProbe(const QString &program, const QString &mode, const QString &folder) {
    ProbeRun run;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString linkerLog = folder + QStringLiteral("/linker");
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), linkerLog);
    probe.setProcessEnvironment(environment);
    probe.start(program, {mode});
    const qint64 pid = probe.waitForStarted() ? probe.processId() : 0;
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        run.error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(probe.readAllStandardError());
        return run;
    }
    run.result = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    for (const QString &line : QString::fromLocal8Bit(probe.readAllStandardError()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("sound server's module did not load")))
            run.warnings << line;
    QFile log(linkerLog + QLatin1Char('.') + QString::number(pid));
    if (!log.open(QIODevice::ReadOnly)) {
        run.error = QStringLiteral("no linker log ") + log.fileName();
        return run;
    }
    static const QRegularExpression pulseLoad(QStringLiteral(R"(file=libpulse\.so\.\d+ \[\d+\];\s+needed by (\S+))"));
    for (auto match = pulseLoad.globalMatch(QString::fromLocal8Bit(log.readAll())); match.hasNext();)
        run.pulseNeededBy << match.next().captured(1);
    return run;
}

// The mapped path of the library `name` among `mapped`; empty when it is not mapped.
QString mappedPath(const QJsonValue &mapped, const QString &name) {
    for (const QJsonValue &path : mapped.toArray())
        if (path.toString().section(QLatin1Char('/'), -1).startsWith(name))
            return path.toString();
    return {};
}

} // namespace

class TestVesmiraSoundServerOnFirstUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void soundServerLibrariesComeWithTheFirstListing_data();
    void soundServerLibrariesComeWithTheFirstListing();

private:
    PulseAudioServer m_pulse;
};

void TestVesmiraSoundServerOnFirstUse::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
}

void TestVesmiraSoundServerOnFirstUse::soundServerLibrariesComeWithTheFirstListing_data() {
    QTest::addColumn<QString>("mode");
    // Where the module lies beside a copy of the probe, as an installed program's: "" none (the build's is
    // loaded), "copy" the build's module, "broken" a file that is no library.
    QTest::addColumn<QString>("installed");
    QTest::newRow("cards listed") << "cards"
                                  << "";
    QTest::newRow("a core's devices listed") << "core"
                                             << "";
    QTest::newRow("an installed program's module") << "cards"
                                                   << "copy";
    // No devices, as without a server, and one warning, however often the cards are listed.
    QTest::newRow("an installed module that does not load") << "cards"
                                                            << "broken";
}

void TestVesmiraSoundServerOnFirstUse::soundServerLibrariesComeWithTheFirstListing() {
    QFETCH(QString, mode);
    QFETCH(QString, installed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString program = QStringLiteral(TOLVAR_SOUND_SERVER_PROBE);
    QString module = QFileInfo(QStringLiteral(TOLVAR_VESMIRA_PULSE_MODULE)).canonicalFilePath();
    if (!installed.isEmpty()) {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        const QString copy = folder.filePath(QStringLiteral("bin/") + QFileInfo(program).fileName());
        QVERIFY(QFile::copy(program, copy));
        program = copy;
        module = QDir::cleanPath(folder.filePath(QStringLiteral("bin/" TOLVAR_VESMIRA_PULSE_INSTALLED_MODULE)));
        QVERIFY(QDir().mkpath(QFileInfo(module).path()));
        if (installed == QLatin1String("copy")) {
            QVERIFY(QFile::copy(QStringLiteral(TOLVAR_VESMIRA_PULSE_MODULE), module));
        } else {
            QFile broken(module);
            QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a library\n") > 0);
        }
        module = QFileInfo(module).canonicalFilePath();
    }
    const ProbeRun run = runProbe(program, mode, folder.path());
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QJsonValue before = run.result.value(QLatin1String("before"));
    const QJsonValue after = run.result.value(QLatin1String("after"));
    QVERIFY2(before.isArray() && after.isArray(), QJsonDocument(run.result).toJson().constData());

    // Before: no module, and libpulse only where Qt Multimedia, which the desktop layer links, brought it.
    QCOMPARE(mappedPath(before, QStringLiteral("libvesmira_pulse.so")), QString());
    if (mappedPath(before, QStringLiteral("libQt6Multimedia.so")).isEmpty())
        QCOMPARE(mappedPath(before, QStringLiteral("libpulse.so")), QString());
    // Neither the media nor the VoIP library has libpulse loaded: only the module or Qt Multimedia.
    const bool pulseMapped = !mappedPath(after, QStringLiteral("libpulse.so")).isEmpty();
    QCOMPARE(run.pulseNeededBy.size(), pulseMapped ? 1 : 0);
    for (const QString &neededBy : run.pulseNeededBy)
        QVERIFY2(QFileInfo(neededBy).canonicalFilePath() == module ||
                     neededBy.contains(QLatin1String("libQt6Multimedia")),
                 qPrintable(neededBy));

    const QStringList cards = run.result.value(QLatin1String("cards")).toVariant().toStringList();
    if (installed == QLatin1String("broken")) {
        QCOMPARE(mappedPath(after, QStringLiteral("libvesmira_pulse.so")), QString());
        QCOMPARE(cards, QStringList());
        QCOMPARE(run.warnings.size(), 1);
        QVERIFY2(run.warnings.first().contains(QFileInfo(module).fileName()), qPrintable(run.warnings.first()));
        return;
    }
    QCOMPARE(mappedPath(after, QStringLiteral("libvesmira_pulse.so")), module);
    QVERIFY(pulseMapped);
    QVERIFY2(cards.contains(QLatin1String(PulseAudioServer::kSink)) &&
                 cards.contains(QLatin1String(PulseAudioServer::kLoopSource)),
             qPrintable(cards.join(QLatin1Char(' '))));
    QCOMPARE(run.warnings, QStringList());
}

TOLVAR_TEST_GUILESS_MAIN(TestVesmiraSoundServerOnFirstUse)
#include "tst_VesmiraSoundServerOnFirstUse.moc"
