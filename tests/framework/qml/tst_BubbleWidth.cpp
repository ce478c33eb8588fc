/*
 * Table-driven test of the rule that derives a bubble's width from the width of its row, the width
 * of its text and whether it has attachments. Each data row is run through the static preferred()
 * and then through width() on an instance, so the two entry points have to agree. The expected
 * values fix which limit wins when the minimum, the 80 % cap and the row's inset of 20 conflict.
 */
#include <QTest>
#include <limits>

#include "framework/qml/BubbleWidth.hpp"
#include "support/TestRunner.hpp"

class TestBubbleWidth : public QObject {
    Q_OBJECT
private slots:
    void preferred_data();
    void preferred();
};

void TestBubbleWidth::preferred_data() {
    QTest::addColumn<qreal>("rowWidth");
    QTest::addColumn<qreal>("textWidth");
    QTest::addColumn<bool>("attachments");
    QTest::addColumn<qreal>("expected");

    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    QTest::newRow("short text is 220 wide") << 600.0 << 40.0 << false << 220.0;
    QTest::newRow("attachment only, row 324: 304") << 324.0 << 0.0 << true << 304.0;
    QTest::newRow("attachment only in a wide row: 304") << 900.0 << 0.0 << true << 304.0;
    // The padding is 32: 300 + 32 = 332, above the minimum of 220 and below the cap of 0.8 * 600 =
    // 480.
    QTest::newRow("text plus padding between the limits") << 600.0 << 300.0 << false << 332.0;
    QTest::newRow("long text stops at 80 % of the row") << 1000.0 << 2000.0 << false << 800.0;
    QTest::newRow("long text with attachments stops at 80 % too") << 1000.0 << 2000.0 << true << 800.0;
    QTest::newRow("row 239: row minus 20") << 239.0 << 40.0 << false << 219.0;
    QTest::newRow("row 240: exactly 220") << 240.0 << 40.0 << false << 220.0;
    QTest::newRow("row 323 with attachments: row minus 20") << 323.0 << 0.0 << true << 303.0;
    // Here 80 % of the row is 160 and the minimum is 220, yet the result is 200 - 20 = 180: the
    // minimum overrides the cap, and the inset overrides the minimum.
    QTest::newRow("row 200, long text: row minus 20") << 200.0 << 900.0 << false << 180.0;
    QTest::newRow("row narrower than the inset: 0") << 10.0 << 40.0 << false << 0.0;
    QTest::newRow("no row yet: 0") << 0.0 << 0.0 << true << 0.0;
    QTest::newRow("unknown text width counts as none") << 600.0 << nan << false << 220.0;
    QTest::newRow("unknown row width: 0") << nan << 40.0 << false << 0.0;
}

void TestBubbleWidth::preferred() {
    QFETCH(qreal, rowWidth);
    QFETCH(qreal, textWidth);
    QFETCH(bool, attachments);
    QFETCH(qreal, expected);
    QCOMPARE(BubbleWidth::preferred(rowWidth, textWidth, attachments), expected);
    BubbleWidth rule;
    QCOMPARE(rule.width(rowWidth, textWidth, attachments), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestBubbleWidth)
#include "tst_BubbleWidth.moc"
