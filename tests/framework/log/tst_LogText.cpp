// Log lines made from outside text: control characters shown, not obeyed; long texts cut with a marker.
#include <QTest>

#include "framework/log/LogText.hpp"
#include "support/TestRunner.hpp"

class TestLogText : public QObject {
    Q_OBJECT
private slots:
    void escaped_data();
    void escaped();
};

void TestLogText::escaped_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<qsizetype>("bound");
    QTest::addColumn<QString>("line");
    const qsizetype wide = LogText::kBound;
    QTest::newRow("plain text stays") << "call sip:alice@example.org" << wide << "call sip:alice@example.org";
    QTest::newRow("a forged line stays on its line")
        << "a\n 2026-12-16 [app] MESSAGE forged\r" << wide << "a\\n 2026-12-16 [app] MESSAGE forged\\r";
    QTest::newRow("terminal escape and bell") << QStringLiteral("red\x1b[31m\a") << wide << "red\\x1b[31m\\x07";
    QTest::newRow("tab, delete and nul") << QString::fromUtf16(u"a\tb\x7f" u"c\0d", 7) << wide << "a\\tb\\x7fc\\x00d";
    QTest::newRow("C1 control and line separator") << QString::fromUtf16(u"x\u0085y\u2028z") << wide
                                                   << "x\\u0085y\\u2028z";
    QTest::newRow("a backslash that would read as an escape is doubled")
        << "C:\\new\\temp \\ end" << wide << "C:\\\\new\\\\temp \\ end";
    QTest::newRow("letters outside ASCII stay") << "Grüße, 東京" << wide << "Grüße, 東京";
    QTest::newRow("password of a sip address")
        << "call sip:alice:s3cret@example.org;transport=tcp" << wide << "call sip:alice:***@example.org;transport=tcp";
    QTest::newRow("password of a web address")
        << "fetch https://bob:pa:ss@host.example/x" << wide << "fetch https://bob:***@host.example/x";
    QTest::newRow("password behind a digit before the scheme")
        << "1https://bob:secret@host.example" << wide << "1https://bob:***@host.example";
    QTest::newRow("a user without password stays")
        << "sips:carol@host.example:5061" << wide << "sips:carol@host.example:5061";
    QTest::newRow("clock times stay") << "at 12:30:45 from dave@host" << wide << "at 12:30:45 from dave@host";
    QTest::newRow("bidirectional controls")
        << QString::fromUtf16(u"a\u202eb\u2066c\u2069d\u202ae") << wide << "a\\u202eb\\u2066c\\u2069d\\u202ae";
    QTest::newRow("cut at the bound") << "0123456789" << qsizetype(4) << "0123…[6 more characters]";
    QTest::newRow("exactly the bound") << "0123" << qsizetype(4) << "0123";
}

void TestLogText::escaped() {
    QFETCH(QString, message);
    QFETCH(qsizetype, bound);
    QFETCH(QString, line);
    QCOMPARE(LogText::escaped(message, bound), line);
}

TOLVAR_TEST_GUILESS_MAIN(TestLogText)
#include "tst_LogText.moc"
