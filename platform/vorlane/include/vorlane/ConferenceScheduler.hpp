#pragma once

#include <memory>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Account;
class ConferenceInfo;
class ConferenceParams;
class ConferenceSchedulerListener;
class ConferenceSchedulerPrivate;

// Places, updates and cancels meetings on the account's conference server and invites their participants.
// Every outcome is a later state report: AllocationPending then Ready (or Error) for a creation, Updating
// then Ready (or Error) for an update or a cancellation.
class ConferenceScheduler : public std::enable_shared_from_this<ConferenceScheduler> {
public:
    using State = ConferenceSchedulerState;

    ConferenceScheduler();
    ~ConferenceScheduler();
    ConferenceScheduler(const ConferenceScheduler &) = delete;
    ConferenceScheduler &operator=(const ConferenceScheduler &) = delete;

    void setAccount(const std::shared_ptr<Account> &account);
    [[nodiscard]] std::shared_ptr<Account> getAccount() const;
    [[nodiscard]] State getState() const;
    // A record without address is created, one with an address updated.
    void setInfo(const std::shared_ptr<ConferenceInfo> &info);
    // The record of the last request; after a report, the one the store holds. Null before the first.
    [[nodiscard]] std::shared_ptr<const ConferenceInfo> getInfo() const;
    void cancelConference(const std::shared_ptr<ConferenceInfo> &info);
    // One chat message with the meeting's calendar invitation per participant, in rooms made from these
    // parameters; the failures follow in onInvitationsSent.
    void sendInvitations(const std::shared_ptr<ConferenceParams> &params);

    void addListener(const std::shared_ptr<ConferenceSchedulerListener> &listener);
    void removeListener(const std::shared_ptr<ConferenceSchedulerListener> &listener);

private:
    friend class ConferenceSchedulerPrivate;
    std::unique_ptr<ConferenceSchedulerPrivate> d;
};

} // namespace vorlane
