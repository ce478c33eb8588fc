/*
 * Joins two sources: an event filter notes the reason of each focus-in, and the application's
 * focus object signal records the item and reports it together with the reason last noted.
 */
#include "framework/qml/FocusNavigator.hpp"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QQuickItem>

namespace {
bool isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}
} // namespace

FocusNavigator::FocusNavigator(QObject *parent)
    : QObject(parent) {
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // A filter on the application object sees the events of all objects in the main thread,
        // not just its own.
        application->installEventFilter(this);
        connect(application, &QGuiApplication::focusObjectChanged, this, &FocusNavigator::onFocusObjectChanged);
    }
}

QQuickItem *FocusNavigator::getLastFocusItem() const {
    return m_lastFocusItem.data();
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn)
        m_lastFocusWasKeyboard = isKeyboardReason(static_cast<QFocusEvent *>(event)->reason());
    return QObject::eventFilter(watched, event);
}

void FocusNavigator::onFocusObjectChanged(QObject *focusObject) {
    if (auto *item = qobject_cast<QQuickItem *>(focusObject)) {
        m_lastFocusItem = item;
        emit focusChanged(item, m_lastFocusWasKeyboard);
    } else {
        // When focus goes to no Quick item, the old one is forgotten and only lastFocusItemChanged
        // is sent, without focusChanged.
        m_lastFocusItem = nullptr;
    }
    emit lastFocusItemChanged();
}
