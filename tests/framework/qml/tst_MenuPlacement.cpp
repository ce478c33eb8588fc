/*
 * Checks where a menu is put inside its overlay and how wide it may be. place() and position()
 * receive the same data and must return the same point: 4 px below an anchor, or centred without
 * one, and then moved to keep 12 px from the edges. fitWidth() is tested separately and reserves
 * the same 12 px on both sides. Where a menu cannot fit, the tables fix which margin is given up.
 */
#include <QTest>

#include "framework/qml/MenuPlacement.hpp"
#include "support/TestRunner.hpp"

class TestMenuPlacement : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void fitWidth_data();
    void fitWidth();
};

void TestMenuPlacement::place_data() {
    QTest::addColumn<bool>("anchored");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QSizeF>("overlay");
    QTest::addColumn<QSizeF>("menu");
    QTest::addColumn<qreal>("implicitHeight");
    QTest::addColumn<QPointF>("expected");

    const QSizeF window(800, 600);
    const QSizeF menu(280, 160);
    QTest::newRow("below the anchor's left end, 4 px down")
        << true << QPointF(100, 50) << window << menu << 160.0 << QPointF(100, 54);
    QTest::newRow("anchor at the right edge stays 12 px inside")
        << true << QPointF(790, 50) << window << menu << 160.0 << QPointF(800 - 280 - 12, 54);
    QTest::newRow("anchor at the bottom edge stays 12 px inside")
        << true << QPointF(100, 590) << window << menu << 160.0 << QPointF(100, 600 - 160 - 12);
    // The menu's current height is only 40, which would allow y = 600 - 40 - 12 = 548. Its
    // implicit height of 160 limits it to 428, leaving room for the menu at full height.
    QTest::newRow("bottom limit from the implicit height, not the height")
        << true << QPointF(100, 590) << window << QSizeF(280, 40) << 160.0 << QPointF(100, 600 - 160 - 12);
    QTest::newRow("anchor in the corner")
        << true << QPointF(800, 600) << window << menu << 160.0 << QPointF(508, 428);
    // Both coordinates are raised to the margin: x from -30, and y from 2 + 4 = 6.
    QTest::newRow("anchor left of the margin")
        << true << QPointF(-30, 2) << window << menu << 160.0 << QPointF(12, 12);
    // The anchor passed in is ignored: x = (800 - 280) / 2 = 260 and y = (600 - 160) / 2 + 4 =
    // 224.
    QTest::newRow("no anchor: centred, 4 px below the centre")
        << false << QPointF(700, 500) << window << menu << 160.0 << QPointF(260, 224);
    QTest::newRow("overlay narrower than the menu: left margin wins")
        << true << QPointF(200, 20) << QSizeF(250, 600) << QSizeF(226, 160) << 160.0 << QPointF(12, 24);
    // The bottom limit is 120 - 160 - 12 = -52. The top margin has to be applied after it,
    // otherwise the menu would start above the overlay.
    QTest::newRow("overlay lower than the menu: top margin wins")
        << true << QPointF(50, 100) << QSizeF(800, 120) << menu << 160.0 << QPointF(50, 12);
    // Centring is limited too: y = (100 - 160) / 2 + 4 = -26 becomes 12, while x = (200 - 176) / 2
    // is already 12.
    QTest::newRow("no anchor in a small overlay")
        << false << QPointF() << QSizeF(200, 100) << QSizeF(176, 160) << 160.0 << QPointF(12, 12);
}

void TestMenuPlacement::place() {
    QFETCH(bool, anchored);
    QFETCH(QPointF, anchor);
    QFETCH(QSizeF, overlay);
    QFETCH(QSizeF, menu);
    QFETCH(qreal, implicitHeight);
    QFETCH(QPointF, expected);
    QCOMPARE(MenuPlacement::place(anchored, anchor, overlay, menu, implicitHeight), expected);
    MenuPlacement placement;
    QCOMPARE(placement.position(anchored, anchor, overlay, menu, implicitHeight), expected);
}

void TestMenuPlacement::fitWidth_data() {
    QTest::addColumn<qreal>("overlayWidth");
    QTest::addColumn<bool>("hasOverlay");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("wide overlay keeps the preferred width") << 800.0 << true << 280.0;
    // 304 is the preferred 280 plus two margins of 12, the narrowest overlay that does not shrink
    // the menu.
    QTest::newRow("exactly wide enough") << 304.0 << true << 280.0;
    QTest::newRow("narrower than 304 px") << 250.0 << true << 226.0;
    // 20 - 24 is negative, and the result stops at 0.
    QTest::newRow("narrower than the margins") << 20.0 << true << 0.0;
    // Without an overlay its width of 0 is not used; otherwise the menu would shrink to nothing.
    QTest::newRow("no overlay") << 0.0 << false << 280.0;
}

void TestMenuPlacement::fitWidth() {
    QFETCH(qreal, overlayWidth);
    QFETCH(bool, hasOverlay);
    QFETCH(qreal, expected);
    QCOMPARE(MenuPlacement::fitWidth(280, overlayWidth, hasOverlay), expected);
}

TOLVAR_TEST_GUILESS_MAIN(TestMenuPlacement)
#include "tst_MenuPlacement.moc"
