/*
 * Tests how the translator finds texts, which contexts it knows and when it writes a debug line
 * about a missing text. The setup builds QML resources and two catalogues in a temporary folder
 * with Qt's own tools and registers the resources before a translator is made. The tests then ask
 * a translator directly or through the application with two installed, and count the debug lines
 * with a capture that lives around the lookups.
 */
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

#include "core/translator/DefaultTranslatorCore.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"

namespace {

// Collects the translator's debug lines while it lives.
class LineCapture : public LogCapture {
public:
    // Only debug messages with this beginning are recorded, so other output cannot change the
    // counts.
    LineCapture()
        : LogCapture(Forward::Unrecorded, [](QtMsgType type, const QString &message) {
              return type == QtDebugMsg && message.startsWith(QLatin1String("Unable to find a translation."));
          }) {}
};

// Creates missing folders such as x/+custom first. A short write counts as failure, and the file
// is closed on return, so a tool started next reads the whole text.
bool writeFile(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A tool that does not start or runs past 30 seconds fails at waitForFinished(). The exit status
// is asked before the code because the code means nothing after a crash.
bool runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Puts the messages into the single context Page. The texts go in without XML escaping, so they
// must not contain characters such as & or <.
QByteArray catalogue(const QByteArray &language, const QList<QPair<QByteArray, QByteArray>> &messages) {
    QByteArray ts = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"" +
                    language + "\">\n<context>\n<name>Page</name>\n";
    for (const auto &[source, translation] : messages)
        ts += "<message><source>" + source + "</source><translation>" + translation + "</translation></message>\n";
    return ts + "</context>\n</TS>\n";
}

} // namespace

class TestDefaultTranslatorCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void knownContextsComeFromQmlFiles_data();
    void knownContextsComeFromQmlFiles();
    void nullContextReturnsEmptyAtOnce();
    void missingTextLine();
    void installedPair_data();
    void installedPair();

private:
    QTemporaryDir m_dir;
};

void TestDefaultTranslatorCore::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A resource tree of QML files, and two catalogues, built with the Qt tools.
    const QStringList files = {"view/Page.ui.qml",         "a/Dup.qml", "b/Dup.qml",    "+windows/WinOnly.qml",
                               "x/+custom/CustomOnly.qml", "Upper.QML", "Notes.qml.txt"};
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    for (const QString &file : files) {
        QVERIFY(writeFile(m_dir.filePath(file), "import QtQuick\nItem {}\n"));
        // rcc resolves the path against the folder of the .qrc file, which is m_dir, and keeps it
        // as the resource path; folders such as +windows therefore survive into the resource tree.
        qrc += "<file>" + file.toUtf8() + "</file>\n";
    }
    qrc += "</qresource></RCC>\n";
    QVERIFY(writeFile(m_dir.filePath("fixture.qrc"), qrc));
    // The alias gives a/Dup.qml the name QuickOnly.qml in a second tree, so that name exists
    // nowhere else.
    QVERIFY(writeFile(m_dir.filePath("quick.qrc"),
                      "<RCC><qresource prefix=\"/\"><file alias=\"QuickOnly.qml\">a/Dup.qml</file>"
                      "</qresource></RCC>\n"));
    // Qt keeps rcc with its internal executables and lrelease in the ordinary binaries folder, so
    // the two paths are asked for separately.
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
    for (const QString &name : {QStringLiteral("fixture"), QStringLiteral("quick")})
        QVERIFY(runTool(rcc, {"-binary", m_dir.filePath(name + ".qrc"), "-o", m_dir.filePath(name + ".rcc")}));
    // The second argument is the root: view/Page.ui.qml becomes :/fixture/view/Page.ui.qml. The
    // other tree gets a root that begins with QtQuick, which is what the QuickOnly row depends on.
    QVERIFY(QResource::registerResource(m_dir.filePath("fixture.rcc"), QStringLiteral("/fixture")));
    QVERIFY(QResource::registerResource(m_dir.filePath("quick.rcc"), QStringLiteral("/QtQuickFixture")));

    QVERIFY(writeFile(m_dir.filePath("de.ts"), catalogue("de", {{"in_both", "beide"}})));
    // only_en is left out of the German catalogue on purpose, so one of two installed translators
    // misses it.
    QVERIFY(writeFile(m_dir.filePath("en.ts"), catalogue("en", {{"in_both", "both"}, {"only_en", "english only"}})));
    const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
    for (const QString &name : {QStringLiteral("de"), QStringLiteral("en")})
        QVERIFY(runTool(lrelease, {"-silent", m_dir.filePath(name + ".ts"), "-qm", m_dir.filePath(name + ".qm")}));
}

void TestDefaultTranslatorCore::knownContextsComeFromQmlFiles_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("known");
    // MainWindow is in neither fixture, so it has to come from the application's own views.
    QTest::newRow("a view of the application") << "MainWindow" << true;
    // The file is view/Page.ui.qml, and the context is Page, not Page.ui.
    QTest::newRow("base name up to the first dot") << "Page" << true;
    QTest::newRow("same base name in two folders") << "Dup" << true;
    QTest::newRow("windows selector folder") << "WinOnly" << false;
    QTest::newRow("custom selector folder") << "CustomOnly" << false;
    QTest::newRow("suffix compared case-sensitively") << "Upper" << false;
    QTest::newRow("qml inside a longer suffix") << "Notes" << false;
    QTest::newRow("under the QtQuick resources") << "QuickOnly" << false;
    QTest::newRow("class of the program") << "App" << false;
}

void TestDefaultTranslatorCore::knownContextsComeFromQmlFiles() {
    QFETCH(QString, context);
    QFETCH(bool, known);
    const DefaultTranslatorCore translator;
    QCOMPARE(translator.getKnownContexts().contains(context), known);
}

void TestDefaultTranslatorCore::nullContextReturnsEmptyAtOnce() {
    DefaultTranslatorCore translator;
    QVERIFY(translator.load(m_dir.filePath("en.qm")));
    const LineCapture lines;
    // The loaded catalogue does contain in_both, as the lookup with Page shows afterwards, so the
    // null result comes from the missing context alone.
    QVERIFY(translator.translate(nullptr, "in_both").isNull());
    QVERIFY(lines.lines().isEmpty());
    QCOMPARE(translator.translate("Page", "in_both"), QStringLiteral("both"));
    QVERIFY(lines.lines().isEmpty());
}

void TestDefaultTranslatorCore::missingTextLine() {
    const DefaultTranslatorCore translator;
    const LineCapture lines;
    // No catalogue is loaded, so each lookup misses. The result must be null and not merely empty,
    // because Qt asks the next installed translator only after a null string.
    QVERIFY(translator.translate("Page", "missing_id", "menu").isNull());
    QVERIFY(translator.translate("Dup", "other_id").isNull());
    QCOMPARE(lines.lines(),
             QStringList({"Unable to find a translation. (context=Page, label=missing_id, disambiguation=menu)",
                          "Unable to find a translation. (context=Dup, label=other_id, disambiguation=)"}));
}

void TestDefaultTranslatorCore::installedPair_data() {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("shown");
    // Counts the debug lines of both translators together. The German one is asked first: only_en
    // misses there and is found in English, which makes 1, while in_none misses in both, which
    // makes 2, and Qt then shows the source text itself.
    QTest::addColumn<int>("lines");
    QTest::newRow("text in both catalogues") << QByteArray("Page") << QByteArray("in_both") << "beide" << 0;
    QTest::newRow("missing only from the system catalogue")
        << QByteArray("Page") << QByteArray("only_en") << "english only" << 1;
    QTest::newRow("missing from both") << QByteArray("Page") << QByteArray("in_none") << "in_none" << 2;
    // App is not a known context, so the same double miss writes no line.
    QTest::newRow("context that is no qml file") << QByteArray("App") << QByteArray("in_none") << "in_none" << 0;
    QTest::newRow("context of a selector variant") << QByteArray("WinOnly") << QByteArray("in_none") << "in_none" << 0;
}

void TestDefaultTranslatorCore::installedPair() {
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, id);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    DefaultTranslatorCore english;
    DefaultTranslatorCore system;
    QVERIFY(english.load(m_dir.filePath("en.qm")));
    QVERIFY(system.load(m_dir.filePath("de.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    // Qt asks the translator installed last first. With the order swapped, in_both would read
    // "both" instead of "beide".
    QVERIFY(QCoreApplication::installTranslator(&system));
    {
        // Begins after both installs, so only this one lookup is counted.
        const LineCapture capture;
        QCOMPARE(QCoreApplication::translate(context.constData(), id.constData()), shown);
        QCOMPARE(capture.lines().size(), lines);
    }
    // A failed comparison returns before these calls; the destructor of each translator then
    // removes it from the application.
    QCoreApplication::removeTranslator(&system);
    QCoreApplication::removeTranslator(&english);
}

TOLVAR_TEST_GUILESS_MAIN(TestDefaultTranslatorCore)
#include "tst_DefaultTranslatorCore.moc"
