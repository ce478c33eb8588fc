#pragma once

#include <QString>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/ConferenceScheduler.hpp>
#include <vorlane/ConferenceSchedulerListener.hpp>

namespace vorlane {
class Address;
class ConferenceInfo;
} // namespace vorlane

// Library-thread model of a meeting scheduler: re-emits its reports as signals. It becomes the scheduler's
// listener only once a meeting model attaches it.
class ConferenceSchedulerModel : public ::Listener<vorlane::ConferenceScheduler, vorlane::ConferenceSchedulerListener>,
                                 public vorlane::ConferenceSchedulerListener,
                                 public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceSchedulerModel)
public:
    explicit ConferenceSchedulerModel(const std::shared_ptr<vorlane::ConferenceScheduler> &scheduler);
    ~ConferenceSchedulerModel() override;

    void setInfo(const std::shared_ptr<vorlane::ConferenceInfo> &info);
    void cancelConference(const std::shared_ptr<vorlane::ConferenceInfo> &info);
    // The address of the scheduler's record with its parameters; empty before it has one.
    [[nodiscard]] QString getUri();

    void onStateChanged(const std::shared_ptr<vorlane::ConferenceScheduler> &scheduler,
                        vorlane::ConferenceScheduler::State state) override;
    void onInvitationsSent(const std::shared_ptr<vorlane::ConferenceScheduler> &scheduler,
                           const std::list<std::shared_ptr<vorlane::Address>> &failedInvitations) override;

signals:
    void stateChanged(vorlane::ConferenceScheduler::State state);
    void invitationsSent(std::list<std::shared_ptr<vorlane::Address>> failedInvitations);
};
