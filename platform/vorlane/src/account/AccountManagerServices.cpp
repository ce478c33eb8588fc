/*
 * Builds the requests an application can put to the account service: each factory method fills an
 * AccountServiceRequest with just the fields its kind needs and passes it to make, which wraps it
 * with the core and the kind. Nothing is sent here; the caller adds its listeners to the returned
 * request and then calls submit. Input is not checked either, so a null or incomplete address
 * becomes an empty account string and the request is still created.
 */
#include "vorlane/AccountManagerServices.hpp"

#include "account/AccountManagerServicesRequestPrivate.hpp"
#include "vorlane/AccountDevice.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Core.hpp"

namespace vorlane {

namespace {

using Type = AccountManagerServicesRequest::Type;

// Reduces an address to the bare account form, so display name, port and URI parameters are
// dropped: user "ann" on domain "pbx" with port 5061 gives "sip:ann@pbx". A null address, or one
// missing its user or domain, gives an empty string rather than a partial URI.
std::string accountOf(const std::shared_ptr<const Address> &address) {
    if (!address || address->getUsername().empty() || address->getDomain().empty())
        return std::string();
    return "sip:" + address->getUsername() + "@" + address->getDomain();
}

} // namespace

// The core must already be held by a shared_ptr here, since shared_from_this throws
// std::bad_weak_ptr otherwise.
std::shared_ptr<AccountManagerServices> Core::createAccountManagerServices() {
    return std::make_shared<AccountManagerServices>(shared_from_this());
}

AccountManagerServices::AccountManagerServices(const std::shared_ptr<Core> &core)
    : m_core(core) {}

namespace {

// The request gets only a weak core reference, so one that is kept unsent does not prolong the
// core's life. The kind goes into the private data alone; submit copies it into the service
// request as an integer at sending time.
std::shared_ptr<AccountManagerServicesRequest> make(const std::weak_ptr<Core> &core, Type type,
                                                    AccountServiceRequest request = {}) {
    auto d = std::make_unique<AccountManagerServicesRequestPrivate>();
    d->core = core;
    d->type = type;
    d->request = std::move(request);
    return std::make_shared<AccountManagerServicesRequest>(std::move(d));
}

} // namespace

std::shared_ptr<AccountManagerServicesRequest> AccountManagerServices::createGetAccountCreationRequestTokenRequest() {
    return make(m_core, Type::AccountCreationRequestToken);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createGetAccountCreationTokenFromRequestTokenRequest(const std::string &requestToken) {
    AccountServiceRequest r;
    r.requestToken = requestToken;
    return make(m_core, Type::AccountCreationTokenFromAccountCreationRequestToken, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createNewAccountUsingTokenRequest(const std::string &username, const std::string &password,
                                                          const std::string &algorithm, const std::string &token) {
    AccountServiceRequest r;
    r.username = username;
    r.password = password;
    r.algorithm = algorithm;
    r.token = token;
    return make(m_core, Type::CreateAccountUsingToken, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createSendPhoneNumberLinkingCodeBySmsRequest(const std::shared_ptr<const Address> &account,
                                                                     const std::string &phoneNumber) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    r.phone = phoneNumber;
    return make(m_core, Type::SendPhoneNumberLinkingCodeBySms, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createLinkPhoneNumberToAccountUsingCodeRequest(const std::shared_ptr<const Address> &account,
                                                                       const std::string &code) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    r.code = code;
    return make(m_core, Type::LinkPhoneNumberUsingCode, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createSendEmailLinkingCodeByEmailRequest(const std::shared_ptr<const Address> &account,
                                                                 const std::string &email) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    r.email = email;
    return make(m_core, Type::SendEmailLinkingCodeByEmail, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createLinkEmailToAccountUsingCodeRequest(const std::shared_ptr<const Address> &account,
                                                                 const std::string &code) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    r.code = code;
    return make(m_core, Type::LinkEmailUsingCode, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createGetDevicesListRequest(const std::shared_ptr<const Address> &account) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    return make(m_core, Type::GetDevicesList, r);
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createDeleteDeviceRequest(const std::shared_ptr<const Address> &account,
                                                  const std::shared_ptr<AccountDevice> &device) {
    AccountServiceRequest r;
    r.account = accountOf(account);
    // A device is identified to the service by its name alone. A null device gives an empty name,
    // not a failure at this point.
    r.device = device ? device->getName() : std::string();
    return make(m_core, Type::DeleteDevice, r);
}

} // namespace vorlane
