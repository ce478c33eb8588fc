#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <desktop/OwnerOnlyFile.hpp>
#include <vorlane/Config.hpp>

#include "support/KilledWriter.hpp"
#include "support/KilledWriterPaths.hpp"
#include "support/TestRunner.hpp"

using KilledWriter::version;

// Files written the way the secure store (and the assistant's outbox in it) and the settings write them, by a
// process killed at random points of its writes: each file is one whole version afterwards, and the next start
// (the settings opened, the secure store's folder cleaned) leaves no temporary file behind.
class TestWritesSurviveKills : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLeavesWholeFiles();
    // The writer's rounds in this process, as the test's writer process (support/KilledWriterMain.cxx) makes them,
    // in the folder that TOLVAR_KILLED_WRITER_FOLDER names; skipped otherwise.
    void writer();

private:
    static constexpr const char *kFolderVariable = "TOLVAR_KILLED_WRITER_FOLDER";
};

void TestWritesSurviveKills::writer() {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        QSKIP("the writer runs as a process of its own");
    if (KilledWriter::writeUntilKilled(folder) != 0)
        qFatal("write failed");
}

void TestWritesSurviveKills::killedWriterLeavesWholeFiles() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("store"));
    QVERIFY(desktop::OwnerOnlyFile::ensureFolder(folder).isEmpty());
    int leftovers = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(TOLVAR_KILLED_WRITER), {folder});
        QVERIFY(child.waitForStarted());
        // Killed after one to three whole rounds, somewhere inside the next.
        const int rounds = 1 + int(QRandomGenerator::global()->bounded(3));
        QByteArray out;
        while (out.count('w') < rounds) {
            QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
            out += child.readAllStandardOutput();
        }
        child.kill();
        QVERIFY(child.waitForFinished(30000));

        const auto item = desktop::OwnerOnlyFile::read(QDir(folder).filePath(QStringLiteral("secure.item")));
        QVERIFY2(item.ok(), qPrintable(item.error));
        const qsizetype hash = item.data.lastIndexOf('#');
        QVERIFY(hash > 0);
        QCOMPARE(item.data, version(item.data.mid(hash + 1).toInt()));

        vorlane::Config settings(QDir(folder).filePath(QStringLiteral("vorlanerc")).toStdString(), "");
        const std::string n = settings.getString("a", "n", "");
        QVERIFY(!n.empty());
        QCOMPARE(settings.getString("b", "n", ""), n);
        QCOMPARE(QByteArray::fromStdString(settings.getString("big", "value", "")), version(std::stoi(n)));

        // What the next start does (the settings were opened above): the temporary files of the cut write go.
        leftovers += desktop::OwnerOnlyFile::removeLeftovers(folder);
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        QVERIFY2(names == (QStringList{QStringLiteral("secure.item"), QStringLiteral("vorlanerc")}),
                 qPrintable(names.join(QLatin1Char(' '))));
    }
    qInfo("%d kills, %d temporary files removed after them", kKills, leftovers);
}

TOLVAR_TEST_GUILESS_MAIN(TestWritesSurviveKills)
#include "tst_WritesSurviveKills.moc"
