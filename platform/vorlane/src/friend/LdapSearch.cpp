#include "friend/LdapSearch.hpp"

#include <sstream>
#include <thread>

#include <ldap.h>

namespace vorlane {

namespace {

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

// The first value of the first attribute, in the given order, that the entry has.
std::string firstValue(LDAP *ld, LDAPMessage *entry, const std::vector<std::string> &attributes) {
    for (const auto &attribute : attributes) {
        berval **values = ldap_get_values_len(ld, entry, attribute.c_str());
        if (!values)
            continue;
        std::string value = values[0] ? std::string(values[0]->bv_val, values[0]->bv_len) : std::string();
        ldap_value_free_len(values);
        if (!value.empty())
            return value;
    }
    return {};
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
    std::vector<Entry> found;
    std::string error;
    LDAP *ld = nullptr;
    const std::string url = m_params.getServer();
    const int seconds = int(std::max(1u, m_params.getTimeout()));
    timeval timeout{seconds, 0};
    const auto fail = [&](const char *step, int code) { error = std::string(step) + ": " + ldap_err2string(code); };
    int code = ldap_initialize(&ld, url.c_str());
    if (code != LDAP_SUCCESS) {
        fail("initialize", code);
    } else {
        const int version = LDAP_VERSION3;
        ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
        ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
        ldap_set_option(ld, LDAP_OPT_TIMEOUT, &timeout);
        ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        const auto mode = m_params.getServerCertificatesVerificationMode();
        int require = mode == Ldap::CertVerificationMode::Disabled ? LDAP_OPT_X_TLS_NEVER : LDAP_OPT_X_TLS_DEMAND;
        ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &require);
        if (!m_rootCa.empty())
            ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, m_rootCa.c_str());
        const int server = 0;
        ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &server);
        const bool ldaps = url.rfind("ldaps:", 0) == 0;
        code = LDAP_SUCCESS;
        if (!ldaps && m_params.tlsEnabled()) {
            code = ldap_start_tls_s(ld, nullptr, nullptr);
            if (code != LDAP_SUCCESS)
                fail("StartTLS", code);
        }
        if (code == LDAP_SUCCESS) {
            berval credentials{};
            const std::string password =
                m_params.getAuthMethod() == Ldap::AuthMethod::Simple ? m_params.getPassword() : std::string();
            const std::string dn =
                m_params.getAuthMethod() == Ldap::AuthMethod::Simple ? m_params.getBindDn() : std::string();
            credentials.bv_val = const_cast<char *>(password.c_str());
            credentials.bv_len = password.size();
            code = ldap_sasl_bind_s(ld, dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr,
                                    nullptr, nullptr);
            if (code != LDAP_SUCCESS)
                fail("bind", code);
        }
        if (code == LDAP_SUCCESS) {
            const auto names = splitAttributes(m_params.getNameAttribute());
            const auto sips = splitAttributes(m_params.getSipAttribute());
            std::vector<std::string> wanted = names;
            wanted.insert(wanted.end(), sips.begin(), sips.end());
            std::vector<char *> attributes;
            for (auto &attribute : wanted)
                attributes.push_back(attribute.data());
            attributes.push_back(nullptr);
            LDAPMessage *result = nullptr;
            code = ldap_search_ext_s(ld, m_params.getBaseObject().c_str(), LDAP_SCOPE_SUBTREE, m_filter.c_str(),
                                     attributes.data(), 0, nullptr, nullptr, &timeout, int(m_params.getMaxResults()),
                                     &result);
            if (code != LDAP_SUCCESS && code != LDAP_SIZELIMIT_EXCEEDED)
                fail("search", code);
            for (LDAPMessage *entry = result ? ldap_first_entry(ld, result) : nullptr; entry;
                 entry = ldap_next_entry(ld, entry)) {
                Entry item{firstValue(ld, entry, names), firstValue(ld, entry, sips)};
                if (!item.sip.empty())
                    found.push_back(std::move(item));
            }
            if (result)
                ldap_msgfree(result);
        }
        ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
    {
        std::lock_guard lock(m_mutex);
        m_entries = std::move(found);
        m_error = std::move(error);
    }
    m_done = true;
}

} // namespace vorlane
