/*
 * Keeps the keyboard focus on the window a test types into, asking for activation until it comes
 * or time runs out. activate records a window of another engine as the chosen one, while a window
 * of the test's own engine clears that choice. prepare leaves an acceptable focus window alone and
 * otherwise brings back the chosen window or the test case's own. The choice is static, so the
 * objects of several engines share it.
 */
#include "support/quick/TypedKeys.hpp"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include "support/TestWait.hpp"

namespace {

Q_LOGGING_CATEGORY(lcTypedKeys, "tolvar.test.typedkeys", QtWarningMsg)

// Without a window manager a window just shown may not take the activation yet: it is asked again this often.
constexpr int kAskAgainMs = 200;

} // namespace

QPointer<QWindow> TypedKeys::s_chosen;
QMetaObject::Connection TypedKeys::s_chosenHides;

TypedKeys::TypedKeys(QQmlEngine *engine)
    : m_engine(engine) {}

TypedKeys *TypedKeys::create(QQmlEngine *qmlEngine, QJSEngine *) {
    auto *keys = new TypedKeys(qmlEngine);
    QQmlEngine::setObjectOwnership(keys, QQmlEngine::JavaScriptOwnership);
    return keys;
}

bool TypedKeys::ofTheTest(QWindow *window) const {
    // A view made in C++ has no QML context of its own for qmlEngine to find, so it is asked for
    // its engine directly.
    if (auto *view = qobject_cast<QQuickView *>(window))
        return view->engine() == m_engine;
    return qmlEngine(window) == m_engine;
}

void TypedKeys::choose(QWindow *window) {
    // Dropped first, or the former window's hiding would later clear the new choice.
    QObject::disconnect(s_chosenHides);
    s_chosen = window;
    if (window)
        s_chosenHides = QObject::connect(window, &QWindow::visibleChanged, [](bool visible) {
            if (!visible) {
                // Hiding ends the choice for good: showing the window again does not restore it.
                QObject::disconnect(s_chosenHides);
                s_chosen = nullptr;
            }
        });
}

bool TypedKeys::activateAndWait(QWindow *window, int timeoutMs) {
    const auto isFocus = [window] { return QGuiApplication::focusWindow() == window; };
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Hiding the window ends the wait early. With a timeout of 500 ms the rounds last up to 200,
    // 200 and 100 ms.
    while (!isFocus() && window->isVisible() && !deadline.hasExpired()) {
        window->requestActivate();
        const qint64 left = qMax<qint64>(1, deadline.remainingTime());
        static_cast<void>(TestWait::until(isFocus, int(qMin<qint64>(kAskAgainMs, left))));
    }
    return isFocus();
}

bool TypedKeys::activate(QObject *window, int timeoutMs) {
    auto *target = qobject_cast<QWindow *>(window);
    if (!target)
        return false;
    choose(ofTheTest(target) ? nullptr : target);
    return activateAndWait(target, timeoutMs);
}

bool TypedKeys::prepare(QQuickItem *testCase, int timeoutMs) {
    QWindow *own = testCase ? testCase->window() : nullptr;
    if (!own)
        return true;
    QWindow *focus = QGuiApplication::focusWindow();
    if (focus && (focus == own || focus == s_chosen || ofTheTest(focus)))
        return true;
    QWindow *target = s_chosen ? s_chosen.data() : own;
    qCDebug(lcTypedKeys) << "the keys' window" << target << "takes the activation back from" << focus;
    return activateAndWait(target, timeoutMs);
}
