/*
 * Puts a library conference scheduler behind a Qt object. Requests are made on the library thread
 * and go straight to the wrapped scheduler, while the scheduler's own callbacks leave as signals.
 * The wrapped object may be missing, so each request looks it up first and does nothing, or
 * returns an empty string, without one.
 */
#include "model/conference/ConferenceSchedulerModel.hpp"

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>

ConferenceSchedulerModel::ConferenceSchedulerModel(const std::shared_ptr<vorlane::ConferenceScheduler> &scheduler) {
    setLibraryObject(scheduler);
    checkLibraryThread(QStringLiteral("ConferenceSchedulerModel"));
    // Both the model and its core can be null, before CoreModel::create() or start(); the
    // scheduler is then left with the account it had.
    const auto model = CoreModel::getInstance();
    const auto core = model ? model->getCore() : nullptr;
    if (scheduler && core)
        scheduler->setAccount(core->getDefaultAccount());
}

ConferenceSchedulerModel::~ConferenceSchedulerModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}

void ConferenceSchedulerModel::setInfo(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto scheduler = getLibraryObject())
        scheduler->setInfo(info);
}

void ConferenceSchedulerModel::cancelConference(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (const auto scheduler = getLibraryObject())
        scheduler->cancelConference(info);
}

QString ConferenceSchedulerModel::getUri() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    // Each link is tested before the next is followed, so a missing scheduler, record or address
    // ends in an empty string.
    const auto scheduler = getLibraryObject();
    const auto info = scheduler ? scheduler->getInfo() : nullptr;
    const auto uri = info ? info->getUri() : nullptr;
    return uri ? Utils::fromCoreString(uri->asString()) : QString();
}

void ConferenceSchedulerModel::onStateChanged(const std::shared_ptr<vorlane::ConferenceScheduler> &,
                                              vorlane::ConferenceScheduler::State state) {
    emit stateChanged(state);
}

void ConferenceSchedulerModel::onInvitationsSent(
    const std::shared_ptr<vorlane::ConferenceScheduler> &,
    const std::list<std::shared_ptr<vorlane::Address>> &failedInvitations) {
    emit invitationsSent(failedInvitations);
}
