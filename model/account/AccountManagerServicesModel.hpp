/*
 * Declares an asynchronous front to the account service: the request methods return nothing, and
 * outcomes arrive later through three signals. Those signals are shared by the different kinds of
 * request, so a receiver relies on the request pointer they carry, or on knowing what it last
 * started. Creating an account takes three steps in order, with the caller passing on the result
 * of one to the next: a request token, a creation token obtained from it, then the account itself.
 */
#pragma once

#include <QObject>
#include <list>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
// Forward declarations suffice because these types appear here only behind shared pointers.
class AccountDevice;
class AccountManagerServices;
class AccountManagerServicesRequest;
class Address;
class Dictionary;
} // namespace vorlane

class AccountManagerServicesRequestModel;

// The provider's account service on the library thread: one operation per kind of request, one
// request followed at a time, its outcome relayed as signals.
class AccountManagerServicesModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountManagerServicesModel)
public:
    explicit AccountManagerServicesModel(const std::shared_ptr<vorlane::AccountManagerServices> &services);
    ~AccountManagerServicesModel() override;

    // First step of account creation; it needs no input.
    void requestAccountCreationRequestToken();
    void requestAccountCreationTokenFromRequestToken(const std::string &requestToken);
    void requestNewAccountUsingToken(const std::string &username, const std::string &password, const std::string &token,
                                     const std::string &algorithm);
    // The linking code is sent to the phone number here and confirmed later, for the same account,
    // with requestLinkPhoneNumberToAccountUsingCode. The email pair works the same way.
    void requestPhoneNumberLinkingCodeBySms(const std::shared_ptr<const vorlane::Address> &account,
                                            const std::string &phoneNumber);
    void requestEmailLinkingCodeByEmail(const std::shared_ptr<const vorlane::Address> &account,
                                        const std::string &emailAddress);
    void requestLinkPhoneNumberToAccountUsingCode(const std::shared_ptr<const vorlane::Address> &account,
                                                  const std::string &code);
    void requestLinkEmailToAccountUsingCode(const std::shared_ptr<const vorlane::Address> &account,
                                            const std::string &code);
    void requestDevicesList(const std::shared_ptr<const vorlane::Address> &account);
    void requestDeleteDevice(const std::shared_ptr<const vorlane::Address> &account,
                             const std::shared_ptr<vorlane::AccountDevice> &device);

    // Follows this request from now on; the previous one is abandoned.
    void submitRequest(const std::shared_ptr<vorlane::AccountManagerServicesRequest> &request);

signals:
    void requestSuccessfull(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                            const std::string &data);
    // By the time this is emitted the failed request has been released, so a handler may submit
    // the next one directly.
    void requestError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
                      const std::string &errorMessage,
                      const std::shared_ptr<const vorlane::Dictionary> &parameterErrors);
    // Carries the devices as a typed list, unlike requestSuccessfull, whose result is a string.
    void devicesListFetched(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                            const std::list<std::shared_ptr<vorlane::AccountDevice>> &devicesList);

private:
    void relayError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
                    const std::string &errorMessage, const std::shared_ptr<const vorlane::Dictionary> &parameterErrors);

    std::shared_ptr<vorlane::AccountManagerServices> m_services;
    // The request being followed, or null before the first submission, after an error and after a
    // null request was submitted.
    std::shared_ptr<AccountManagerServicesRequestModel> m_request;
};
