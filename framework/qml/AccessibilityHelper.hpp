#pragma once

#include <QObject>
#include <QString>

#include "framework/base/AbstractObject.hpp"

class QJSEngine;
class QQmlEngine;

// Screen-reader announcements; QML singleton "AccessibilityHelperCpp". Qt 6.4 has no announcement event:
// the helper logs the text with its politeness.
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
};
