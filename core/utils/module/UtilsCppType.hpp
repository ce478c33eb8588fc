#pragma once

#include <QtQml/qqml.h>

#include "core/utils/LibraryUtils.hpp"

// Module "UtilsCpp": the QML helper singleton with its library-side half, one per engine.
struct UtilsCppType {
    Q_GADGET
    QML_FOREIGN(LibraryUtils)
    QML_NAMED_ELEMENT(UtilsCpp)
    QML_SINGLETON
};
