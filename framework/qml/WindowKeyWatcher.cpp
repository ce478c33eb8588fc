/*
 * Installs itself as event filter on one window at a time, copies each qualifying key press into
 * its members and then emits pressed, whose receivers read them through the getters.
 */
#include "framework/qml/WindowKeyWatcher.hpp"

#include <QKeyEvent>
#include <QQuickWindow>

WindowKeyWatcher::WindowKeyWatcher(QObject *parent)
    : QObject(parent) {}

WindowKeyWatcher::~WindowKeyWatcher() {
    // The QPointer is null once the window has been destroyed, so a window that goes first is not
    // touched.
    if (m_window)
        m_window->removeEventFilter(this);
}

QQuickWindow *WindowKeyWatcher::getWindow() const {
    return m_window;
}

void WindowKeyWatcher::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
}

bool WindowKeyWatcher::eventFilter(QObject *watched, QEvent *event) {
    // Presses that arrive while no item has focus are not reported.
    if (watched == m_window && event->type() == QEvent::KeyPress && m_window->activeFocusItem()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_key = key->key();
        m_text = key->text();
        m_modifiers = int(key->modifiers());
        emit pressed();
    }
    // False lets the event travel on to the window.
    return false;
}
