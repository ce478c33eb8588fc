#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "framework/list/KeyedRowModel.hpp"
#include "support/TestRunner.hpp"

namespace {
QVariantList rowsOf(const QString &keys, const QString &text = QStringLiteral("x")) {
    QVariantList rows;
    for (const QChar key : keys)
        rows.append(QVariantMap{{QStringLiteral("id"), QString(key)}, {QStringLiteral("msg"), text}});
    return rows;
}

QString keysOf(const KeyedRowModel &model) {
    QString keys;
    for (const QVariant &row : model.rows())
        keys += row.toMap().value(QStringLiteral("id")).toString();
    return keys;
}
} // namespace

class TestKeyedRowModel : public QObject {
    Q_OBJECT
private slots:
    void replace_data();
    void replace();
    void changedRowAndRole();
    void keyField();
};

void TestKeyedRowModel::replace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("moves");

    QTest::newRow("a filter removes each gap in one step") << "abcdefgh"
                                                           << "bg" << 3 << 0 << 0;
    QTest::newRow("clearing the filter inserts each gap in one step") << "bg"
                                                                      << "abcdefgh" << 0 << 3 << 0;
    QTest::newRow("one row moves to the top") << "abcde"
                                              << "eabcd" << 0 << 0 << 1;
    QTest::newRow("new row at the end") << "abc"
                                        << "abcd" << 0 << 1 << 0;
    QTest::newRow("to nothing") << "abc"
                                << "" << 1 << 0 << 0;
    QTest::newRow("a repeated key keeps one row per position") << "ab"
                                                               << "abb" << 0 << 1 << 0;
}

void TestKeyedRowModel::replace() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, removes);
    QFETCH(int, inserts);
    QFETCH(int, moves);
    KeyedRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replace(rowsOf(before));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.replace(rowsOf(after));
    QCOMPARE(keysOf(model), after);
    QCOMPARE(model.rows(), rowsOf(after));
    QCOMPARE(removed.count(), removes);
    QCOMPARE(inserted.count(), inserts);
    QCOMPARE(moved.count(), moves);
    QCOMPARE(reset.count(), 0);
}

void TestKeyedRowModel::changedRowAndRole() {
    KeyedRowModel model;
    model.setRoleName(QStringLiteral("message"));
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{KeyedRowModel::RowRole, "message"}}));
    model.replace(rowsOf(QStringLiteral("abc")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVariantList rows = rowsOf(QStringLiteral("abc"));
    rows[1] = QVariantMap{{QStringLiteral("id"), QStringLiteral("b")}, {QStringLiteral("msg"), QStringLiteral("new")}};
    model.replace(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{KeyedRowModel::RowRole});
    QCOMPARE(model.data(model.index(1), KeyedRowModel::RowRole).toMap().value(QStringLiteral("msg")).toString(),
             QStringLiteral("new"));
}

void TestKeyedRowModel::keyField() {
    KeyedRowModel model;
    model.setKeyField(QStringLiteral("phone"));
    model.replace({QVariantMap{{"phone", "1"}, {"n", 1}}, QVariantMap{{"phone", "2"}, {"n", 2}}});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.replace({QVariantMap{{"phone", "2"}, {"n", 2}}, QVariantMap{{"phone", "1"}, {"n", 1}}});
    QCOMPARE(moved.count(), 1);
    QCOMPARE(inserted.count(), 0);
}

TOLVAR_TEST_MAIN(TestKeyedRowModel)
#include "tst_KeyedRowModel.moc"
