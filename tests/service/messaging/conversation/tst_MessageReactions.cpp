// The reaction state of a message row: normalised reaction lists, version merges, badges and which
// messages accept a reaction.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "service/messaging/conversation/MessageReactions.hpp"
#include "support/TestRunner.hpp"

namespace {
// A map as the service gets it from a JSON answer.
QVariantMap fromJson(const char *json) {
    // Numbers come out as double or 64-bit variants rather than int, which is why the service has
    // to normalise ids. Text that is not valid JSON gives an empty map without an error, so a typo
    // in a test's JSON shows only in the results.
    return QJsonDocument::fromJson(json).object().toVariantMap();
}
} // namespace

// The functions under test are static and keep no state, so each test passes maps in and compares
// what comes back. The merge and badge tests rest on the normalising shown first.
class TestMessageReactions : public QObject {
    Q_OBJECT
private slots:
    void normalizeKeepsPositiveWholeIds();
    void versionOf_data();
    void versionOf();
    void mergeByVersion();
    void badgesInEmojiOrder();
    void canReact_data();
    void canReact();
};

void TestMessageReactions::normalizeKeepsPositiveWholeIds() {
    // Of the first list only 3 and 7.0 pass: "4" is text, the second 3 a repeat, 2.5 not whole, 0
    // and -1 not positive, and 2147483648 one more than an int holds. The true and null entries
    // are no numbers at all.
    const QVariantMap reactions = fromJson(R"({"👍": [3, "4", 3, 2.5, 0, -1, 2147483648, 7.0, true, null],
                                               "🎉": ["5", 0], "": [1], "😀": 4})");
    QVariantMap list = MessageReactions::normalize(reactions);
    // The other entries go entirely: one has no valid id left, one has an empty name, and one
    // holds a number instead of a list.
    QCOMPARE(list.keys(), QStringList{"👍"});
    QCOMPARE(list.value("👍").toList(), (QVariantList{3, 7}));
    // Ids end up as int whatever they came in as, so lists from different sources can be compared.
    QCOMPARE(list.value("👍").toList().at(0).typeId(), QMetaType::Int);
    // Lists built in code carry other numeric types.
    list = MessageReactions::normalize({{"a", QVariantList{qint64(9), 2147483647u, 1.0, QString("2")}}});
    // 2147483647 is the largest int and still counts. The text "2" is dropped, and the rest is
    // sorted.
    QCOMPARE(list.value("a").toList(), (QVariantList{1, 9, 2147483647}));
}

void TestMessageReactions::versionOf_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("version");
    // When both keys are there, reactionVersion wins over version.
    QTest::newRow("reactionVersion") << QByteArray(R"({"reactionVersion": 6, "version": 2})") << 6;
    QTest::newRow("older key") << QByteArray(R"({"version": 4})") << 4;
    // Digits in text count as a version, although text is refused for the ids in a reaction list.
    QTest::newRow("digits") << QByteArray(R"({"reactionVersion": "12"})") << 12;
    // A version that cannot be used falls back to 0, the lowest there is, so such a state gives
    // way to one with a real version.
    QTest::newRow("text") << QByteArray(R"({"reactionVersion": "new"})") << 0;
    QTest::newRow("negative") << QByteArray(R"({"reactionVersion": -3})") << 0;
    QTest::newRow("missing") << QByteArray("{}") << 0;
}

void TestMessageReactions::versionOf() {
    QFETCH(QByteArray, json);
    QFETCH(int, version);
    QCOMPARE(MessageReactions::versionOf(fromJson(json.constData())), version);
}

void TestMessageReactions::mergeByVersion() {
    // The cached state has version 6, and the updates below come with 5, 6 and 7 to cover older,
    // equal and newer.
    const QVariantMap cached = fromJson(R"({"id": "m1", "reactions": {"👍": [3]}, "reactionVersion": 6,
                                            "reactionCapabilities": {"supported": true}})");
    // An older update leaves the state as it is.
    QCOMPARE(MessageReactions::merge(cached, fromJson(R"({"reactions": {"🎉": [4]}, "version": 5})")), cached);
    // The same version replaces the reactions; capabilities stay unless the update brings some.
    QVariantMap merged = MessageReactions::merge(cached, fromJson(R"({"reactions": {"🎉": [4, 4]},
                                                                      "reactionVersion": 6})"));
    // The new list replaces the old one rather than joining it: the thumb of 3 is gone, and the
    // repeated 4 is reduced to one.
    QCOMPARE(merged.value("reactions").toMap(), (QVariantMap{{"🎉", QVariantList{4}}}));
    QCOMPARE(merged.value("reactionCapabilities").toMap(), (QVariantMap{{"supported", true}}));
    // Fields that the update does not mention, such as the id, stay from the cached row.
    QCOMPARE(merged.value("id").toString(), "m1");
    merged = MessageReactions::merge(merged, fromJson(R"({"reactionVersion": 7, "capabilities": {"scope": "x"}})"));
    // The update to version 7 names no reactions at all, and that clears them.
    QCOMPARE(merged.value("reactions").toMap(), QVariantMap());
    QCOMPARE(merged.value("reactionVersion").toInt(), 7);
    // Capabilities sent under the short key are stored under the long one. They replace the old
    // map as a whole, so supported is no longer there.
    QCOMPARE(merged.value("reactionCapabilities").toMap(), (QVariantMap{{"scope", "x"}}));
    // An empty state takes any update.
    QCOMPARE(MessageReactions::merge({}, fromJson(R"({"reactions": {"a": [1]}})")).value("reactionVersion"), 0);
}

void TestMessageReactions::badgesInEmojiOrder() {
    // The party emoji has an empty list and "a" holds only the invalid 0, so two of the four
    // entries become badges.
    const QVariantList badges =
        MessageReactions::badges(fromJson(R"({"reactions": {"😀": [21, 17], "👍": [22], "🎉": [], "a": [0]}})"), "17");
    QCOMPARE(badges.size(), 2);
    // "👍" (U+1F44D) comes before "😀" (U+1F600) in UTF-16 code units.
    QCOMPARE(badges.at(0).toMap(),
             (QVariantMap{{"emoji", "👍"}, {"count", qint64(1)}, {"mine", false}, {"users", QVariantList{22}}}));
    // The ids 21 and 17 are sorted and counted as two. The user's own id is passed as the text 17
    // and still matches the number in the list, so mine is true.
    QCOMPARE(badges.at(1).toMap(),
             (QVariantMap{{"emoji", "😀"}, {"count", qint64(2)}, {"mine", true}, {"users", QVariantList{17, 21}}}));
    QCOMPARE(MessageReactions::badges({}, "17"), QVariantList());
}

// A team message needs support and the conversation scope. An SMS message needs support, the
// workspace scope and providerReactions given as false. Each further row breaks one of these
// conditions or adds a flag that refuses.
void TestMessageReactions::canReact_data() {
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<bool>("team");
    QTest::addColumn<bool>("sms");
    QTest::newRow("conversation scope") << QByteArray(R"({"supported": true, "scope": "conversation"})") << true
                                        << false;
    QTest::newRow("older key") << QByteArray(R"({"supported": true, "scope": "conversation"})") << true << false;
    QTest::newRow("workspace, provider false")
        << QByteArray(R"({"supported": true, "scope": "workspace", "providerReactions": false})") << false << true;
    // A missing providerReactions is not taken as false: SMS needs it to be stated.
    QTest::newRow("workspace, provider missing")
        << QByteArray(R"({"supported": true, "scope": "workspace"})") << false << false;
    QTest::newRow("workspace, provider true")
        << QByteArray(R"({"supported": true, "scope": "workspace", "providerReactions": true})") << false << false;
    // This would be accepted for SMS without recipientVisible, so that flag alone turns it down.
    QTest::newRow("recipient visible") << QByteArray(R"({"supported": true, "scope": "workspace",
                                                         "providerReactions": false, "recipientVisible": true})")
                                       << false << false;
    // A text fallback refuses the reaction even where the scope alone would allow it; the next row
    // shows the same for SMS.
    QTest::newRow("text fallback, conversation")
        << QByteArray(R"({"supported": true, "scope": "conversation", "textFallback": true})") << false << false;
    QTest::newRow("text fallback, workspace")
        << QByteArray(R"({"supported": true, "scope": "workspace", "providerReactions": false, "textFallback": true})")
        << false << false;
    QTest::newRow("not supported") << QByteArray(R"({"scope": "conversation"})") << false << false;
    // The value is a JSON string where a map is expected, and it must read as no support.
    QTest::newRow("not a map") << QByteArray(R"("conversation")") << false << false;
}

void TestMessageReactions::canReact() {
    QFETCH(QByteArray, capabilities);
    QFETCH(bool, team);
    QFETCH(bool, sms);
    // The key is picked by the name of the data row. Renaming the "older key" row would quietly
    // turn it into a repeat of the first case.
    const QString key =
        QString::fromLatin1(QTest::currentDataTag()) == "older key" ? "capabilities" : "reactionCapabilities";
    // The capabilities are put in as raw JSON and not as a quoted string, so a row can hold a map
    // or any other JSON value.
    const QVariantMap message = fromJson("{\"" + key.toLatin1() + "\": " + capabilities + "}");
    QCOMPARE(MessageReactions::canReact(message, false), team);
    QCOMPARE(MessageReactions::canReact(message, true), sms);
}

TOLVAR_TEST_MAIN(TestMessageReactions)
#include "tst_MessageReactions.moc"
