#include "framework/file/ResourceNames.hpp"

#include <QResource>

namespace ResourceNames {

namespace {
// QResource keeps its children() to subclasses.
class Folder : public QResource {
public:
    using QResource::children;
    using QResource::QResource;
};
} // namespace

QStringList children(const QString &folder) {
    return Folder(folder).children();
}

} // namespace ResourceNames
