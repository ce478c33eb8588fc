#pragma once

#include "friend/LdapClient.hpp"

namespace vorlane {

// LDAP searches through libldap: LDAPv3, StartTLS or ldaps, a simple bind, one subtree search a call.
class OpenLdapClient final : public LdapClient {
public:
    Result search(const Query &query) override;
};

} // namespace vorlane
