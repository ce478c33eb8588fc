/*
 * Turns the reasons of one item's focus events into two flags. A focus-out saves the flags before
 * clearing them; the next focus-in restores them or derives new ones from its own reason.
 */
#include "framework/qml/FocusHelperAttached.hpp"

#include <QFocusEvent>
#include <QQuickItem>

FocusHelperAttached::FocusHelperAttached(QObject *parent)
    : QObject(parent)
    , m_item(qobject_cast<QQuickItem *>(parent)) {
    // On an object that is no Quick item nothing is filtered, and both flags stay false.
    if (m_item)
        m_item->installEventFilter(this);
}

bool FocusHelperAttached::eventFilter(QObject *watched, QEvent *event) {
    if (!m_item || watched != m_item)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The reason of a window activation doesn't tell how the item first got its focus, so the
        // saved flags answer instead.
        if (reason == Qt::ActiveWindowFocusReason && m_heldByWindow)
            setFocus(m_heldKeyboardFocus, m_heldOtherFocus);
        else
            setFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason, reason == Qt::OtherFocusReason);
        m_heldByWindow = false;
    } else if (event->type() == QEvent::FocusOut) {
        m_heldByWindow = static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        m_heldKeyboardFocus = m_keyboardFocus;
        m_heldOtherFocus = m_otherFocus;
        setFocus(false, false);
    }
    return QObject::eventFilter(watched, event);
}

void FocusHelperAttached::setFocus(bool keyboardFocus, bool otherFocus) {
    m_keyboardFocus = keyboardFocus;
    m_otherFocus = otherFocus;
    emit keyboardFocusChanged();
    emit otherFocusChanged();
}
