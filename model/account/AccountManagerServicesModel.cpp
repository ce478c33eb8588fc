/*
 * Builds requests from the account service object and follows them one at a time. The request
 * methods differ only in which service factory they call; they all hand the result to
 * submitRequest, which drops the request followed so far, wraps the new one in a request model,
 * wires its signals and submits it. Successes and device lists pass straight through as this
 * class's own signals, while errors go through relayError, which releases the request before
 * reporting it. The shared state is m_request, so starting an operation while another is pending
 * gives up the pending one's outcome.
 */
#include "model/account/AccountManagerServicesModel.hpp"

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountManagerServicesRequestModel.hpp"
#include <vorlane/AccountManagerServices.hpp>

// The service must be non-null: the request methods dereference it without a check.
AccountManagerServicesModel::AccountManagerServicesModel(
    const std::shared_ptr<vorlane::AccountManagerServices> &services)
    : m_services(services) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel"));
}

AccountManagerServicesModel::~AccountManagerServicesModel() {
    checkLibraryThread(QStringLiteral("~AccountManagerServicesModel"));
    // The listener is detached while m_request still gives access to the request model; after the
    // reset there would be no way to reach it from here.
    if (m_request)
        m_request->setListener(nullptr);
    m_request.reset();
    m_services.reset();
}

void AccountManagerServicesModel::requestAccountCreationRequestToken() {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestAccountCreationRequestToken"));
    submitRequest(m_services->createGetAccountCreationRequestTokenRequest());
}

// Can be repeated with the same request token while polling; a poll still pending is then
// abandoned in favour of the new one.
void AccountManagerServicesModel::requestAccountCreationTokenFromRequestToken(const std::string &requestToken) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestAccountCreationTokenFromRequestToken"));
    submitRequest(m_services->createGetAccountCreationTokenFromRequestTokenRequest(requestToken));
}

void AccountManagerServicesModel::requestNewAccountUsingToken(const std::string &username, const std::string &password,
                                                              const std::string &token, const std::string &algorithm) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestNewAccountUsingToken"));
    // The factory takes the algorithm before the token, the reverse of this method's own
    // parameters. All four are strings, so a swapped pair would still compile.
    submitRequest(m_services->createNewAccountUsingTokenRequest(username, password, algorithm, token));
}

void AccountManagerServicesModel::requestPhoneNumberLinkingCodeBySms(
    const std::shared_ptr<const vorlane::Address> &account, const std::string &phoneNumber) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestPhoneNumberLinkingCodeBySms"));
    submitRequest(m_services->createSendPhoneNumberLinkingCodeBySmsRequest(account, phoneNumber));
}

void AccountManagerServicesModel::requestEmailLinkingCodeByEmail(const std::shared_ptr<const vorlane::Address> &account,
                                                                 const std::string &emailAddress) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestEmailLinkingCodeByEmail"));
    submitRequest(m_services->createSendEmailLinkingCodeByEmailRequest(account, emailAddress));
}

void AccountManagerServicesModel::requestLinkPhoneNumberToAccountUsingCode(
    const std::shared_ptr<const vorlane::Address> &account, const std::string &code) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestLinkPhoneNumberToAccountUsingCode"));
    submitRequest(m_services->createLinkPhoneNumberToAccountUsingCodeRequest(account, code));
}

void AccountManagerServicesModel::requestLinkEmailToAccountUsingCode(
    const std::shared_ptr<const vorlane::Address> &account, const std::string &code) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestLinkEmailToAccountUsingCode"));
    submitRequest(m_services->createLinkEmailToAccountUsingCodeRequest(account, code));
}

void AccountManagerServicesModel::requestDevicesList(const std::shared_ptr<const vorlane::Address> &account) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestDevicesList"));
    submitRequest(m_services->createGetDevicesListRequest(account));
}

void AccountManagerServicesModel::requestDeleteDevice(const std::shared_ptr<const vorlane::Address> &account,
                                                      const std::shared_ptr<vorlane::AccountDevice> &device) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::requestDeleteDevice"));
    submitRequest(m_services->createDeleteDeviceRequest(account, device));
}

void AccountManagerServicesModel::submitRequest(
    const std::shared_ptr<vorlane::AccountManagerServicesRequest> &request) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::submitRequest"));
    // Abandons the previous request before looking at the new one. For example, requestDevicesList
    // called while an account creation is pending cuts the creation's three connections, so
    // neither its success nor its error is relayed.
    if (m_request) {
        disconnect(m_request.get(), nullptr, this, nullptr);
        m_request->setListener(nullptr);
        m_request.reset();
    }
    // A null request still cancels the previous one, then ends silently: no signal is emitted, so
    // the caller gets no outcome to wait for.
    if (!request)
        return;
    m_request = Utils::makeQObject_ptr<AccountManagerServicesRequestModel>(request);
    m_request->setSelf(m_request);
    // Connections are made before submit so that an outcome raised during that call would still be
    // relayed. After a success m_request stays set until the next submission, an error or
    // destruction.
    connect(m_request.get(), &AccountManagerServicesRequestModel::requestSuccessfull, this,
            &AccountManagerServicesModel::requestSuccessfull);
    connect(m_request.get(), &AccountManagerServicesRequestModel::devicesListFetched, this,
            &AccountManagerServicesModel::devicesListFetched);
    // Errors take a slot instead of a direct signal relay because the request has to be released
    // first.
    connect(m_request.get(), &AccountManagerServicesRequestModel::requestError, this,
            &AccountManagerServicesModel::relayError);
    m_request->submit();
}

void AccountManagerServicesModel::relayError(
    const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
    const std::string &errorMessage, const std::shared_ptr<const vorlane::Dictionary> &parameterErrors) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesModel::relayError"));
    // Released before the emit because a receiver may start another request from its requestError
    // handler. That nested submitRequest then finds m_request empty and stores its own request;
    // cleaning up after the emit would drop that new request instead of the failed one.
    if (m_request) {
        disconnect(m_request.get(), nullptr, this, nullptr);
        m_request->setListener(nullptr);
        m_request.reset();
    }
    emit requestError(request, statusCode, errorMessage, parameterErrors);
}
