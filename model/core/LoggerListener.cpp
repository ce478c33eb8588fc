/*
 * Passes each logging callback on unchanged as a Qt signal, so that the connection type decides
 * which thread handles the line.
 */
#include "model/core/LoggerListener.hpp"

LoggerListener::LoggerListener(QObject *parent)
    : QObject(parent) {}

void LoggerListener::onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &logService,
                                         const std::string &domain, vorlane::LogLevel level,
                                         const std::string &message) {
    emit logReceived(logService, domain, level, message);
}
