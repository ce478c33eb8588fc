/*
 * Checks how text is cut into links, mentions and the pieces between them, and which links may be
 * clicked. The cutting functions return pairs of a match flag and a text, which a helper turns
 * into marked strings that are easy to compare. Finding a link and allowing a click are separate
 * steps: the pattern accepts far more than the click check does. Two further tests guard the
 * patterns' options and the time a long text takes.
 */
#include <QElapsedTimer>
#include <QTest>

#include "support/TestRunner.hpp"
#include "framework/text/UriPatterns.hpp"

namespace {

// Pieces written as "+matched" or "-between" for readable tables.
QStringList describe(const UriPatterns::Pieces &pieces) {
    QStringList result;
    for (const auto &[isMatch, text] : pieces)
        result << (isMatch ? QLatin1Char('+') : QLatin1Char('-')) + text;
    return result;
}

} // namespace

class TestUriPatterns : public QObject {
    Q_OBJECT
private slots:
    void links_data();
    void links();
    void mentions_data();
    void mentions();
    void clickable_data();
    void clickable();
    void patternOptions();
    void longTextStaysFast();
};

void TestUriPatterns::links_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no link") << "hello there" << QStringList{"-hello there"};
    // Empty text still gives one piece, an empty one, and not an empty list.
    QTest::newRow("empty text") << QString() << QStringList{"-"};
    QTest::newRow("only a link") << "https://example.org/a?b=c#d" << QStringList{"+https://example.org/a?b=c#d"};
    QTest::newRow("link first, no empty leading piece")
        << "https://a.org rest" << QStringList{"+https://a.org", "- rest"};
    // The blanks around a link belong to the pieces between, here "a " and " b ".
    QTest::newRow("two links") << "a http://x.org b www.y.org"
                               << QStringList{"-a ", "+http://x.org", "- b ", "+www.y.org"};
    // The brackets and the colons inside them belong to the host; the port and path after them are
    // still taken.
    QTest::newRow("ipv6 double colon and one group")
        << "see http://[::1]:8080/x now" << QStringList{"-see ", "+http://[::1]:8080/x", "- now"};
    QTest::newRow("full ipv6") << "http://[2001:db8::8a2e:370:7334]/p"
                               << QStringList{"+http://[2001:db8::8a2e:370:7334]/p"};
    QTest::newRow("ipv6 with embedded ipv4")
        << "http://[::ffff:203.0.113.5]/" << QStringList{"+http://[::ffff:203.0.113.5]/"};
    QTest::newRow("ipv4 with port") << "http://203.0.113.5:80/p" << QStringList{"+http://203.0.113.5:80/p"};
    QTest::newRow("www lower case") << "go www.example.com today" << QStringList{"-go ", "+www.example.com", "- today"};
    QTest::newRow("www upper case") << "go WWW.Example.com" << QStringList{"-go ", "+WWW.Example.com"};
    QTest::newRow("www mixed case") << "Www.example.com" << QStringList{"+Www.example.com"};
    QTest::newRow("non-ascii path") << QString::fromUtf8("https://exämple.org/straße?q=ü")
                                    << QStringList{QString::fromUtf8("+https://exämple.org/straße?q=ü")};
    // A path and a query accept different characters: this one ends a path, while the next row
    // shows it accepted after the question mark.
    QTest::newRow("private use character ends the path")
        << QString::fromUtf8("https://a.org/x\uE000y")
        << QStringList{"+https://a.org/x", QString::fromUtf8("-\uE000y")};
    QTest::newRow("private use character inside the query")
        << QString::fromUtf8("https://a.org/x?q=\uE000y")
        << QStringList{QString::fromUtf8("+https://a.org/x?q=\uE000y")};
    QTest::newRow("user, host and port") << "call sip:alice@example.org:5060;transport=tls"
                                         << QStringList{"-call ", "+sip:alice@example.org:5060;transport=tls"};
    // Digits before a colon do not make a scheme, so a time of day stays plain text.
    QTest::newRow("time is no link") << "at 10:30 ok" << QStringList{"-at 10:30 ok"};
    // Any word followed by a colon and text is found here; the click check further down turns this
    // same text away.
    QTest::newRow("word, colon and text is a link") << "note:this" << QStringList{"+note:this"};
    // The comma is not cut off from a link, though it does end a mention.
    QTest::newRow("trailing comma is taken") << "https://a.org/x, next" << QStringList{"+https://a.org/x,", "- next"};
    QTest::newRow("double quotes end a link") << "\"https://a.org\"" << QStringList{"-\"", "+https://a.org", "-\""};
    QTest::newRow("angle brackets end a link") << "<https://a.org>" << QStringList{"-<", "+https://a.org", "->"};
    QTest::newRow("line break ends a link") << "https://a.org\nnext" << QStringList{"+https://a.org", "-\nnext"};
    // Letters that also match a range above U+00A0 caselessly ("s" and the long s, "k" and the Kelvin sign)
    // once made the matcher backtrack past its limit and find nothing.
    const QString letters = QString(60, QLatin1Char('s')) + QString(60, QLatin1Char('k'));
    // The host is 120 letters long and has to come back in one piece.
    QTest::newRow("long run of s and k") << "see http://" + letters + " now"
                                         << QStringList{"-see ", "+http://" + letters, "- now"};
    // The letter is U+00E9, so all 80 come from the range above U+00A0.
    const QString accented = QString(80, QChar(0xe9));
    QTest::newRow("long run of accented letters") << "https://a.org/" + accented
                                                  << QStringList{"+https://a.org/" + accented};
}

void TestUriPatterns::links() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(UriPatterns::extractLinks(text)), expected);
}

void TestUriPatterns::mentions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("mention first") << "@alice hi" << QStringList{"+@alice", "- hi"};
    QTest::newRow("mention at a line end") << "hello @bob\nnext" << QStringList{"-hello ", "+@bob", "-\nnext"};
    QTest::newRow("mention at the text end") << "hi @bob" << QStringList{"-hi ", "+@bob"};
    // Both characters of the line break land in the piece between, and no empty piece follows the
    // last mention.
    QTest::newRow("mentions on two lines") << "@a\r\n@b" << QStringList{"+@a", "-\r\n", "+@b"};
    QTest::newRow("at sign before a blank") << "mail @ home" << QStringList{"-mail @ home"};
    // An at sign needs a fitting character right after it; otherwise the text stays in one piece.
    QTest::newRow("at sign before a hyphen") << "@-x" << QStringList{"-@-x"};
    // A colon inside a mention is part of it, unlike the comma in the next row.
    QTest::newRow("range takes the colon") << "@a:b c" << QStringList{"+@a:b", "- c"};
    QTest::newRow("comma ends a mention") << "@jean.dupont, hi" << QStringList{"+@jean.dupont", "-, hi"};
    QTest::newRow("no mention") << "plain" << QStringList{"-plain"};
}

void TestUriPatterns::mentions() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(UriPatterns::extractMentions(text)), expected);
}

void TestUriPatterns::clickable_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("expected");
    QTest::newRow("http") << "http://a.org" << true;
    QTest::newRow("https upper case") << "HTTPS://a.org" << true;
    QTest::newRow("sip") << "sip:alice@a.org" << true;
    QTest::newRow("sips") << "sips:alice@a.org" << true;
    QTest::newRow("tel") << "tel:+33123" << true;
    QTest::newRow("mailto") << "mailto:a@a.org" << true;
    // This form has no scheme at all and is accepted whatever the case of its letters.
    QTest::newRow("www form") << "WWW.a.org" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("data") << "data:text/html,x" << false;
    // The link pattern does match this text, so only this check keeps it from being clickable.
    QTest::newRow("any other word") << "note:this" << false;
}

void TestUriPatterns::clickable() {
    QFETCH(QString, link);
    QFETCH(bool, expected);
    QCOMPARE(UriPatterns::isClickableLink(link), expected);
}

void TestUriPatterns::patternOptions() {
    for (const QRegularExpression *pattern : {&UriPatterns::linkPattern(), &UriPatterns::mentionPattern()}) {
        // An invalid pattern would simply match nothing, so its error text is shown here first.
        QVERIFY2(pattern->isValid(), qPrintable(pattern->errorString()));
        // The options are compared as a whole, so one added or dropped by accident fails.
        QCOMPARE(int(pattern->patternOptions()), 0x41);
        // A group added to a pattern has to be a non-capturing one.
        QCOMPARE(pattern->captureCount(), 0);
    }
}

void TestUriPatterns::longTextStaysFast() {
    QString text;
    // Each round holds two links, the web address and "more:text". One argument fills both places
    // marked %1.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("word http://host%1.org/path?x=%1 more:text ").arg(i);
    QElapsedTimer timer;
    timer.start();
    const UriPatterns::Pieces pieces = UriPatterns::extractLinks(text);
    // A round gives four pieces: text, link, blank, link. The blank after one round joins the word
    // of the next, and the very last blank is the one extra piece: 400 * 4 + 1 = 1601.
    QCOMPARE(pieces.size(), 400 * 4 + 1);
    // Two seconds is a wide margin, meant to catch matching time that explodes and not a slow
    // machine.
    QVERIFY(timer.elapsed() < 2000);
}

TOLVAR_TEST_GUILESS_MAIN(TestUriPatterns)
#include "tst_UriPatterns.moc"
