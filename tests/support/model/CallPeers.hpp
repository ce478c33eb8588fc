#pragma once

#include <QMutex>
#include <QSharedPointer>
#include <memory>
#include <string>

#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadFixture.hpp"

namespace vorlane {
class Account;
class Call;
class ChatRoom;
class CoreListener;
} // namespace vorlane

// The application's core on its library thread with the account "bob" of a test domain, and peer cores
// registered on the switchboard that call it or answer its calls.
class CallPeers {
public:
    struct Peer {
        VorlanePeer core;
        std::unique_ptr<PeerIterator> iterator;
        std::shared_ptr<vorlane::Account> account;
        // The peer's latest call, once the core created it.
        [[nodiscard]] std::shared_ptr<vorlane::Call> lastCall() const;
        std::shared_ptr<vorlane::CoreListener> listener;
    };

    // Registers "bob" and `peers` users of `domain` on the switchboard; the application's core signs in as bob.
    explicit CallPeers(const char *domain);
    ~CallPeers();

    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] const LibraryThreadFixture &library() const { return m_library; }
    [[nodiscard]] std::string address(const char *user) const;
    // A peer signed in as `user`, iterated on the test's thread; null when it could not register.
    [[nodiscard]] std::unique_ptr<Peer> peer(const char *user) const;
    // The peer calls bob; the peer's call.
    std::shared_ptr<vorlane::Call> callApplication(Peer &peer) const;
    // A group conversation `creator` makes through the domain's conference factory, with bob and `others`.
    std::shared_ptr<vorlane::ChatRoom> createGroupChat(Peer &creator, const std::string &subject,
                                                       std::initializer_list<const char *> others) const;
    // Ends every call of the application's core and waits until none is left.
    bool endAllCalls() const;

private:
    std::string m_domain;
    LibraryThreadFixture m_library;
    bool m_ready = false;
};
