/*
 * Declares a class that is both the holder of a library request and its listener. The Listener
 * template pairs the request type with its listener type, and the library's listener interface
 * supplies the callbacks overridden here. Those overrides are private, because the library reaches
 * them through the interface, while other code uses the submit call and the signals.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/AccountManagerServicesRequest.hpp>
#include <vorlane/AccountManagerServicesRequestListener.hpp>

namespace vorlane {
// Forward declarations are enough, since the signatures below use these types only inside shared
// pointers; code that reads a device or the errors has to include the full type.
class AccountDevice;
class Dictionary;
} // namespace vorlane

// Listens to one account-service request and re-emits its outcome, on the library thread.
class AccountManagerServicesRequestModel
    : public ::Listener<vorlane::AccountManagerServicesRequest, vorlane::AccountManagerServicesRequestListener>,
      public vorlane::AccountManagerServicesRequestListener,
      public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountManagerServicesRequestModel)
public:
    explicit AccountManagerServicesRequestModel(const std::shared_ptr<vorlane::AccountManagerServicesRequest> &request);
    ~AccountManagerServicesRequestModel() override;

    void submit();

signals:
    // The data is the text delivered with the success callback, passed on unparsed.
    void requestSuccessfull(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                            const std::string &data);
    // The error dictionary is forwarded as the callback received it, with no null test on the way.
    void requestError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
                      const std::string &errorMessage,
                      const std::shared_ptr<const vorlane::Dictionary> &parameterErrors);
    void devicesListFetched(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                            const std::list<std::shared_ptr<vorlane::AccountDevice>> &devicesList);

protected:
    void onRemoveListener() override;

private:
    void onRequestSuccessful(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                             const std::string &data) override;
    void onRequestError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int statusCode,
                        const std::string &errorMessage,
                        const std::shared_ptr<const vorlane::Dictionary> &parameterErrors) override;
    void onDevicesListFetched(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                              const std::list<std::shared_ptr<vorlane::AccountDevice>> &devicesList) override;
};
