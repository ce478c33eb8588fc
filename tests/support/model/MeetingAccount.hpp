#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace vorlane {
class Account;
class ConferenceInfo;
class Core;
enum class RegistrationState;
} // namespace vorlane
class LibraryThreadFixture;

// The default account "sip:me@<domain>" of the library's core on a fresh switchboard whose domain serves
// meetings (an audio/video conference factory is signed in). An unreachable domain keeps it registering.
class MeetingAccount {
public:
    MeetingAccount(const LibraryThreadFixture &library, const std::string &domain, bool reachable = true);
    // On the running application's core.
    explicit MeetingAccount(const std::string &domain, bool reachable = true);
    // An unreachable domain is reachable again: its conference server, registered before the domain went silent,
    // then leaves at the switchboard's next reset at once instead of waiting out its unanswered unregistration.
    ~MeetingAccount();
    MeetingAccount(const MeetingAccount &) = delete;
    MeetingAccount &operator=(const MeetingAccount &) = delete;

    [[nodiscard]] const std::shared_ptr<vorlane::Account> &account() const { return m_account; }
    [[nodiscard]] std::string address(const std::string &user = "me") const;
    // Waits (event loop running) until the account's registration state is that one.
    [[nodiscard]] bool waitFor(vorlane::RegistrationState state, int timeoutMs = 20000) const;
    [[nodiscard]] bool waitRegistered() const;

    // A stored meeting at "sip:<id>@<domain>", organised by the account unless another organizer is named.
    struct Meeting {
        std::string id{};
        QString subject{};
        QDateTime start{};
        int duration = 60;
        std::string organizer{};
        QList<std::string> participants{};
        int state = 0;
    };
    [[nodiscard]] std::shared_ptr<vorlane::ConferenceInfo> record(const Meeting &meeting) const;
    // Stores the meetings in the core, which tells the account its meetings changed.
    void import(const QList<Meeting> &meetings) const;

private:
    using CoreCall = std::function<void(const std::shared_ptr<vorlane::Core> &)>;
    MeetingAccount(std::function<void(const CoreCall &)> withCore, const std::string &domain, bool reachable);

    // Runs a call with the core on the library thread, and waits.
    std::function<void(const CoreCall &)> m_withCore;
    std::string m_domain;
    bool m_reachable;
    std::shared_ptr<vorlane::Account> m_account;
};
