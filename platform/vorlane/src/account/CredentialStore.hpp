#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vorlane/AccountTypes.hpp"

namespace vorlane {

class AuthInfo;

// The credentials of one core: those kept in the configuration and those kept for this run only.
class CredentialStore {
public:
    // Replaces an entry for the same user, realm and domain.
    void add(const std::shared_ptr<AuthInfo> &info, bool persistent);
    void remove(const std::shared_ptr<const AuthInfo> &info);
    void erase(const std::shared_ptr<AuthInfo> &info);
    void clear() { m_entries.clear(); }
    // Replaces every entry with stored ones.
    void load(const std::vector<std::shared_ptr<AuthInfo>> &stored);

    [[nodiscard]] std::list<std::shared_ptr<AuthInfo>> list() const;
    [[nodiscard]] std::vector<std::shared_ptr<AuthInfo>> persistent() const;
    // The entry of that realm, user and domain; an entry without realm or domain matches loosely.
    [[nodiscard]] std::shared_ptr<AuthInfo> find(const std::string &realm, const std::string &username,
                                                 const std::string &domain) const;
    // Credentials of the identity that can answer a challenge of that realm and method.
    [[nodiscard]] std::shared_ptr<AuthInfo> forChallenge(const std::string &user, const std::string &domain,
                                                         const std::string &realm, AuthMethod method) const;

private:
    struct Entry {
        std::shared_ptr<AuthInfo> info;
        bool persistent = true;
    };
    std::vector<Entry> m_entries;
};

} // namespace vorlane
