/*
 * Wraps one account-service request: a submission goes down to the library request, and the
 * library's callbacks come back up as Qt signals with the same arguments. The request stored at
 * construction is what submitting and detaching later work on. Nothing of a result is kept here,
 * so a receiver has to be connected before the callback arrives.
 */
#include "model/account/AccountManagerServicesRequestModel.hpp"

#include "framework/thread/Thread.hpp"

AccountManagerServicesRequestModel::AccountManagerServicesRequestModel(
    const std::shared_ptr<vorlane::AccountManagerServicesRequest> &request) {
    setLibraryObject(request);
    checkLibraryThread(QStringLiteral("AccountManagerServicesRequestModel"));
}

AccountManagerServicesRequestModel::~AccountManagerServicesRequestModel() {
    checkLibraryThread(QStringLiteral("~AccountManagerServicesRequestModel"));
}

void AccountManagerServicesRequestModel::submit() {
    checkLibraryThread(QStringLiteral("AccountManagerServicesRequestModel::submit"));
    // The local copy of the pointer keeps the request alive through the call; without a request
    // the submission is silently dropped.
    if (auto request = getLibraryObject())
        request->submit();
}

// Detaches in a fixed order: the request has to forget the listener while getListener() still
// returns it, and only then is the reference cleared. With no request or no listener, just the
// second step has an effect.
void AccountManagerServicesRequestModel::onRemoveListener() {
    if (auto request = getLibraryObject(); request && getListener())
        request->removeListener(getListener());
    setListener(nullptr);
}

void AccountManagerServicesRequestModel::onRequestSuccessful(
    const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, const std::string &data) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesRequestModel::onRequestSuccessful"));
    emit requestSuccessfull(request, data);
}

void AccountManagerServicesRequestModel::onRequestError(
    const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
    const std::string &errorMessage, const std::shared_ptr<const vorlane::Dictionary> &parameterErrors) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesRequestModel::onRequestError"));
    emit requestError(request, statusCode, errorMessage, parameterErrors);
}

void AccountManagerServicesRequestModel::onDevicesListFetched(
    const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
    const std::list<std::shared_ptr<vorlane::AccountDevice>> &devicesList) {
    checkLibraryThread(QStringLiteral("AccountManagerServicesRequestModel::onDevicesListFetched"));
    emit devicesListFetched(request, devicesList);
}
