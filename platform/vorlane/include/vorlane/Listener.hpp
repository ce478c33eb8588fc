#pragma once

namespace vorlane {

// Common base of every listener interface; callbacks have empty default bodies.
class Listener {
public:
    virtual ~Listener() = default;
};

} // namespace vorlane
