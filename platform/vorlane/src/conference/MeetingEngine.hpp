#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Account;
class Address;
class ChatMessage;
class ConferenceInfo;
class ConferenceParams;
class ConferenceScheduler;
class CorePrivate;
class SqliteMeetingStore;

// The meetings of one core: their store, and the work of its schedulers (allocation on the conference
// server, updates, cancellations, calendar invitations sent and received).
class MeetingEngine : public std::enable_shared_from_this<MeetingEngine> {
public:
    explicit MeetingEngine(CorePrivate &core);
    ~MeetingEngine();

    // The stored meeting whose address weakly equals the address, or null.
    [[nodiscard]] std::shared_ptr<ConferenceInfo> find(const std::shared_ptr<const Address> &uri);
    // Stored meetings organized by or inviting the account's identity.
    [[nodiscard]] std::list<std::shared_ptr<ConferenceInfo>> forAccount(const Account &account);
    // Every stored meeting, in address order.
    [[nodiscard]] std::list<std::shared_ptr<ConferenceInfo>> all();
    void remove(const std::shared_ptr<ConferenceInfo> &info);
    // Stores the records in one transaction, then tells the accounts concerned once.
    void import(const std::list<std::shared_ptr<ConferenceInfo>> &infos);

    void schedule(const std::shared_ptr<ConferenceScheduler> &scheduler, const std::shared_ptr<ConferenceInfo> &info);
    void cancel(const std::shared_ptr<ConferenceScheduler> &scheduler, const std::shared_ptr<ConferenceInfo> &info);
    void invite(const std::shared_ptr<ConferenceScheduler> &scheduler, const std::shared_ptr<ConferenceParams> &params);
    // A received message: when it carries a calendar invitation, the meeting is stored and reported.
    void received(const std::shared_ptr<ChatMessage> &message);

private:
    void load();
    void save(const ConferenceInfo &info);
    void report(const std::shared_ptr<ConferenceScheduler> &scheduler, ConferenceSchedulerState state);
    // Tells the local accounts that the meeting concerns that their list changed.
    void announce(const ConferenceInfo &info);
    // Sends the meeting's calendar to each invitee; returns those it could not reach.
    std::list<std::shared_ptr<Address>> sendCalendar(const std::shared_ptr<Account> &account,
                                                     const std::shared_ptr<ConferenceParams> &params,
                                                     const ConferenceInfo &info, bool cancel);
    void allocate(const std::shared_ptr<ConferenceScheduler> &scheduler, const std::shared_ptr<ConferenceInfo> &info);
    void update(const std::shared_ptr<ConferenceScheduler> &scheduler, const std::shared_ptr<ConferenceInfo> &info,
                bool cancel);

    CorePrivate &m_core;
    std::unique_ptr<SqliteMeetingStore> m_store;
    bool m_loaded = false;
    // By address key; the same record each time.
    std::map<std::string, std::shared_ptr<ConferenceInfo>> m_records;
    std::map<std::string, int> m_sequences;
};

} // namespace vorlane
