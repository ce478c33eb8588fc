#pragma once

#include <QString>
#include <QVariantMap>

class QObject;
class QQuickWindow;

// Opens a named page or component inside a window, over its content, although no navigation path leads there: a
// page of the tool (qrc:/visualcheck/pages/<Name>.qml) or else a type of the module "Vorlane". The item is made in
// the window's own context, so that it reaches the window's functions by the name `mainWindow`. A component that is a
// window of its own opens as that window.
namespace OpenedView {
// The item filling the window's content, or the new window, with `properties` set; null with `error` set when it
// cannot be made.
QObject *open(QQuickWindow *window, const QString &name, const QVariantMap &properties, QString *error);
// Waits until the view's `ready` property, when it has one, is true; false on time-out. A page that pages through a
// long conversation needs a few seconds of its own processor time, which a busy machine stretches several times.
bool waitUntilReady(QObject *view, int timeoutMs = 60000);
} // namespace OpenedView
