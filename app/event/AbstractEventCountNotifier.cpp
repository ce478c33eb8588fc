/*
 * Adds up missed calls and unread messages from the core, on the library thread; without a core
 * the count is 0.
 */
#include "app/event/AbstractEventCountNotifier.hpp"

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"

int AbstractEventCountNotifier::getEventCount() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return 0;
    int count = core->getMissedCallsCount();
    auto settings = SettingsModel::getInstance();
    // With either chat kind enabled, 2 missed calls and 3 unread messages give 5; with both
    // disabled, or no settings, 2.
    if (settings && (settings->getStandardChatEnabled() || settings->getSecureChatEnabled()))
        count += core->getUnreadChatMessageCountFromActiveLocals();
    return count;
}

int AbstractEventCountNotifier::getCurrentEventCount() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return getEventCount();
}
