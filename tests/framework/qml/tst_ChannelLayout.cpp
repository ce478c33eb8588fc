/*
 * Table-driven tests of three layout rules: when a width counts as compact, how wide a bubble may
 * be, and how high a photo is shown. Each rule has a static function and an instance method under
 * another name, and every data row is compared against both. Besides ordinary sizes, the tables
 * cover zero, very small and NaN input, for which the results must still be usable numbers.
 */
#include <QTest>
#include <limits>

#include "framework/qml/ChannelLayout.hpp"
#include "support/TestRunner.hpp"

class TestChannelLayout : public QObject {
    Q_OBJECT
private slots:
    void compact_data();
    void compact();
    void bubble_data();
    void bubble();
    void photo_data();
    void photo();
};

void TestChannelLayout::compact_data() {
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("expected");
    QTest::newRow("919 is compact") << 919.0 << true;
    QTest::newRow("919.5 is compact") << 919.5 << true;
    QTest::newRow("920 shows two columns") << 920.0 << false;
    QTest::newRow("no width yet is compact") << 0.0 << true;
    // NaN compares false with everything, so a plain "less than 920" test gives false here,
    // whereas a width of 0 gives true.
    QTest::newRow("unknown width is not") << std::numeric_limits<qreal>::quiet_NaN() << false;
}

void TestChannelLayout::compact() {
    QFETCH(qreal, width);
    QFETCH(bool, expected);
    QCOMPARE(ChannelLayout::isCompact(width), expected);
    QCOMPARE(ChannelLayout().compact(width), expected);
}

void TestChannelLayout::bubble_data() {
    QTest::addColumn<qreal>("rowWidth");
    QTest::addColumn<bool>("selecting");
    QTest::addColumn<bool>("attachmentOnly");
    QTest::addColumn<qreal>("expected");
    // 76 % of 300 is 228, which the minimum of 240 raises; the row has room for that.
    QTest::newRow("row 300: the 240 minimum, not 228") << 300.0 << false << false << 240.0;
    QTest::newRow("row 300 selecting: min(252, 240)") << 300.0 << true << false << 240.0;
    // Selecting takes 48 from the row: 250 - 48 = 202. That remaining room beats the minimum of
    // 240.
    QTest::newRow("row 250 selecting: 202") << 250.0 << true << false << 202.0;
    QTest::newRow("row 1000: 76 %") << 1000.0 << false << false << 760.0;
    QTest::newRow("row 1000 selecting: still 76 %") << 1000.0 << true << false << 760.0;
    QTest::newRow("row 200: the row") << 200.0 << false << false << 200.0;
    QTest::newRow("attachment only, wide row: 344") << 900.0 << false << true << 344.0;
    QTest::newRow("attachment only, row 300: the row") << 300.0 << false << true << 300.0;
    // With attachments only, the width is a fixed 344 instead of a percentage, still limited by
    // the room: 380 - 48 = 332.
    QTest::newRow("attachment only, row 380 selecting: 332") << 380.0 << true << true << 332.0;
    QTest::newRow("row narrower than the selection room: 0") << 30.0 << true << false << 0.0;
    QTest::newRow("unknown row: 0") << std::numeric_limits<qreal>::quiet_NaN() << false << false << 0.0;
}

void TestChannelLayout::bubble() {
    QFETCH(qreal, rowWidth);
    QFETCH(bool, selecting);
    QFETCH(bool, attachmentOnly);
    QFETCH(qreal, expected);
    QCOMPARE(ChannelLayout::bubble(rowWidth, selecting, attachmentOnly), expected);
    QCOMPARE(ChannelLayout().bubbleWidth(rowWidth, selecting, attachmentOnly), expected);
}

void TestChannelLayout::photo_data() {
    QTest::addColumn<bool>("ready");
    QTest::addColumn<qreal>("imageWidth");
    QTest::addColumn<qreal>("imageHeight");
    QTest::addColumn<qreal>("tileWidth");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("loading: 220") << false << 640.0 << 480.0 << 300.0 << 220.0;
    // The height follows the aspect ratio: 300 * 480 / 640 = 225.
    QTest::newRow("landscape at the tile's width") << true << 640.0 << 480.0 << 300.0 << 225.0;
    // Scaling gives 300 * 640 / 480 = 400, which the cap cuts to 320.
    QTest::newRow("portrait capped at 320") << true << 480.0 << 640.0 << 300.0 << 320.0;
    QTest::newRow("a zero-width image counts as 1 px wide, capped") << true << 0.0 << 10.0 << 300.0 << 320.0;
    // There is no lower limit on a loaded image: 320 * 20 / 640 = 10, far below the 220 used while
    // loading.
    QTest::newRow("a flat image") << true << 640.0 << 20.0 << 320.0 << 10.0;
    QTest::newRow("unknown size: as loading")
        << true << std::numeric_limits<qreal>::quiet_NaN() << 10.0 << 300.0 << 220.0;
}

void TestChannelLayout::photo() {
    QFETCH(bool, ready);
    QFETCH(qreal, imageWidth);
    QFETCH(qreal, imageHeight);
    QFETCH(qreal, tileWidth);
    QFETCH(qreal, expected);
    QCOMPARE(ChannelLayout::photo(ready, imageWidth, imageHeight, tileWidth), expected);
    QCOMPARE(ChannelLayout().photoHeight(ready, imageWidth, imageHeight, tileWidth), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestChannelLayout)
#include "tst_ChannelLayout.moc"
