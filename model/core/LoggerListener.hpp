#pragma once

#include <QObject>
#include <memory>
#include <string>

#include <vorlane/LoggingServiceListener.hpp>

// Turns each line of the library's logging service into a signal; called on the thread that logs.
class LoggerListener : public QObject, public vorlane::LoggingServiceListener {
    Q_OBJECT
public:
    explicit LoggerListener(QObject *parent = nullptr);

    void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &logService, const std::string &domain,
                             vorlane::LogLevel level, const std::string &message) override;

signals:
    void logReceived(std::shared_ptr<vorlane::LoggingService> logService, std::string domain, vorlane::LogLevel level,
                     std::string message);
};
