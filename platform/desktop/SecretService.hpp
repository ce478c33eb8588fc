#pragma once

#include <string>

namespace desktop {

// The calls to the Secret Service, made by a module that links libsecret (and through it GLib's object and I/O
// libraries): it is loaded when a key is first asked of the service, so that a start which needs no key maps none
// of them.
struct SecretServiceCalls {
    // Gives `take` the value kept for the data folder (null when none is kept); the value is wiped and freed once
    // `take` returns. False with `error` set when the service failed.
    bool (*lookup)(const char *dataFolder, void (*take)(const char *value, void *context), void *context,
                   std::string *error);
    // Keeps `value` under `label` for the data folder, in the default collection. False with `error` set when the
    // service failed.
    bool (*store)(const char *dataFolder, const char *label, const char *value, std::string *error);
};

// The module's calls, loaded on the first call and kept; null with `error` set when the module does not load.
const SecretServiceCalls *secretServiceCalls(std::string *error);

} // namespace desktop
