/*
 * Runs FileExtractor on archives made by the system's bzip2, which must be installed, and checks
 * signals, warnings and files. Each data row starts in a new temporary folder, where makeArchive()
 * builds the input. The test then configures the extractor, calls extract() and waits in the event
 * loop for an outcome. Where a second report would be an error, quiet() has to hold before the
 * counts are compared again.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include "framework/file/FileExtractor.hpp"

#include <QTimer>

namespace {

// Nothing left that could still report: no step pending and no tool process alive.
bool quiet(const FileExtractor &extractor) {
    // A child timer counts whether active or not, so a finished step has to delete its timer as
    // well as stop it.
    return extractor.findChildren<QTimer *>().isEmpty() && extractor.findChildren<QProcess *>().isEmpty();
}

} // namespace

class tst_FileExtractor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void extractsRealArchive_data();
    void extractsRealArchive();
    void failures_data();
    void failures();
    void settersFrozenWhileExtracting();

private:
    // Writes the content and compresses it with the system's bzip2 into <name>.bz2.
    QString makeArchive(const QString &name, const QByteArray &content);

    std::unique_ptr<QTemporaryDir> m_folder;
    // 14 bytes repeated 500 times make 7000 bytes.
    const QByteArray m_content = QByteArray("library bytes\n").repeated(500);
};

void tst_FileExtractor::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Returns the archive's path, or an empty string when writing or compressing fails. bzip2 deletes
// its input, so only the .bz2 file remains.
QString tst_FileExtractor::makeArchive(const QString &name, const QByteArray &content) {
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    // Closing flushes the buffered content; otherwise bzip2 could read an incomplete file.
    file.close();
    // execute() answers with a negative value when the tool can't start or crashes, so comparing
    // with 0 covers this as well as a bad exit code.
    if (QProcess::execute(QStringLiteral("bzip2"), {QStringLiteral("-f"), path}) != 0)
        return QString();
    return path + QStringLiteral(".bz2");
}

void tst_FileExtractor::extractsRealArchive_data() {
    QTest::addColumn<QString>("extractName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("existingOutput");
    // Without a given name, openh264.dll.bz2 loses its last suffix and becomes openh264.dll.
    QTest::newRow("archive's base name") << QString() << "openh264.dll" << false;
    QTest::newRow("given name") << "codec.dll"
                                << "codec.dll" << false;
    QTest::newRow("replaces an older result") << "codec.dll"
                                              << "codec.dll" << true;
}

void tst_FileExtractor::extractsRealArchive() {
    QFETCH(QString, extractName);
    QFETCH(QString, expected);
    QFETCH(bool, existingOutput);
    const QString archive = makeArchive(QStringLiteral("openh264.dll"), m_content);
    QVERIFY(!archive.isEmpty());
    // Kept to prove afterwards that the extractor left the archive unchanged.
    const QByteArray archiveBytes = [&] {
        QFile file(archive);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The output gets a folder of its own, so the listing below shows the result without the
    // archive.
    QDir(m_folder->path()).mkdir(QStringLiteral("out"));
    const QString folder = m_folder->filePath(QStringLiteral("out"));
    if (existingOutput) {
        QFile old(folder + QStringLiteral("/") + expected);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Much longer than the 7000 bytes of the new content: if the old file were overwritten but
        // not truncated, its tail would show in the comparison.
        old.write(QByteArray(100000, 'x'));
    }

    FileExtractor extractor;
    extractor.setFile(archive);
    extractor.setExtractFolder(folder);
    extractor.setExtractName(extractName);
    QSignalSpy finished(&extractor, &FileExtractor::extractFinished);
    QSignalSpy failed(&extractor, &FileExtractor::extractFailed);
    extractor.extract();
    QVERIFY(extractor.getExtracting());
    QVERIFY(finished.wait(5000));
    QCOMPARE(failed.count(), 0);
    QVERIFY(!extractor.getExtracting());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{expected});
    QFile result(folder + QStringLiteral("/") + expected);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), m_content);
    // bzip2 by itself would delete the archive after unpacking; the extractor is expected to keep
    // it.
    QFile source(archive);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.readAll(), archiveBytes);
    // Windows refuses to delete a file that is still open.
    result.close();
    QVERIFY(extractor.remove());
    QVERIFY(!QFileInfo::exists(result.fileName()));
}

void tst_FileExtractor::failures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");
    // The code is the exit code of bzip2, which is 2 for a corrupt archive.
    QTest::newRow("corrupt archive: tool exit code")
        << "corrupt"
        << "Unable to extract file with bzip2: `.*corrupt\\.dll\\.bz2` \\(code: 2\\)\\.";
    QTest::newRow("unreadable archive") << "missing"
                                        << "Unable to extract file with bzip2: `.*` \\(code: -1\\)\\.";
    QTest::newRow("tool unavailable") << "no tool"
                                      << "bzip2 is unavailable, please install it\\.";
    QTest::newRow("extract folder missing") << "no folder"
                                            << "Could not write into `.*missing/result\\.dll`\\.";
}

void tst_FileExtractor::failures() {
    QFETCH(QString, kind);
    QFETCH(QString, warning);
    FileExtractor extractor;
    // Made for every row; the branches below then damage it, point elsewhere or change the tool.
    QString archive = makeArchive(QStringLiteral("corrupt.dll"), m_content);
    QVERIFY(!archive.isEmpty());
    if (kind == QStringLiteral("corrupt")) {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // Cut to half its size, the archive starts with a valid header but ends too early.
        file.resize(bytes.size() / 2);
    } else if (kind == QStringLiteral("missing")) {
        archive = m_folder->filePath(QStringLiteral("absent.bz2"));
    } else if (kind == QStringLiteral("no tool")) {
        extractor.setToolProgram(QStringLiteral("tolvar-no-such-bzip2"));
    }
    extractor.setFile(archive);
    // The folder "missing" is not created, so there is no place to open the output file.
    extractor.setExtractFolder(kind == QStringLiteral("no folder") ? m_folder->filePath(QStringLiteral("missing"))
                                                                   : m_folder->path());
    extractor.setExtractName(QStringLiteral("result.dll"));
    QSignalSpy finished(&extractor, &FileExtractor::extractFinished);
    QSignalSpy failed(&extractor, &FileExtractor::extractFailed);
    QSignalSpy extracting(&extractor, &FileExtractor::extractingChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    extractor.extract();
    // Polls the count, so a failure reported from within extract() is accepted too.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QTRY_VERIFY(quiet(extractor));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(finished.count(), 0);
    // On and off again, even when the tool could not be started.
    QCOMPARE(extracting.count(), 2);
    QVERIFY(!extractor.getExtracting());
    // Output written before the failure must not stay behind.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("result.dll"))));
}

void tst_FileExtractor::settersFrozenWhileExtracting() {
    const QString archive = makeArchive(QStringLiteral("frozen.dll"), m_content);
    FileExtractor extractor;
    extractor.setFile(archive);
    extractor.setExtractFolder(m_folder->path());
    QSignalSpy finished(&extractor, &FileExtractor::extractFinished);
    extractor.extract();
    // Both refused calls follow extract() without a return to the event loop, so the extraction
    // can't have been reported as finished in between.
    QTest::ignoreMessage(QtWarningMsg, "[FileExtractor]: Unable to set file, a file is extracting.");
    extractor.setFile(QStringLiteral("other.bz2"));
    QTest::ignoreMessage(QtWarningMsg, "[FileExtractor]: Unable to extract file. Already extracting!");
    extractor.extract();
    QCOMPARE(extractor.getFile(), archive);
    QVERIFY(finished.wait(5000));
    QTRY_VERIFY(quiet(extractor));
    // The refused second extract() must not lead to a second result.
    QCOMPARE(finished.count(), 1);
}

TOLVAR_TEST_GUILESS_MAIN(tst_FileExtractor)
#include "tst_FileExtractor.moc"
