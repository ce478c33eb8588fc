#pragma once

#include <QString>

// What the build knows of itself; defined in a source file generated at configure time.
class BuildInfo {
public:
    // The version of the project, e.g. "1.5.8".
    [[nodiscard]] static QString version();
    // The git branch the build was configured from, "unknown" outside a checkout.
    [[nodiscard]] static QString branch();
};
