#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "framework/qml/FocusHelperAttached.hpp"

// Gives every QML item the attached property FocusHelper (module "CustomControls").
class FocusHelper : public QObject {
    Q_OBJECT
    QML_ATTACHED(FocusHelperAttached)
public:
    using QObject::QObject;

    static FocusHelperAttached *qmlAttachedProperties(QObject *object);
};
