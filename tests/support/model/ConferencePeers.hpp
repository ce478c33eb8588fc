#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/model/CoreModelFixture.hpp"
#include "support/model/RegisteredPeer.hpp"

namespace vorlane {
class Account;
class Call;
class CallParams;
class Conference;
class CoreListener;
} // namespace vorlane

// The application's core ("me", on the test's thread) and two peers of the switchboard, bob and carol. Bob
// hosts a conference and invites the others; each member's conference is handed to a hook from inside
// iterate(), before any of its callbacks, the way the application's call object meets it.
class ConferencePeers {
public:
    using Hook = std::function<void(const std::shared_ptr<vorlane::Conference> &)>;

    explicit ConferencePeers(const char *domain);
    ~ConferencePeers();

    [[nodiscard]] bool isReady() const { return m_ready; }
    // Bob's conference with that subject and video, "me" and (when asked) carol invited; null unless everybody
    // joined and every member's conference is Created.
    // `onCreated` meets bob's conference before any of its callbacks.
    std::shared_ptr<vorlane::Conference> host(const std::string &subject, bool withCarol = true,
                                              const Hook &onCreated = {});
    // "me" asks the switchboard's conference server for a conference with that subject and video and invites bob
    // and carol; null unless every member's conference is Created with the three devices. `onCreated` meets my
    // conference before any of its callbacks.
    std::shared_ptr<vorlane::Conference> createOnServer(const std::string &subject, const Hook &onCreated = {});
    // "me" hosts a conference with that subject and video on this core and invites bob, then, once he joined,
    // carol; null unless both joined.
    std::shared_ptr<vorlane::Conference> hostHere(const std::string &subject);
    // This core's call with that peer; null when there is none.
    [[nodiscard]] std::shared_ptr<vorlane::Call> myCallWith(const RegisteredPeer &peer) const;
    // Each member's conference, once it has one.
    [[nodiscard]] std::shared_ptr<vorlane::Conference> mine() const { return m_mine; }
    [[nodiscard]] std::shared_ptr<vorlane::Conference> carols() const { return m_carols; }
    [[nodiscard]] std::shared_ptr<vorlane::Conference> bobs() const { return m_bobs; }
    [[nodiscard]] std::shared_ptr<vorlane::Call> myCall() const;
    [[nodiscard]] std::shared_ptr<vorlane::Call> carolsCall() const;
    // Applies `change` to a copy of the call's parameters and updates the call with it.
    static void update(const std::shared_ptr<vorlane::Call> &call,
                       const std::function<void(vorlane::CallParams &)> &change);

    CoreModelFixture fixture;
    RegisteredPeer bob, carol;
    std::shared_ptr<vorlane::Account> me;
    Hook onMine, onCarols, onBobs;

private:
    std::string m_domain;
    std::shared_ptr<vorlane::Conference> m_mine, m_carols, m_bobs;
    std::shared_ptr<vorlane::CoreListener> m_myListener, m_carolsListener, m_bobsListener;
    bool m_ready = false;
};
