/*
 * Checks how a number of items is spread over rows and columns for an area of a given width and
 * height. The data function lists the inputs with the expected pair, and the test function runs
 * once for each row. It asks both the static function and the method of an instance, so a
 * difference between the two entry points fails the row.
 */
#include <QTest>

#include "framework/qml/MosaicGrid.hpp"
#include "support/TestRunner.hpp"

class TestMosaicGrid : public QObject {
    Q_OBJECT
private slots:
    void bestLayout_data();
    void bestLayout();
};

void TestMosaicGrid::bestLayout_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("wide: one item fills") << 1 << 1000.0 << 600.0 << 1 << 1;
    QTest::newRow("wide: two side by side, height no limit") << 2 << 1000.0 << 600.0 << 1 << 2;
    QTest::newRow("wide: three in a row") << 3 << 1000.0 << 600.0 << 1 << 3;
    QTest::newRow("wide: four in two rows") << 4 << 1000.0 << 600.0 << 2 << 2;
    QTest::newRow("wide: five in two rows of three") << 5 << 1000.0 << 600.0 << 2 << 3;
    QTest::newRow("wide: six in two rows of three") << 6 << 1000.0 << 600.0 << 2 << 3;
    QTest::newRow("wide: eight in two rows of four") << 8 << 1000.0 << 600.0 << 2 << 4;
    // Both grids give cells whose shorter side is 200: 1000 / 5 = 200 wide for 2x5 and 600 / 3 =
    // 200 high for 3x3.
    QTest::newRow("wide: nine, tie with 2x5 goes squarer") << 9 << 1000.0 << 600.0 << 3 << 3;
    // One row of two gives cells of 300 by 600, two rows give 300 by 300: the shorter side is 300
    // either way, and again the squarer grid is expected.
    QTest::newRow("square: two leave the second row empty") << 2 << 600.0 << 600.0 << 2 << 2;
    QTest::newRow("square: four") << 4 << 600.0 << 600.0 << 2 << 2;
    QTest::newRow("square: five") << 5 << 600.0 << 600.0 << 3 << 3;
    QTest::newRow("square: nine") << 9 << 600.0 << 600.0 << 3 << 3;
    QTest::newRow("tall: two stacked") << 2 << 800.0 << 1000.0 << 2 << 1;
    QTest::newRow("tall: four") << 4 << 800.0 << 1000.0 << 2 << 2;
    QTest::newRow("tall: six in three rows of two") << 6 << 800.0 << 1000.0 << 3 << 2;
    // With no items or no usable area the answer is still one cell, not zero rows or columns.
    QTest::newRow("no item") << 0 << 1000.0 << 600.0 << 1 << 1;
    QTest::newRow("no width") << 4 << 0.0 << 600.0 << 1 << 1;
    QTest::newRow("negative height") << 4 << 1000.0 << -10.0 << 1 << 1;
}

void TestMosaicGrid::bestLayout() {
    QFETCH(int, count);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const QList<int> expected{rows, columns};
    QCOMPARE(MosaicGrid::bestLayout(count, width, height), expected);
    MosaicGrid grid;
    QCOMPARE(grid.getBestLayout(count, width, height), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestMosaicGrid)
#include "tst_MosaicGrid.moc"
