#pragma once

#include <QtGlobal>

#include <algorithm>

namespace vorlane {

// A time in milliseconds that tests may shorten through the environment variable `name`: `usual` when it is not set
// or not a number, else its value held between `least` and `usual`.
inline int environmentMs(const char *name, int least, int usual) {
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(name, &ok);
    return ok ? std::clamp(asked, least, usual) : usual;
}

} // namespace vorlane
