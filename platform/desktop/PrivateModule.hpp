#pragma once

#include <QString>

namespace desktop {

// The file of one of the program's own modules, loaded on first use: where an installed program keeps it
// (`installedFromProgram`, relative to the program's folder) when it is there, else where the build made it.
QString privateModulePath(const QString &installedFromProgram, const QString &built);

} // namespace desktop
