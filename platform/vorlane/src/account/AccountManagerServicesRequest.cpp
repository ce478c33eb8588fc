/*
 * Sends a prepared account service request and turns the answer into one listener call: devices,
 * success or error. submit copies the stored parameters, adds the service host from the
 * configuration and hands them to the network; the answer is then posted to the core, where the
 * listeners are notified. Listeners should be added before submit, and the core has to outlive the
 * exchange, because once it is gone the outcome is dropped without a call.
 */
#include "vorlane/AccountManagerServicesRequest.hpp"

#include "account/AccountManagerServicesRequestPrivate.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/AccountDevice.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Dictionary.hpp"

#include <QString>
#include <QUrl>

namespace vorlane {

AccountManagerServicesRequest::AccountManagerServicesRequest(std::unique_ptr<AccountManagerServicesRequestPrivate> d)
    : d(std::move(d)) {}

AccountManagerServicesRequest::~AccountManagerServicesRequest() = default;

AccountManagerServicesRequest::Type AccountManagerServicesRequest::getType() const {
    return d->type;
}

void AccountManagerServicesRequest::addListener(
    const std::shared_ptr<AccountManagerServicesRequestListener> &listener) {
    d->listeners.add(listener);
}

void AccountManagerServicesRequest::removeListener(
    const std::shared_ptr<AccountManagerServicesRequestListener> &listener) {
    d->listeners.remove(listener);
}

void AccountManagerServicesRequest::submit() {
    auto core = d->core.lock();
    if (!core)
        return;
    // Working on a copy leaves the stored parameters as the factory made them, so a second submit
    // starts from the same values.
    AccountServiceRequest request = d->request;
    request.type = static_cast<int>(d->type);
    const auto url = core->getConfig()->getString("account_creator", "url", "");
    // Only the host is kept; scheme, port and path are dropped. A setting written without a scheme
    // parses as a path, which gives an empty host.
    request.serviceHost = QUrl(QString::fromStdString(url)).host().toStdString();

    // The request stays alive until its outcome has been delivered.
    auto self = shared_from_this();
    // The callback holds the core weakly, so a pending answer does not keep it alive.
    std::weak_ptr<Core> weakCore = core;
    AccountServiceNetwork::get().send(request, [self, weakCore](const AccountServiceResponse &response) {
        auto core = weakCore.lock();
        if (!core)
            return;
        // The response is captured by value because the posted task runs after this callback's
        // reference may have ended.
        CorePrivate::of(*core).post([self, response] {
            std::shared_ptr<const AccountManagerServicesRequest> request = self;
            if (response.ok() && self->d->type == Type::GetDevicesList) {
                std::list<std::shared_ptr<AccountDevice>> devices;
                for (const auto &device : response.devices)
                    devices.push_back(
                        std::make_shared<AccountDevice>(device.name, device.userAgent, device.lastUpdate));
                self->d->listeners.notify(
                    [&](AccountManagerServicesRequestListener &l) { l.onDevicesListFetched(request, devices); });
            } else if (response.ok()) {
                self->d->listeners.notify(
                    [&](AccountManagerServicesRequestListener &l) { l.onRequestSuccessful(request, response.data); });
            } else {
                // Stays null when the service named no faulty parameter, so listeners must test it
                // before reading.
                std::shared_ptr<Dictionary> errors;
                if (!response.parameterErrors.empty()) {
                    errors = std::make_shared<Dictionary>();
                    for (const auto &[key, value] : response.parameterErrors)
                        errors->setString(key, value);
                }
                self->d->listeners.notify([&](AccountManagerServicesRequestListener &l) {
                    l.onRequestError(request, response.status, response.message, errors);
                });
            }
        });
    });
}

} // namespace vorlane
