/*
 * Keeps a core's credentials in one ordered vector and picks from it the entry to use. Adding
 * first drops any entry with the same user, realm and domain and then appends, and both lookups
 * scan from the front. One lookup matches on names alone, while the one for challenges also wants
 * a secret fit for the method. Either returns an exact realm match at once and otherwise falls
 * back to the first loose one.
 */
#include "account/CredentialStore.hpp"

#include "core/Text.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/BearerToken.hpp"

#include <algorithm>
#include <ctime>

namespace vorlane {

namespace {

// An empty string on either side fits anything, so a stored realm of "" passes for a wanted
// "a.org", and the reverse.
bool matchesLoosely(const std::string &stored, const std::string &wanted) {
    return wanted.empty() || stored.empty() || stored == wanted;
}

// Password, HA1 and algorithm do not count, so adding a changed password for the same identity
// replaces the old entry.
bool sameEntry(const AuthInfo &a, const AuthInfo &b) {
    return a.getUsername() == b.getUsername() && a.getRealm() == b.getRealm() && a.getDomain() == b.getDomain();
}

} // namespace

void CredentialStore::add(const std::shared_ptr<AuthInfo> &info, bool persistent) {
    if (!info)
        return;
    std::erase_if(m_entries, [&](const Entry &e) { return e.info == info || sameEntry(*e.info, *info); });
    m_entries.push_back({info, persistent});
}

void CredentialStore::remove(const std::shared_ptr<const AuthInfo> &info) {
    if (!info)
        return;
    std::erase_if(m_entries, [&](const Entry &e) { return e.info == info || sameEntry(*e.info, *info); });
}

// Goes by object, not by content: an entry with equal fields held in another object stays, unlike
// with remove.
void CredentialStore::erase(const std::shared_ptr<AuthInfo> &info) {
    std::erase_if(m_entries, [&](const Entry &e) { return e.info == info; });
}

// Loaded entries are marked persistent, so persistent() hands them out again.
void CredentialStore::load(const std::vector<std::shared_ptr<AuthInfo>> &stored) {
    m_entries.clear();
    for (const auto &info : stored)
        m_entries.push_back({info, true});
}

std::list<std::shared_ptr<AuthInfo>> CredentialStore::list() const {
    std::list<std::shared_ptr<AuthInfo>> out;
    for (const auto &entry : m_entries)
        out.push_back(entry.info);
    return out;
}

std::vector<std::shared_ptr<AuthInfo>> CredentialStore::persistent() const {
    std::vector<std::shared_ptr<AuthInfo>> out;
    for (const auto &entry : m_entries)
        if (entry.persistent)
            out.push_back(entry.info);
    return out;
}

std::shared_ptr<AuthInfo> CredentialStore::find(const std::string &realm, const std::string &username,
                                                const std::string &domain) const {
    std::shared_ptr<AuthInfo> loose;
    for (const auto &entry : m_entries) {
        const auto &info = entry.info;
        if (info->getUsername() != username || !matchesLoosely(lower(info->getDomain()), lower(domain)) ||
            !matchesLoosely(info->getRealm(), realm))
            continue;
        // When a domain is asked for, a stored entry without one is not exact: it is kept as the
        // fallback while the scan looks further.
        if (info->getRealm() == realm && (domain.empty() || lower(info->getDomain()) == lower(domain)))
            return info;
        if (!loose)
            loose = info;
    }
    return loose;
}

std::shared_ptr<AuthInfo> CredentialStore::forChallenge(const std::string &user, const std::string &domain,
                                                        const std::string &realm, AuthMethod method) const {
    std::shared_ptr<AuthInfo> loose;
    for (const auto &entry : m_entries) {
        const auto &info = entry.info;
        if (info->getUsername() != user || !matchesLoosely(lower(info->getDomain()), lower(domain)))
            continue;
        // A bearer token must be non-empty and expire later than now, with an expiration of 0
        // taken as no expiry. Any other method needs a password or an HA1.
        const auto token = info->getAccessToken();
        const bool usable = method == AuthMethod::Bearer ? token && !token->getToken().empty() &&
                                                               (token->getExpirationTime() == 0 ||
                                                                token->getExpirationTime() > std::time(nullptr))
                                                         : !info->getPassword().empty() || !info->getHa1().empty();
        if (!usable)
            continue;
        if (info->getRealm() == realm)
            return info;
        // An entry bound to another realm is passed over, so one for "a" does not answer a
        // challenge from "b".
        if (info->getRealm().empty() && !loose)
            loose = info;
    }
    return loose;
}

} // namespace vorlane
