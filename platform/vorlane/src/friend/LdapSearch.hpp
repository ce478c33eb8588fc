#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "friend/LdapClient.hpp"
#include "vorlane/LdapParams.hpp"

namespace vorlane {

// One search of one LDAP directory on a worker thread of its own, through the directory module's client. The core polls
// `done()` from its iterations; the worker never touches the core. Every search ends: a server that cannot be reached,
// refuses the bind or the certificate, or passes the time-out gives an empty result and an error.
class LdapSearch {
public:
    using Entry = LdapClient::Entry;

    // Copies what it needs of the parameters; rootCa is a CA file or folder ("" for the system's).
    static std::shared_ptr<LdapSearch> start(const LdapParams &params, const std::string &searchText,
                                             const std::string &rootCa);

    [[nodiscard]] bool done() const { return m_done.load(); }
    // Valid once done().
    [[nodiscard]] std::vector<Entry> entries() const;
    [[nodiscard]] std::string error() const;

    // RFC 4515: "*", "(", ")", "\" and NUL become \2a, \28, \29, \5c and \00.
    [[nodiscard]] static std::string escapeFilterValue(const std::string &text);
    // The filter with every "%s" replaced by the escaped text.
    [[nodiscard]] static std::string makeFilter(const std::string &filter, const std::string &searchText);

private:
    void run();

    LdapParams m_params;
    std::string m_filter;
    std::string m_rootCa;
    std::atomic<bool> m_done{false};
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::string m_error;
};

} // namespace vorlane
