#pragma once

#include <QString>
#include <memory>
#include <string>

namespace vorlane {
class Account;
class ChatRoom;
} // namespace vorlane
class PeerIterator;
class VorlanePeer;

// The switchboard domain of the Qt Quick tests: the running application signs in there as "bob", password "secret".
namespace QuickTestDomain {
inline constexpr const char *kName = "quickcalls.test";

[[nodiscard]] std::string sipAddress(const QString &user);
// Gives the application's core an account of bob, reusing one it already holds when `reuse`, and makes it the
// default; then waits until it registered. The account, or null when it did not register within 5 s.
[[nodiscard]] std::shared_ptr<vorlane::Account> signInBob(std::shared_ptr<vorlane::Account> account, bool reuse);
// Starts a peer's core, iterated by the test's event loop from then on, and signs it in as `user` (password "secret").
// The account, or null when the core did not start or the account did not register in time.
[[nodiscard]] std::shared_ptr<vorlane::Account> startPeer(VorlanePeer &peer, std::unique_ptr<PeerIterator> &iterator,
                                                          const QString &user, int timeoutMs = 3000);
// The peer's one-to-one conversation with bob, made with its account; null when the core refuses it.
[[nodiscard]] std::shared_ptr<vorlane::ChatRoom> roomWithBob(VorlanePeer &peer,
                                                             const std::shared_ptr<vorlane::Account> &account);
// The text of the newest message the peer received in any of its conversations, empty without one.
[[nodiscard]] QString lastReceivedText(VorlanePeer &peer);
} // namespace QuickTestDomain
