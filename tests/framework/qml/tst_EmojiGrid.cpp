/*
 * Checks how a width is divided into equal emoji cells at least 48 px wide. The column count is
 * the number of whole 48 px cells that fit, but never under 1, and the cell width is the total
 * divided by that count, rounded down. Static functions and instance methods are compared with the
 * same expected values.
 */
#include <QTest>

#include "framework/qml/EmojiGrid.hpp"
#include "support/TestRunner.hpp"

#include <limits>

class TestEmojiGrid : public QObject {
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
};

void TestEmojiGrid::cells_data() {
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cellWidth");
    QTest::newRow("424 px: 8 columns of 53 px") << 424.0 << 8 << 53;
    QTest::newRow("exactly one cell") << 48.0 << 1 << 48;
    QTest::newRow("narrower than one cell: the whole width") << 30.0 << 1 << 30;
    QTest::newRow("just short of two cells") << 95.9 << 1 << 95;
    QTest::newRow("exactly two cells") << 96.0 << 2 << 48;
    QTest::newRow("fraction of a pixel dropped") << 100.5 << 2 << 50;
    // 423.5 / 48 still gives 8 columns, but 423.5 / 8 = 52.9 is cut to 52, so the cells together
    // never exceed the width.
    QTest::newRow("the picker's widest grid") << 424.0 - 0.5 << 8 << 52;
    QTest::newRow("no width yet") << 0.0 << 1 << 0;
    QTest::newRow("negative width") << -10.0 << 1 << 0;
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 1 << 0;
}

void TestEmojiGrid::cells() {
    QFETCH(qreal, width);
    QFETCH(int, columns);
    QFETCH(int, cellWidth);
    QCOMPARE(EmojiGrid::columnsFor(width), columns);
    QCOMPARE(EmojiGrid::cellWidthFor(width), cellWidth);
    const EmojiGrid grid;
    QCOMPARE(grid.columns(width), columns);
    QCOMPARE(grid.cellWidth(width), cellWidth);
}

TOLVAR_TEST_GUILESS_MAIN(TestEmojiGrid)
#include "tst_EmojiGrid.moc"
