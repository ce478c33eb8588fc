/*
 * Ties one call log to the two things done with it, reaching its chat room and deleting it through
 * the core, and does neither when the log is null.
 */
#include "model/history/CallHistoryModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>

CallHistoryModel::CallHistoryModel(const std::shared_ptr<vorlane::CallLog> &callLog)
    : m_callLog(callLog) {
    checkLibraryThread(QStringLiteral("CallHistoryModel"));
}

CallHistoryModel::~CallHistoryModel() = default;

std::shared_ptr<vorlane::ChatRoom> CallHistoryModel::getChatRoom() const {
    return m_callLog ? m_callLog->getChatRoom() : nullptr;
}

void CallHistoryModel::removeCallHistory() {
    checkLibraryThread(QStringLiteral("CallHistoryModel::removeCallHistory"));
    if (!m_callLog)
        return;
    qInfo().noquote() << "Removing call log: " + Utils::fromCoreString(m_callLog->getCallId());
    auto coreModel = CoreModel::getInstance();
    // Without a core model or its core nothing is removed. The model keeps its pointer to the log
    // either way, so getCallLog() still answers afterwards.
    if (auto core = coreModel ? coreModel->getCore() : nullptr)
        core->removeCallLog(m_callLog);
}
