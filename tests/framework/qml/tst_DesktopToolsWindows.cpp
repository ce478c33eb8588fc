// The window list, window capture and the "window" image provider on an X11 display (run under Xvfb).
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QTest>
#include <memory>

#include "framework/provider/WindowProvider.hpp"
#include "framework/qml/DesktopTools.hpp"
#include "support/TestRunner.hpp"

namespace {

// A window of known title, size and colour, so that a capture can be recognised by a single pixel.
class FilledWindow : public QRasterWindow {
public:
    explicit FilledWindow(const QString &title) {
        setTitle(title);
        setGeometry(40, 40, 240, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red); }
};

// Finds the list entry with the given window id. An empty map means the window is not listed,
// which the tests use to check for absence.
QVariantMap entryOf(const QVariantList &windows, quint64 id) {
    for (const QVariant &window : windows)
        if (window.toMap().value(QStringLiteral("windowId")).toULongLong() == id)
            return window.toMap();
    return {};
}

} // namespace

class TestDesktopToolsWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void listsVisibleTitledWindows();
    void longTitleIsCut();
    void captureGivesTheWindowContent();
    void closedWindowGivesNullImage();
    void imageProviderShowsTheCapture();
    void roundedShapeLeavesOutTheCorners();

private:
    // Shown once in initTestCase() and kept open for the tests that list or capture a window.
    std::unique_ptr<FilledWindow> m_window;
};

void TestDesktopToolsWindows::initTestCase() {
    // The platform plugin is checked at run time, because the same binary can also start on
    // offscreen or Wayland, where there are no X11 windows to list.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display");
    m_window = std::make_unique<FilledWindow>(QStringLiteral("Capture me"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDesktopToolsWindows::listsVisibleTitledWindows() {
    FilledWindow hidden(QStringLiteral("Never shown"));
    // create() makes the native window without showing it. It therefore has a real id to search
    // for, and its absence from the list is due to its not being visible.
    hidden.create();
    const QVariantList windows = DesktopTools::getWindowList();
    const QVariantMap entry = entryOf(windows, m_window->winId());
    QCOMPARE(entry.value(QStringLiteral("name")).toString(), QStringLiteral("Capture me"));
    // The exact variant type is checked, because a conversion such as toULongLong() would also
    // accept a narrower integer or a string.
    QCOMPARE(entry.value(QStringLiteral("windowId")).userType(), QMetaType::ULongLong);
    QVERIFY(entryOf(windows, hidden.winId()).isEmpty());
}

void TestDesktopToolsWindows::longTitleIsCut() {
    // Two different letters show which part survives: the first 1023 characters are 1000 times "a"
    // and 23 times "b".
    const QString title = QString(1000, QLatin1Char('a')) + QString(1000, QLatin1Char('b'));
    FilledWindow window(title);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString listed =
        entryOf(DesktopTools::getWindowList(), window.winId()).value(QStringLiteral("name")).toString();
    QCOMPARE(listed.size(), 1023);
    QCOMPARE(listed, title.left(1023));
}

void TestDesktopToolsWindows::captureGivesTheWindowContent() {
    QImage image;
    // An exposed window need not have its red content on the display yet, so the capture is
    // repeated until the centre pixel matches. The assignment inside the condition keeps the last
    // capture for the size check below.
    QTRY_VERIFY_WITH_TIMEOUT(
        (image = DesktopTools::captureWindow(m_window->winId())).pixelColor(120, 80) == QColor(Qt::red), 10000);
    // The capture is in device pixels while size() is in logical ones: at a ratio of 2, a window
    // of 240 x 160 gives an image of 480 x 320.
    QCOMPARE(image.size(), m_window->size() * m_window->devicePixelRatio());
}

void TestDesktopToolsWindows::closedWindowGivesNullImage() {
    auto window = std::make_unique<FilledWindow>(QStringLiteral("Closed meanwhile"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The id has to be read while the window still exists; afterwards it names a window that is
    // gone.
    const quint64 id = window->winId();
    window.reset();
    // The close reaches the display server.
    QGuiApplication::sync();
    // Has to be registered before the call that logs it. It also makes the message mandatory: the
    // test fails if it never appears.
    QTest::ignoreMessage(QtCriticalMsg, "[DesktopTools] Cannot get window size");
    QVERIFY(DesktopTools::captureWindow(id).isNull());
    QVERIFY(DesktopTools::getWindowIcon(id).isNull());
}

void TestDesktopToolsWindows::imageProviderShowsTheCapture() {
    QQmlEngine engine;
    // The engine takes ownership of the provider, so it is not deleted here. The id must match the
    // host part of the image URL below.
    engine.addImageProvider(QLatin1String(WindowProvider::ProviderId), new WindowProvider());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { cache: false }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    // Set before the source, because setting the source starts the load and the first request
    // should already carry the size.
    image->setProperty("sourceSize", m_window->size());
    image->setProperty("source", QUrl(QStringLiteral("image://window/%1").arg(m_window->winId())));
    // Image.Ready
    QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 10000);
    QCOMPARE(image->property("implicitWidth").toReal(), qreal(m_window->width()));
    QCOMPARE(image->property("implicitHeight").toReal(), qreal(m_window->height()));
}

// The shape leaves out each corner outside its arc and keeps the rest, also after a resize; a radius of 0 takes the
// shape away.
void TestDesktopToolsWindows::roundedShapeLeavesOutTheCorners() {
    FilledWindow window(QStringLiteral("Rounded"));
    window.resize(240, 160);
    DesktopTools::setRoundedShape(&window, 10);
    const QRegion shape = window.mask();
    // The last pixels are 239 and 159, one less than the size. The point (2, 2) tests the arc
    // itself: it lies about 11.3 from the arc's centre at (10, 10), beyond the radius of 10.
    for (const QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 159), QPoint(239, 159), QPoint(2, 2)})
        QVERIFY2(!shape.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint inside :
         {QPoint(120, 80), QPoint(0, 80), QPoint(120, 0), QPoint(239, 80), QPoint(10, 10), QPoint(229, 149)})
        QVERIFY2(shape.contains(inside), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
    window.resize(400, 200);
    // The shape is computed from the size at the time of the call, so it is set again after the
    // resize. The point at x = 395 lies outside the old width of 240 and can only be in a rebuilt
    // shape.
    DesktopTools::setRoundedShape(&window, 10);
    QVERIFY(window.mask().contains(QPoint(395, 100)));
    QVERIFY(!window.mask().contains(QPoint(399, 199)));
    DesktopTools::setRoundedShape(&window, 0);
    // For a QWindow an empty mask means no mask at all, not a fully hidden window.
    QVERIFY(window.mask().isEmpty());
}

TOLVAR_TEST_MAIN(TestDesktopToolsWindows)
#include "tst_DesktopToolsWindows.moc"
