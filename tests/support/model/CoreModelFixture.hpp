#pragma once

#include <QTimer>
#include <memory>
#include <string>

#include "support/TestEnvironment.hpp"

namespace vorlane {
class Account;
class Core;
} // namespace vorlane
class CoreModel;
class SettingsModel;

// The application's core model and settings model started on the test's own thread, in a private
// data folder; the model's timer iterates the core while the test waits. In a process where the
// application already runs, its model is used as it is and left running.
class CoreModelFixture {
public:
    CoreModelFixture();
    ~CoreModelFixture();

    // True once the core is On.
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] std::shared_ptr<CoreModel> model() const { return m_model; }
    [[nodiscard]] std::shared_ptr<vorlane::Core> core() const;
    [[nodiscard]] const TestEnvironment &environment() const { return m_env; }

    // An account "sip:user@domain" with a password credential (none when empty), added to the core.
    std::shared_ptr<vorlane::Account> addAccount(const std::string &user, const std::string &domain,
                                                 const std::string &password, bool registerEnabled = true,
                                                 bool publish = true, const std::string &displayName = {});
    // Removes every account and credential, quietly.
    void clearAccounts();

private:
    TestEnvironment m_env;
    std::shared_ptr<CoreModel> m_model;
    std::shared_ptr<SettingsModel> m_settings;
    bool m_ready = false;
    bool m_ownsModel = false;
};

// Iterates another core every few milliseconds while the test's event loop runs.
class PeerIterator {
public:
    explicit PeerIterator(std::shared_ptr<vorlane::Core> core);

private:
    std::shared_ptr<vorlane::Core> m_core;
    QTimer m_timer;
};
