/*
 * Checks a painted dashed frame, the data behind a request dialog and a callback object that
 * JavaScript can call. The property checks count change signals, to show that setting an equal
 * value again stays silent. The drawing check paints into an image and looks for the outermost
 * painted pixels. The callback check sends a string from a script through the engine and reads it
 * back from the signal.
 */
#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "support/TestRunner.hpp"
#include "framework/qml/DashRectangle.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "framework/thread/CallbackHelper.hpp"

class TestSmallTools : public QObject {
    Q_OBJECT
private slots:
    void dashRectangleProperties();
    void dashRectangleDrawsInsideItself();
    void requestDialogAndCallback();
};

void TestSmallTools::dashRectangleProperties() {
    DashRectangle item;
    QCOMPARE(item.getRadius(), 0.0f);
    QVERIFY(!item.getColor().isValid());
    QSignalSpy radiusSpy(&item, &DashRectangle::radiusChanged);
    QSignalSpy colorSpy(&item, &DashRectangle::colorChanged);
    // The radius already is 0, so this call emits nothing; of the three calls only the step to 20
    // counts.
    item.setRadius(0);
    item.setRadius(20);
    item.setRadius(20);
    QCOMPARE(radiusSpy.count(), 1);
    // NaN is unequal even to itself, so both calls count as a change: 1 + 2 = 3.
    item.setRadius(std::nanf(""));
    item.setRadius(std::nanf(""));
    QCOMPARE(radiusSpy.count(), 3);
    item.setColor(Qt::red);
    item.setColor(Qt::red);
    QCOMPARE(colorSpy.count(), 1);
}

void TestSmallTools::dashRectangleDrawsInsideItself() {
    DashRectangle item;
    // A position other than zero shows whether painting wrongly adds it: the left edge would then
    // be found at 10 instead of 0.
    item.setX(10);
    item.setY(7);
    item.setSize(QSizeF(100, 60));
    item.setRadius(8);
    item.setColor(Qt::red);
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        item.paint(&painter);
    }
    // The limits start inside out, so an image with nothing painted keeps left at 100 and right at
    // -1 and fails the comparisons.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The stroke touches all four sides of the item's own area, not of an area shifted by its position.
    QCOMPARE(left, 0);
    QCOMPARE(top, 0);
    QCOMPARE(right, image.width() - 1);
    QCOMPARE(bottom, image.height() - 1);
}

void TestSmallTools::requestDialogAndCallback() {
    RequestDialog dialog(QStringLiteral("Apply?"), QStringLiteral("https://example.org/config"));
    QCOMPARE(dialog.getMessage(), QStringLiteral("Apply?"));
    QCOMPARE(dialog.getDetails(), QStringLiteral("https://example.org/config"));
    QSignalSpy detailsSpy(&dialog, &RequestDialog::detailsChanged);
    // The same text emits nothing, so only the next call is counted.
    dialog.setDetails(QStringLiteral("https://example.org/config"));
    dialog.setDetails(QStringLiteral("other"));
    QCOMPARE(detailsSpy.count(), 1);

    QJSEngine engine;
    auto *helper = new CallbackHelper();
    // The test never deletes the helper: with this ownership the engine that wraps it below may
    // free it.
    QCOMPARE(QJSEngine::objectOwnership(helper), QJSEngine::JavaScriptOwnership);
    QSignalSpy cbSpy(helper, &CallbackHelper::cb);
    engine.globalObject().setProperty(QStringLiteral("helper"), engine.newQObject(helper));
    engine.evaluate(QStringLiteral("helper.cb('secret')"));
    QCOMPARE(cbSpy.count(), 1);
    QCOMPARE(cbSpy.at(0).at(0).value<QVariant>().toString(), QStringLiteral("secret"));
}

TOLVAR_TEST_MAIN(TestSmallTools)
#include "tst_SmallTools.moc"
