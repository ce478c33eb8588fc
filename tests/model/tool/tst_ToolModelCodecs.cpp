/*
 * Checks what ToolModel does with the files in the codecs folder: updateCodecs() puts a pending
 * ".in" file in place of the codec it belongs to, and loadDownloadedCodecs() passes over files
 * that are not known codecs. An update row is a pair of folder snapshots mapping file name to
 * content. fill() writes the first, and folderContent() reads the folder back for comparison with
 * the second, so a leftover or extra file fails the row too.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

using FileMap = QMap<QString, QByteArray>;

// Pending codec updates put in place at start, and the loading of downloaded codec libraries.
class tst_ToolModelCodecs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void updateCodecs_data();
    void updateCodecs();
    void loadOnlyKnownCodecs();

private:
    [[nodiscard]] FileMap folderContent() const;
    void fill(const FileMap &files) const;

    TestEnvironment m_environment;
};

void tst_ToolModelCodecs::init() {
    // This deletes the folder itself along with its files, hence the mkpath() that follows. It
    // runs before each data row, so no row sees the files of another.
    QDir(Paths::getCodecsDirPath()).removeRecursively();
    QVERIFY(QDir().mkpath(Paths::getCodecsDirPath()));
}

FileMap tst_ToolModelCodecs::folderContent() const {
    FileMap files;
    const QDir dir(Paths::getCodecsDirPath());
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out of the map, and then shows up as a difference
        // in the comparison.
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

void tst_ToolModelCodecs::fill(const FileMap &files) const {
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The file object ends with each round, which closes the file and flushes its content
        // before ToolModel looks at the folder.
        QFile file(QDir(Paths::getCodecsDirPath()).filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

void tst_ToolModelCodecs::updateCodecs_data() {
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("after");
    // The codec of the download table, under the platform's library name.
    const QString name = ToolModel::getDownloadableCodecNames().constFirst();
    const QString update = name + QStringLiteral(".in");
    QTest::newRow("known codec replaced by its update")
        << FileMap{{name, "old"}, {update, "new"}, {"H264.txt", "https://a"}}
        << FileMap{{name, "new"}, {"H264.txt", "https://a"}};
    // The end state is the same as with an installed library: the new content under the final
    // name, and no ".in" file left.
    QTest::newRow("update without an installed plug-in") << FileMap{{update, "new"}} << FileMap{{name, "new"}};
    // Having both a library and its update is not enough; the name has to be a downloadable codec,
    // otherwise both files keep their content.
    QTest::newRow("unknown codec left alone") << FileMap{{"libevil.so", "old"}, {"libevil.so.in", "new"}}
                                              << FileMap{{"libevil.so", "old"}, {"libevil.so.in", "new"}};
    QTest::newRow("not a plug-in") << FileMap{{"notes.txt.in", "x"}} << FileMap{{"notes.txt.in", "x"}};
    // The name differs from the known codec in case only, so a comparison that ignored case would
    // wrongly put this update in place.
    QTest::newRow("name compared with its case")
        << FileMap{{name.toUpper() + ".in", "x"}} << FileMap{{name.toUpper() + ".in", "x"}};
}

void tst_ToolModelCodecs::updateCodecs() {
    QFETCH(FileMap, before);
    QFETCH(FileMap, after);
    fill(before);
    ToolModel::updateCodecs();
    QCOMPARE(folderContent(), after);
}

void tst_ToolModelCodecs::loadOnlyKnownCodecs() {
    // The test has no comparison of its own. The four messages announced below are the check,
    // because QtTest fails a function when an ignored message does not appear.
    fill(FileMap{{"libplanted.so", "not even a library"}, {"H264.txt", "https://a"}});
    // The message goes on with the folder's path, which depends on the environment, so only its
    // beginning is matched.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^\\[ToolModel\\] Loading downloaded codecs in folder "));
    QTest::ignoreMessage(QtWarningMsg, "[ToolModel] Codec library `libplanted.so` is not a known codec: not loaded.");
    QTest::ignoreMessage(QtInfoMsg, "[ToolModel] Found codec file `H264.txt` that is not a library");
    QTest::ignoreMessage(QtInfoMsg, "Finished loading downloaded codecs.");
    ToolModel::loadDownloadedCodecs();
}

TOLVAR_TEST_GUILESS_MAIN(tst_ToolModelCodecs)
#include "tst_ToolModelCodecs.moc"
