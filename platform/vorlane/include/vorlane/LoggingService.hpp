#pragma once

#include <memory>
#include <string>

#include "vorlane/Enums.hpp"
#include "vorlane/LoggingServiceListener.hpp"

namespace vorlane {

class LoggingServicePrivate;

// The process-wide logging service: writes lines into the log collection and to its listeners.
// Every operation is thread-safe.
class LoggingService : public std::enable_shared_from_this<LoggingService> {
public:
    LoggingService();
    ~LoggingService();
    LoggingService(const LoggingService &) = delete;
    LoggingService &operator=(const LoggingService &) = delete;

    static std::shared_ptr<LoggingService> get();

    void addListener(const std::shared_ptr<LoggingServiceListener> &listener);
    void removeListener(const std::shared_ptr<LoggingServiceListener> &listener);

    // Domain of the lines written with debug() ... fatal().
    void setDomain(const std::string &domain);
    std::string getDomain() const;
    // Lines below this level are dropped.
    void setLogLevel(LogLevel level);
    LogLevel getLogLevel() const;
    void enableStackTraceDumps(bool enable);
    bool stackTraceDumpsEnabled() const;

    void debug(const std::string &message);
    void message(const std::string &message);
    void warning(const std::string &message);
    void error(const std::string &message);
    void fatal(const std::string &message);

    // Engine side: writes one line of the given domain (the library's own lines use "vorlane").
    void log(const std::string &domain, LogLevel level, const std::string &message);

private:
    std::unique_ptr<LoggingServicePrivate> d;
};

} // namespace vorlane
