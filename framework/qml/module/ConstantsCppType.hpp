#pragma once

#include <QtQml/qqml.h>

#include "framework/qml/Constants.hpp"

// Module "ConstantsCpp": the application's constants, one object per engine.
struct ConstantsCppType {
    Q_GADGET
    QML_FOREIGN(Constants)
    QML_NAMED_ELEMENT(ConstantsCpp)
    QML_SINGLETON
};
