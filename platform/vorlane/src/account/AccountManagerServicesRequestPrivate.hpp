/*
 * Holds what a request carries from its creation to its outcome: a weak core reference, its kind,
 * the parameters to send and the listeners to notify.
 */
#pragma once

#include <memory>

#include "core/ListenerSet.hpp"
#include "network/AccountServiceNetwork.hpp"
#include "vorlane/AccountManagerServicesRequest.hpp"
#include "vorlane/AccountManagerServicesRequestListener.hpp"

namespace vorlane {

class AccountManagerServicesRequestPrivate {
public:
    std::weak_ptr<Core> core;
    AccountManagerServicesRequest::Type type = AccountManagerServicesRequest::Type::AccountCreationRequestToken;
    AccountServiceRequest request;
    ListenerSet<AccountManagerServicesRequestListener> listeners;
};

} // namespace vorlane
