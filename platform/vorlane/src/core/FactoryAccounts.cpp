// The address, credential and dial-plan operations of Factory.
#include "vorlane/Factory.hpp"

#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/BearerToken.hpp"
#include "vorlane/DialPlan.hpp"

namespace vorlane {

// Hands back the parser's result unchanged, so what malformed text gives is decided by
// Address::parse().
std::shared_ptr<Address> Factory::createAddress(const std::string &text) const {
    return Address::parse(text);
}

// Makes a new object on each call and does not register it with a core. The algorithm is left to
// the AuthInfo constructor.
std::shared_ptr<AuthInfo> Factory::createAuthInfo(const std::string &username, const std::string &userid,
                                                  const std::string &password, const std::string &ha1,
                                                  const std::string &realm, const std::string &domain) const {
    return std::make_shared<AuthInfo>(username, userid, password, ha1, realm, domain);
}

// Differs from the overload above only in the explicit algorithm, which is passed on without a
// check.
std::shared_ptr<AuthInfo> Factory::createAuthInfo(const std::string &username, const std::string &userid,
                                                  const std::string &password, const std::string &ha1,
                                                  const std::string &realm, const std::string &domain,
                                                  const std::string &algorithm) const {
    return std::make_shared<AuthInfo>(username, userid, password, ha1, realm, domain, algorithm);
}

// A time already past is accepted, since nothing here compares it with a clock.
std::shared_ptr<BearerToken> Factory::createBearerToken(const std::string &token, time_t expiresAt) const {
    return std::make_shared<BearerToken>(token, expiresAt);
}

// The list is returned by value, so a caller may reorder or trim its own.
std::list<std::shared_ptr<DialPlan>> Factory::getDialPlans() const {
    return DialPlan::all();
}

} // namespace vorlane
