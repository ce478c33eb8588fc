/*
 * Builds requests to a web account service, one factory method per operation. The caller adds a
 * listener to the returned request, submits it, and feeds the result into the next factory where
 * operations build on each other.
 */
#pragma once

#include <memory>
#include <string>

namespace vorlane {

class AccountDevice;
class AccountManagerServicesRequest;
class Address;
class Core;

// Client of the provider's account service named by "account_creator"/"url" of the core's
// configuration. Every factory returns a new request that does nothing until it is submitted.
class AccountManagerServices {
public:
    explicit AccountManagerServices(const std::shared_ptr<Core> &core);

    std::shared_ptr<AccountManagerServicesRequest> createGetAccountCreationRequestTokenRequest();
    // Second step of creating an account: it takes the request token from the first step, and the
    // account creation request then takes a token in turn.
    std::shared_ptr<AccountManagerServicesRequest>
    createGetAccountCreationTokenFromRequestTokenRequest(const std::string &requestToken);
    std::shared_ptr<AccountManagerServicesRequest> createNewAccountUsingTokenRequest(const std::string &username,
                                                                                     const std::string &password,
                                                                                     const std::string &algorithm,
                                                                                     const std::string &token);
    // Linking a phone number takes two requests: this one has a code sent, and the next one hands
    // that code back. E-mail works the same way.
    std::shared_ptr<AccountManagerServicesRequest>
    createSendPhoneNumberLinkingCodeBySmsRequest(const std::shared_ptr<const Address> &account,
                                                 const std::string &phoneNumber);
    std::shared_ptr<AccountManagerServicesRequest>
    createLinkPhoneNumberToAccountUsingCodeRequest(const std::shared_ptr<const Address> &account,
                                                   const std::string &code);
    std::shared_ptr<AccountManagerServicesRequest>
    createSendEmailLinkingCodeByEmailRequest(const std::shared_ptr<const Address> &account, const std::string &email);
    std::shared_ptr<AccountManagerServicesRequest>
    createLinkEmailToAccountUsingCodeRequest(const std::shared_ptr<const Address> &account, const std::string &code);
    std::shared_ptr<AccountManagerServicesRequest>
    createGetDevicesListRequest(const std::shared_ptr<const Address> &account);
    // Takes a device object such as those delivered by onDevicesListFetched.
    std::shared_ptr<AccountManagerServicesRequest>
    createDeleteDeviceRequest(const std::shared_ptr<const Address> &account,
                              const std::shared_ptr<AccountDevice> &device);

private:
    // Weak, so this object does not keep the core alive; it must be locked before each use and may
    // then turn out null.
    std::weak_ptr<Core> m_core;
};

} // namespace vorlane
