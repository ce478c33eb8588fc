// The emoji catalogue of the business views: rich text, search and pictures over a small fixture catalogue, one-time
// loading under concurrent first use, and the generated catalogue in the resources.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "service/display/EmojiCatalog.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"

namespace {
// Tests how emoji in text become pictures and how the catalogue is searched, mostly over a small
// fixture whose content is fixed. The data-driven tests share one catalogue object, while those
// about unreadable files and about loading make their own, since they need one that has not been
// used. The last test reads the generated catalogue straight from the resources as JSON, checks it
// for consistency, and then compares it with the table the shared catalogue has loaded.
const QString kFixture = QStringLiteral(TOLVAR_TEST_DATA_DIR "/tolvar-emoji/catalog.json");

// Builds the expected picture tag. Each arg() call fills the lowest marker left, wherever it
// occurs, so the one size sets both width and height: code 01 with size 32 gives 01.png at 32 by
// 32.
QString picture(const QString &code, const QString &alt, int size = 22) {
    return QStringLiteral("<img src=\"qrc:/data/tolvar-emoji/images/%1.png\" width=\"%2\" height=\"%2\" alt=\"%3\" />")
        .arg(code)
        .arg(size)
        .arg(alt);
}

// Reduces the rows to their emoji and keeps their order, so comparing two lists also checks the
// catalogue order.
QStringList emojiOf(const QVariantList &rows) {
    QStringList emoji;
    for (const QVariant &row : rows)
        emoji.append(row.toMap().value(QStringLiteral("emoji")).toString());
    return emoji;
}
} // namespace

class TestEmojiCatalog : public QObject {
    Q_OBJECT
private slots:
    void richText_data();
    void richText();
    void search_data();
    void search();
    void searchIgnoresCase_data();
    void searchIgnoresCase();
    void searchRowsCarryEntryAndSource();
    void image_data();
    void image();
    void unreadableCatalogueIsEmpty_data();
    void unreadableCatalogueIsEmpty();
    void concurrentFirstUseLoadsOnce();
    void generatedCatalogue();

private:
    // Shared by the test methods. They only query it, so the order in which they run does not
    // matter.
    EmojiCatalog m_fixture{kFixture};
};

void TestEmojiCatalog::richText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup and line feed are escaped")
        << QStringLiteral("a<b> & \"c\"\nd") << 22 << QStringLiteral("a&lt;b&gt; &amp; &quot;c&quot;<br/>d");
    QTest::newRow("empty text") << QString() << 22 << QString();
    // The hand and its tone modifier form one key with its own picture, 05. Matching the hand
    // alone would give picture 03 and leave the modifier behind as text.
    QTest::newRow("skin tone is one picture of the whole sequence")
        << QStringLiteral("Hi 👋🏽!") << 22 << QStringLiteral("Hi ") + picture("05", "👋🏽") + u'!';
    // The fixture has no dark-toned hand, so the longest key that fits is the bare hand, 03. The
    // modifier matches nothing and is kept as text, so no input is lost.
    QTest::newRow("unknown tone falls back to the base and the modifier")
        << QStringLiteral("👋🏿") << 22 << picture("03", "👋") + QStringLiteral("🏿");
    // Both spellings of the heart lead to picture 02, and the alt text keeps the spelling that was
    // in the text.
    QTest::newRow("heart without variation selector") << QStringLiteral("❤") << 22 << picture("02", "❤");
    QTest::newRow("heart with variation selector") << QStringLiteral("❤️") << 22 << picture("02", "❤️");
    // The digit belongs to the picture only when the keycap mark follows it. The second 1 stands
    // alone and stays a plain digit.
    QTest::newRow("keycap without variation selector")
        << QStringLiteral("1⃣ and 1") << 22 << picture("0a", "1⃣") + QStringLiteral(" and 1");
    QTest::newRow("flag is one picture") << QStringLiteral("🇩🇪") << 22 << picture("0b", "🇩🇪");
    // Four regional indicators in a row must be paired from the left. Each match has to move on by
    // the whole key, or the second flag would be split.
    QTest::newRow("two flags in a row") << QStringLiteral("🇩🇪🇩🇪") << 22 << picture("0b", "🇩🇪").repeated(2);
    // Half a flag is no key, so it stays, and the character after it must still be escaped.
    QTest::newRow("lone regional indicator stays text") << QStringLiteral("🇩<") << 22 << QStringLiteral("🇩&lt;");
    // This flag takes 14 UTF-16 units: the black flag, five tag letters and the closing tag, two
    // units each. It starts after an x and ends with the text, so the longest look-ahead is tried
    // right up to the end.
    QTest::newRow("tag sequence flag, the longest key")
        << QStringLiteral("x🏴󠁧󠁢󠁥󠁮󠁧󠁿") << 22
        << QStringLiteral("x") + picture("0c", "🏴󠁧󠁢󠁥󠁮󠁧󠁿");
    // Two toned hands with a joiner between them are nine UTF-16 units and one key, so neither
    // hand may be replaced separately.
    QTest::newRow("mixed-tone handshake")
        << QStringLiteral("🫱🏽‍🫲🏿") << 22 << picture("08", "🫱🏽‍🫲🏿");
    // The catalogue knows this emoji, as the search shows, but has no picture for it. It must not
    // turn into a tag with an empty source.
    QTest::newRow("emoji without artwork stays text") << QStringLiteral("🫨") << 22 << QStringLiteral("🫨");
    QTest::newRow("size sets width and height") << QStringLiteral("😀") << 32 << picture("01", "😀", 32);
    // Text between the pictures is escaped, while the tags that are put in are not. Escaping the
    // finished string would break them.
    QTest::newRow("pictures between escaped text")
        << QStringLiteral("<😀&🐶>") << 16
        << QStringLiteral("&lt;") + picture("01", "😀", 16) + QStringLiteral("&amp;") + picture("09", "🐶", 16) +
               QStringLiteral("&gt;");
}

void TestEmojiCatalog::richText() {
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, expected);
    QCOMPARE(m_fixture.richText(text, size), expected);
}

void TestEmojiCatalog::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QStringList>("expected");

    // The 13 fixture entries in file order. Later tests rely on both the number and the positions.
    const QStringList all{"😀",
                          "❤️",
                          "👋",
                          "👋🏻",
                          "👋🏽",
                          "👍",
                          "👍🏽",
                          "🫱🏽‍🫲🏿",
                          "🐶",
                          "🫨",
                          "1️⃣",
                          "🇩🇪",
                          "🏴󠁧󠁢󠁥󠁮󠁧󠁿"};
    // Tone 0 means no filter on tone: the toned hands are in the result too, not just the toneless
    // entries.
    QTest::newRow("everything in catalogue order") << QString() << QString() << 0 << all;
    QTest::newRow("name part") << QStringLiteral("wav") << QString() << 0 << QStringList{"👋", "👋🏻", "👋🏽"};
    QTest::newRow("query is trimmed") << QStringLiteral("  dog ") << QString() << 0 << QStringList{"🐶"};
    // A query is also looked for within the emoji itself. The bare hand is the beginning of its
    // toned forms, so all three are found.
    QTest::newRow("query holding an emoji")
        << QStringLiteral("👋") << QString() << 0 << QStringList{"👋", "👋🏻", "👋🏽"};
    QTest::newRow("emoji inside a sequence")
        << QStringLiteral("🫲") << QString() << 0 << QStringList{"🫱🏽‍🫲🏿"};
    QTest::newRow("category filters exactly")
        << QString() << QStringLiteral("Flags") << 0 << QStringList{"🇩🇪", "🏴󠁧󠁢󠁥󠁮󠁧󠁿"};
    // The category has to match exactly, including case, unlike the query text, for which case is
    // ignored.
    QTest::newRow("category in other case finds nothing") << QString() << QStringLiteral("flags") << 0 << QStringList();
    // A tone keeps the toneless entries and adds its own. Of the 13 entries only the light-toned
    // hand, tone 1, drops out, which leaves 12.
    QTest::newRow("tone 3 gives toneless entries and tone 3") << QString() << QString() << 3
                                                              << QStringList{"😀",
                                                                             "❤️",
                                                                             "👋",
                                                                             "👋🏽",
                                                                             "👍",
                                                                             "👍🏽",
                                                                             "🫱🏽‍🫲🏿",
                                                                             "🐶",
                                                                             "🫨",
                                                                             "1️⃣",
                                                                             "🇩🇪",
                                                                             "🏴󠁧󠁢󠁥󠁮󠁧󠁿"};
    // The three filters apply together: the text and category narrow the list, and tone 1 then
    // leaves the bare hand and its light form but not the medium one.
    QTest::newRow("tone, query and category together")
        << QStringLiteral("hand") << QStringLiteral("People & Body") << 1 << QStringList{"👋", "👋🏻"};
    QTest::newRow("nothing matches") << QStringLiteral("zebra") << QString() << 0 << QStringList();
}

void TestEmojiCatalog::search() {
    QFETCH(QString, query);
    QFETCH(QString, category);
    QFETCH(int, tone);
    QFETCH(QStringList, expected);
    QCOMPARE(emojiOf(m_fixture.search(query, category, tone)), expected);
}

void TestEmojiCatalog::searchIgnoresCase_data() {
    QTest::addColumn<QString>("capitals");
    QTest::addColumn<QString>("small");
    QTest::newRow("one word") << QStringLiteral("WAVING") << QStringLiteral("waving");
    QTest::newRow("mixed, with tone") << QStringLiteral("Medium Skin") << QStringLiteral("medium skin");
    QTest::newRow("flag") << QStringLiteral("FLAG: GER") << QStringLiteral("flag: ger");
}

void TestEmojiCatalog::searchIgnoresCase() {
    QFETCH(QString, capitals);
    QFETCH(QString, small);
    const QVariantList rows = m_fixture.search(small, QString(), 0);
    // Without this, two empty results would be equal and the comparison below would prove nothing.
    QVERIFY(!rows.isEmpty());
    QCOMPARE(m_fixture.search(capitals, QString(), 0), rows);
}

void TestEmojiCatalog::searchRowsCarryEntryAndSource() {
    const QVariantList rows = m_fixture.search(QString(), QString(), 0);
    QCOMPARE(rows.size(), 13);
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        // A QVariantMap returns its keys sorted, so this is the alphabetical order. It also fails
        // when a row gains a field that is not listed here.
        QCOMPARE(row.keys(), (QStringList{"base", "category", "emoji", "image", "name", "source", "tone"}));
        const QString image = row.value("image").toString();
        // An entry without artwork must have an empty source, not an address built from an empty
        // code.
        QCOMPARE(row.value("source").toString(), image.isEmpty() ? QString() : EmojiCatalog::pictureUrl(image));
    }
    // Index 4 is the fifth entry, the hand in medium tone, whose base is the hand without a tone.
    const QVariantMap toned = rows.at(4).toMap();
    QCOMPARE(toned.value("name").toString(), QStringLiteral("waving hand: medium skin tone"));
    QCOMPARE(toned.value("tone").toInt(), 3);
    QCOMPARE(toned.value("base").toString(), QStringLiteral("👋"));
    QCOMPARE(toned.value("source").toString(), QStringLiteral("qrc:/data/tolvar-emoji/images/05.png"));
}

void TestEmojiCatalog::image_data() {
    QTest::addColumn<QString>("emoji");
    QTest::addColumn<QString>("expected");
    QTest::newRow("known") << QStringLiteral("👋🏽") << QStringLiteral("qrc:/data/tolvar-emoji/images/05.png");
    QTest::newRow("form without variation selector")
        << QStringLiteral("❤") << QStringLiteral("qrc:/data/tolvar-emoji/images/02.png");
    QTest::newRow("unknown") << QStringLiteral("x") << QString();
    QTest::newRow("empty") << QString() << QString();
    // A known emoji without a picture gives the same empty answer as an unknown one, so a caller
    // cannot tell the two apart here.
    QTest::newRow("entry without artwork") << QStringLiteral("🫨") << QString();
    // The blank at the end is not trimmed, in contrast to search(), which trims its query.
    QTest::newRow("only an exact key") << QStringLiteral("👋🏽 ") << QString();
}

void TestEmojiCatalog::image() {
    QFETCH(QString, emoji);
    QFETCH(QString, expected);
    QCOMPARE(m_fixture.image(emoji), expected);
}

void TestEmojiCatalog::unreadableCatalogueIsEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    // Empty content means that the file is not written at all, so the path leads nowhere.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{\"entries\": [");
    // Valid JSON, but with an array at the top where an object is needed, so the parser alone does
    // not catch it.
    QTest::newRow("not an object") << QByteArray("[1, 2]");
}

void TestEmojiCatalog::unreadableCatalogueIsEmpty() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalog.json"));
    // The file object lives only inside this block. Leaving it closes the file and writes out the
    // content before the catalogue reads it.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const EmojiCatalog catalog(path);
    QVERIFY(catalog.search(QString(), QString(), 0).isEmpty());
    QCOMPARE(catalog.image(QStringLiteral("😀")), QString());
    // Without a catalogue the emoji stays as text, but escaping still has to work, because the
    // result is shown as rich text.
    QCOMPARE(catalog.richText(QStringLiteral("😀 <"), 22), QStringLiteral("😀 &lt;"));
    QCOMPARE(catalog.longestKey(), 0);
}

void TestEmojiCatalog::concurrentFirstUseLoadsOnce() {
    const EmojiCatalog catalog(kFixture);
    // The two semaphores form a starting gate: each thread reports ready and then blocks on go.
    // The main thread opens the gate only after both reports, so the first lookups come as close
    // together as possible.
    QSemaphore ready;
    QSemaphore go;
    // Each thread writes only its own slot, and the slots are read after wait() has returned, so
    // they need no lock.
    const QHash<QString, QString> *tables[2] = {nullptr, nullptr};
    QList<QThread *> threads;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, since the loop variable changes and is gone while the
        // threads still run.
        threads.append(QThread::create([&, i] {
            ready.release();
            go.acquire();
            tables[i] = &catalog.lookup();
        }));
        threads.last()->start();
    }
    ready.acquire(2);
    go.release(2);
    for (QThread *thread : threads) {
        // QThread::create() leaves the thread object to the caller, and it may be deleted only
        // once the thread has finished.
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    QVERIFY(tables[0]);
    // Equal addresses, not just equal content: both threads must get the very same table.
    QCOMPARE(tables[0], tables[1]);
    QCOMPARE(tables[0]->value(QStringLiteral("🇩🇪")), QStringLiteral("0b"));
    // The length counts UTF-16 units, not visible characters. The tag sequence flag in the fixture
    // is the key with 14.
    QCOMPARE(catalog.longestKey(), 14);
    QCOMPARE(catalog.loads(), 1);
}

void TestEmojiCatalog::generatedCatalogue() {
    QFile file(QString::fromLatin1(EmojiCatalog::kResourcePath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonObject catalog = QJsonDocument::fromJson(file.readAll(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray entries = catalog.value("entries").toArray();
    const QJsonObject lookup = catalog.value("lookup").toObject();
    QVERIFY(!entries.isEmpty());
    // One emoji can have several keys, such as the heart with and without its variation selector,
    // so there are more keys than entries.
    QVERIFY(lookup.size() > entries.size());

    const QStringList categories{"Smileys & Emotion", "People & Body",   "Animals & Nature",
                                 "Food & Drink",      "Travel & Places", "Activities",
                                 "Objects",           "Symbols",         "Flags"};
    static const QRegularExpression code(QStringLiteral("^[0-9a-f]{2,4}$"));
    QSet<QString> codes;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString emoji = entry.value("emoji").toString();
        QVERIFY2(categories.contains(entry.value("category").toString()), qPrintable(emoji));
        // A missing or non-numeric tone becomes -1 and fails the range check, where a default of 0
        // would pass as toneless.
        const int tone = entry.value("tone").toInt(-1);
        QVERIFY2(tone >= 0 && tone <= 5, qPrintable(emoji));
        // Holds in both directions: a toneless entry is its own base, and a toned one must name a
        // different emoji.
        QVERIFY2((tone == 0) == (entry.value("base").toString() == emoji), qPrintable(emoji));
        const QString image = entry.value("image").toString();
        if (image.isEmpty()) {
            // An emoji without artwork must not be a key either, or rich text would replace it
            // with a picture that does not exist.
            QVERIFY2(!lookup.contains(emoji), qPrintable(emoji));
            continue;
        }
        QVERIFY2(code.match(image).hasMatch(), qPrintable(image));
        QCOMPARE(lookup.value(emoji).toString(), image);
        codes.insert(image);
    }
    // The loop above goes from the entries to the lookup, this one goes back: a key may only lead
    // to a picture that some entry uses.
    for (auto it = lookup.begin(); it != lookup.end(); ++it)
        QVERIFY2(codes.contains(it.value().toString()), qPrintable(it.key()));
    // Every code in use must have its file in the resources, or the tag would point to nothing.
    for (const QString &image : std::as_const(codes))
        QVERIFY2(QFile::exists(QStringLiteral(":/data/tolvar-emoji/images/%1.png").arg(image)), qPrintable(image));
    // The notes on the source and the licences have to be shipped in the same resource folder as
    // the pictures.
    for (const char *note : {"SOURCE.txt", "twemoji-artwork.txt", "twemoji-svg.txt", "emojibase-data.txt"})
        QVERIFY2(QFile::exists(QStringLiteral(":/data/tolvar-emoji/images/") + note), note);

    // The process-wide table is the one of the shared catalogue, read once.
    const EmojiCatalog &shared = EmojiCatalog::shared();
    QCOMPARE(&EmojiCatalog::emojiLookup(), &shared.lookup());
    // The size equals that of the JSON object read above, so no key was lost or added when the
    // table was loaded.
    QCOMPARE(EmojiCatalog::emojiLookup().size(), lookup.size());
    QVERIFY(!shared.image(QStringLiteral("👋🏽")).isEmpty());
    QVERIFY(!shared.image(QStringLiteral("❤")).isEmpty());
    QCOMPARE(shared.image(QStringLiteral("🇩")), QString());
    // Several queries have gone through the shared catalogue by now, and they must all have used
    // the one load.
    QCOMPARE(shared.loads(), 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestEmojiCatalog)
#include "tst_EmojiCatalog.moc"
