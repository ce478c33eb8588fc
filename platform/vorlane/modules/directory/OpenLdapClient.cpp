/*
 * Runs one LDAP query from start to end: connect, optionally StartTLS, bind, search the subtree,
 * and collect a name and a SIP address for each entry. Each step runs only if the one before
 * succeeded, and the first failure leaves its text in the result's error. The connection lives
 * within a single call, so nothing is shared between searches, and the call blocks its thread
 * until it is done.
 */
#include "OpenLdapClient.hpp"

#include "core/ModuleLoader.hpp"

#include <ldap.h>

namespace vorlane {

namespace {

// The first value of the first attribute, in the given order, that the entry has.
std::string firstValue(LDAP *ld, LDAPMessage *entry, const std::vector<std::string> &attributes) {
    // An attribute that is absent, or whose first value is empty, gives way to the next one, so
    // the list is an order of preference.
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

LdapClient::Result OpenLdapClient::search(const Query &query) {
    std::vector<Entry> found;
    std::string error;
    LDAP *ld = nullptr;
    const std::string &url = query.server;
    timeval timeout{query.timeoutSeconds, 0};
    // Gives texts such as "bind: Invalid credentials".
    const auto fail = [&](const char *step, int code) { error = std::string(step) + ": " + ldap_err2string(code); };
    // Only reads the URL and makes the handle; the network is first used by StartTLS or the bind,
    // so the options below still apply to the connection.
    int code = ldap_initialize(&ld, url.c_str());
    if (code != LDAP_SUCCESS) {
        fail("initialize", code);
    } else {
        const int version = LDAP_VERSION3;
        ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
        ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
        ldap_set_option(ld, LDAP_OPT_TIMEOUT, &timeout);
        ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        int require = query.verifyCertificate ? LDAP_OPT_X_TLS_DEMAND : LDAP_OPT_X_TLS_NEVER;
        ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &require);
        if (!query.rootCa.empty())
            ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, query.rootCa.c_str());
        const int server = 0;
        // Must follow the TLS options above: it builds a new context out of them for this handle.
        // The value 0 asks for a client context.
        ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &server);
        const bool ldaps = url.rfind("ldaps:", 0) == 0;
        code = LDAP_SUCCESS;
        // An ldaps connection is encrypted from the start, so StartTLS is for the plain scheme
        // only. If it fails, the bind is skipped and the password is not sent.
        if (!ldaps && query.startTls) {
            code = ldap_start_tls_s(ld, nullptr, nullptr);
            if (code != LDAP_SUCCESS)
                fail("StartTLS", code);
        }
        if (code == LDAP_SUCCESS) {
            berval credentials{};
            const std::string &password = query.password;
            const std::string &dn = query.bindDn;
            credentials.bv_val = const_cast<char *>(password.c_str());
            credentials.bv_len = password.size();
            // With both DN and password empty this is an anonymous bind.
            code = ldap_sasl_bind_s(ld, dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr,
                                    nullptr, nullptr);
            if (code != LDAP_SUCCESS)
                fail("bind", code);
        }
        if (code == LDAP_SUCCESS) {
            const auto &names = query.nameAttributes;
            const auto &sips = query.sipAttributes;
            std::vector<std::string> wanted = names;
            wanted.insert(wanted.end(), sips.begin(), sips.end());
            std::vector<char *> attributes;
            // libldap wants a null-terminated array of pointers; these point into `wanted`, which
            // must not change until the search returns.
            for (auto &attribute : wanted)
                attributes.push_back(attribute.data());
            attributes.push_back(nullptr);
            LDAPMessage *result = nullptr;
            code = ldap_search_ext_s(ld, query.base.c_str(), LDAP_SCOPE_SUBTREE, query.filter.c_str(),
                                     attributes.data(), 0, nullptr, nullptr, &timeout, query.maxResults, &result);
            // Reaching maxResults is no error: the entries that came before the limit are the
            // result.
            if (code != LDAP_SUCCESS && code != LDAP_SIZELIMIT_EXCEEDED)
                fail("search", code);
            for (LDAPMessage *entry = result ? ldap_first_entry(ld, result) : nullptr; entry;
                 entry = ldap_next_entry(ld, entry)) {
                // The name may stay empty, but an entry without a SIP address is dropped.
                Entry item{firstValue(ld, entry, names), firstValue(ld, entry, sips)};
                if (!item.sip.empty())
                    found.push_back(std::move(item));
            }
            // Tested by pointer and not by code, since a failed search can leave a result to free
            // as well.
            if (result)
                ldap_msgfree(result);
        }
        // Closes the connection and frees the handle, after failed steps too.
        ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
    return {std::move(found), std::move(error)};
}

} // namespace vorlane

// The module's entry (ModuleLoader): its client, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_directory_client(vorlane::ModuleLog) {
    // Stays the module's own; the pointer must be cast back to LdapClient.
    static vorlane::OpenLdapClient client;
    return static_cast<vorlane::LdapClient *>(&client);
}
