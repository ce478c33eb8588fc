#pragma once

#include <QObject>
#include <QString>

#include "framework/base/AbstractObject.hpp"

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// Screen-reader announcements; QML singleton "AccessibilityHelperCpp". Qt 6.4 has no announcement event: the
// helper gives each window an invisible live region (an accessible alert or status bar of one pixel) whose name
// becomes the text, which the platform's accessibility bridge forwards (AT-SPI on Linux), and logs the text.
class AccessibilityHelper : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccessibilityHelper)
public:
    using QObject::QObject;
    // One per engine, owned by it.
    static AccessibilityHelper *create(QQmlEngine *engine, QJSEngine *);

    // Announces the message for the given item, or the main window without one (dropped when there is none);
    // polite unless assertive. Callable from any thread: the announcement is made on the UI thread.
    Q_INVOKABLE static void announceMessage(const QString &message, QObject *context = nullptr, bool assertive = false);

private:
    // The live region of the context's window, made when it first announces; null outside a Qt Quick window.
    static QQuickItem *announcerOf(QObject *context);
};
