#pragma once

#include <QStringList>

namespace ResourceNames {

// The entry names of a resource folder (":/…"), read from the resources' tree alone. A file's information, or a
// directory iterator's filter, reads the head of each entry's data: listing a folder that way maps a page of every
// file in it.
[[nodiscard]] QStringList children(const QString &folder);

} // namespace ResourceNames
