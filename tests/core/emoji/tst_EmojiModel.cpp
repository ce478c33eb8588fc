/*
 * Checks the emoji model's three questions, count, path and search, with a table of rows over a
 * small fixture catalogue, then walks the generated catalogue entry by entry. A row names the
 * operation and its arguments, and the answer is compared as a list of strings whatever the
 * operation. The second part reads the JSON directly, without the model, and checks the properties
 * lookups build on: known categories, five tones or none, a picture for each code and keywords
 * outside one category.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include "core/emoji/EmojiModel.hpp"
#include "framework/provider/EmojiResource.hpp"
#include "support/EmojiTestPaths.hpp"
#include "support/TestRunner.hpp"

// The emoji picker's catalogue over the small fixture catalogue of this test (":/data/emoji/emoji.json"), and the
// consistency of the catalogue the build generates.
class TestEmojiModel : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void generatedCatalogueIsConsistent();
};

void TestEmojiModel::answers_data() {
    // The operation decides which columns count: index is read for "path", skinColor for "path"
    // and "search". A skinColor of -1 means no tone.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("skinColor");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QStringList>("result");

    const QString people = QStringLiteral("People & Body");
    QTest::newRow("count of a category") << "count"
                                         << "Smileys & Emotion" << 0 << -1 << false << QStringList{"2"};
    // A name that is no category counts as empty; it is not matched in part against longer
    // category names.
    QTest::newRow("count of an unknown name") << "count"
                                              << "Nature" << 0 << -1 << false << QStringList{"0"};
    QTest::newRow("count without keywords") << "count"
                                            << "Component" << 0 << -1 << false << QStringList{"1"};
    // Tones count from zero, so 2 is the third one and gives the code ending in 1f3fd.
    QTest::newRow("waving hand with the third tone")
        << "path" << people << 0 << 2 << false << QStringList{"1f44b-1f3fd"};
    QTest::newRow("waving hand plain") << "path" << people << 0 << -1 << false << QStringList{"1f44b"};
    QTest::newRow("no variants, any tone") << "path" << people << 1 << 4 << false << QStringList{"1f46a"};
    // Valid tones run from 0 to 4; 5 falls back to the plain code instead of giving an empty path.
    QTest::newRow("a tone beyond the five is the plain emoji")
        << "path" << people << 0 << 5 << false << QStringList{"1f44b"};
    QTest::newRow("picker path") << "path" << people << 0 << 2 << true
                                 << QStringList{"image://emoji/emojiSvgs/1f44b-1f3fd.svg"};
    // The result is one empty string, not an empty list, since path() returns a single string.
    QTest::newRow("index outside the category") << "path" << people << 7 << -1 << false << QStringList{""};
    // An empty text is a prefix of every keyword. The result follows the keywords' order, not the
    // categories', and an emoji found through several keywords keeps one place.
    QTest::newRow("empty text lists each emoji with keywords once")
        << "search"
        << "" << 0 << -1 << false << QStringList{"1f3c1", "1f600", "1f603", "1f46a", "1f44b"};
    // "fam" further down finds 1f46a alone, so the two smileys match here through another keyword
    // beginning with "fa", and that one comes first.
    QTest::newRow("by keyword, then emoji order") << "search"
                                                  << "fa" << 0 << -1 << false << QStringList{"1f600", "1f603", "1f46a"};
    QTest::newRow("two matching keywords of one emoji") << "search"
                                                        << "gr" << 0 << -1 << false << QStringList{"1f600"};
    QTest::newRow("tone applied where there are variants")
        << "search"
        << "wav" << 0 << 2 << true << QStringList{"image://emoji/emojiSvgs/1f44b-1f3fd.svg"};
    QTest::newRow("tone ignored without variants") << "search"
                                                   << "fam" << 0 << 2 << false << QStringList{"1f46a"};
    // Matching is case-sensitive: "wav" finds the waving hand above and "WAVE" does not. A caller
    // that wants to ignore case has to lower the text itself.
    QTest::newRow("upper case finds nothing") << "search"
                                              << "WAVE" << 0 << -1 << false << QStringList{};
    QTest::newRow("no keyword starts so") << "search"
                                          << "zebra" << 0 << -1 << false << QStringList{};
}

void TestEmojiModel::answers() {
    QFETCH(QString, operation);
    QFETCH(QString, argument);
    QFETCH(int, index);
    QFETCH(int, skinColor);
    QFETCH(bool, picker);
    QFETCH(QStringList, result);

    // A new model for each row, so the icon path and type set for a picker row do not carry over
    // to the next.
    EmojiModel model;
    if (picker) {
        model.setIconsPath(QStringLiteral("image://emoji/emojiSvgs/"));
        model.setIconsType(QStringLiteral(".svg"));
    }
    if (operation == QLatin1String("count")) {
        QCOMPARE(QStringList{QString::number(model.count(argument))}, result);
        // Asking again finds the same.
        QCOMPARE(QStringList{QString::number(model.count(argument))}, result);
    } else if (operation == QLatin1String("path")) {
        QCOMPARE(QStringList{model.path(argument, index, skinColor)}, result);
    } else {
        // Any operation other than the two above lands here, so a misspelt name in a new row would
        // run as a search.
        QCOMPARE(model.search(argument, skinColor), result);
    }
}

void TestEmojiModel::generatedCatalogueIsConsistent() {
    // Under a root of its own, beside this test's fixture.
    QVERIFY(EmojiResource::registerFile(QStringLiteral(TOLVAR_EMOJI_RESOURCE_FILE), QStringLiteral("/generated")));
    // The resource's own "/data/emoji/" path follows the "/generated" root it was registered
    // under, which keeps it apart from the fixture's ":/data/emoji/".
    const QString root = QStringLiteral(":/generated/data/emoji/");
    QFile file(root + QStringLiteral("emoji.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Malformed JSON gives an empty object here and is caught by the comparison of the categories.
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    const QStringList categories = catalogue.keys();
    // Compared as sets: a missing or an additional category fails, the order does not matter.
    QCOMPARE(QSet<QString>(categories.begin(), categories.end()),
             (QSet<QString>{"Smileys & Emotion", "People & Body", "Component", "Animals & Nature", "Food & Drink",
                            "Travel & Places", "Activities", "Objects", "Symbols", "Flags"}));
    int withTypes = 0;
    // Missing pictures are collected and reported together after the loop, so one run names them
    // all.
    QStringList missing;
    for (auto category = catalogue.begin(); category != catalogue.end(); ++category) {
        QVERIFY2(!category.value().toArray().isEmpty(), qPrintable(category.key()));
        for (const QJsonValue &value : category.value().toArray()) {
            const QJsonObject emoji = value.toObject();
            // Collects the codes that need a picture: one for a plain emoji, six for one with
            // tones.
            QStringList codes{emoji.value(u"code").toString()};
            const QJsonArray types = emoji.value(u"types").toArray();
            if (!types.isEmpty()) {
                // An emoji has all five tones or none; a shorter list would shift or lose the
                // tones that callers pick by index.
                QCOMPARE(types.size(), 5);
                QCOMPARE(category.key(), QStringLiteral("People & Body"));
                ++withTypes;
            }
            for (const QJsonValue &type : types)
                codes << type.toString();
            for (const QString &code : codes)
                if (code.isEmpty() ||
                    !QFile::exists(root + QStringLiteral("emojiSvgs/") + code + QStringLiteral(".svg")))
                    missing << code;
            // The equality works both ways: Component must have no keywords, and each other
            // category must have them.
            QCOMPARE(emoji.contains(u"keywords"), category.key() != QLatin1String("Component"));
            QVERIFY(!emoji.value(u"char").toString().isEmpty());
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    // Without this lower bound a catalogue that had lost its tones would pass, since the checks on
    // types are skipped for empty lists.
    QVERIFY(withTypes > 200);
    // The artwork's licence ships with the pictures.
    QVERIFY(QFile::exists(root + QStringLiteral("licenses/twemoji-artwork.txt")));
    QVERIFY(QFile::exists(root + QStringLiteral("licenses/twemoji-svg.txt")));
}

TOLVAR_TEST_GUILESS_MAIN(TestEmojiModel)
#include "tst_EmojiModel.moc"
