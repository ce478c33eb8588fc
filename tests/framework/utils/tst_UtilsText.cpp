/*
 * Table-driven checks of the text helpers in Utils: initials, user names, given and family names,
 * capitals, bold search hits, address choice, two-character codes, token payloads and platform
 * texts. Qt Test calls a _data slot first, then runs the slot it belongs to once per row, where
 * QFETCH reads the columns by name and QCOMPARE holds the result against the expected value.
 * initTestCase comes before them and fixes locale and translation for the whole run. Slots without
 * a table check a handful of calls directly.
 */
#include <QJsonObject>
#include <QLocale>
#include <QSysInfo>
#include <QTest>
#include <QTranslator>

#include "framework/utils/Utils.hpp"
#include "support/TestRunner.hpp"

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data is no test of its own but feeds the one named before the suffix, so
// renaming a test means renaming its table too, or QFETCH finds no data.
class TestUtilsText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void platformTexts();
    void initials_data();
    void initials();
    void username_data();
    void username();
    void nameParts_data();
    void nameParts();
    void textTests_data();
    void textTests();
    void capitalizeWords_data();
    void capitalizeWords();
    void boldTextPart_data();
    void boldTextPart();
    void boldTextPartInRichText_data();
    void boldTextPartInRichText();
    void addressToDisplay();
    void securityLetters_data();
    void securityLetters();
    void jwtPayload_data();
    void jwtPayload();
    void productTokens();

private:
    // A member because installTranslator keeps just the pointer: a local of initTestCase would be
    // destroyed on return, and its destructor would take the translation out again before the
    // first test.
    QTranslator m_translator;
};

// The default locale is set to en_US so that locale-dependent text does not follow the settings of
// the machine. If the translation cannot be loaded from the resources, QVERIFY ends this function
// and Qt Test runs none of the test functions.
void TestUtilsText::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// letterCount is an upper bound: fewer words give fewer letters, and asking for 3 still gives 2.
// Blanks, tabs and dots separate words, also several in a row, while a hyphen does not, so
// "jean-paul marie dupont" gives J and M.
void TestUtilsText::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("letterCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty name") << QString() << 2 << QString();
    QTest::newRow("single word") << "alice" << 2 << "A";
    QTest::newRow("three words give two letters") << "alice bob carol" << 2 << "AB";
    QTest::newRow("never more than two letters") << "alice bob carol" << 3 << "AB";
    QTest::newRow("one letter asked") << "jean-paul marie dupont" << 1 << "J";
    QTest::newRow("hyphen stays in its word") << "jean-paul marie dupont" << 2 << "JM";
    QTest::newRow("leading blank") << "  alice bob" << 2 << "AB";
    QTest::newRow("dots separate parts") << "john.doe" << 2 << "JD";
    QTest::newRow("tabs and dots in a run") << "john\t. doe" << 2 << "JD";
    QTest::newRow("accented letters upper-cased") << QString::fromUtf8("élodie ünal") << 2 << QString::fromUtf8("ÉÜ");
    // A leading emoji ends the search: the S of "smile" is left out although two letters were
    // asked for.
    QTest::newRow("emoji first gives it alone") << QString::fromUtf8("😀 smile") << 2 << QString::fromUtf8("😀");
    QTest::newRow("emoji joined to a word") << QString::fromUtf8("🎉party time") << 2 << QString::fromUtf8("🎉");
    // The emoji takes two UTF-16 units, so the expected "B😀" has a size() of 3. Letters must be
    // counted as code points; taking one QChar per word would leave half a surrogate pair.
    QTest::newRow("emoji in second part keeps its pair") << QString::fromUtf8("bob 😀") << 2 << QString::fromUtf8("B😀");
    QTest::newRow("non-bmp letter kept whole") << QString::fromUtf8("𝒜lice bob") << 2 << QString::fromUtf8("𝒜B");
    QTest::newRow("only separators") << " . " << 2 << QString();
}

void TestUtilsText::initials() {
    QFETCH(QString, name);
    QFETCH(int, letterCount);
    QFETCH(QString, expected);
    // QString compares a null and an empty string as equal, so the rows expecting QString() accept
    // either.
    QCOMPARE(Utils::getInitials(name, letterCount), expected);
}

// The sip: scheme is dropped from the front and the text is cut at an at sign, if there is one. A
// sips: scheme is expected to stay in the result.
void TestUtilsText::username_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sip address") << "sip:alice@example.org"
                                 << "alice";
    QTest::newRow("no scheme and no at sign") << "alice"
                                              << "alice";
    QTest::newRow("sips keeps its scheme") << "sips:alice@example.org"
                                           << "sips:alice";
    QTest::newRow("cut at the last at sign") << "sip:a@b@example.org"
                                             << "a@b";
    QTest::newRow("scheme only removed at the start") << "alice@sip:x"
                                                      << "alice";
}

void TestUtilsText::username() {
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(Utils::getUsername(address), expected);
}

// The first blank divides the name: what precedes it is the given name, and the rest is the family
// name however many words it has. Without a blank the family name is empty.
void TestUtilsText::nameParts_data() {
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("family");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("single word") << "Ada"
                                 << "Ada" << QString();
    QTest::newRow("three words") << "Ada King Lovelace"
                                 << "Ada"
                                 << "King Lovelace";
    // Just the first of the two blanks is used up as the divider, so the second one stays at the
    // front of the family name.
    QTest::newRow("double blank keeps an empty part") << "Ada  King"
                                                      << "Ada"
                                                      << " King";
}

void TestUtilsText::nameParts() {
    QFETCH(QString, fullName);
    QFETCH(QString, given);
    QFETCH(QString, family);
    QCOMPARE(Utils::getGivenNameFromFullName(fullName), given);
    QCOMPARE(Utils::getFamilyNameFromFullName(fullName), family);
}

// Four yes-or-no helpers share this table, and the operation column says which one a row is for.
void TestUtilsText::textTests_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("emojis and blanks") << "emoji" << QString::fromUtf8("😀 👍\n") << true;
    // The three emojis are held together by zero-width joiners (U+200D), which are no emojis
    // themselves and still must not spoil the result.
    QTest::newRow("zwj family sequence") << "emoji" << QString::fromUtf8("👨‍👩‍👧") << true;
    // Blanks alone pass as emoji text while the empty string in the next row does not, so callers
    // cannot take true to mean that an emoji is present.
    QTest::newRow("only blanks and line breaks") << "emoji"
                                                 << " \n\t" << true;
    QTest::newRow("empty is no emoji text") << "emoji" << QString() << false;
    QTest::newRow("emoji with a letter") << "emoji" << QString::fromUtf8("😀a") << false;
    // An integer here is a run of digits: a leading zero is fine, a sign is not.
    QTest::newRow("digits") << "integer"
                            << "0123" << true;
    QTest::newRow("empty is no integer") << "integer" << QString() << false;
    QTest::newRow("digits then a letter") << "integer"
                                          << "12a" << false;
    QTest::newRow("signed") << "integer"
                            << "-1" << false;
    QTest::newRow("plain user") << "username"
                                << "alice.b-c+d_e" << true;
    QTest::newRow("sips user in brackets") << "username"
                                           << "<sips:alice>" << true;
    QTest::newRow("user with domain") << "username"
                                      << "alice@example.org" << false;
    QTest::newRow("blank message") << "emptyMessage"
                                   << "  \n " << true;
    QTest::newRow("message with text") << "emptyMessage"
                                       << " a " << false;
}

void TestUtilsText::textTests() {
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // Names not listed here end in isEmptyMessage, so a new operation needs its own branch as well
    // as its rows.
    if (operation == QLatin1String("emoji"))
        QCOMPARE(Utils::isOnlyEmojis(text), expected);
    else if (operation == QLatin1String("integer"))
        QCOMPARE(Utils::isInteger(text), expected);
    else if (operation == QLatin1String("username"))
        QCOMPARE(Utils::isUsername(text), expected);
    else
        QCOMPARE(Utils::isEmptyMessage(text), expected);
}

// Just the first letter of a word changes. The other letters are not lower-cased, which is why
// "McKay DE" comes back as it was, and a hyphen starts a new word, unlike in the initials.
void TestUtilsText::capitalizeWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("each word") << "carol von langenau"
                               << "Carol Von Langenau";
    QTest::newRow("after a hyphen") << "jonas becker-hohenstein"
                                    << "Jonas Becker-Hohenstein";
    QTest::newRow("capitals stay") << "McKay DE"
                                   << "McKay DE";
    QTest::newRow("sharp s and umlaut") << "ärger straße"
                                        << "Ärger Straße";
    // U+01C6 is one character made of two letters. Its title-case form U+01C5 raises the first of
    // them, whereas plain upper-casing would give U+01C4 with both raised.
    QTest::newRow("title-case digraph") << QString::fromUtf8("\u01c6uro") << QString::fromUtf8("\u01c5uro");
    // Both letters lie beyond U+FFFF and take a surrogate pair. Changing case QChar by QChar would
    // leave them as they are.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\U00010428x") << QString::fromUtf8("\U00010400x");
    QTest::newRow("Arabic unchanged") << QString::fromUtf8("هيفاء العبدالله") << QString::fromUtf8("هيفاء العبدالله");
    QTest::newRow("Hebrew unchanged") << QString::fromUtf8("נועה בן-דוד") << QString::fromUtf8("נועה בן-דוד");
    // The word begins with the digit 3, so the r after it is not a first letter and stays small.
    QTest::newRow("digits start no word") << "3rd floor"
                                          << "3rd Floor";
    QTest::newRow("empty") << QString() << QString();
}

void TestUtilsText::capitalizeWords() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Utils::capitalizeWords(text), expected);
}

// The input is plain text and the result is rich text: everything is escaped except the b tags put
// around the hits. The search ignores case, but a hit keeps the spelling of the text.
void TestUtilsText::boldTextPart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every occurrence keeps its own case") << "Anna and ANNA"
                                                         << "anna"
                                                         << "<b>Anna</b> and <b>ANNA</b>";
    QTest::newRow("part in the middle") << "Hello World"
                                        << "world"
                                        << "Hello <b>World</b>";
    QTest::newRow("markup in the text is escaped") << "<i>x</i> & bob"
                                                   << "bob"
                                                   << "&lt;i&gt;x&lt;/i&gt; &amp; <b>bob</b>";
    // The part is looked up in the text before escaping. Searching the escaped "a&lt;b&gt;c" for
    // "<b>" would find nothing.
    QTest::newRow("markup-like part") << "a<b>c"
                                      << "<b>"
                                      << "a<b>&lt;b&gt;</b>c";
    QTest::newRow("no occurrence still escaped") << "1 < 2"
                                                 << "x"
                                                 << "1 &lt; 2";
    QTest::newRow("empty part") << "a & b" << QString() << "a &amp; b";
    // Hits do not overlap: the search goes on behind the last one, so "aaaa" holds "aa" twice, at
    // 0 and 2, and not a third time at 1.
    QTest::newRow("adjacent occurrences") << "aaaa"
                                          << "aa"
                                          << "<b>aa</b><b>aa</b>";
}

void TestUtilsText::boldTextPart() {
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(QString, expected);
    QCOMPARE(Utils::boldTextPart(text, part), expected);
}

// Here the input already is rich text. Tags are copied as they stand, and the part is compared
// with the characters that the text between them shows.
void TestUtilsText::boldTextPartInRichText_data() {
    QTest::addColumn<QString>("richText");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tags and their attributes untouched") << "<a href=\"https://anna.org\">anna</a>"
                                                         << "anna"
                                                         << "<a href=\"https://anna.org\"><b>anna</b></a>";
    QTest::newRow("tag name alone is no match") << "<b>x</b>"
                                                << "b"
                                                << "<b>x</b>";
    QTest::newRow("own letter case kept") << "<p>ANNA</p>"
                                          << "anna"
                                          << "<p><b>ANNA</b></p>";
    QTest::newRow("entity matched by its character") << "a &amp; b"
                                                     << "&"
                                                     << "a <b>&amp;</b> b";
    // The entity counts as the single character it shows, so the hit covers "m & J", and the
    // closing tag must come after the whole of "&amp; J" in the source.
    QTest::newRow("part across an entity") << "Tom &amp; Jerry"
                                           << "m & j"
                                           << "To<b>m &amp; J</b>erry";
    QTest::newRow("no entity text matched") << "a &amp; b"
                                            << "amp"
                                            << "a &amp; b";
    // Decoding the apostrophe and escaping it again could give another spelling. A run without a
    // hit therefore has to come out exactly as it went in.
    QTest::newRow("run without match kept as written") << "<i>&#039;</i> anna"
                                                       << "anna"
                                                       << "<i>&#039;</i> <b>anna</b>";
    // Without a closing bracket, the rest from "<" on counts as a tag, so the b in it is no hit.
    QTest::newRow("unclosed tag copied") << "a <b"
                                         << "b"
                                         << "a <b";
    QTest::newRow("empty part") << "<p>x</p>" << QString() << "<p>x</p>";
}

void TestUtilsText::boldTextPartInRichText() {
    QFETCH(QString, richText);
    QFETCH(QString, part);
    QFETCH(QString, expected);
    QCOMPARE(Utils::boldTextPartInRichText(richText, part), expected);
}

// The label picks the address. An empty label or one that is not in the list gives the fallback,
// and labels are compared with case, so "HOME" does not find "home".
void TestUtilsText::addressToDisplay() {
    const QVariantList addresses = {
        Utils::makeLabelAddressMap(QStringLiteral("work"), QStringLiteral("sip:a@work.org")),
        Utils::makeLabelAddressMap(QStringLiteral("home"), QStringLiteral("sip:a@home.org"))};
    const QString fallback = QStringLiteral("sip:default@x.org");
    QCOMPARE(Utils::getAddressToDisplay(addresses, QString(), fallback), fallback);
    QCOMPARE(Utils::getAddressToDisplay(addresses, QStringLiteral("home"), fallback), QStringLiteral("sip:a@home.org"));
    QCOMPARE(Utils::getAddressToDisplay(addresses, QStringLiteral("HOME"), fallback), fallback);
    QCOMPARE(Utils::append({1}, {2, 3}), QVariantList({1, 2, 3}));
}

// Codes are pairs from 36 characters, A to Z and 0 to 9, so at most 36 * 36 = 1296 different ones
// exist. Asking for 5000 must stop there instead of repeating codes or searching forever.
void TestUtilsText::securityLetters_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("correctIndex");
    QTest::addColumn<int>("expectedSize");
    QTest::newRow("four choices") << 4 << 2 << 4;
    QTest::newRow("code first") << 3 << 0 << 3;
    QTest::newRow("index outside") << 3 << 7 << 3;
    QTest::newRow("more than the alphabet can make ends") << 5000 << 1 << 36 * 36;
    QTest::newRow("negative size") << -1 << 0 << 0;
}

void TestUtilsText::securityLetters() {
    QFETCH(int, size);
    QFETCH(int, correctIndex);
    QFETCH(int, expectedSize);
    const QString code = QStringLiteral("K7");
    const QStringList letters = Utils::generateSecurityLettersArray(size, correctIndex, code);
    QCOMPARE(letters.size(), expectedSize);
    // A set drops duplicates, so equal sizes prove that each code occurs once.
    QCOMPARE(QSet<QString>(letters.cbegin(), letters.cend()).size(), letters.size());
    const QRegularExpression pair(QStringLiteral("^[A-Z0-9]{2}$"));
    for (int index = 0; index < letters.size(); ++index) {
        // Checks both directions: the code stands at correctIndex and nowhere else. In the row
        // with index 7 and size 3 the right side is false throughout, so the code must be missing
        // from the list.
        QCOMPARE(letters.at(index) == code, index == correctIndex);
        QVERIFY2(pair.match(letters.at(index)).hasMatch(), qPrintable(letters.at(index)));
    }
}

void TestUtilsText::jwtPayload_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QJsonObject>("expected");
    // Builds a token part as JWTs carry it: base64url without the trailing equals signs.
    const auto part = [](const QByteArray &json) {
        return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    QTest::newRow("no dots") << "abc" << QJsonObject();
    // Header and signature are the single letters h and s, so the object has to come from the
    // middle part alone.
    QTest::newRow("payload without padding")
        << "h." + part(R"({"sub":"ab"})") + ".s" << QJsonObject{{QStringLiteral("sub"), QStringLiteral("ab")}};
    // The bytes "?~>" encode to "P34-", where the standard alphabet would write "P34+". A decoder
    // for the standard alphabet would not get this value back.
    QTest::newRow("url-safe alphabet") << "h." + part(R"({"k":"?~>>"})") + ".s"
                                       << QJsonObject{{QStringLiteral("k"), QStringLiteral("?~>>")}};
    // The payload is valid JSON but an array. It gives an empty object, the same answer as for
    // text that is no JSON, so callers cannot tell these cases apart.
    QTest::newRow("payload is no object") << "h." + part("[1,2]") + ".s" << QJsonObject();
    QTest::newRow("payload is no json") << "h.!!!.s" << QJsonObject();
}

void TestUtilsText::jwtPayload() {
    QFETCH(QString, token);
    QFETCH(QJsonObject, expected);
    QCOMPARE(Utils::decodeJwtPayload(token), expected);
}

// The system is expected as one name/version token. Counting the slashes also rejects a second one
// inside the name or the version.
void TestUtilsText::productTokens() {
    const QString os = Utils::getOsProduct();
    QCOMPARE(os.count(QLatin1Char('/')), 1);
    QVERIFY(!os.contains(QLatin1Char(' ')));
    QVERIFY(Utils::getApplicationProduct().startsWith(QLatin1String("Zarnith-Desktop/")));
}

void TestUtilsText::platformTexts() {
    // This machine's system, not the one the program is made for.
    QCOMPARE(Utils::getPlatformName(), QString("Linux"));
    // WordSize is the pointer width of the build, not of the machine: a 64-bit build expects
    // "Linux 64-bit".
    QCOMPARE(Utils::getPlatformLabel(), QString("Linux %1-bit").arg(QSysInfo::WordSize));
}

TOLVAR_TEST_GUILESS_MAIN(TestUtilsText)
#include "tst_UtilsText.moc"
