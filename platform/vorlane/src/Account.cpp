/*
 * Keeps an account's settings apart from its callers: parameters are cloned on the way in and out,
 * so editing an object got from getParams changes nothing until it is given to setParams.
 */
#include "vorlane/Account.hpp"

#include "vorlane/AccountParams.hpp"

namespace vorlane {

std::shared_ptr<AccountParams> AccountParams::clone() const {
    return std::make_shared<AccountParams>(*this);
}
std::string AccountParams::getConferenceFactoryUri() const {
    return m_conferenceFactoryUri;
}
std::string AccountParams::getQuorinServerUrl() const {
    return m_quorinServerUrl;
}
void AccountParams::setQuorinServerUrl(const std::string &url) {
    m_quorinServerUrl = url;
}

Account::Account(const std::shared_ptr<const AccountParams> &params)
    : m_params(params ? params->clone() : std::make_shared<AccountParams>()) {}

std::shared_ptr<const AccountParams> Account::getParams() const {
    return m_params->clone();
}

int Account::setParams(const std::shared_ptr<const AccountParams> &params) {
    // Null is refused and the current settings stay.
    if (!params)
        return -1;
    m_params = params->clone();
    return 0;
}

} // namespace vorlane
