/*
 * Runs one directory search on its own detached thread and keeps the outcome until the core
 * collects it. start() copies the parameters and builds the filter before the thread exists, run()
 * turns them into a query for the module's client, and the result goes in under the mutex before
 * the done flag is set. Readers poll done() first, then take copies of the entries and the error.
 */
#include "friend/LdapSearch.hpp"

#include "friend/LdapClient.hpp"

#include <algorithm>
#include <sstream>
#include <thread>

namespace vorlane {

namespace {

// Cuts a comma-separated list into trimmed names in their order and drops blank ones: "cn, sn ,,"
// gives "cn" and "sn".
std::vector<std::string> splitAttributes(const std::string &text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first != std::string::npos)
            out.push_back(item.substr(first, last - first + 1));
    }
    return out;
}

} // namespace

std::string LdapSearch::escapeFilterValue(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '*':
            out += "\\2a";
            break;
        case '(':
            out += "\\28";
            break;
        case ')':
            out += "\\29";
            break;
        case '\\':
            out += "\\5c";
            break;
        case '\0':
            out += "\\00";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string LdapSearch::makeFilter(const std::string &filter, const std::string &searchText) {
    const std::string value = escapeFilterValue(searchText);
    std::string out;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        // The inserted value goes straight to the output and is not scanned again, so a "%s" in
        // the search text stays text. "(cn=*%s*)" with "a*b" gives "(cn=*a\2ab*)".
        if (filter.compare(i, 2, "%s") == 0) {
            out += value;
            ++i;
        } else {
            out += filter[i];
        }
    }
    return out;
}

std::shared_ptr<LdapSearch> LdapSearch::start(const LdapParams &params, const std::string &searchText,
                                              const std::string &rootCa) {
    auto search = std::make_shared<LdapSearch>();
    search->m_params = params;
    search->m_filter = makeFilter(params.getFilter(), searchText);
    search->m_rootCa = rootCa;
    // The thread's copy of the shared pointer keeps the object alive until run() returns, even
    // when the caller has dropped its own.
    std::thread([search] { search->run(); }).detach();
    return search;
}

std::vector<LdapSearch::Entry> LdapSearch::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::string LdapSearch::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

void LdapSearch::run() {
    LdapClient::Result result;
    if (LdapClient *client = LdapClient::get()) {
        LdapClient::Query query;
        query.server = m_params.getServer();
        // A time-out of 0 becomes 1 second.
        query.timeoutSeconds = int(std::max(1u, m_params.getTimeout()));
        query.verifyCertificate =
            m_params.getServerCertificatesVerificationMode() != Ldap::CertVerificationMode::Disabled;
        query.rootCa = m_rootCa;
        query.startTls = m_params.tlsEnabled();
        if (m_params.getAuthMethod() == Ldap::AuthMethod::Simple) {
            query.bindDn = m_params.getBindDn();
            query.password = m_params.getPassword();
        }
        query.base = m_params.getBaseObject();
        query.filter = m_filter;
        query.nameAttributes = splitAttributes(m_params.getNameAttribute());
        query.sipAttributes = splitAttributes(m_params.getSipAttribute());
        query.maxResults = int(m_params.getMaxResults());
        result = client->search(query);
    } else {
        result.error = "initialize: the directory module did not load (" + LdapClient::error() + ")";
    }
    {
        std::lock_guard lock(m_mutex);
        m_entries = std::move(result.entries);
        m_error = std::move(result.error);
    }
    // Set last: whoever sees done() true finds both the entries and the error already in place.
    m_done = true;
}

} // namespace vorlane
