/*
 * Checks which base directory Paths picks: the TOLVAR_DATA_DIR variable first, then a root kept in
 * the settings, then the platform's standard places. Both inputs outlive a single test, so init()
 * and cleanup() clear the variable around every test and data row, and cleanup() also removes the
 * stored root.
 */
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "model/core/Paths.hpp"
#include "support/TestRunner.hpp"

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dataRoot_data();
    void dataRoot();
    void configFilePath();
    void sameFileTest();

private:
    QTemporaryDir m_dir;
};

void TestPaths::init() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath("settings"));
    qunsetenv("TOLVAR_DATA_DIR");
}

void TestPaths::cleanup() {
    QSettings(QStringLiteral("Tolvar"), QStringLiteral("DesktopStorage")).remove(QStringLiteral("root"));
    qunsetenv("TOLVAR_DATA_DIR");
}

void TestPaths::dataRoot_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("redirected");
    QTest::newRow("absolute variable") << "ROOT" << true << "" << true;
    QTest::newRow("absolute variable wins over stored root") << "ROOT" << true << "/elsewhere" << true;
    // A relative value is not merely skipped: it also keeps the stored root from being used.
    QTest::newRow("relative variable uses standard places") << "relative/dir" << true << "ROOT" << false;
    QTest::newRow("stored root without variable") << "" << false << "ROOT" << true;
    QTest::newRow("nothing set") << "" << false << "" << false;
}

void TestPaths::dataRoot() {
    QFETCH(QString, variable);
    QFETCH(bool, variableSet);
    QFETCH(QString, stored);
    QFETCH(bool, redirected);
    const QString root = m_dir.filePath("root");
    variable.replace("ROOT", root);
    stored.replace("ROOT", root);
    if (variableSet)
        qputenv("TOLVAR_DATA_DIR", variable.toUtf8());
    if (!stored.isEmpty())
        QSettings(QStringLiteral("Tolvar"), QStringLiteral("DesktopStorage")).setValue(QStringLiteral("root"), stored);

    const QString config = Paths::getWritableDirPath(QStandardPaths::AppConfigLocation);
    const QString data = Paths::getWritableDirPath(QStandardPaths::AppLocalDataLocation);
    // Compares two truth values, so rows without redirection only require that the path is not
    // this one and need not name the standard place.
    QCOMPARE(config == QDir(root).filePath("config"), redirected);
    QCOMPARE(data == QDir(root).filePath("data"), redirected);
    QCOMPARE(Paths::getWritableDirPath(QStandardPaths::DesktopLocation),
             QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (redirected) {
        QCOMPARE(Paths::getCapturesDirPath(), QDir(root).filePath("documents") + "/tolvar/captures/");
        // Nothing in the test creates this file, so asking for its path has to.
        QVERIFY(QFileInfo(Paths::getZrtpSecretsFilePath()).isFile());
        QCOMPARE(Paths::getAvatarsDirPath(), data + "/avatars/");
    }
}

void TestPaths::configFilePath() {
    qputenv("TOLVAR_DATA_DIR", m_dir.filePath("cfgroot").toUtf8());
    const QString defaultFile = Paths::getConfigFilePath(QString(), true);
    QCOMPARE(defaultFile, m_dir.filePath("cfgroot") + "/config/vorlanerc");
    QVERIFY(QFileInfo(defaultFile).isFile());
    // Depends on the call above: a bare name is looked up in the config folder, and with false it
    // is found only because the file now exists.
    QCOMPARE(Paths::getConfigFilePath(QStringLiteral("vorlanerc"), false), defaultFile);
    QCOMPARE(Paths::getConfigFilePath(QStringLiteral("missing-file"), false), QString());
}

void TestPaths::sameFileTest() {
    const QString file = m_dir.filePath("a.pem");
    QFile(file).open(QIODevice::WriteOnly);
    // Makes the bare name "a.pem" resolve to the file, which gives a second spelling of one path.
    // Two equal spellings do not count as another path.
    QDir::setCurrent(m_dir.path());
    QVERIFY(!Paths::isOtherPathToSameFile(file, file));
    QVERIFY(Paths::isOtherPathToSameFile(QStringLiteral("a.pem"), file));
    QVERIFY(!Paths::isOtherPathToSameFile(file, m_dir.filePath("b.pem")));
    QVERIFY(Paths::filePathExists(file, true));
    QVERIFY(!Paths::filePathExists(m_dir.filePath("nodir/x"), false));
}

TOLVAR_TEST_GUILESS_MAIN(TestPaths)
#include "tst_Paths.moc"
