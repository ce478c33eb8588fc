/*
 * Lets an application hear about changes to an account. Every callback has an empty body, so a
 * subclass overrides just the ones it needs; an override whose signature differs slightly would
 * silently never be called, which the override keyword catches.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Account;
class ConferenceInfo;
class MessageWaitingIndication;

// Callbacks of one account, delivered from inside Core::iterate() before the core listeners.
class AccountListener : public Listener {
public:
    virtual void onRegistrationStateChanged(const std::shared_ptr<Account> &, RegistrationState, const std::string &) {}
    virtual void onMessageWaitingIndicationChanged(const std::shared_ptr<Account> &,
                                                   const std::shared_ptr<const MessageWaitingIndication> &) {}
    virtual void onConferenceInformationUpdated(const std::shared_ptr<Account> &,
                                                const std::list<std::shared_ptr<ConferenceInfo>> &) {}
};

} // namespace vorlane
