#pragma once

#include <QtQml/qqml.h>

#include "framework/qml/DesktopTools.hpp"

// Module "DesktopToolsCpp": screen saver, window list and window capture, one object per engine.
struct DesktopToolsCppType {
    Q_GADGET
    QML_FOREIGN(DesktopTools)
    QML_NAMED_ELEMENT(DesktopToolsCpp)
    QML_SINGLETON
};
