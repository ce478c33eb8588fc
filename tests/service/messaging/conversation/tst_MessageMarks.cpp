// What a sign-in knows of single messages beyond their rows: hidden messages and the reaction state that stands,
// applied to the rows of one conversation.
#include <QTest>

#include "service/messaging/conversation/MessageMarks.hpp"
#include "support/TestRunner.hpp"

namespace {
// The text field has no part in the reactions. It is there to show that a merge keeps the rest of
// the row.
QVariantMap row(const QString &id, int version, const QVariantList &thumbs) {
    return {
        {"id", id}, {"text", "Text " + id}, {"reactionVersion", version}, {"reactions", QVariantMap{{"👍", thumbs}}}};
}

QStringList ids(const QVariantList &rows) {
    QStringList list;
    for (const QVariant &entry : rows)
        list.append(entry.toMap().value("id").toString());
    return list;
}

// A missing emoji gives an empty list too, so this cannot tell a removed entry from an empty one.
QVariantList thumbsOf(const QVariant &entry) {
    return entry.toMap().value("reactions").toMap().value("👍").toList();
}
} // namespace

// No server or event loop is needed here, as MessageMarks answers at once. Each test builds its
// own marks, so none depends on another having run.
class TestMessageMarks : public QObject {
    Q_OBJECT
private slots:
    void unmarkedRowsAreSharedAsTheyAre();
    void hiddenRowsOfTheConversationOnly();
    void olderRowsDoNotUndoReactions_data();
    void olderRowsDoNotUndoReactions();
    void serverUpdateStands();
    void clearForgetsBoth();
};

void TestMessageMarks::unmarkedRowsAreSharedAsTheyAre() {
    const MessageMarks marks;
    const QVariantList rows{row("1", 0, {}), row("2", 0, {})};
    const QVariantList shown = marks.shown(rows, "team:5:");
    // Equal content would also hold for a copy, so the data pointers are compared as well.
    // constData does not detach, and the two are equal only while both lists share one block.
    QCOMPARE(shown, rows);
    // The same shared list, not a copy of it.
    QVERIFY(shown.constData() == rows.constData());
}

// A mark is the prefix of a conversation followed by the message id. With the prefix team:5: row 2
// is looked up as team:5:2, so the same id in another room or kind is not touched.
void TestMessageMarks::hiddenRowsOfTheConversationOnly() {
    MessageMarks marks;
    marks.hide("team:5:2");
    marks.hide("sms:5:3");
    QVERIFY(marks.isHidden("team:5:2"));
    QVERIFY(!marks.isHidden("team:5:3"));
    const QVariantList rows{row("1", 0, {}), row("2", 0, {}), row("3", 0, {})};
    // The sms mark on message 3 has no effect here, though the conversation number 5 is the same.
    QCOMPARE(ids(marks.shown(rows, "team:5:")), (QStringList{"1", "3"}));
    QCOMPARE(ids(marks.shown(rows, "sms:5:")), (QStringList{"1", "2"}));
    QCOMPARE(ids(marks.shown(rows, "team:6:")), (QStringList{"1", "2", "3"}));

    marks.unhide("team:5:2");
    QVERIFY(!marks.isHidden("team:5:2"));
    QCOMPARE(ids(marks.shown(rows, "team:5:")), (QStringList{"1", "2", "3"}));
    // Taking back one mark leaves the mark of the other conversation in place.
    QCOMPARE(marks.hidden(), QSet<QString>{"sms:5:3"});
}

// Each case starts from version 3 with the thumbs 7 and 9, and then merges a second row with the
// version given here.
void TestMessageMarks::olderRowsDoNotUndoReactions_data() {
    QTest::addColumn<int>("laterVersion");
    QTest::addColumn<QVariantList>("laterThumbs");
    QTest::addColumn<QVariantList>("standing");

    // Version 2 is below 3, so its single 7 is ignored and both ids stay.
    QTest::newRow("an older row keeps the newer state") << 2 << QVariantList{7} << QVariantList{7, 9};
    QTest::newRow("an equal version takes the row") << 3 << QVariantList{4} << QVariantList{4};
    // An empty list from a newer version is a real state, that all reactions were taken back, and
    // not a lack of news.
    QTest::newRow("a newer row replaces the state") << 4 << QVariantList{} << QVariantList{};
}

void TestMessageMarks::olderRowsDoNotUndoReactions() {
    QFETCH(int, laterVersion);
    QFETCH(QVariantList, laterThumbs);
    QFETCH(QVariantList, standing);

    MessageMarks marks;
    const QString key = "team:5:1";
    // The ids go in as 9, 7 and come out sorted.
    QCOMPARE(thumbsOf(marks.mergeReactions(key, row("1", 3, {9, 7}))), (QVariantList{7, 9}));
    const QVariantMap merged = marks.mergeReactions(key, row("1", laterVersion, laterThumbs));
    QCOMPARE(thumbsOf(merged), standing);
    QCOMPARE(merged.value("text").toString(), QString("Text 1"));

    // A stale row of a load shows the state that stands as well.
    const QVariantList shown = marks.shown({row("1", 1, {11}), row("2", 1, {11})}, "team:5:");
    // Version 1 is older than each state that can stand here, 3 or 4, so the row shows the kept
    // state instead of its 11.
    QCOMPARE(thumbsOf(shown.at(0)), standing);
    // Row 2 has no kept state under its key, so even version 1 stands as it came.
    QCOMPARE(thumbsOf(shown.at(1)), QVariantList{11});
}

void TestMessageMarks::serverUpdateStands() {
    MessageMarks marks;
    const QString key = "sms:11:8";
    // An update needs no row before it: this key is new, and the state is kept for the rows that
    // come later.
    const QVariantMap &state =
        marks.updateReactions(key, {{"reactionVersion", 5}, {"reactions", QVariantMap{{"👍", QVariantList{2}}}}});
    QCOMPARE(thumbsOf(state), QVariantList{2});
    // An older update changes nothing.
    QCOMPARE(thumbsOf(marks.updateReactions(key, {{"reactionVersion", 4}, {"reactions", QVariantMap()}})),
             QVariantList{2});
    // The row has version 0 and no thumbs, so the server's version 5 wins over it.
    QCOMPARE(thumbsOf(marks.mergeReactions(key, row("8", 0, {}))), QVariantList{2});
    // Updates and rows of one message end up under a single key.
    QCOMPARE(marks.reactions().keys(), QStringList{key});
}

void TestMessageMarks::clearForgetsBoth() {
    MessageMarks marks;
    marks.hide("team:5:1");
    (void)marks.mergeReactions("team:5:2", row("2", 3, {1}));
    marks.clear();
    QVERIFY(marks.hidden().isEmpty());
    QVERIFY(marks.reactions().isEmpty());
    const QVariantList rows{row("1", 0, {}), row("2", 0, {})};
    // With nothing marked, the list is shared again as in the first test, so clearing leaves no
    // trace that would force a copy.
    QVERIFY(marks.shown(rows, "team:5:").constData() == rows.constData());
}

TOLVAR_TEST_GUILESS_MAIN(TestMessageMarks)
#include "tst_MessageMarks.moc"
