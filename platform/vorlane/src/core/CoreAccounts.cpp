// The account, credential, address and presence operations of Core.
#include "vorlane/Core.hpp"

#include "account/AccountEngine.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/NatPolicy.hpp"
#include "vorlane/PresenceModel.hpp"
#include "vorlane/PresenceNote.hpp"

namespace vorlane {

std::shared_ptr<AccountParams> Core::createAccountParams() {
    return d->accountEngine()->createAccountParams();
}

std::shared_ptr<Account> Core::createAccount(const std::shared_ptr<AccountParams> &params) {
    return d->accountEngine()->createAccount(params);
}

int Core::addAccount(const std::shared_ptr<Account> &account) {
    return d->accountEngine()->addAccount(account);
}

// Shares one engine routine with removeAccountWithData(). The flag is the only difference between
// the two, so a change to that routine touches both ways of removing an account.
void Core::removeAccount(const std::shared_ptr<Account> &account) {
    d->accountEngine()->removeAccount(account, false);
}

void Core::removeAccountWithData(const std::shared_ptr<Account> &account) {
    d->accountEngine()->removeAccount(account, true);
}

std::list<std::shared_ptr<Account>> Core::getAccountList() const {
    return d->accountEngine()->getAccountList();
}

// Also the fallback of inviteAddressWithParams() and createConferenceWithParams() when their
// params name no account, and the account that fresh conference params start with. If there is no
// default either, those two calls return nullptr.
std::shared_ptr<Account> Core::getDefaultAccount() const {
    return d->accountEngine()->getDefaultAccount();
}

void Core::setDefaultAccount(const std::shared_ptr<Account> &account) {
    d->accountEngine()->setDefaultAccount(account);
}

void Core::addAuthInfo(const std::shared_ptr<AuthInfo> &info) {
    d->accountEngine()->addAuthInfo(info);
}

void Core::removeAuthInfo(const std::shared_ptr<const AuthInfo> &info) {
    d->accountEngine()->removeAuthInfo(info);
}

std::list<std::shared_ptr<AuthInfo>> Core::getAuthInfoList() const {
    return d->accountEngine()->getAuthInfoList();
}

std::shared_ptr<const AuthInfo> Core::findAuthInfo(const std::string &realm, const std::string &username,
                                                   const std::string &sipDomain) const {
    return d->accountEngine()->findAuthInfo(realm, username, sipDomain);
}

void Core::clearAllAuthInfo() {
    d->accountEngine()->clearAuthInfos();
}

void Core::abortAuthentication(const std::shared_ptr<const AuthInfo> &info) {
    d->accountEngine()->abortAuthentication(info);
}

void Core::refreshRegisters() {
    d->accountEngine()->refreshRegisters();
}

// Made without consulting d, so no setting of this core is applied to the policy here. Nothing
// keeps a reference to it: the caller is its only owner and has to hand it on for it to have any
// effect. The same goes for the presence model and note created below.
std::shared_ptr<NatPolicy> Core::createNatPolicy() {
    return std::make_shared<NatPolicy>();
}

std::shared_ptr<PresenceModel> Core::createPresenceModel() {
    return std::make_shared<PresenceModel>();
}

std::shared_ptr<PresenceNote> Core::createPresenceNote(const std::string &content, const std::string &lang) {
    return std::make_shared<PresenceNote>(content, lang);
}

// Asks the account engine, so a model obtained from createPresenceModel() does not show up here
// merely by having been created.
std::shared_ptr<PresenceModel> Core::getPresenceModel() const {
    return d->accountEngine()->getPresenceModel();
}

// A fixed answer, as for quorinX3DhEnabled() below: no setting or state is consulted, so it is the
// same before start() and after stop().
bool Core::quorinX3DhAvailable() const {
    return true;
}
bool Core::quorinX3DhEnabled() const {
    return true;
}

std::shared_ptr<Address> Core::interpretUrl(const std::string &text, bool applyInternationalPrefix) const {
    return d->accountEngine()->interpretUrl(text, applyInternationalPrefix);
}

} // namespace vorlane
