/*
 * Shows a window with a focused text field that belongs to an engine other than the tests' own, so
 * that they can see what happens when the focus goes elsewhere. showActive() builds the window on
 * first use and later calls show the same one again, with its text kept until clear().
 */
#include "support/quick/ForeignWindowTestHelper.hpp"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include "support/TestWait.hpp"

namespace {
// Without a window manager a window just shown may not take the activation yet: it is asked again this often.
constexpr int kAskAgainMs = 200;
} // namespace

ForeignWindowTestHelper::ForeignWindowTestHelper() = default;

// The field has only a visual parent, which does not own it, so it is deleted here, before the
// members destroy the window and the engine.
ForeignWindowTestHelper::~ForeignWindowTestHelper() {
    delete m_field;
}

ForeignWindowTestHelper *ForeignWindowTestHelper::create(QQmlEngine *, QJSEngine *) {
    auto *helper = new ForeignWindowTestHelper();
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

QObject *ForeignWindowTestHelper::showActive(int timeoutMs) {
    if (!m_window) {
        m_window = std::make_unique<QQuickWindow>();
        m_window->setTitle(QStringLiteral("Foreign window"));
        m_window->resize(240, 80);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nTextInput { width: 200; height: 40 }", QUrl());
        m_field = qobject_cast<QQuickItem *>(component.create());
        if (!m_field)
            return nullptr;
        m_field->setParentItem(m_window->contentItem());
        m_field->forceActiveFocus();
    }
    m_window->show();
    const auto isFocus = [this] { return QGuiApplication::focusWindow() == m_window.get(); };
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!isFocus() && !deadline.hasExpired()) {
        m_window->requestActivate();
        // Each round waits 200 ms or what is left, but at least 1 ms: a timeout of 500 gives
        // rounds of about 200, 200 and 100.
        const qint64 left = qMax<qint64>(1, deadline.remainingTime());
        static_cast<void>(TestWait::until(isFocus, int(qMin<qint64>(kAskAgainMs, left))));
    }
    return isFocus() ? m_window.get() : nullptr;
}

void ForeignWindowTestHelper::hide() {
    if (m_window)
        m_window->hide();
}

QString ForeignWindowTestHelper::text() const {
    return m_field ? m_field->property("text").toString() : QString();
}

void ForeignWindowTestHelper::clear() {
    if (m_field)
        m_field->setProperty("text", QString());
}
