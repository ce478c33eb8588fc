#include "SecretService.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace desktop {

namespace {

struct Loaded {
    const SecretServiceCalls *calls = nullptr;
    std::string error;
};

Loaded load() {
    // An installed program takes the module from its private library folder, a built one from the build.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TOLVAR_SECRET_SERVICE_INSTALLED_MODULE);
    // Never unloaded: GLib's types, once registered, stay with the process.
    QLibrary library(QFileInfo::exists(installed) ? installed : QStringLiteral(TOLVAR_SECRET_SERVICE_MODULE));
    using Entry = const SecretServiceCalls *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("tolvarSecretServiceCalls"));
    Loaded loaded;
    loaded.calls = entry ? entry() : nullptr;
    if (!loaded.calls)
        loaded.error = library.errorString().toStdString();
    return loaded;
}

} // namespace

const SecretServiceCalls *secretServiceCalls(std::string *error) {
    static const Loaded loaded = load();
    if (!loaded.calls && error)
        *error = loaded.error;
    return loaded.calls;
}

} // namespace desktop
