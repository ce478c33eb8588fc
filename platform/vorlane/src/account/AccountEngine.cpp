#include "account/AccountEngine.hpp"

#include "account/AccountPrivate.hpp"
#include "core/Text.hpp"
#include "network/Digest.hpp"
#include "network/SipNetwork.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/BearerToken.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/MessageWaitingIndication.hpp"
#include "vorlane/NatPolicy.hpp"
#include "vorlane/PresenceModel.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <ctime>
#include <map>

namespace vorlane {

namespace {

constexpr const char *kDefaults = "proxy_default_values";
constexpr const char *kDefaultNatPolicy = "default_nat_policy_values";

// Keys this engine writes into "proxy_N"; every other key of the section belongs to the application.
constexpr const char *kAccountKeys[] = {"reg_identity",
                                        "reg_proxy",
                                        "reg_route",
                                        "realm",
                                        "reg_expires",
                                        "reg_sendregister",
                                        "publish",
                                        "avpf",
                                        "rtp_bundle",
                                        "conference_factory_uri",
                                        "audio_video_conference_factory_uri",
                                        "ccmp_server_url",
                                        "quorin_server_url",
                                        "mwi_server_uri",
                                        "voicemail_uri",
                                        "international_prefix",
                                        "international_prefix_iso_country_code",
                                        "picture_uri",
                                        "push_notification_allowed",
                                        "im_encryption_mandatory",
                                        "nat_policy_ref",
                                        "missed_calls"};

std::string section(const char *prefix, int index) {
    return prefix + std::to_string(index);
}

bool isIndexedSection(const std::string &name, const char *prefix) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const std::string p(prefix);
    return name.size() > p.size() && name.rfind(p, 0) == 0 &&
           digits.match(QString::fromStdString(name.substr(p.size()))).hasMatch();
}

// Configuration values are single lines: a line break would start a new entry or section.
std::string oneLine(std::string value) {
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return value;
}

std::shared_ptr<const Address> addressFrom(const Config &config, const std::string &sec, const std::string &key) {
    const std::string text = config.getString(sec, key, "");
    return text.empty() ? nullptr : Address::parse(text);
}

std::shared_ptr<NatPolicy> natPolicyFrom(const Config &config, const std::string &sec) {
    if (sec.empty() || !config.hasSection(sec))
        return nullptr;
    auto policy = std::make_shared<NatPolicy>();
    policy->setStunServer(config.getString(sec, "stun_server", ""));
    for (const auto &protocol : config.getStringList(sec, "protocols", {})) {
        if (protocol == "stun")
            policy->enableStun(true);
        else if (protocol == "ice")
            policy->enableIce(true);
        else if (protocol == "turn")
            policy->enableTurn(true);
    }
    return policy;
}

// Reads the account keys of a section into parameters; `base` supplies what the section leaves out.
void readParams(const Config &config, const std::string &sec, AccountParams &params) {
    if (auto identity = addressFrom(config, sec, "reg_identity"))
        params.setIdentityAddress(identity);
    if (auto server = addressFrom(config, sec, "reg_proxy"))
        params.setServerAddress(server);
    std::list<std::shared_ptr<Address>> routes;
    for (const auto &text : config.getStringList(sec, "reg_route", {}))
        if (auto route = Address::parse(text))
            routes.push_back(route);
    if (!routes.empty())
        params.setRoutesAddresses(routes);
    params.setRealm(config.getString(sec, "realm", params.getRealm()));
    params.setExpires(config.getInt(sec, "reg_expires", params.getExpires()));
    params.enableRegister(config.getBool(sec, "reg_sendregister", params.registerEnabled()));
    params.enablePublish(config.getBool(sec, "publish", params.publishEnabled()));
    const int avpf = config.getInt(sec, "avpf", static_cast<int>(params.getAvpfMode()));
    params.setAvpfMode(avpf == 1 ? AVPFMode::Enabled : avpf == 0 ? AVPFMode::Disabled : AVPFMode::Default);
    params.enableRtpBundle(config.getBool(sec, "rtp_bundle", params.rtpBundleEnabled()));
    if (auto address = addressFrom(config, sec, "conference_factory_uri"))
        params.setConferenceFactoryAddress(address);
    if (auto address = addressFrom(config, sec, "audio_video_conference_factory_uri"))
        params.setAudioVideoConferenceFactoryAddress(address);
    if (auto address = addressFrom(config, sec, "mwi_server_uri"))
        params.setMwiServerAddress(address);
    if (auto address = addressFrom(config, sec, "voicemail_uri"))
        params.setVoicemailAddress(address);
    params.setCcmpServerUrl(config.getString(sec, "ccmp_server_url", params.getCcmpServerUrl()));
    params.setQuorinServerUrl(config.getString(sec, "quorin_server_url", params.getQuorinServerUrl()));
    params.setInternationalPrefix(config.getString(sec, "international_prefix", params.getInternationalPrefix()));
    params.setInternationalPrefixIsoCountryCode(
        config.getString(sec, "international_prefix_iso_country_code", params.getInternationalPrefixIsoCountryCode()));
    params.setPictureUri(config.getString(sec, "picture_uri", params.getPictureUri()));
    params.setPushNotificationAllowed(
        config.getBool(sec, "push_notification_allowed", params.getPushNotificationAllowed()));
    params.setInstantMessagingEncryptionMandatory(
        config.getBool(sec, "im_encryption_mandatory", params.getInstantMessagingEncryptionMandatory()));
}

std::string addressText(const std::shared_ptr<const Address> &address) {
    return address ? oneLine(address->asString()) : std::string();
}

bool matchesLoosely(const std::string &stored, const std::string &wanted) {
    return wanted.empty() || stored.empty() || stored == wanted;
}

// Identifies the credentials last sent, without keeping a copy of the secret itself.
std::string fingerprint(const AuthInfo &info, AuthMethod method) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (method == AuthMethod::Bearer) {
        hash.addData(QByteArray::fromStdString(info.getAccessToken() ? info.getAccessToken()->getToken() : ""));
    } else {
        for (const auto &part : {info.getUserid(), info.getHa1(), info.getPassword(), info.getAlgorithm()})
            hash.addData(QByteArray::fromStdString(part + '\n'));
    }
    return hash.result().toHex().toStdString();
}

} // namespace

AccountEngine::AccountEngine(Core &core, ListenerSet<CoreListener> &coreListeners)
    : m_core(core)
    , m_coreListeners(coreListeners)
    , m_presence(std::make_shared<PresenceModel>()) {}

AccountEngine::~AccountEngine() {
    SipNetwork::get().withdraw(&m_core);
}

std::shared_ptr<Core> AccountEngine::core() const {
    return m_core.shared_from_this();
}

bool AccountEngine::running() const {
    return !m_stopped && m_core.getGlobalState() != GlobalState::Off;
}

// ---- storage ----

void AccountEngine::load() {
    const auto config = m_core.getConfig();
    m_accounts.clear();
    m_authInfos.clear();
    for (int index = 0; config->hasSection(section("proxy_", index)); ++index) {
        const std::string sec = section("proxy_", index);
        auto params = std::make_shared<AccountParams>();
        readParams(*config, sec, *params);
        params->setNatPolicy(natPolicyFrom(*config, config->getString(sec, "nat_policy_ref", "")));
        if (!params->getIdentityAddress())
            continue;
        auto account = std::make_shared<Account>(shared_from_this(), params);
        account->d->added = true;
        account->d->configIndex = index;
        account->d->missedCalls = config->getInt(sec, "missed_calls", 0);
        m_accounts.push_back(account);
    }
    const int defaultIndex = config->getInt("sip", "default_proxy", -1);
    m_defaultAccount.reset();
    for (const auto &account : m_accounts)
        if (account->d->configIndex == defaultIndex)
            m_defaultAccount = account;
    for (int index = 0; config->hasSection(section("auth_info_", index)); ++index) {
        const std::string sec = section("auth_info_", index);
        auto info =
            std::make_shared<AuthInfo>(config->getString(sec, "username", ""), config->getString(sec, "userid", ""), "",
                                       config->getString(sec, "ha1", ""), config->getString(sec, "realm", ""),
                                       config->getString(sec, "domain", ""), config->getString(sec, "algorithm", ""));
        info->setClientId(config->getString(sec, "client_id", ""));
        info->setTokenEndpointUri(config->getString(sec, "token_endpoint_uri", ""));
        info->setAuthorizationServer(config->getString(sec, "authorization_server", ""));
        if (!info->getUsername().empty())
            m_authInfos.push_back({info, true});
    }
    // Indices are rewritten contiguously so the application's "proxy_N" matches the list position.
    save();
}

void AccountEngine::save() {
    const auto config = m_core.getConfig();
    // Keys the application wrote into each account's section travel with the account.
    std::vector<std::vector<std::pair<std::string, std::string>>> foreign(m_accounts.size());
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        const int old = m_accounts[i]->d->configIndex;
        if (old < 0)
            continue;
        const std::string sec = section("proxy_", old);
        for (const auto &key : config->getKeysNamesList(sec)) {
            if (std::find(std::begin(kAccountKeys), std::end(kAccountKeys), key) == std::end(kAccountKeys))
                foreign[i].emplace_back(key, config->getString(sec, key, ""));
        }
    }
    for (const auto &name : config->getSectionsNamesList())
        if (isIndexedSection(name, "proxy_") || isIndexedSection(name, "nat_policy_") ||
            isIndexedSection(name, "auth_info_"))
            config->cleanSection(name);

    for (size_t i = 0; i < m_accounts.size(); ++i) {
        auto &d = *m_accounts[i]->d;
        const int index = static_cast<int>(i);
        const std::string sec = section("proxy_", index);
        const auto &params = *d.params;
        for (const auto &[key, value] : foreign[i])
            config->setString(sec, key, value);
        config->setString(sec, "reg_identity", addressText(params.getIdentityAddress()));
        config->setString(sec, "reg_proxy", addressText(params.getServerAddress()));
        std::list<std::string> routes;
        for (const auto &route : params.getRoutesAddresses())
            routes.push_back(addressText(route));
        config->setStringList(sec, "reg_route", routes);
        config->setString(sec, "realm", oneLine(params.getRealm()));
        config->setInt(sec, "reg_expires", params.getExpires());
        config->setBool(sec, "reg_sendregister", params.registerEnabled());
        config->setBool(sec, "publish", params.publishEnabled());
        config->setInt(sec, "avpf", static_cast<int>(params.getAvpfMode()));
        config->setBool(sec, "rtp_bundle", params.rtpBundleEnabled());
        config->setString(sec, "conference_factory_uri", addressText(params.getConferenceFactoryAddress()));
        config->setString(sec, "audio_video_conference_factory_uri",
                          addressText(params.getAudioVideoConferenceFactoryAddress()));
        config->setString(sec, "ccmp_server_url", oneLine(params.getCcmpServerUrl()));
        config->setString(sec, "quorin_server_url", oneLine(params.getQuorinServerUrl()));
        config->setString(sec, "mwi_server_uri", addressText(params.getMwiServerAddress()));
        config->setString(sec, "voicemail_uri", addressText(params.getVoicemailAddress()));
        config->setString(sec, "international_prefix", oneLine(params.getInternationalPrefix()));
        config->setString(sec, "international_prefix_iso_country_code",
                          oneLine(params.getInternationalPrefixIsoCountryCode()));
        config->setString(sec, "picture_uri", oneLine(params.getPictureUri()));
        config->setBool(sec, "push_notification_allowed", params.getPushNotificationAllowed());
        config->setBool(sec, "im_encryption_mandatory", params.getInstantMessagingEncryptionMandatory());
        config->setInt(sec, "missed_calls", d.missedCalls);
        if (const auto policy = params.getNatPolicy()) {
            const std::string natSection = section("nat_policy_", index);
            config->setString(sec, "nat_policy_ref", natSection);
            config->setString(natSection, "stun_server", oneLine(policy->getStunServer()));
            std::list<std::string> protocols;
            if (policy->stunEnabled())
                protocols.push_back("stun");
            if (policy->iceEnabled())
                protocols.push_back("ice");
            if (policy->turnEnabled())
                protocols.push_back("turn");
            config->setStringList(natSection, "protocols", protocols);
        } else {
            config->cleanEntry(sec, "nat_policy_ref");
        }
        d.configIndex = index;
    }
    config->setInt("sip", "default_proxy", m_defaultAccount ? indexOf(m_defaultAccount.get()) : -1);

    // Only the HA1 is stored: the password itself never reaches the file.
    int index = 0;
    for (const auto &stored : m_authInfos) {
        if (!stored.persistent)
            continue;
        const auto &info = *stored.info;
        const std::string sec = section("auth_info_", index++);
        const std::string realm = info.getRealm().empty() ? info.getDomain() : info.getRealm();
        const std::string authName = info.getUserid().empty() ? info.getUsername() : info.getUserid();
        const std::string ha1 = !info.getHa1().empty() ? info.getHa1()
                                : info.getPassword().empty()
                                    ? std::string()
                                    : digestHa1(info.getAlgorithm(), authName, realm, info.getPassword());
        config->setString(sec, "username", oneLine(info.getUsername()));
        config->setString(sec, "userid", oneLine(info.getUserid()));
        config->setString(sec, "ha1", ha1);
        config->setString(sec, "realm", oneLine(ha1.empty() ? info.getRealm() : realm));
        config->setString(sec, "domain", oneLine(info.getDomain()));
        config->setString(sec, "algorithm", oneLine(info.getAlgorithm()));
        config->setString(sec, "client_id", oneLine(info.getClientId()));
        config->setString(sec, "token_endpoint_uri", oneLine(info.getTokenEndpointUri()));
        config->setString(sec, "authorization_server", oneLine(info.getAuthorizationServer()));
    }
    if (config->sync() == 0) {
        // Credentials live in this file: keep it private to the user.
        QFile::setPermissions(QString::fromStdString(config->getPath()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// ---- lifecycle ----

void AccountEngine::onStart() {
    m_stopped = false;
}

void AccountEngine::onCoreOn() {
    for (const auto &account : m_accounts)
        if (account->d->state == RegistrationState::None && account->d->params->registerEnabled())
            startRegistration(account);
}

void AccountEngine::onStop() {
    SipNetwork::get().withdraw(&m_core);
    for (const auto &account : m_accounts) {
        ++account->d->transaction;
        account->d->bound = false;
        account->d->pendingAuth.reset();
    }
    save();
    m_stopped = true;
}

// ---- accounts ----

std::shared_ptr<AccountParams> AccountEngine::createAccountParams() const {
    const auto config = m_core.getConfig();
    auto params = std::make_shared<AccountParams>();
    readParams(*config, kDefaults, *params);
    std::string natSection = config->getString(kDefaults, "nat_policy_ref", "");
    if (natSection.empty())
        natSection = kDefaultNatPolicy;
    params->setNatPolicy(natPolicyFrom(*config, natSection));
    return params;
}

std::shared_ptr<Account> AccountEngine::createAccount(const std::shared_ptr<AccountParams> &params) {
    return std::make_shared<Account>(shared_from_this(), params ? params : std::make_shared<AccountParams>());
}

int AccountEngine::indexOf(const Account *account) const {
    for (size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].get() == account)
            return static_cast<int>(i);
    return -1;
}

std::list<std::shared_ptr<Account>> AccountEngine::getAccountList() const {
    return {m_accounts.begin(), m_accounts.end()};
}

int AccountEngine::addAccount(const std::shared_ptr<Account> &account) {
    if (!account || m_stopped || account->d->engine.lock().get() != this || !account->d->params ||
        !account->d->params->getIdentityAddress() || indexOf(account.get()) >= 0)
        return -1;
    auto &d = *account->d;
    d.added = true;
    d.removed = false;
    d.configIndex = -1;
    d.state = RegistrationState::None;
    d.error = Reason::None;
    m_accounts.push_back(account);
    const bool becomesDefault = !m_defaultAccount;
    if (becomesDefault)
        m_defaultAccount = account;
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account, becomesDefault] {
        auto self = weak.lock();
        if (!self || !account->d->added)
            return;
        auto core = self->core();
        self->m_coreListeners.notify([&](CoreListener &l) { l.onAccountAdded(core, account); });
        if (becomesDefault)
            self->m_coreListeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, account); });
        if (self->running() && account->d->params->registerEnabled())
            self->startRegistration(account);
    });
    return 0;
}

void AccountEngine::removeAccount(const std::shared_ptr<Account> &account, bool withData) {
    if (!account || indexOf(account.get()) < 0)
        return;
    auto &d = *account->d;
    std::erase(m_accounts, account);
    const bool wasDefault = m_defaultAccount == account;
    if (wasDefault)
        m_defaultAccount.reset();
    unbind(*account);
    ++d.transaction;
    d.pendingAuth.reset();
    d.added = false;
    d.removed = true;
    d.configIndex = -1;
    const bool registered = d.state != RegistrationState::None;
    if (withData) {
        while (auto info = findAuthInfo(*account))
            std::erase_if(m_authInfos, [&](const StoredAuth &s) { return s.info == info; });
    }
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account, wasDefault, registered] {
        auto self = weak.lock();
        if (!self)
            return;
        auto core = self->core();
        if (registered)
            self->setState(account, RegistrationState::Cleared, Reason::None, "Unregistration done");
        if (wasDefault)
            self->m_coreListeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, nullptr); });
        self->m_coreListeners.notify([&](CoreListener &l) { l.onAccountRemoved(core, account); });
    });
}

void AccountEngine::setDefaultAccount(const std::shared_ptr<Account> &account) {
    if (account == m_defaultAccount || (account && indexOf(account.get()) < 0))
        return;
    m_defaultAccount = account;
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account] {
        if (auto self = weak.lock()) {
            auto core = self->core();
            self->m_coreListeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, account); });
        }
    });
}

int AccountEngine::setParams(Account &account, const std::shared_ptr<const AccountParams> &params) {
    if (!params || !params->getIdentityAddress())
        return -1;
    auto &d = *account.d;
    const auto previous = d.params;
    d.params = params->clone();
    if (!d.added)
        return 0;
    save();
    const bool wasEnabled = previous->registerEnabled();
    const bool enabled = d.params->registerEnabled();
    auto shared = account.shared_from_this();
    if (wasEnabled && !enabled) {
        unbind(account);
        ++d.transaction;
        d.pendingAuth.reset();
        if (d.state != RegistrationState::None && d.state != RegistrationState::Cleared) {
            std::weak_ptr<AccountEngine> weak = weak_from_this();
            m_core.post([weak, shared] {
                auto self = weak.lock();
                if (self && shared->d->added && !shared->d->params->registerEnabled())
                    self->setState(shared, RegistrationState::Cleared, Reason::None, "Unregistration done");
            });
        }
    } else if (enabled && (!wasEnabled || d.params->registrationDiffers(*previous))) {
        if (!d.params->getIdentityAddress()->weakEqual(previous->getIdentityAddress()))
            unbind(account);
        scheduleRegistration(shared);
    }
    return 0;
}

void AccountEngine::refreshRegister(Account &account) {
    if (account.d->added && account.d->params->registerEnabled())
        scheduleRegistration(account.shared_from_this());
}

void AccountEngine::refreshRegisters() {
    for (const auto &account : m_accounts)
        refreshRegister(*account);
}

// ---- registration ----

void AccountEngine::scheduleRegistration(const std::shared_ptr<Account> &account) {
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account] {
        if (auto self = weak.lock())
            self->startRegistration(account);
    });
}

void AccountEngine::startRegistration(const std::shared_ptr<Account> &account) {
    auto &d = *account->d;
    if (!d.added || !running() || !d.params->registerEnabled())
        return;
    ++d.transaction;
    d.pendingAuth.reset();
    d.triedCredential.clear();
    setState(account, RegistrationState::Progress, Reason::None, "Registration in progress");
    sendRegister(account, nullptr);
}

void AccountEngine::sendRegister(const std::shared_ptr<Account> &account,
                                 const std::shared_ptr<AuthInfo> &credentials) {
    auto &d = *account->d;
    const auto &params = *d.params;
    const auto identity = params.getIdentityAddress();
    RegisterRequest request;
    request.owner = &m_core;
    request.user = identity->getUsername();
    request.domain = identity->getDomain();
    const auto routes = params.getRoutesAddresses();
    if (!routes.empty())
        request.target = routes.front()->getDomain();
    else if (const auto server = params.getServerAddress())
        request.target = server->getDomain();
    else
        request.target = identity->getDomain();
    request.contact = account->getContactAddress()->asStringUriOnly();
    request.expires = params.getExpires();
    request.userAgent = m_core.getUserAgent();
    if (credentials) {
        if (d.challengeMethod == AuthMethod::Bearer) {
            request.bearerToken = credentials->getAccessToken() ? credentials->getAccessToken()->getToken() : "";
        } else {
            request.authUsername =
                credentials->getUserid().empty() ? credentials->getUsername() : credentials->getUserid();
            request.algorithm = credentials->getAlgorithm();
            request.ha1 = !credentials->getHa1().empty() ? credentials->getHa1()
                                                         : digestHa1(request.algorithm, request.authUsername,
                                                                     d.challengeRealm, credentials->getPassword());
        }
        d.triedCredential = fingerprint(*credentials, d.challengeMethod);
    }
    const auto transaction = ++d.transaction;
    d.boundUser = request.user;
    d.boundDomain = request.domain;
    d.boundContact = request.contact;

    std::weak_ptr<Core> weakCore = core();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    auto reply = [weakCore, weak, weakAccount, transaction](const RegisterResponse &response) {
        if (auto c = weakCore.lock())
            c->post([weak, weakAccount, transaction, response] {
                auto self = weak.lock();
                auto acc = weakAccount.lock();
                if (self && acc)
                    self->onResponse(acc, transaction, response);
            });
    };
    BindingSink sink;
    sink.messageWaiting = [weakCore, weak, weakAccount](bool waiting, unsigned nbNew, unsigned nbOld) {
        if (auto c = weakCore.lock())
            c->post([weak, weakAccount, waiting, nbNew, nbOld] {
                auto self = weak.lock();
                auto acc = weakAccount.lock();
                if (self && acc)
                    self->onMessageWaiting(acc, waiting, nbNew, nbOld);
            });
    };
    sink.incomingCall = [weakCore, identity](const std::shared_ptr<CallSession> &session,
                                             const std::shared_ptr<const Address> &from) {
        if (auto c = weakCore.lock())
            c->post([weakCore, session, from, identity] {
                if (auto c = weakCore.lock())
                    c->receiveIncomingCall(session, from, identity);
            });
    };
    auto &network = SipNetwork::get();
    m_core.postDelayed(network.requestTimeoutMs(), [weak, weakAccount, transaction] {
        auto self = weak.lock();
        auto acc = weakAccount.lock();
        if (self && acc)
            self->onTimeout(acc, transaction);
    });
    network.sendRegister(request, reply, sink);
}

std::shared_ptr<AuthInfo> AccountEngine::credentialsFor(const Account &account) const {
    const auto &d = *account.d;
    const auto identity = d.params->getIdentityAddress();
    const std::string user = identity->getUsername();
    const std::string domain = identity->getDomain();
    std::shared_ptr<AuthInfo> loose;
    for (const auto &stored : m_authInfos) {
        const auto &info = stored.info;
        if (info->getUsername() != user || !matchesLoosely(lower(info->getDomain()), lower(domain)))
            continue;
        const bool usable = d.challengeMethod == AuthMethod::Bearer
                                ? info->getAccessToken() && !info->getAccessToken()->getToken().empty() &&
                                      (info->getAccessToken()->getExpirationTime() == 0 ||
                                       info->getAccessToken()->getExpirationTime() > std::time(nullptr))
                                : !info->getPassword().empty() || !info->getHa1().empty();
        if (!usable)
            continue;
        if (info->getRealm() == d.challengeRealm)
            return info;
        if (info->getRealm().empty() && !loose)
            loose = info;
    }
    return loose;
}

void AccountEngine::onResponse(const std::shared_ptr<Account> &account, std::uint64_t transaction,
                               const RegisterResponse &response) {
    auto &d = *account->d;
    if (d.transaction != transaction || !d.added)
        return;
    switch (response.status) {
    case 200:
        ++d.transaction;
        d.bound = true;
        // The realm learnt from the challenge makes the stored HA1 right.
        if (d.challengeMethod == AuthMethod::HttpDigest) {
            if (auto info = credentialsFor(*account); info && info->getRealm().empty()) {
                info->setRealm(d.challengeRealm);
                save();
            }
        }
        setState(account, RegistrationState::Ok, Reason::None, "Registration successful");
        return;
    case 401: {
        d.challengeRealm = response.realm;
        d.challengeMethod = response.method;
        d.authorizationServer = response.authorizationServer;
        auto credentials = credentialsFor(*account);
        if (credentials && d.triedCredential != fingerprint(*credentials, response.method)) {
            sendRegister(account, credentials);
            return;
        }
        // Nothing (new) to answer with: ask the application and wait.
        ++d.transaction;
        const auto identity = d.params->getIdentityAddress();
        d.pendingAuth =
            std::make_shared<AuthInfo>(identity->getUsername(), "", "", "", response.realm, identity->getDomain());
        d.pendingAuth->setAuthorizationServer(response.authorizationServer);
        auto info = d.pendingAuth;
        auto core = this->core();
        m_coreListeners.notify([&](CoreListener &l) { l.onAuthenticationRequested(core, info, response.method); });
        return;
    }
    default:
        ++d.transaction;
        setState(account, RegistrationState::Failed,
                 response.status == 403   ? Reason::Forbidden
                 : response.status == 404 ? Reason::NotFound
                                          : Reason::Unknown,
                 response.phrase.empty() ? "Registration failed" : response.phrase);
    }
}

void AccountEngine::onTimeout(const std::shared_ptr<Account> &account, std::uint64_t transaction) {
    auto &d = *account->d;
    if (d.transaction != transaction || !d.added)
        return;
    ++d.transaction;
    setState(account, RegistrationState::Failed, Reason::NoResponse, "Request timeout");
}

void AccountEngine::onMessageWaiting(const std::shared_ptr<Account> &account, bool waiting, unsigned nbNew,
                                     unsigned nbOld) {
    if (!account->d->added)
        return;
    std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> summaries{
        std::make_shared<MessageWaitingIndicationSummary>(nbNew, 0, nbOld, 0)};
    auto mwi = std::make_shared<MessageWaitingIndication>(waiting, summaries);
    account->d->listeners.notify([&](AccountListener &l) { l.onMessageWaitingIndicationChanged(account, mwi); });
}

void AccountEngine::retryWithCredentials(const std::shared_ptr<Account> &account) {
    auto &d = *account->d;
    if (!d.added || !d.pendingAuth || !running())
        return;
    if (auto credentials = credentialsFor(*account)) {
        d.pendingAuth.reset();
        d.triedCredential.clear();
        sendRegister(account, credentials);
    }
}

void AccountEngine::unbind(Account &account) {
    auto &d = *account.d;
    if (!d.boundContact.empty())
        SipNetwork::get().sendUnregister(d.boundUser, d.boundDomain, d.boundContact);
    d.bound = false;
    d.boundContact.clear();
}

void AccountEngine::setState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                             const std::string &message) {
    account->d->state = state;
    account->d->error = reason;
    account->d->listeners.notify([&](AccountListener &l) { l.onRegistrationStateChanged(account, state, message); });
    auto core = this->core();
    m_coreListeners.notify(
        [&](CoreListener &l) { l.onAccountRegistrationStateChanged(core, account, state, message); });
}

// ---- credentials ----

void AccountEngine::addAuthInfo(const std::shared_ptr<AuthInfo> &info) {
    if (!info)
        return;
    std::erase_if(m_authInfos, [&](const StoredAuth &s) {
        return s.info == info || (s.info->getUsername() == info->getUsername() &&
                                  s.info->getRealm() == info->getRealm() && s.info->getDomain() == info->getDomain());
    });
    m_authInfos.push_back({info, m_core.getConfig()->getBool("sip", "store_auth_info", true)});
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    for (const auto &account : m_accounts) {
        if (!account->d->pendingAuth)
            continue;
        m_core.post([weak, account] {
            if (auto self = weak.lock())
                self->retryWithCredentials(account);
        });
    }
}

void AccountEngine::removeAuthInfo(const std::shared_ptr<const AuthInfo> &info) {
    if (!info)
        return;
    std::erase_if(m_authInfos, [&](const StoredAuth &s) {
        return s.info == info || (s.info->getUsername() == info->getUsername() &&
                                  s.info->getRealm() == info->getRealm() && s.info->getDomain() == info->getDomain());
    });
    save();
}

void AccountEngine::clearAuthInfos() {
    m_authInfos.clear();
    save();
}

std::list<std::shared_ptr<AuthInfo>> AccountEngine::getAuthInfoList() const {
    std::list<std::shared_ptr<AuthInfo>> list;
    for (const auto &stored : m_authInfos)
        list.push_back(stored.info);
    return list;
}

std::shared_ptr<AuthInfo> AccountEngine::findAuthInfo(const std::string &realm, const std::string &username,
                                                      const std::string &domain) const {
    std::shared_ptr<AuthInfo> loose;
    for (const auto &stored : m_authInfos) {
        const auto &info = stored.info;
        if (info->getUsername() != username || !matchesLoosely(lower(info->getDomain()), lower(domain)) ||
            !matchesLoosely(info->getRealm(), realm))
            continue;
        if (info->getRealm() == realm && (domain.empty() || lower(info->getDomain()) == lower(domain)))
            return info;
        if (!loose)
            loose = info;
    }
    return loose;
}

std::shared_ptr<AuthInfo> AccountEngine::findAuthInfo(const Account &account) const {
    const auto identity = account.d->params ? account.d->params->getIdentityAddress() : nullptr;
    if (!identity)
        return nullptr;
    return findAuthInfo(account.d->params->getRealm(), identity->getUsername(), identity->getDomain());
}

void AccountEngine::abortAuthentication(const std::shared_ptr<const AuthInfo> &info) {
    if (!info)
        return;
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    for (const auto &account : m_accounts) {
        const auto &pending = account->d->pendingAuth;
        if (!pending || (pending != info && (pending->getUsername() != info->getUsername() ||
                                             lower(pending->getDomain()) != lower(info->getDomain()))))
            continue;
        account->d->pendingAuth.reset();
        ++account->d->transaction;
        m_core.post([weak, account] {
            if (auto self = weak.lock(); self && account->d->added)
                self->setState(account, RegistrationState::Failed, Reason::Unauthorized, "Authentication aborted");
        });
    }
}

// ---- addresses and presence ----

std::shared_ptr<Address> AccountEngine::interpretUrl(const std::string &input, bool applyPrefix) const {
    const QString text = QString::fromStdString(input).trimmed();
    if (text.isEmpty())
        return nullptr;
    if (text.contains(u'@') || text.contains(u'<') || text.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        return Address::parse(text.toStdString());
    if (!m_defaultAccount)
        return nullptr;
    const auto &params = *m_defaultAccount->d->params;
    const std::string domain = params.getIdentityAddress()->getDomain();
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9][0-9 ()./-]*$"));
    static const QRegularExpression userName(QStringLiteral("^[A-Za-z0-9_.!~*'()&=+$,%-]+$"));
    std::string user;
    if (phone.match(text).hasMatch()) {
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[ ()./-]")));
        if (applyPrefix && !digits.startsWith(u'+') && !params.getInternationalPrefix().empty()) {
            if (digits.startsWith(u'0'))
                digits.remove(0, 1);
            digits.prepend(QString::fromStdString("+" + params.getInternationalPrefix()));
        }
        user = digits.toStdString();
    } else if (userName.match(text).hasMatch()) {
        user = text.toStdString();
    } else {
        return nullptr;
    }
    auto address = std::make_shared<Address>();
    address->setUsername(user);
    address->setDomain(domain);
    return address;
}

std::shared_ptr<PresenceModel> AccountEngine::getPresenceModel() const {
    return m_presence;
}

void AccountEngine::setPresenceModel(Account &account, const std::shared_ptr<PresenceModel> &model) {
    if (!model)
        return;
    account.d->presence = model;
    m_presence = model;
    const auto &params = *account.d->params;
    if (account.d->added && running() && params.publishEnabled()) {
        const auto identity = params.getIdentityAddress();
        SipNetwork::get().publish(identity->getUsername(), identity->getDomain(), model->clone());
    }
}

} // namespace vorlane
