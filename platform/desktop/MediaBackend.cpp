#include "MediaBackend.hpp"

#include "PrivateModule.hpp"

#include <QDebug>
#include <QLibrary>

namespace desktop {

namespace {

const MediaBackend *load() {
    // Never unloaded: Qt Multimedia's sound engine and the objects of the module's classes stay with the process.
    QLibrary library(privateModulePath(QStringLiteral(TOLVAR_DESKTOP_MEDIA_INSTALLED_MODULE),
                                       QStringLiteral(TOLVAR_DESKTOP_MEDIA_MODULE)));
    using Entry = const MediaBackend *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("tolvarDesktopMedia"));
    const MediaBackend *backend = entry ? entry() : nullptr;
    if (!backend)
        qWarning().noquote()
            << QStringLiteral("No sound devices, cameras or video player: %1").arg(library.errorString());
    return backend;
}

} // namespace

const MediaBackend *mediaBackend() {
    static const MediaBackend *const backend = load();
    return backend;
}

} // namespace desktop
