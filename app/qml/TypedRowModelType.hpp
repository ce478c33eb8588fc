#pragma once

#include <QtQml/qqml.h>

#include "model/list/TypedRowModel.hpp"

// Module "Vorlane": rows offered with a typed role per field (the business pages' lists).
struct TypedRowModelType {
    Q_GADGET
    QML_FOREIGN(TypedRowModel)
    QML_NAMED_ELEMENT(TypedRowModel)
};
