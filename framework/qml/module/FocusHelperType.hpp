#pragma once

#include <QtQml/qqml.h>

#include "framework/qml/FocusHelper.hpp"

// Module "CustomControls": the attached property FocusHelper of every item.
struct FocusHelperType {
    Q_GADGET
    QML_FOREIGN(FocusHelper)
    QML_NAMED_ELEMENT(FocusHelper)
};

struct FocusHelperAttachedType {
    Q_GADGET
    QML_FOREIGN(FocusHelperAttached)
    QML_ANONYMOUS
};
