#pragma once

#include <QThread>
#include <functional>
#include <memory>

#include "support/TestEnvironment.hpp"

namespace vorlane {
class Core;
} // namespace vorlane
class CoreModel;

// The application's core model on a library thread of its own, as the application runs it: UI-thread
// objects on the test's thread hand work over to it and back. The model's timer iterates the core there.
class LibraryThreadFixture {
public:
    LibraryThreadFixture();
    ~LibraryThreadFixture();

    // True once the core is On.
    [[nodiscard]] bool isReady() const { return m_ready; }
    // Library thread only (see run).
    [[nodiscard]] std::shared_ptr<vorlane::Core> core() const;
    // Runs `function` on the library thread and waits until it returned.
    void run(const std::function<void()> &function) const;
    // Lets the work posted between the two threads so far run: the library's queue, then the test's.
    void flush() const;
    // Creates the application's friend lists ("app_friends", "ldap_friends") and waits until the core model has
    // announced them, with their members, so that the announcement meets no test.
    bool createFriendLists() const;

private:
    TestEnvironment m_env;
    QThread m_thread;
    std::shared_ptr<CoreModel> m_model;
    bool m_ready = false;
};
