#pragma once

#include <QString>
#include <memory>
#include <string>

namespace vorlane {
class Account;
} // namespace vorlane

// The switchboard domain of the Qt Quick tests: the running application signs in there as "bob", password "secret".
namespace QuickTestDomain {
inline constexpr const char *kName = "quickcalls.test";

[[nodiscard]] std::string sipAddress(const QString &user);
// Gives the application's core an account of bob, reusing one it already holds when `reuse`, and makes it the
// default; then waits until it registered. The account, or null when it did not register within 5 s.
[[nodiscard]] std::shared_ptr<vorlane::Account> signInBob(std::shared_ptr<vorlane::Account> account, bool reuse);
} // namespace QuickTestDomain
