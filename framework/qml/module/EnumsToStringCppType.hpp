#pragma once

#include <QtQml/qqml.h>

#include "framework/text/EnumsToString.hpp"

// Module "EnumsToStringCpp": the texts of the shared enums, one object per engine.
struct EnumsToStringCppType {
    Q_GADGET
    QML_FOREIGN(EnumsToString)
    QML_NAMED_ELEMENT(EnumsToStringCpp)
    QML_SINGLETON
};
