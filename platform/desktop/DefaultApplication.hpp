#pragma once

#include <QString>
#include <functional>

namespace desktop {

// Opens a local file with the desktop's default application for its type.
class DefaultApplication {
public:
    using Opener = std::function<bool(const QString &path)>;

    // False when the path is not an existing file or no application took it.
    static bool openFile(const QString &path);
    // Tests record what would be opened instead of starting a viewer; an empty opener restores the desktop's.
    static void setOpener(Opener opener);
};

} // namespace desktop
