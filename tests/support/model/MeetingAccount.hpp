#pragma once

#include <memory>
#include <string>

namespace vorlane {
class Account;
enum class RegistrationState;
} // namespace vorlane
class LibraryThreadFixture;

// The default account "sip:me@<domain>" of the library's core on a fresh switchboard whose domain serves
// meetings (an audio/video conference factory is signed in). An unreachable domain keeps it registering.
class MeetingAccount {
public:
    MeetingAccount(const LibraryThreadFixture &library, const std::string &domain, bool reachable = true);

    [[nodiscard]] const std::shared_ptr<vorlane::Account> &account() const { return m_account; }
    [[nodiscard]] std::string address(const std::string &user = "me") const;
    // Waits (event loop running) until the account's registration state is that one.
    [[nodiscard]] bool waitFor(vorlane::RegistrationState state, int timeoutMs = 20000) const;
    [[nodiscard]] bool waitRegistered() const;

private:
    const LibraryThreadFixture &m_library;
    std::string m_domain;
    std::shared_ptr<vorlane::Account> m_account;
};
