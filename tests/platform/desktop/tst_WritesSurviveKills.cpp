#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <desktop/OwnerOnlyFile.hpp>
#include <vorlane/Config.hpp>

#include "support/TestRunner.hpp"

// Files written the way the secure store (and the assistant's outbox in it) and the settings write them, by a
// process killed at random points of its writes: each file is one whole version afterwards, and the next start
// (the settings opened, the secure store's folder cleaned) leaves no temporary file behind.
class TestWritesSurviveKills : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLeavesWholeFiles();
    // Run by the test above in a process of its own; skipped otherwise.
    void writer();

private:
    static constexpr const char *kFolderVariable = "TOLVAR_KILLED_WRITER_FOLDER";
    static QByteArray version(int n) {
        return QByteArray(48 * 1024 + n % 4096, char('a' + n % 26)) + '#' + QByteArray::number(n);
    }
};

void TestWritesSurviveKills::writer() {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        QSKIP("run by killedWriterLeavesWholeFiles");
    const QString secure = QDir(folder).filePath(QStringLiteral("secure.item"));
    vorlane::Config config(QDir(folder).filePath(QStringLiteral("vorlanerc")).toStdString(), "");
    for (int n = int(QRandomGenerator::global()->bounded(1000));; ++n) {
        if (!desktop::OwnerOnlyFile::write(secure, version(n)).isEmpty())
            qFatal("write failed");
        config.setString("a", "n", std::to_string(n));
        config.setString("big", "value", version(n).toStdString());
        config.setString("b", "n", std::to_string(n));
        if (config.sync() != 0)
            qFatal("sync failed");
        // Tells the test a round is written; the next one starts at once.
        fputs("w\n", stdout);
        fflush(stdout);
    }
}

void TestWritesSurviveKills::killedWriterLeavesWholeFiles() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("store"));
    QVERIFY(desktop::OwnerOnlyFile::ensureFolder(folder).isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kFolderVariable), folder);
    int leftovers = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tst_WritesSurviveKills"), QStringLiteral("writer")});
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
