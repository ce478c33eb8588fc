#include <QTest>

#include "framework/text/SystemLocale.hpp"
#include "support/TestRunner.hpp"

// The locale the application takes for its language and formats: the one TOLVAR_LOCALE names, else the system's.
class TestSystemLocale : public QObject {
    Q_OBJECT
private slots:
    void harnessChoosesEnglish();
    void cleanup();
    void namedOrSystem_data();
    void namedOrSystem();
};

void TestSystemLocale::cleanup() {
    qputenv("TOLVAR_LOCALE", "en_US");
}

void TestSystemLocale::namedOrSystem_data() {
    QTest::addColumn<QByteArray>("named");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << QByteArray("de_DE") << QStringLiteral("de_DE");
    QTest::newRow("French, language only") << QByteArray("fr") << QStringLiteral("fr_FR");
    QTest::newRow("with the encoding") << QByteArray("de_DE.UTF-8") << QStringLiteral("de_DE");
    QTest::newRow("none: the system's") << QByteArray() << QLocale::system().name();
}

void TestSystemLocale::namedOrSystem() {
    QFETCH(QByteArray, named);
    QFETCH(QString, expected);
    if (named.isEmpty())
        qunsetenv("TOLVAR_LOCALE");
    else
        qputenv("TOLVAR_LOCALE", named);
    QCOMPARE(SystemLocale::get().name(), expected);
}

// A test runs in English whatever the machine's language (LANG=de_DE.UTF-8 included), the default locale of its
// dates and numbers too.
void TestSystemLocale::harnessChoosesEnglish() {
    QCOMPARE(SystemLocale::get().name(), QStringLiteral("en_US"));
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
}

TOLVAR_TEST_GUILESS_MAIN(TestSystemLocale)
#include "tst_SystemLocale.moc"
