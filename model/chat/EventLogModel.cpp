/*
 * Keeps the given history event by shared pointer and runs the library-thread check on
 * construction and again on destruction.
 */
#include "model/chat/EventLogModel.hpp"

#include "framework/thread/Thread.hpp"
#include <vorlane/EventLog.hpp>

EventLogModel::EventLogModel(const std::shared_ptr<const vorlane::EventLog> &eventLog)
    : m_eventLog(eventLog) {
    checkLibraryThread(nameOfClass());
}

EventLogModel::~EventLogModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}
