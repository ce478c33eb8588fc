/*
 * Checks how helper functions and a painted frame reach the running application through one
 * registered context. Without a context the helpers have to answer by themselves, mostly with
 * null. With a recording context the test compares the requests that arrive and their order. The
 * registration is shared by the whole process, so each test has to leave none behind for the next.
 * The last test reads the frame's line width from an image for several screen ratios.
 */
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include "support/RecordingUiContext.hpp"
#include "support/TestRunner.hpp"
#include "framework/qml/DashRectangle.hpp"
#include "framework/qml/UiContext.hpp"
#include "framework/utils/Utils.hpp"

namespace {

// Width in pixels of the left side of the frame, read in the middle rows.
int leftStrokeWidth(DashRectangle &item) {
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        item.paint(&painter);
    }
    int columns = 0;
    // Only the left half is scanned, so the right side of the frame is not counted.
    for (int x = 0; x < image.width() / 2; ++x) {
        bool painted = false;
        // For a height of 60 these are rows 15 to 44, clear of the top and bottom sides, which
        // would paint nearly every column. One painted pixel is enough for a column, since the
        // gaps between dashes leave other rows empty.
        for (int y = image.height() / 4; y < image.height() * 3 / 4 && !painted; ++y)
            painted = qAlpha(image.pixel(x, y)) > 0;
        columns += painted ? 1 : 0;
    }
    return columns;
}

} // namespace

// The seam through which the helpers reach the application's engine, screen ratio and windows.
class TestUiContext : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutContextHelpersAnswerAlone();
    void helpersReachTheRegisteredContext();
    void releaseLeavesAnotherContext();
    void dashedFrameFollowsScreenRatio_data();
    void dashedFrameFollowsScreenRatio();

private:
    // One test object serves all test functions, so the window is loaded once and shared. It
    // belongs to the engine; m_window only points to it.
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestUiContext::initTestCase() {
    m_engine.loadData("import QtQuick\nWindow {}");
    QCOMPARE(m_engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    QVERIFY(m_window);
}

void TestUiContext::withoutContextHelpersAnswerAlone() {
    // The test relies on nothing being registered yet.
    QVERIFY(!UiContext::get());
    QVERIFY(!Utils::getMainWindow());
    QVERIFY(!Utils::getOrCreateCallsWindow(nullptr));
    // There is nowhere to keep the window without a context, so the getter below still gives null.
    Utils::setLastActiveWindow(m_window);
    QVERIFY(!Utils::getLastActiveWindow());
    Utils::useFetchConfig(QStringLiteral("https://example.org/config"));
    Utils::closeCallsWindow();
    // Without the application's settings a calls window is simply shown.
    m_window->hide();
    // The window was hidden just before, so being visible afterwards is the work of this call.
    Utils::showCallsWindow(m_window);
    QVERIFY(m_window->isVisible());
}

void TestUiContext::helpersReachTheRegisteredContext() {
    RecordingUiContext context;
    context.mainWindow = m_window;
    context.callsWindow = m_window;
    UiContext::set(&context);
    QCOMPARE(UiContext::get(), &context);
    QCOMPARE(Utils::getMainWindow(), m_window);
    Utils::setLastActiveWindow(m_window);
    QCOMPARE(context.lastActiveWindow, m_window);
    QCOMPARE(Utils::getLastActiveWindow(), m_window);

    Utils::openCallsWindow(nullptr);
    Utils::setupConference(nullptr);
    QVERIFY2(context.requests.isEmpty(), "a null handle asks the application for nothing");
    QCOMPARE(Utils::getOrCreateCallsWindow(nullptr), m_window);
    Utils::showCallsWindow(m_window);
    // A null window asks for nothing: five calls from getOrCreateCallsWindow() on leave four
    // entries in the list.
    Utils::showCallsWindow(nullptr);
    Utils::closeCallsWindow();
    Utils::useFetchConfig(QStringLiteral("https://example.org/config"));
    QCOMPARE(context.requests,
             (QStringList{QStringLiteral("calls window"), QStringLiteral("show calls window"),
                          QStringLiteral("close calls window"), QStringLiteral("https://example.org/config")}));
    UiContext::release(&context);
    QVERIFY(!UiContext::get());
}

void TestUiContext::releaseLeavesAnotherContext() {
    RecordingUiContext other;
    {
        RecordingUiContext registered;
        UiContext::set(&registered);
        // Releasing a context that is not the registered one must change nothing, or an object
        // going late could remove its successor.
        UiContext::release(&other);
        QCOMPARE(UiContext::get(), &registered);
    }
    QVERIFY2(!UiContext::get(), "a context lets go of its registration when it goes");
}

void TestUiContext::dashedFrameFollowsScreenRatio_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<int>("width");
    // The line is 4 pixels wide at ratio 1 and grows with the ratio, 4 * 2 = 8. Without a context
    // the ratio counts as 1.
    QTest::newRow("no application") << false << 1.0f << 4;
    QTest::newRow("ratio 1") << true << 1.0f << 4;
    QTest::newRow("ratio 2") << true << 2.0f << 8;
}

void TestUiContext::dashedFrameFollowsScreenRatio() {
    QFETCH(bool, registered);
    QFETCH(float, ratio);
    // The context lives until the item has been painted and then ends its own registration, so the
    // next row starts without one.
    RecordingUiContext context;
    context.ratio = ratio;
    if (registered)
        UiContext::set(&context);
    DashRectangle item;
    item.setSize(QSizeF(100, 60));
    item.setColor(Qt::red);
    // QTEST takes the expected number from the column "width" of the current row.
    QTEST(leftStrokeWidth(item), "width");
}

TOLVAR_TEST_MAIN(TestUiContext)
#include "tst_UiContext.moc"
