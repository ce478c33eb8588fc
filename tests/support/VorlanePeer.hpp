#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include <vorlane/CoreEnvironment.hpp>

namespace vorlane {
class Account;
class AuthInfo;
class Core;
} // namespace vorlane

class VorlaneEventLog;

// One library core in a private folder (its configuration and databases), its callbacks written to a
// readable event log. Tests create two to play both ends of the switchboard.
class VorlanePeer {
public:
    // Uses `folder` when given (to restart over the same files), else a fresh temporary folder; the core
    // runs on the environment's network and clock (the switchboard and the steady clock by default).
    explicit VorlanePeer(const QString &folder = QString(), const vorlane::CoreEnvironment &environment = {});
    ~VorlanePeer();

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString configPath() const;
    [[nodiscard]] const std::shared_ptr<vorlane::Core> &core() const { return m_core; }
    // Starts the core and iterates until it is On.
    bool start();
    void iterate();
    // Iterates until the predicate holds or the time runs out.
    bool iterateUntil(const std::function<bool()> &done, int timeoutMs = 3000);

    // An account for "sip:user@domain" with a password credential (none when the password is empty),
    // added to the core and listened to by the event log.
    std::shared_ptr<vorlane::Account> addAccount(const std::string &user, const std::string &domain,
                                                 const std::string &password, bool registerEnabled = true);
    void listen(const std::shared_ptr<vorlane::Account> &account);

    // Events in delivery order, e.g. "account alice: Progress", "core alice: Ok", "added alice".
    [[nodiscard]] QStringList events() const;
    [[nodiscard]] QStringList takeEvents();
    void clearEvents();
    // True when every callback so far arrived from inside iterate().
    [[nodiscard]] bool allInsideIterate() const;
    [[nodiscard]] std::shared_ptr<vorlane::AuthInfo> lastAuthRequest() const;
    [[nodiscard]] const std::shared_ptr<VorlaneEventLog> &log() const { return m_log; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::shared_ptr<vorlane::Core> m_core;
    std::shared_ptr<VorlaneEventLog> m_log;
};
