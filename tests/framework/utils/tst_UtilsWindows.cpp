/*
 * Runs the window, popup, clipboard and cursor helpers of Utils in a Qt application. initTestCase
 * creates one QML window, which the popup and minimize tests share through m_window. Popups are
 * observed through the informationRequested signal of Navigation, not on screen. Clipboard and
 * override cursor belong to the whole application, so what one test leaves there is seen by the
 * next.
 */
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "framework/navigation/Navigation.hpp"
#include "framework/utils/Utils.hpp"
#include "support/TestRunner.hpp"

// Window and popup helpers, against a real QML window.
class TestUtilsWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void popupFromAnotherThreadReachesTheWindow();
    void popupWithoutWindowDoesNothing();
    void smartShowRestoresMinimizedToNormal();
    void clipboard_data();
    void clipboard();
    void cursorStack();

private:
    QQmlApplicationEngine m_engine;
    // Belongs to m_engine, which destroys its root objects, so it is never deleted here.
    QQuickWindow *m_window = nullptr;
};

void TestUtilsWindows::initTestCase() {
    m_engine.loadData(R"(
        import QtQuick
        Window {
            property var threads: []
        })");
    // Must precede first(), which needs a non-empty list; QML that fails to load leaves no root
    // object.
    QCOMPARE(m_engine.rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    QVERIFY(m_window);
}

void TestUtilsWindows::popupFromAnotherThreadReachesTheWindow() {
    // The request reaches the window's thread, for that window.
    QList<QVariantList> requests;
    // With this as context, the lambda runs in the thread of the test object, so the worker never
    // touches the local list.
    connect(Navigation::instance(), &Navigation::informationRequested, this,
            [&requests](QQuickWindow *window, const QString &title, const QString &description, bool isSuccess) {
                requests.append({QVariant::fromValue(window), title, description, isSuccess,
                                 QThread::currentThread() == qApp->thread()});
            });
    QThread *worker = QThread::create([this] { Utils::showInformationPopup("Title", "Text", false, m_window); });
    worker->start();
    // This wait runs no event loop, so showInformationPopup must return without waiting for the
    // main thread.
    QVERIFY(worker->wait(5000));
    delete worker;
    // QTRY_COMPARE processes events while it waits, which a queued request needs to arrive.
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.first(), (QVariantList{QVariant::fromValue(m_window), "Title", "Text", false, true}));
    // The lambda refers to the local list, so the connection must not outlive this function.
    disconnect(Navigation::instance(), &Navigation::informationRequested, this, nullptr);
}

void TestUtilsWindows::popupWithoutWindowDoesNothing() {
    // No application object, hence no main window: nothing shown, nothing fails.
    Utils::showInformationPopup("Title", "Text");
    // The window from initTestCase exists at this point but does not count as the main window.
    QVERIFY(!Utils::getMainWindow());
}

void TestUtilsWindows::smartShowRestoresMinimizedToNormal() {
    m_window->showMinimized();
    Utils::smartShowWindow(m_window);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->visibility() != QWindow::Minimized);
    QVERIFY(m_window->visibility() != QWindow::Maximized);
    // A null window has to be accepted without a crash.
    Utils::smartShowWindow(nullptr);
}

void TestUtilsWindows::clipboard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("copied");
    QTest::newRow("text") << "sip:alice@example.org" << true;
    QTest::newRow("empty text") << "" << false;
}

void TestUtilsWindows::clipboard() {
    QFETCH(QString, text);
    QFETCH(bool, copied);
    QCOMPARE(Utils::copyToClipboard(text), copied);
    // A refused copy promises nothing about the content, so the clipboard is read back just after
    // a successful one.
    if (copied)
        QCOMPARE(Utils::getClipboardText(), text);
}

void TestUtilsWindows::cursorStack() {
    Utils::setGlobalCursor(Qt::PointingHandCursor);
    // Setting the shape already on top must not add a second entry: the single restore below has
    // to leave no override.
    Utils::setGlobalCursor(Qt::PointingHandCursor);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Utils::restoreGlobalCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
    Utils::setGlobalCursor(Qt::PointingHandCursor);
    // A different shape does stack, so the first restore uncovers the hand and the second empties
    // the stack.
    Utils::setGlobalCursor(Qt::IBeamCursor);
    Utils::restoreGlobalCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Utils::restoreGlobalCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

TOLVAR_TEST_MAIN(TestUtilsWindows)
#include "tst_UtilsWindows.moc"
