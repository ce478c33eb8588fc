#include "support/ApplicationState.hpp"

#include <QGuiApplication>
#include <qpa/qwindowsysteminterface.h>

bool setApplicationState(Qt::ApplicationState state) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(state);
    return QGuiApplication::applicationState() == state;
}
