/*
 * Marks every new instance as JavaScript-owned, so a parentless one can be garbage-collected.
 */
#include "framework/thread/CallbackHelper.hpp"

#include <QJSEngine>

CallbackHelper::CallbackHelper(QObject *parent)
    : QObject(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
}
