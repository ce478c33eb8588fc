#pragma once

#include <memory>

#include "vorlane/FriendEnums.hpp"
#include "vorlane/LdapParams.hpp"

namespace vorlane {

// A directory searched by the contact search. Its values live in its parameters object (see LdapParams).
class RemoteContactDirectory {
public:
    using Type = RemoteContactDirectoryType;

    explicit RemoteContactDirectory(std::shared_ptr<LdapParams> params)
        : m_params(std::move(params)) {}

    [[nodiscard]] Type getType() const { return Type::Ldap; }
    [[nodiscard]] bool enabled() const { return m_params->getEnabled(); }
    void enable(bool enable) { m_params->setEnabled(enable); }
    // "ldap://host:port" or "ldaps://host:port".
    [[nodiscard]] std::string getServerUrl() const { return m_params->getServer(); }
    void setServerUrl(const std::string &url) { m_params->setServer(url); }
    [[nodiscard]] unsigned getLimit() const { return m_params->getMaxResults(); }
    void setLimit(unsigned limit) { m_params->setMaxResults(limit); }
    // Seconds.
    [[nodiscard]] unsigned getTimeout() const { return m_params->getTimeout(); }
    void setTimeout(unsigned seconds) { m_params->setTimeout(seconds); }
    // Milliseconds between queries.
    [[nodiscard]] int getDelay() const { return m_params->getDelay(); }
    void setDelay(int ms) { m_params->setDelay(ms); }
    [[nodiscard]] unsigned getMinCharacters() const { return m_params->getMinChars(); }
    void setMinCharacters(unsigned count) { m_params->setMinChars(count); }
    // The parameters the directory was made from (the same object).
    [[nodiscard]] std::shared_ptr<LdapParams> getLdapRemoteContactDirectory() const { return m_params; }

private:
    std::shared_ptr<LdapParams> m_params;
};

} // namespace vorlane
