/*
 * Builds a credential from its plain string fields, copies it whole, and compares two of them
 * field by field.
 */
#include "vorlane/AuthInfo.hpp"

namespace vorlane {

AuthInfo::AuthInfo(const std::string &username, const std::string &userid, const std::string &password,
                   const std::string &ha1, const std::string &realm, const std::string &domain,
                   const std::string &algorithm)
    : m_username(username)
    , m_userid(userid)
    , m_password(password)
    , m_ha1(ha1)
    , m_realm(realm)
    , m_domain(domain)
    , m_algorithm(algorithm) {}

std::shared_ptr<AuthInfo> AuthInfo::clone() const {
    return std::make_shared<AuthInfo>(*this);
}

// The algorithm is left out, so two entries that differ in it alone compare equal. A null other
// gives false.
bool AuthInfo::isEqualButAlgorithms(const std::shared_ptr<const AuthInfo> &other) const {
    return other && m_username == other->m_username && m_userid == other->m_userid && m_password == other->m_password &&
           m_ha1 == other->m_ha1 && m_realm == other->m_realm && m_domain == other->m_domain;
}

} // namespace vorlane
