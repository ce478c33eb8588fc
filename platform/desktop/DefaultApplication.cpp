/*
 * Opens existing files through the desktop's URL handler, unless a process-wide replacement opener
 * is set.
 */
#include "desktop/DefaultApplication.hpp"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace desktop {

namespace {
// Built on first use; an empty function means that no replacement is set.
DefaultApplication::Opener &replacedOpener() {
    static DefaultApplication::Opener opener;
    return opener;
}
} // namespace

bool DefaultApplication::openFile(const QString &path) {
    if (!QFileInfo(path).isFile())
        return false;
    if (const Opener &opener = replacedOpener())
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DefaultApplication::setOpener(Opener opener) {
    replacedOpener() = std::move(opener);
}

} // namespace desktop
