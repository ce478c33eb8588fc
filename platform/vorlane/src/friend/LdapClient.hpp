#pragma once

#include <string>
#include <vector>

namespace vorlane {

// One search of an LDAP directory, blocking, through libldap: the directory module (libvorlane_directory.so) makes
// it, loaded with the first search.
class LdapClient {
public:
    struct Query {
        std::string server; // "ldap://…" or "ldaps://…"
        int timeoutSeconds = 1;
        bool verifyCertificate = true;
        std::string rootCa; // a CA file or folder; "" for the system's
        bool startTls = false;
        std::string bindDn, password; // empty: an anonymous bind
        std::string base, filter;
        std::vector<std::string> nameAttributes, sipAttributes; // each in its order of preference
        int maxResults = 0;
    };
    struct Entry {
        std::string name;
        std::string sip; // as found, before completion with the SIP domain
    };
    struct Result {
        std::vector<Entry> entries;
        std::string error; // empty when the search went through
    };

    virtual ~LdapClient() = default;

    // The module's client; null when it does not load (logged once).
    static LdapClient *get();
    // Why it did not load; empty before it was asked for and once it is loaded.
    static std::string error();

    // Safe from any thread.
    virtual Result search(const Query &query) = 0;
};

} // namespace vorlane
