#include "SecretService.hpp"

#include "PrivateModule.hpp"

#include <QLibrary>

namespace desktop {

namespace {

struct Loaded {
    const SecretServiceCalls *calls = nullptr;
    std::string error;
};

Loaded load() {
    // Never unloaded: GLib's types, once registered, stay with the process.
    QLibrary library(privateModulePath(QStringLiteral(TOLVAR_SECRET_SERVICE_INSTALLED_MODULE),
                                       QStringLiteral(TOLVAR_SECRET_SERVICE_MODULE)));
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
