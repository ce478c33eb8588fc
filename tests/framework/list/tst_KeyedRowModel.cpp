/*
 * Drives KeyedRowModel with lists of row maps and checks both the rows it shows and the signals it
 * sends on the way there. Lists are mostly written as strings of one-letter keys: rowsOf() turns
 * such a string into rows, keysOf() reads the shown rows back, and messages() supplies fixed texts
 * for the filter. The usual path is to bring a model to its starting state, attach signal spies,
 * make a change through replace() or setFilterText(), and compare keys and signal counts. The
 * spies come after the setup so that the starting rows are not counted.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <tuple>

#include "framework/list/KeyedRowModel.hpp"
#include "support/TestRunner.hpp"

namespace {
// Makes one row per character: "abb" gives three rows, the last two with the same key, and an
// empty string gives an empty list. The rows share one text, so two calls with the same keys
// compare equal.
QVariantList rowsOf(const QString &keys, const QString &text = QStringLiteral("x")) {
    QVariantList rows;
    for (const QChar key : keys)
        rows.append(QVariantMap{{QStringLiteral("id"), QString(key)}, {QStringLiteral("msg"), text}});
    return rows;
}

// Reads shownRows() and not rows(), so rows hidden by the filter are missing from the result. A
// row without an "id" would add nothing to the string.
QString keysOf(const KeyedRowModel &model) {
    QString keys;
    for (const QVariant &row : model.shownRows())
        keys += row.toMap().value(QStringLiteral("id")).toString();
    return keys;
}

// An invalid text leaves "msg" out of the map instead of storing an empty value. Row d of
// messages() depends on this.
QVariantMap message(const QString &id, const QVariant &text) {
    QVariantMap row{{QStringLiteral("id"), id}};
    if (text.isValid())
        row.insert(QStringLiteral("msg"), text);
    return row;
}

// Rows for the text filter: one per letter, with mixed case, accents, a number and a row without text.
QVariantList messages() {
    // The expected keys and counts of the filter tests follow from these texts and their order.
    // For example, "hello" matches a and c, while "o" matches a, b, c and f but not e, because ö
    // is another letter. Changing a text means working those expectations out again.
    return {message("a", "Hello World"),
            message("b", "goodbye"),
            message("c", "say HELLO again"),
            message("d", QVariant()),
            message("e", QStringLiteral("Grüße aus Köln")),
            message("f", QStringLiteral("ÉCOLE du soir")),
            message("g", 4217),
            message("h", "  tabs\tand  blanks ")};
}
// Announces each row that leaves or arrives on its own.
class SingleRowModel : public KeyedRowModel {
public:
    // Set in the constructor, the mode is in force before the first rows arrive, so a test can use
    // this class in place of KeyedRowModel without a further step.
    SingleRowModel() { setOneRowAtATime(true); }
};
} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs the test once for each row of
// that table. Renaming one of a pair without the other separates them.
class TestKeyedRowModel : public QObject {
    Q_OBJECT
private slots:
    void replace_data();
    void replace();
    void changedRowAndRole();
    void changedRowOfRepeatedKey();
    void keyField();
    void filter_data();
    void filter();
    void filterCleared();
    void rowsArriveWhileFiltered_data();
    void rowsArriveWhileFiltered();
    void filterChanged_data();
    void filterChanged();
    void valueAt();
};

// The three counts are signals, not rows: neighbours that leave or arrive together count once.
// Values are matched to columns by position and type, so a new case must list them in the order of
// the addColumn() calls.
void TestKeyedRowModel::replace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("moves");

    // Only b and g stay, so the runs a, cdef and h leave: six rows in three removals.
    QTest::newRow("a filter removes each gap in one step") << "abcdefgh"
                                                           << "bg" << 3 << 0 << 0;
    QTest::newRow("clearing the filter inserts each gap in one step") << "bg"
                                                                      << "abcdefgh" << 0 << 3 << 0;
    // Moving e alone gives the new order. Removing and inserting it would end with the same keys
    // but with other counts.
    QTest::newRow("one row moves to the top") << "abcde"
                                              << "eabcd" << 0 << 0 << 1;
    QTest::newRow("new row at the end") << "abc"
                                        << "abcd" << 0 << 1 << 0;
    QTest::newRow("to nothing") << "abc"
                                << "" << 1 << 0 << 0;
    // The first b is matched with the b already there. The second finds no partner left and
    // arrives as an insertion.
    QTest::newRow("a repeated key keeps one row per position") << "ab"
                                                               << "abb" << 0 << 1 << 0;
    QTest::newRow("the same keys again") << "abc"
                                         << "abc" << 0 << 0 << 0;
    // Key a stands at rows 0 and 3, key b at rows 1 and 2. Equal keys must be paired in order, or
    // rows that stayed in place would be announced as moved.
    QTest::newRow("the same repeated keys again") << "abba"
                                                  << "abba" << 0 << 0 << 0;
}

// The first replace() only fills the model; the second one is measured. No filter is set, so
// rows() and shownRows() must both equal the new list.
void TestKeyedRowModel::replace() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, removes);
    QFETCH(int, inserts);
    QFETCH(int, moves);
    KeyedRowModel model;
    // In QtTest mode the tester fails the test when the model breaks the item model contract, for
    // example when the row count does not fit an announced insertion. Declared after the model, it
    // is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replace(rowsOf(before));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.replace(rowsOf(after));
    QCOMPARE(keysOf(model), after);
    QCOMPARE(model.rows(), rowsOf(after));
    QCOMPARE(model.shownRows(), rowsOf(after));
    QCOMPARE(removed.count(), removes);
    QCOMPARE(inserted.count(), inserts);
    QCOMPARE(moved.count(), moves);
    // Even a change to an empty list has to be announced as row steps, since a reset would make a
    // view drop its state.
    QCOMPARE(reset.count(), 0);
}

void TestKeyedRowModel::changedRowAndRole() {
    KeyedRowModel model;
    model.setRoleName(QStringLiteral("message"));
    // The name of the role can be set, while its number stays RowRole. The extra parentheses keep
    // the commas of the initializer from splitting the macro arguments.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{KeyedRowModel::RowRole, "message"}}));
    model.replace(rowsOf(QStringLiteral("abc")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVariantList rows = rowsOf(QStringLiteral("abc"));
    rows[1] = QVariantMap{{QStringLiteral("id"), QStringLiteral("b")}, {QStringLiteral("msg"), QStringLiteral("new")}};
    model.replace(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    // The arguments of dataChanged are the first index, the last index and the roles. An empty
    // role list would mean that any role may have changed, so the model has to name the one it
    // has.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{KeyedRowModel::RowRole});
    QCOMPARE(model.data(model.index(1), KeyedRowModel::RowRole).toMap().value(QStringLiteral("msg")).toString(),
             QStringLiteral("new"));
}

// Rows of a repeated key that keep their keys and order: each row compares with the row at its own position.
void TestKeyedRowModel::changedRowOfRepeatedKey() {
    KeyedRowModel model;
    model.replace(rowsOf(QStringLiteral("abab")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy shown(&model, &KeyedRowModel::shownRowsChanged);
    QVariantList rows = rowsOf(QStringLiteral("abab"));
    // Rows 1 and 3 both have the key b and only row 3 gets a new text. A lookup by key alone could
    // compare it with row 1 and report the wrong row.
    rows[3] = QVariantMap{{QStringLiteral("id"), QStringLiteral("b")}, {QStringLiteral("msg"), QStringLiteral("new")}};
    model.replace(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 3);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(model.shownRows(), rows);
    // The same list once more must be silent, so both counters stay at 1.
    model.replace(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shown.count(), 1);
}

void TestKeyedRowModel::keyField() {
    KeyedRowModel model;
    // These rows have no "id", so the model can tell them apart only by "phone". The field is set
    // before the first rows, and swapping the two is then one move without an insertion.
    model.setKeyField(QStringLiteral("phone"));
    model.replace({QVariantMap{{"phone", "1"}, {"n", 1}}, QVariantMap{{"phone", "2"}, {"n", 2}}});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.replace({QVariantMap{{"phone", "2"}, {"n", 2}}, QVariantMap{{"phone", "1"}, {"n", 1}}});
    QCOMPARE(moved.count(), 1);
    QCOMPARE(inserted.count(), 0);
}

void TestKeyedRowModel::filter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty query") << "msg"
                                 << ""
                                 << "abcdefgh";
    // Trimming leaves nothing, which counts as no query, so even row d without a text is shown.
    QTest::newRow("blanks only") << "msg"
                                 << " \t "
                                 << "abcdefgh";
    QTest::newRow("lower case finds upper case") << "msg"
                                                 << "hello"
                                                 << "ac";
    QTest::newRow("query is trimmed and lower-cased") << "msg"
                                                      << "  HeLLo "
                                                      << "ac";
    // Only the ends of a query are trimmed. The tab and the two blanks inside it must survive, or
    // the text of h would not be found.
    QTest::newRow("inner blanks are kept") << "msg"
                                           << "tabs\tand  b"
                                           << "h";
    QTest::newRow("accents are not folded") << "msg"
                                            << "ecole"
                                            << "";
    QTest::newRow("accented upper case") << "msg" << QStringLiteral("ÉCOLE") << "f";
    QTest::newRow("sharp s is not expanded") << "msg"
                                             << "grüsse"
                                             << "";
    // Lower-casing turns Ü into ü and leaves ß alone, so the query becomes "grüße" and finds row
    // e.
    QTest::newRow("sharp s as written") << "msg" << QStringLiteral("GRÜßE") << "e";
    QTest::newRow("a number is read as text") << "msg"
                                              << "421"
                                              << "g";
    QTest::newRow("no match") << "msg"
                              << "nothing like this"
                              << "";
    QTest::newRow("no field: no filter") << ""
                                         << "hello"
                                         << "abcdefgh";
    // Unlike an empty field name, which switches the filter off, an unknown name is a working
    // filter over missing values, and no row can match.
    QTest::newRow("a field no row has") << "text"
                                        << "hello"
                                        << "";
}

void TestKeyedRowModel::filter() {
    QFETCH(QString, field);
    QFETCH(QString, query);
    QFETCH(QString, shown);
    KeyedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Here the rows are in place first, so the setters have to filter rows that already show, and
    // must do so without a reset.
    model.replace(messages());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setFilterField(field);
    model.setFilterText(query);
    QCOMPARE(keysOf(model), shown);
    QCOMPARE(model.count(), shown.size());
    QCOMPARE(model.rows(), messages());
    QCOMPARE(reset.count(), 0);
    // Set in the other order, before the rows, the filter gives the same rows.
    KeyedRowModel early;
    early.setFilterText(query);
    early.setFilterField(field);
    early.replace(messages());
    QCOMPARE(keysOf(early), shown);
}

// Clearing the query brings every row back, each gap in one step, and only a change of the matched query counts.
void TestKeyedRowModel::filterCleared() {
    KeyedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A field without a query hides nothing, so the eight rows all show until the first query is
    // set.
    model.setFilterField(QStringLiteral("msg"));
    model.replace(messages());
    QSignalSpy shownChanged(&model, &KeyedRowModel::shownRowsChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setFilterText(QStringLiteral("hello"));
    QCOMPARE(keysOf(model), QStringLiteral("ac"));
    // Rows a and c stay, so b leaves as one run and d to h as another.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(shownChanged.count(), 1);
    // Trimmed and lower-cased this is "hello" again, so no change may be announced.
    model.setFilterText(QStringLiteral(" HELLO  "));
    QCOMPARE(shownChanged.count(), 1);
    model.setFilterText(QString());
    QCOMPARE(keysOf(model), QStringLiteral("abcdefgh"));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(shownChanged.count(), 2);
    QCOMPARE(model.shownRows(), messages());
}

// New and changed rows while a query is set: the model shows what the filter of the new rows gives, row by row.
void TestKeyedRowModel::rowsArriveWhileFiltered_data() {
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("changes");

    // The cases start from messages() under the query "hello", which shows a and c, and differ
    // from it in one row of the full list. The counts describe only what happens among the shown
    // rows.
    QVariantList matching = messages();
    matching.append(message("i", "hello from the new one"));
    QTest::newRow("a matching row arrives") << matching << "aci" << 1 << 0 << 0;
    QVariantList other = messages();
    other.append(message("i", "unrelated"));
    QTest::newRow("another row arrives") << other << "ac" << 0 << 0 << 0;
    QVariantList between = messages();
    between.insert(1, message("i", "HELLO in between"));
    QTest::newRow("a matching row arrives between") << between << "aic" << 1 << 0 << 0;
    // Row a keeps its key but no longer holds the query, so an edit in the full list must appear
    // as a removal and not as dataChanged.
    QVariantList stopped = messages();
    stopped[0] = message("a", "Goodbye World");
    QTest::newRow("a row stops matching") << stopped << "c" << 0 << 1 << 0;
    QVariantList started = messages();
    started[1] = message("b", "goodbye, hello");
    QTest::newRow("a row starts matching") << started << "abc" << 1 << 0 << 0;
    // Row c matches before and after the edit, so it stays in place and reports its new content.
    QVariantList edited = messages();
    edited[2] = message("c", "say hello twice");
    QTest::newRow("a shown row changes") << edited << "ac" << 0 << 0 << 1;
    QVariantList hidden = messages();
    hidden.removeAt(2);
    QTest::newRow("a shown row goes") << hidden << "a" << 0 << 1 << 0;
}

void TestKeyedRowModel::rowsArriveWhileFiltered() {
    QFETCH(QVariantList, rows);
    QFETCH(QString, shown);
    QFETCH(int, inserts);
    QFETCH(int, removes);
    QFETCH(int, changes);
    KeyedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFilterField(QStringLiteral("msg"));
    model.setFilterText(QStringLiteral("hello"));
    model.replace(messages());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy shownChanged(&model, &KeyedRowModel::shownRowsChanged);
    QSignalSpy allChanged(&model, &KeyedRowModel::rowsChanged);
    model.replace(rows);
    QCOMPARE(keysOf(model), shown);
    QCOMPARE(inserted.count(), inserts);
    QCOMPARE(removed.count(), removes);
    QCOMPARE(changed.count(), changes);
    // One replace() gives at most one shownRowsChanged, and none when only hidden rows differ, as
    // in "another row arrives". The full list differs in each case, so rowsChanged is expected
    // once regardless.
    QCOMPARE(shownChanged.count(), inserts + removes + changes > 0 ? 1 : 0);
    QCOMPARE(allChanged.count(), 1);
    // The query lifted, every new row is shown.
    model.setFilterText(QString());
    QCOMPARE(model.shownRows(), rows);
}

// One query after another: rows leave and arrive in runs between the rows that stay, in both announcing modes.
void TestKeyedRowModel::filterChanged_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("inserts");

    // The counts given here are runs. From "e" to "l" the shown keys go from abcef to acefh: b
    // leaves and h arrives, one signal each. From "hello" to " blanks" a and c are neighbours
    // among the shown rows and leave in one removal.
    const QList<std::tuple<const char *, QString, QString, QString, int, int>> cases{
        {"narrower", "o", "hello", "ac", 2, 0},
        {"wider", "hello", "o", "abcf", 0, 2},
        {"leave and arrive between the rows that stay", "e", "l", "acefh", 1, 1},
        {"nothing to everything", "nothing", "", "abcdefgh", 0, 1},
        {"everything to nothing", "", "nothing", "", 1, 0},
        {"neighbours leave together", "hello", " blanks", "h", 1, 1}};
    for (const auto &[name, from, to, shown, removes, inserts] : cases) {
        QTest::addRow("%s", name) << from << to << shown << false << removes << inserts;
        int leaving = 0;
        int arriving = 0;
        // The counts for single rows are derived from a model that shows the rows of the first
        // query. Its keys missing from the target leave, and target keys it lacks arrive. In the
        // last case a and c leave and h arrives, giving 2 and 1 instead of 1 and 1.
        KeyedRowModel before;
        before.setFilterField(QStringLiteral("msg"));
        before.replace(messages());
        before.setFilterText(from);
        for (const QChar key : keysOf(before))
            leaving += shown.contains(key) ? 0 : 1;
        for (const QChar key : shown)
            arriving += keysOf(before).contains(key) ? 0 : 1;
        QTest::addRow("%s, row by row", name) << from << to << shown << true << leaving << arriving;
    }
}

void TestKeyedRowModel::filterChanged() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, shown);
    QFETCH(bool, single);
    QFETCH(int, removes);
    QFETCH(int, inserts);
    // Held by a base pointer, either class goes through the same steps; the virtual destructor of
    // QObject lets that pointer delete both.
    std::unique_ptr<KeyedRowModel> model =
        single ? std::make_unique<SingleRowModel>() : std::make_unique<KeyedRowModel>();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setFilterField(QStringLiteral("msg"));
    model->replace(messages());
    model->setFilterText(from);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setFilterText(to);
    QCOMPARE(keysOf(*model), shown);
    QCOMPARE(removed.count(), removes);
    QCOMPARE(inserted.count(), inserts);
    // A new query changes which rows show, not what they hold, so the rows that stay must not
    // report new data.
    QCOMPARE(changed.count(), 0);
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->data(model->index(row), KeyedRowModel::RowRole), model->shownRows().at(row));
    // New rows after it are filtered by it: a row holding the query arrives at the top.
    QVariantList next = messages();
    // The new row has the query itself as its text, so it matches whichever case runs, and with an
    // empty query everything shows.
    next.prepend(message("z", to));
    model->replace(next);
    QCOMPARE(keysOf(*model), QStringLiteral("z") + shown);
}

void TestKeyedRowModel::valueAt() {
    KeyedRowModel model;
    model.setFilterField(QStringLiteral("msg"));
    model.replace(messages());
    model.setFilterText(QStringLiteral("hello"));
    // Row numbers count shown rows: row 1 is c, although c is row 2 of the full list. An unknown
    // field, a negative row and a row equal to the count give an invalid value.
    QCOMPARE(model.valueAt(1, QStringLiteral("id")), QVariant(QStringLiteral("c")));
    QCOMPARE(model.valueAt(0, QStringLiteral("time")), QVariant());
    QCOMPARE(model.valueAt(-1, QStringLiteral("id")), QVariant());
    QCOMPARE(model.valueAt(2, QStringLiteral("id")), QVariant());
}

TOLVAR_TEST_MAIN(TestKeyedRowModel)
#include "tst_KeyedRowModel.moc"
