/*
 * Checks a list model that turns loose maps into rows with a fixed set of typed fields. The fields
 * are declared with default values, and optional paths say where a nested value is found; rows
 * then come from a source model or are set directly, and are read by role or by field name.
 * Changes between two sets of rows must arrive as small updates, not as a reset. The same typing
 * also works on a single map, through typed() or through an entry and its values. Model testers
 * watch the tests that fill rows.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "framework/list/KeyedRowModel.hpp"
#include "model/list/TypedRowModel.hpp"
#include "support/TestRunner.hpp"

namespace {
// A text, a flag, a count, a list and a nested name, each with its default.
QVariantMap fields() {
    // The default does two jobs: it is the value of a missing field, and its type is the one that
    // given values are converted to. With 0 as the default, the text "12" is read as the number
    // 12.
    return {{QStringLiteral("id"), QString()},
            {QStringLiteral("text"), QString()},
            {QStringLiteral("unavailable"), false},
            {QStringLiteral("size"), 0},
            {QStringLiteral("attachments"), QVariantList()},
            {QStringLiteral("senderName"), QString()}};
}

QVariantMap paths() {
    // The field senderName is read from the name inside the row's sender map, not from a key
    // called senderName.
    return {{QStringLiteral("senderName"), QStringLiteral("sender.name")}};
}

int roleOf(const QAbstractItemModel &model, const QByteArray &name) {
    // Roles are looked up by name because their numbers belong to the model. A name without a role
    // gives -1.
    return model.roleNames().key(name, -1);
}

// Fills two of the six fields, so the other four must come from their defaults.
QVariantMap row(const QString &id, const QString &text) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
}
} // namespace

class TestTypedRowModel : public QObject {
    Q_OBJECT
private slots:
    void fieldValues_data();
    void fieldValues();
    void sourceRowsChangeInPlace();
    void ownRowsByKey();
    void typedForADelegate();
    void entryValues();
};

// The expected values carry their type as well, since the test compares types before values.
void TestTypedRowModel::fieldValues_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("missing text") << QVariantMap{} << QByteArray("text") << QVariant(QString());
    // A null given in the row counts as missing, and the result is an empty text, not a null
    // value.
    QTest::newRow("null text") << QVariantMap{{"text", QVariant::fromValue(nullptr)}} << QByteArray("text")
                               << QVariant(QString());
    QTest::newRow("number id as text") << QVariantMap{{"id", 42}} << QByteArray("id") << QVariant(QStringLiteral("42"));
    QTest::newRow("missing flag") << QVariantMap{} << QByteArray("unavailable") << QVariant(false);
    QTest::newRow("flag") << QVariantMap{{"unavailable", true}} << QByteArray("unavailable") << QVariant(true);
    QTest::newRow("count from text") << QVariantMap{{"size", QStringLiteral("12")}} << QByteArray("size")
                                     << QVariant(12);
    // "many" can't be converted to a number, so the default of 0 is used.
    QTest::newRow("count not a number") << QVariantMap{{"size", QStringLiteral("many")}} << QByteArray("size")
                                        << QVariant(0);
    QTest::newRow("missing list") << QVariantMap{} << QByteArray("attachments") << QVariant(QVariantList());
    QTest::newRow("nested name") << QVariantMap{{"sender", QVariantMap{{"name", QStringLiteral("Ada")}}}}
                                 << QByteArray("senderName") << QVariant(QStringLiteral("Ada"));
    // The sender is a text here and not a map, so the path can't be followed and the default
    // applies.
    QTest::newRow("nested name missing") << QVariantMap{{"sender", QString()}} << QByteArray("senderName")
                                         << QVariant(QString());
}

void TestTypedRowModel::fieldValues() {
    QFETCH(QVariantMap, row);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    TypedRowModel model;
    // Checks the model's own signals and indexes while the test runs, and reports a breach as a
    // test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFields(fields());
    model.setPaths(paths());
    QVariantMap keyed = row;
    // Most of the rows have no id, so each gets the key "k", and the model is told to identify
    // rows by that field. The key isn't a declared field and so doesn't mix with the values under
    // test.
    keyed.insert(QStringLiteral("key"), QStringLiteral("k"));
    model.setKeyField(QStringLiteral("key"));
    model.setRows({keyed});
    QCOMPARE(model.count(), 1);
    const QVariant value = model.data(model.index(0, 0), roleOf(model, field));
    // Compared on its own because equality of variants converts between number types: false and 0
    // could pass as the same value.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    // Reading by field name must agree with reading by role.
    QCOMPARE(model.valueAt(0, QString::fromUtf8(field)), expected);
}

// A row changed in the source announces its fields, without a reset and without rebuilding the other rows.
void TestTypedRowModel::sourceRowsChangeInPlace() {
    // Declared before the model, so it is destroyed after it and the model doesn't lose its source
    // first.
    KeyedRowModel source;
    source.replace({row("a", "one"), row("b", "two")});
    TypedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFields(fields());
    model.setSource(&source);
    // Beside the declared fields there is a role named row.
    QVERIFY(model.roleNames().values().contains("row"));
    const int text = roleOf(model, "text");
    QCOMPARE(model.data(model.index(1, 0), text), QVariant(QStringLiteral("two")));

    // The spies start after the source is set, so the first filling isn't counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row a is the same as before and row b goes from "two" to "three", so one change is expected,
    // at index 1.
    source.replace({row("a", "one"), row("b", "three")});
    QCOMPARE(reset.count(), 0);
    // One announcement of the row, naming every role, so that a delegate's typed properties follow.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    // Qt takes an empty role list to mean that all roles may have changed.
    QVERIFY(changed.first().at(2).value<QList<int>>().isEmpty());
    QCOMPARE(model.data(model.index(1, 0), text), QVariant(QStringLiteral("three")));

    QSignalSpy counted(&model, &TypedRowModel::countChanged);
    // Row a is missing now, so the count falls from 2 to 1 and is announced once.
    source.replace({row("b", "three")});
    QCOMPARE(model.count(), 1);
    QCOMPARE(counted.count(), 1);
    // Without a source the model is empty; it doesn't keep the last rows.
    model.setSource(nullptr);
    QCOMPARE(model.count(), 0);
}

void TestTypedRowModel::ownRowsByKey() {
    TypedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFields(fields());
    model.setRows({row("a", "one"), row("b", "two")});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The rows are matched by their ids. Going from a, b to b, c takes one removal and one
    // insertion, while b stays and moves up to index 0.
    model.setRows({row("b", "two"), row("c", "new")});
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.valueAt(0, QStringLiteral("id")), QVariant(QStringLiteral("b")));
    QCOMPARE(model.valueAt(1, QStringLiteral("text")), QVariant(QStringLiteral("new")));
    // A row past the end and an undeclared field both give an invalid value, unlike a declared
    // field that is missing from its row, which gives its default.
    QCOMPARE(model.valueAt(2, QStringLiteral("text")), QVariant());
    QCOMPARE(model.valueAt(0, QStringLiteral("undeclared")), QVariant());
}

// typed() converts a map that isn't a row of the model, so no rows are set here; the fields and
// paths are enough.
void TestTypedRowModel::typedForADelegate() {
    TypedRowModel model;
    model.setFields(fields());
    model.setPaths(paths());
    const QVariantMap given{{QStringLiteral("id"), 7}, {QStringLiteral("sender"), QVariantMap{{"name", "Ada"}}}};
    const QVariantMap values = model.typed(given);
    // The given map is passed on unchanged under row, so the id is still the number 7 there, while
    // the typed id is the text "7".
    QCOMPARE(values.value(QStringLiteral("row")).toMap(), given);
    QCOMPARE(values.value(QStringLiteral("id")), QVariant(QStringLiteral("7")));
    QCOMPARE(values.value(QStringLiteral("senderName")), QVariant(QStringLiteral("Ada")));
    QCOMPARE(values.value(QStringLiteral("text")), QVariant(QString()));
    QCOMPARE(values.value(QStringLiteral("attachments")), QVariant(QVariantList()));
    // Six fields plus row make seven entries; the sender map isn't copied to the top level.
    QCOMPARE(values.size(), fields().size() + 1);
}

// One map typed on its own: its values follow the map and the fields, and announce only a real change.
void TestTypedRowModel::entryValues() {
    TypedRowModel model;
    QSignalSpy changed(&model, &TypedRowModel::valuesChanged);
    model.setEntry({{QStringLiteral("text"), QStringLiteral("Hi")}});
    // No fields are declared yet, so the entry shows no values. Setting the fields afterwards
    // types the entry that is already there.
    QVERIFY(!model.values().contains(QStringLiteral("text")));
    model.setFields(fields());
    QCOMPARE(model.values().value(QStringLiteral("text")), QVariant(QStringLiteral("Hi")));
    QCOMPARE(model.values().value(QStringLiteral("unavailable")), QVariant(false));
    // Unlike the result of typed(), the values have no additional row entry.
    QCOMPARE(model.values().size(), fields().size());
    // Setting up may have announced changes already, so the later counts are measured from here.
    const qsizetype announced = changed.count();
    // The map is different, but the additional key isn't a field. The typed values stay equal, so
    // nothing is announced.
    model.setEntry({{QStringLiteral("text"), QStringLiteral("Hi")}, {QStringLiteral("ignored"), 1}});
    QCOMPARE(changed.count(), announced);
    // An empty entry turns the text from "Hi" back into its default, which is a real change and is
    // announced once.
    model.setEntry({});
    QCOMPARE(model.values().value(QStringLiteral("text")), QVariant(QString()));
    QCOMPARE(changed.count(), announced + 1);
}

TOLVAR_TEST_MAIN(TestTypedRowModel)
#include "tst_TypedRowModel.moc"
