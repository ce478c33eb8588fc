/*
 * Keeps an account's settings as a value that can be cloned, edited and compared without touching
 * the account that uses it. Addresses are copied on the way in, and a clone gets its own
 * addresses, routes and NAT policy. Setters that validate return -1 and leave the old value in
 * place when they refuse the input. registrationDiffers then tells whether two sets of settings
 * would register differently.
 */
#include "vorlane/AccountParams.hpp"

#include "vorlane/Address.hpp"
#include "vorlane/NatPolicy.hpp"

namespace vorlane {

namespace {

// Parameters own private copies of their addresses, so a caller's later change cannot leak in.
std::shared_ptr<const Address> copyOf(const std::shared_ptr<const Address> &address) {
    return address ? address->clone() : nullptr;
}

// Two missing addresses count as equal and one missing as different; otherwise the full text forms
// are compared.
bool sameAddress(const std::shared_ptr<const Address> &a, const std::shared_ptr<const Address> &b) {
    if (!a || !b)
        return !a && !b;
    return a->asString() == b->asString();
}

} // namespace

// The members are listed by hand because the pointers need deep copies. A new field has to be
// added here too, or clone returns it with its default value.
AccountParams::AccountParams(const AccountParams &other)
    : m_identity(copyOf(other.m_identity))
    , m_server(copyOf(other.m_server))
    , m_realm(other.m_realm)
    , m_natPolicy(other.m_natPolicy ? other.m_natPolicy->clone() : nullptr)
    , m_avpf(other.m_avpf)
    , m_rtpBundle(other.m_rtpBundle)
    , m_expires(other.m_expires)
    , m_register(other.m_register)
    , m_publish(other.m_publish)
    , m_pushAllowed(other.m_pushAllowed)
    , m_conferenceFactory(copyOf(other.m_conferenceFactory))
    , m_audioVideoConferenceFactory(copyOf(other.m_audioVideoConferenceFactory))
    , m_mwiServer(copyOf(other.m_mwiServer))
    , m_voicemail(copyOf(other.m_voicemail))
    , m_ccmpServerUrl(other.m_ccmpServerUrl)
    , m_quorinServerUrl(other.m_quorinServerUrl)
    , m_internationalPrefix(other.m_internationalPrefix)
    , m_internationalPrefixIso(other.m_internationalPrefixIso)
    , m_pictureUri(other.m_pictureUri)
    , m_imEncryptionMandatory(other.m_imEncryptionMandatory) {
    for (const auto &route : other.m_routes)
        m_routes.push_back(copyOf(route));
}

std::shared_ptr<AccountParams> AccountParams::clone() const {
    return std::make_shared<AccountParams>(*this);
}

// An identity needs both user and domain, since credentials are looked up by the two. Unlike the
// server address, it cannot be cleared with null.
int AccountParams::setIdentityAddress(const std::shared_ptr<const Address> &identity) {
    if (!identity || identity->getUsername().empty() || identity->getDomain().empty())
        return -1;
    m_identity = copyOf(identity);
    return 0;
}

std::string AccountParams::getDomain() const {
    return m_identity ? m_identity->getDomain() : std::string();
}

// Null is accepted and clears the server; registration then goes to the identity's domain.
int AccountParams::setServerAddress(const std::shared_ptr<const Address> &server) {
    if (server && !server->isValid())
        return -1;
    m_server = copyOf(server);
    return 0;
}

// The server's transport wins over the identity's, and UDP stands when neither address is set.
TransportType AccountParams::getTransport() const {
    if (m_server)
        return m_server->getTransport();
    return m_identity ? m_identity->getTransport() : TransportType::Udp;
}

std::list<std::shared_ptr<Address>> AccountParams::getRoutesAddresses() const {
    std::list<std::shared_ptr<Address>> routes;
    for (const auto &route : m_routes)
        routes.push_back(route->clone());
    return routes;
}

// The new list is built aside and moved in only when every route has passed, so two good routes
// followed by a null one return -1 and change nothing.
int AccountParams::setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes) {
    std::list<std::shared_ptr<const Address>> copies;
    for (const auto &route : routes) {
        if (!route || !route->isValid())
            return -1;
        copies.push_back(route->clone());
    }
    m_routes = std::move(copies);
    return 0;
}

void AccountParams::setConferenceFactoryAddress(const std::shared_ptr<const Address> &address) {
    m_conferenceFactory = copyOf(address);
}

std::string AccountParams::getConferenceFactoryUri() const {
    return m_conferenceFactory ? m_conferenceFactory->asStringUriOnly() : std::string();
}

void AccountParams::setAudioVideoConferenceFactoryAddress(const std::shared_ptr<const Address> &address) {
    m_audioVideoConferenceFactory = copyOf(address);
}

void AccountParams::setMwiServerAddress(const std::shared_ptr<const Address> &address) {
    m_mwiServer = copyOf(address);
}

void AccountParams::setVoicemailAddress(const std::shared_ptr<const Address> &address) {
    m_voicemail = copyOf(address);
}

// Routes are compared in order, so the same routes in another order count as a difference.
// Settings such as publishing or AVPF are not part of the comparison.
bool AccountParams::registrationDiffers(const AccountParams &other) const {
    if (!sameAddress(m_identity, other.m_identity) || !sameAddress(m_server, other.m_server) ||
        m_expires != other.m_expires || m_realm != other.m_realm || m_routes.size() != other.m_routes.size())
        return true;
    // The sizes were found equal above, so this iterator cannot run past the end of the other
    // list.
    auto theirs = other.m_routes.begin();
    for (const auto &route : m_routes)
        if (!sameAddress(route, *theirs++))
            return true;
    return false;
}

} // namespace vorlane
