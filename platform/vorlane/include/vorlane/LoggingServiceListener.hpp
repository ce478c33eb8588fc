#pragma once

#include <memory>
#include <string>

#include "vorlane/Enums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class LoggingService;

// Receives every log line. Called on the thread that writes the line, possibly concurrently.
class LoggingServiceListener : public Listener {
public:
    virtual void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel,
                                     const std::string &) {}
};

} // namespace vorlane
