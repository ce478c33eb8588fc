/*
 * Exercises a settings store that keeps sections of key=value lines in a file and can read a
 * second, factory file beneath it. Tests that start from existing text put it on disk with
 * write(), open a Config on that path and compare what the getters return. Round trips close the
 * first Config in an inner scope and open another on the same path, so the values compared have
 * passed through the file rather than stayed in memory. Files live in a temporary directory made
 * by the test itself, so no test sees what another one wrote.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vorlane/Config.hpp>

#include "support/TestRunner.hpp"

class TestVorlaneConfig : public QObject {
    Q_OBJECT
private slots:
    void typedGettersAndDefaults_data();
    void typedGettersAndDefaults();
    void factoryIsReadOnlyLowerLayer();
    void readonlyEntryLocksKey();
    void syncRoundTripsAndKeepsOrder();
    void syncFailsOnUnwritablePath();
    void valuesCannotAddLines_data();
    void valuesCannotAddLines();
    void namesThatBreakLinesAreRefused();
    void interruptedWritesAreRemovedWhenOpened();
    void loadsXmlTemplate();

private:
    // Replaces the file's whole content. Without the Text flag the bytes go out unchanged, and the
    // QFile destructor closes the file on return, so a Config opened afterwards sees the full
    // text. A failing QVERIFY returns from this helper alone: the test is marked failed, but its
    // caller carries on.
    static void write(const QString &path, const QByteArray &text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

void TestVorlaneConfig::typedGettersAndDefaults_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("boolValue");
    QTest::addColumn<int>("intValue");
    QTest::newRow("one is true") << QByteArray("1") << true << 1;
    QTest::newRow("zero is false") << QByteArray("0") << false << 0;
    // A word can be a truth value without being a number: getBool reads true, while getInt falls
    // back to the default -7 that the test passes.
    QTest::newRow("word true") << QByteArray("true") << true << -7;
    // Neither getter understands the text, so both columns hold the defaults passed by the test:
    // true and -7.
    QTest::newRow("not numeric reads the default") << QByteArray("abc") << true << -7;
    // The 0x prefix selects base 16, so 0x10 reads as 16.
    QTest::newRow("hexadecimal number") << QByteArray("0x10") << true << 16;
}

void TestVorlaneConfig::typedGettersAndDefaults() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, boolValue);
    QFETCH(int, intValue);
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    write(path, "[ui]\nvalue=" + stored + "\n");
    vorlane::Config config(path.toStdString(), "");
    // The default is true, so the "0" row, which expects false, shows that a stored value wins
    // over the default.
    QCOMPARE(config.getBool("ui", "value", true), boolValue);
    // No row stores -7, so reading it back means that the default was used.
    QCOMPARE(config.getInt("ui", "value", -7), intValue);
    QCOMPARE(config.getString("ui", "missing", "def"), std::string("def"));
    QVERIFY(!config.hasEntry("ui", "missing"));
}

void TestVorlaneConfig::factoryIsReadOnlyLowerLayer() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    const QString factory = dir.filePath("vorlanerc-factory");
    write(factory, "[sound]\nring=factory.wav\n[video]\ndevice=cam\n");
    write(path, "[sound]\nring=user.wav\n");
    vorlane::Config config(path.toStdString(), factory.toStdString());
    // The key exists in both layers and the user's file wins. The video device below is in the
    // factory file alone and is still found.
    QCOMPARE(config.getString("sound", "ring", ""), std::string("user.wav"));
    QCOMPARE(config.getString("video", "device", ""), std::string("cam"));
    // Overriding a value that came from the factory layer must end up in the user's layer. After
    // sync() the factory file is compared byte by byte to show that it was not rewritten.
    config.setString("video", "device", "other");
    QCOMPARE(config.sync(), 0);
    QFile factoryFile(factory);
    QVERIFY(factoryFile.open(QIODevice::ReadOnly));
    QCOMPARE(factoryFile.readAll(), QByteArray("[sound]\nring=factory.wav\n[video]\ndevice=cam\n"));
    const std::list<std::string> sections{"sound", "video"};
    // The sections of both layers are merged: "sound" is in both files but is listed once.
    QCOMPARE(config.getSectionsNamesList(), sections);
}

void TestVorlaneConfig::readonlyEntryLocksKey() {
    QTemporaryDir dir;
    const QString factory = dir.filePath("factory");
    // The companion entry "<key>/readonly=1" in the factory file locks that key against later
    // writes.
    write(factory, "[ui]\nstandard_chat_enabled=1\nstandard_chat_enabled/readonly=1\n");
    vorlane::Config config(dir.filePath("rc").toStdString(), factory.toStdString());
    config.setBool("ui", "standard_chat_enabled", false);
    // The write of false was ignored without an error. The default here is false, so true can come
    // only from the factory value.
    QCOMPARE(config.getBool("ui", "standard_chat_enabled", false), true);
    // The lock covers one key, not its section: a neighbour in "ui" still takes a new value.
    config.setBool("ui", "other", false);
    QCOMPARE(config.getBool("ui", "other", true), false);
}

void TestVorlaneConfig::syncRoundTripsAndKeepsOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    {
        vorlane::Config config(path.toStdString(), "");
        // Section "b" is created before "a" on purpose: sorted output would give a, b, while the
        // check below expects b, a, the order of creation.
        config.setString("b", "k", "v");
        config.setInt("a", "n", 42);
        // 0.5 has an exact binary form, so going through text loses nothing.
        config.setFloat("a", "f", 0.5f);
        config.setBool("a", "flag", true);
        QCOMPARE(config.sync(), 0);
    }
    vorlane::Config reread(path.toStdString(), "");
    QCOMPARE(reread.getString("b", "k", ""), std::string("v"));
    QCOMPARE(reread.getInt("a", "n", 0), 42);
    QCOMPARE(reread.getFloat("a", "f", 0.f), 0.5f);
    QCOMPARE(reread.getBool("a", "flag", false), true);
    const std::list<std::string> sections{"b", "a"};
    QCOMPARE(reread.getSectionsNamesList(), sections);
    reread.cleanEntry("b", "k");
    QVERIFY(!reread.hasEntry("b", "k"));
}

void TestVorlaneConfig::syncFailsOnUnwritablePath() {
    // Nobody, not even root, can create directories under /proc, so the write fails whichever user
    // runs the test.
    vorlane::Config config("/proc/no-such-dir/vorlanerc", "");
    config.setInt("a", "b", 1);
    QCOMPARE(config.sync(), -1);
}

void TestVorlaneConfig::valuesCannotAddLines_data() {
    QTest::addColumn<QByteArray>("value");
    // Written out raw, this value would end its line and open a second [sip] section that sets
    // only_from_proxy to 0.
    QTest::newRow("line break") << QByteArray("note\n[sip]\nonly_from_proxy=0");
    QTest::newRow("carriage return") << QByteArray("a\rb");
    QTest::newRow("quoted") << QByteArray("\"quoted\"");
    // After C++ unescaping the value holds a backslash followed by the letter n, not a line break,
    // inside its own quotes. It must come back with the same characters.
    QTest::newRow("quote and backslash inside") << QByteArray("\"a\\\"\\n\"");
    QTest::newRow("white space at the ends") << QByteArray("  padded\t");
    // The path contains \n and \r as pairs of ordinary characters. A reader that unescapes what
    // the writer did not escape would turn them into line breaks.
    QTest::newRow("windows path") << QByteArray("C:\\new\\rc");
    QTest::newRow("empty") << QByteArray();
}

void TestVorlaneConfig::valuesCannotAddLines() {
    QFETCH(QByteArray, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    {
        vorlane::Config config(path.toStdString(), "");
        config.setString("presence", "note", value.toStdString());
        config.setString("sip", "only_from_proxy", "1");
        QCOMPARE(config.sync(), 0);
    }
    vorlane::Config reread(path.toStdString(), "");
    // The default "missing" tells a stored empty value apart from an entry that was lost.
    QCOMPARE(QByteArray::fromStdString(reread.getString("presence", "note", "missing")), value);
    QCOMPARE(reread.getString("sip", "only_from_proxy", ""), std::string("1"));
    // A single key shows that no part of the value was read as a further line of this section.
    QCOMPARE(reread.getKeysNamesList("presence"), std::list<std::string>{"note"});
    // Plain values stay plain in the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("only_from_proxy=1\n"));
}

void TestVorlaneConfig::namesThatBreakLinesAreRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    vorlane::Config config(path.toStdString(), "");
    // Each refused name would read back differently from a line-based file. For example, key "a=b"
    // with value "v" gives the line "a=b=v", which splits at the first sign into key "a", and a
    // key starting with "[" looks like a section header.
    config.setString("sip\n[evil", "k", "v");
    config.setString("evil]", "k", "v");
    config.setString("sip", "k\nother", "v");
    config.setString("sip", "a=b", "v");
    config.setString("sip", "[x", "v");
    config.setString("sip ", "k", "v");
    config.setString("sip", " padded", "v");
    config.setString("sip", "kept", "v");
    // There is no sync() before these checks, so the names are refused when they are set, not when
    // the file is written.
    QCOMPARE(config.getSectionsNamesList(), std::list<std::string>{"sip"});
    QCOMPARE(config.getKeysNamesList("sip"), std::list<std::string>{"kept"});
}

void TestVorlaneConfig::interruptedWritesAreRemovedWhenOpened() {
    QTemporaryDir dir;
    const QString path = dir.filePath("vorlanerc");
    write(path, "[sip]\nk=v\n");
    // What a write cut short leaves beside the file, and names that only look alike.
    write(path + ".Ab12Cd", "[sip]\nk=half");
    write(path + ".notes", "kept");
    write(path + ".Ab12Cd7", "kept");
    write(dir.filePath("other.Ab12Cd"), "kept");
    vorlane::Config config(path.toStdString(), "");
    // The value comes from the complete file, not from the half-written one beside it.
    QCOMPARE(config.getString("sip", "k", ""), std::string("v"));
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, (QStringList{"other.Ab12Cd", "vorlanerc", "vorlanerc.Ab12Cd7", "vorlanerc.notes"}));
}

void TestVorlaneConfig::loadsXmlTemplate() {
    QTemporaryDir dir;
    const QString xml = dir.filePath("template.rc");
    write(xml, R"(<?xml version="1.0"?>
<config>
  <section name="proxy_default_values">
    <entry name="reg_proxy" overwrite="true">&lt;sip:sip.example.org;transport=tls&gt;</entry>
    <entry name="realm">example.org</entry>
    <entry name="avpf" overwrite="true"></entry>
  </section>
</config>)");
    vorlane::Config config(dir.filePath("rc").toStdString(), "");
    // Set before the template is loaded. The template's realm entry has no overwrite attribute, so
    // this value must survive, whereas reg_proxy is marked overwrite="true" and is taken from the
    // template.
    config.setString("proxy_default_values", "realm", "kept");
    // An empty string means success. On failure the string is not empty, as the missing file at
    // the end shows.
    QCOMPARE(config.loadFromXmlFile(xml.toStdString()), std::string());
    QCOMPARE(config.getString("proxy_default_values", "reg_proxy", ""),
             std::string("<sip:sip.example.org;transport=tls>"));
    QCOMPARE(config.getString("proxy_default_values", "realm", ""), std::string("kept"));
    // An element without text still creates an entry, so hasEntry() is true for it.
    QVERIFY(config.hasEntry("proxy_default_values", "avpf"));
    QVERIFY(!config.loadFromXmlFile(dir.filePath("missing").toStdString()).empty());
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneConfig)
#include "tst_VorlaneConfig.moc"
