/*
 * Filters log lines by level, writes those that pass to the process-wide LogCollection and then
 * hands them to the registered listeners. The per-level methods take the stored domain and go
 * through log(), which callers with a domain of their own use directly. One mutex guards the
 * listener list and the domain; the level and the stack trace switch are atomics, read without it.
 */
#include "vorlane/LoggingService.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/LogCollection.hpp"

namespace vorlane {

class LoggingServicePrivate {
public:
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<LoggingServiceListener>> listeners;
    std::string domain;
    std::atomic<int> level{int(LogLevel::Message)};
    std::atomic<bool> stackTraceDumps{false};

    // log() asks this again before it calls a listener, because one that ran earlier in the same
    // round may have removed it.
    bool isListening(const std::shared_ptr<LoggingServiceListener> &listener) const {
        std::lock_guard lock(mutex);
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }
};

LoggingService::LoggingService()
    : d(std::make_unique<LoggingServicePrivate>()) {}
LoggingService::~LoggingService() = default;

std::shared_ptr<LoggingService> LoggingService::get() {
    // Never destroyed: lines written during the process's exit still find the service.
    static const auto *service = new std::shared_ptr<LoggingService>(std::make_shared<LoggingService>());
    return *service;
}

void LoggingService::addListener(const std::shared_ptr<LoggingServiceListener> &listener) {
    if (!listener)
        return;
    std::lock_guard lock(d->mutex);
    // A listener registered twice is kept once, so it gets each line once and one removeListener()
    // is enough.
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void LoggingService::removeListener(const std::shared_ptr<LoggingServiceListener> &listener) {
    std::lock_guard lock(d->mutex);
    std::erase(d->listeners, listener);
}

void LoggingService::setDomain(const std::string &domain) {
    std::lock_guard lock(d->mutex);
    d->domain = domain;
}

// Returns a copy, so the mutex is free again before the per-level methods go on to log(), which
// locks it too.
std::string LoggingService::getDomain() const {
    std::lock_guard lock(d->mutex);
    return d->domain;
}

void LoggingService::setLogLevel(LogLevel level) {
    d->level = int(level);
}
LogLevel LoggingService::getLogLevel() const {
    return LogLevel(d->level.load());
}
void LoggingService::enableStackTraceDumps(bool enable) {
    d->stackTraceDumps = enable;
}
bool LoggingService::stackTraceDumpsEnabled() const {
    return d->stackTraceDumps;
}

void LoggingService::debug(const std::string &message) {
    log(getDomain(), LogLevel::Debug, message);
}
void LoggingService::message(const std::string &message) {
    log(getDomain(), LogLevel::Message, message);
}
void LoggingService::warning(const std::string &message) {
    log(getDomain(), LogLevel::Warning, message);
}
void LoggingService::error(const std::string &message) {
    log(getDomain(), LogLevel::Error, message);
}
void LoggingService::fatal(const std::string &message) {
    log(getDomain(), LogLevel::Fatal, message);
}

void LoggingService::log(const std::string &domain, LogLevel level, const std::string &message) {
    // The numeric order of the levels is the filter: a line at exactly the threshold passes, a
    // lower one reaches neither the collection nor the listeners.
    if (int(level) < d->level)
        return;
    LogCollection::instance().write(domain, level, message);
    // A copy, so a callback that adds or removes listeners does not change the vector being
    // walked, and a listener stays alive during its own call.
    std::vector<std::shared_ptr<LoggingServiceListener>> listeners;
    {
        std::lock_guard lock(d->mutex);
        listeners = d->listeners;
    }
    // Listeners run on the writing thread, outside the lock, so that they may log or detach themselves.
    const auto self = shared_from_this();
    for (const auto &listener : listeners)
        if (d->isListening(listener))
            listener->onLogMessageWritten(self, domain, level, message);
}

} // namespace vorlane
