/*
 * Builds the log prefix from the name the concrete class returns.
 */
#include "framework/base/AbstractObject.hpp"

QString AbstractObject::logFormat() const {
    // The second argument puts a literal %1 back for the caller's message.
    return QStringLiteral("[%1]: %2").arg(nameOfClass(), QStringLiteral("%1"));
}
