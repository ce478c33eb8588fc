#pragma once

#include <QtQml/qqml.h>

#include "framework/qml/AccessibilityHelper.hpp"

// Module "AccessibilityHelperCpp": screen-reader announcements, one object per engine.
struct AccessibilityHelperCppType {
    Q_GADGET
    QML_FOREIGN(AccessibilityHelper)
    QML_NAMED_ELEMENT(AccessibilityHelperCpp)
    QML_SINGLETON
};
