#pragma once

#include <QtQml/qqml.h>

#include "framework/utils/Utils.hpp"

// Module "UtilsCpp": the QML helper singleton, one per engine.
struct UtilsCppType {
    Q_GADGET
    QML_FOREIGN(Utils)
    QML_NAMED_ELEMENT(UtilsCpp)
    QML_SINGLETON
};
