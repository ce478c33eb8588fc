#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vorlane {
class Account;
class Core;
} // namespace vorlane
class VorlanePeer;
struct CallHistoryPeerListener;

// The calls a call history is made of, between the application's core and a peer core on the
// switchboard: an answered outgoing call, a missed and a declined incoming one, a local conference.
// The application's core is only touched through `runOnApp` (its own thread); the peer is iterated
// while waiting.
class CallHistoryCalls {
public:
    using Runner = std::function<void(const std::function<void()> &)>;

    CallHistoryCalls(std::shared_ptr<vorlane::Core> appCore, Runner runOnApp, std::string domain);
    ~CallHistoryCalls();

    // Registers "me" (the default account) on the application's core and "peer" on the peer core.
    bool start();
    [[nodiscard]] std::string address(const std::string &user) const;
    [[nodiscard]] VorlanePeer &peer() const { return *m_peer; }
    [[nodiscard]] std::shared_ptr<vorlane::Account> appAccount() const { return m_account; }

    // The application calls the peer, which answers; hung up after at least `seconds` of media.
    bool answeredOutgoing(int seconds = 0);
    // Moves the application core's clock forward in place of waiting out a call's media time, when set.
    void setTimePasser(std::function<void(std::chrono::milliseconds)> passTime) { m_passTime = std::move(passTime); }
    // The peer calls and hangs up before the application answers.
    bool missedIncoming();
    // `total` incoming calls that ring and are cancelled by the caller, `together` at a time.
    bool missedIncomingBurst(int total, int together);
    // The peer calls, the application declines.
    bool declinedIncoming();
    // The application hosts a conference with the peer, with its chat room when `chat` is set.
    bool localConference(const std::string &subject, bool chat);
    // The peer calls another account "user" of the application's core, which answers; then hangs up.
    bool answeredOnAccount(const std::string &user);

    // Iterates the peer until the check, run on the application's thread, holds.
    bool waitFor(const std::function<bool()> &check, int timeoutMs = 5000);
    // Iterates the peer until the check, run on this thread, holds.
    bool waitForPeer(const std::function<bool()> &check, int timeoutMs = 5000);

private:
    std::shared_ptr<vorlane::Core> m_appCore;
    Runner m_runOnApp;
    std::string m_domain;
    std::unique_ptr<VorlanePeer> m_peer;
    std::shared_ptr<CallHistoryPeerListener> m_listener;
    std::shared_ptr<vorlane::Account> m_account;
    std::function<void(std::chrono::milliseconds)> m_passTime;
};
