/*
 * Keeps accounts, their NAT policies and credentials in numbered sections of a Config: proxy_N,
 * nat_policy_N and auth_info_N. Loading counts up from zero and stops at the first number without
 * a section, while saving removes the numbered sections and writes them again without gaps. The
 * same reader fills the parameters of a stored account and those of the defaults section.
 * Passwords and HA1 values pass through desktop::DataProtection, each kind with its own entropy
 * string. A Config without a path takes the TURN password and the HA1 in clear instead. An account
 * remembers the section it was last written to, which lets a save find the application's own keys
 * there.
 */
#include "account/AccountStore.hpp"

#include "account/AccountPrivate.hpp"
#include "account/CredentialStore.hpp"
#include "core/ConfigSections.hpp"
#include "network/Digest.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/NatPolicy.hpp"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <desktop/DataProtection.hpp>
#include <optional>

#include <algorithm>

namespace vorlane {

namespace {

// Each string goes into both protect and unprotect for its kind of secret, so the two sides must
// keep using the same one. Changing a string breaks the match with values sealed earlier.
constexpr const char *kPasswordEntropy = "vorlane-http-password";
constexpr const char *kHa1Entropy = "vorlane-sip-ha1";
constexpr const char *kTurnEntropy = "vorlane-turn-password";

// A credential of an HTTP server (CardDAV): kept with a realm and without SIP domain.
bool isHttpCredential(const AuthInfo &info) {
    return info.getDomain().empty() && !info.getRealm().empty() && !info.getPassword().empty();
}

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
                                        "missed_calls",
                                        "reg_contact"};

// For example, prefix "proxy_" and index 2 give "proxy_2".
std::string indexedSection(const char *prefix, int index) {
    return prefix + std::to_string(index);
}

// True only when digits alone follow the prefix: "proxy_12" matches, while "proxy_" and
// "proxy_old" do not. This is what spares other sections with a similar name when save clears the
// numbered ones.
bool isIndexedSection(const std::string &name, const char *prefix) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const std::string p(prefix);
    return name.size() > p.size() && name.rfind(p, 0) == 0 &&
           digits.match(QString::fromStdString(name.substr(p.size()))).hasMatch();
}

// Configuration values are single lines: a line break would start a new entry or section.
std::string oneLine(std::string value) {
    // Each break character becomes one space, so a CR LF pair turns into two spaces and the length
    // stays the same.
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return value;
}

// An absent key and an empty value both give null, which readParams takes as "leave the parameter
// as it is". This matches addressText, which writes a null address as an empty string.
std::shared_ptr<const Address> addressFrom(const Config &config, const std::string &sec, const std::string &key) {
    const std::string text = config.getString(sec, key, "");
    return text.empty() ? nullptr : Address::parse(text);
}

// Reads the account keys of a section into parameters; `base` supplies what the section leaves out.
void readParams(const Config &config, const std::string &sec, AccountParams &params) {
    // Addresses are set only when one was obtained, so whatever the parameters already hold
    // survives an empty entry.
    if (auto identity = addressFrom(config, sec, "reg_identity"))
        params.setIdentityAddress(identity);
    if (auto server = addressFrom(config, sec, "reg_proxy"))
        params.setServerAddress(server);
    // Routes that do not parse are dropped one by one. The list replaces the existing routes only
    // if at least one entry is left.
    std::list<std::shared_ptr<Address>> routes;
    for (const auto &text : config.getStringList(sec, "reg_route", {}))
        if (auto route = Address::parse(text))
            routes.push_back(route);
    if (!routes.empty())
        params.setRoutesAddresses(routes);
    // From here on the current value is passed as the fallback of each lookup, so a key missing
    // from the section leaves its parameter unchanged.
    params.setRealm(config.getString(sec, "realm", params.getRealm()));
    params.setExpires(config.getInt(sec, "reg_expires", params.getExpires()));
    params.enableRegister(config.getBool(sec, "reg_sendregister", params.registerEnabled()));
    params.enablePublish(config.getBool(sec, "publish", params.publishEnabled()));
    // Only 1 and 0 are told apart; any other number, such as -1 or 7, gives Default. saveAccount
    // writes the mode as its enum number, so the round trip relies on Enabled being 1 and Disabled
    // being 0.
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

// A null address becomes an empty string, and line breaks are taken out of the text before it goes
// into the file.
std::string addressText(const std::shared_ptr<const Address> &address) {
    return address ? oneLine(address->asString()) : std::string();
}

} // namespace

// The Config is shared with the caller, so changes made by a save are visible to everyone who
// holds it. The data folder may be empty; protectionFor then uses the folder of the configuration
// file.
AccountStore::AccountStore(std::shared_ptr<Config> config, std::string dataFolder)
    : m_config(std::move(config))
    , m_dataFolder(std::move(dataFolder)) {}

namespace {

// Both arguments are the configuration folder when no data folder was given. The saving code comes
// here only when the Config has a path; the loading code comes here once it finds a sealed value.
std::unique_ptr<desktop::DataProtection> protectionFor(const Config &config, const std::string &dataFolder) {
    const QString configFolder = QFileInfo(QString::fromStdString(config.getPath())).absolutePath();
    return std::make_unique<desktop::DataProtection>(
        dataFolder.empty() ? configFolder : QString::fromStdString(dataFolder), configFolder);
}

// The NAT policy of a section. The TURN password is stored sealed; a clear one (of a provisioning document or a
// file edited by hand) is read, and sealed when the account is saved.
std::shared_ptr<NatPolicy> natPolicyFrom(const Config &config, const std::string &sec, const std::string &dataFolder) {
    // An empty reference, or one that names a section which does not exist, means no policy at all
    // rather than a policy with empty fields.
    if (sec.empty() || !config.hasSection(sec))
        return nullptr;
    auto policy = std::make_shared<NatPolicy>();
    policy->setStunServer(config.getString(sec, "stun_server", ""));
    // The list can only switch protocols on. Names other than these three are ignored.
    for (const auto &protocol : config.getStringList(sec, "protocols", {})) {
        if (protocol == "stun")
            policy->enableStun(true);
        else if (protocol == "ice")
            policy->enableIce(true);
        else if (protocol == "turn")
            policy->enableTurn(true);
    }
    policy->setTurnServer(config.getString(sec, "turn_server", ""));
    policy->setTurnUsername(config.getString(sec, "turn_username", ""));
    // The clear password is set first, so that a sealed one replaces it when both are present. If
    // the sealed one cannot be opened, the clear one stays in effect.
    policy->setTurnPassword(config.getString(sec, "turn_password", ""));
    if (const std::string sealed = config.getString(sec, "protected_turn_password", ""); !sealed.empty()) {
        // The sealed bytes are binary and were stored as Base64 text, so they have to be decoded
        // before they are opened.
        auto opened = protectionFor(config, dataFolder)
                          ->unprotect(QByteArray::fromBase64(QByteArray::fromStdString(sealed)), kTurnEntropy);
        if (opened.ok())
            policy->setTurnPassword(opened.data.toStdString());
        else
            qWarning("The TURN password of %s cannot be read: %s", sec.c_str(), qPrintable(opened.error));
        // The policy was given a std::string made from these bytes, so the opened buffer is no
        // longer needed and is wiped on success and failure alike.
        desktop::DataProtection::wipe(opened.data);
    }
    return policy;
}

} // namespace

std::vector<AccountStore::StoredAccount> AccountStore::loadAccounts() const {
    const auto &config = m_config;
    std::vector<StoredAccount> accounts;
    // The first missing number ends the loop: with proxy_0, proxy_1 and proxy_3 present, only the
    // first two are read. Sections therefore have to be numbered without gaps, as save does.
    for (int index = 0; config->hasSection(indexedSection("proxy_", index)); ++index) {
        const std::string sec = indexedSection("proxy_", index);
        auto params = std::make_shared<AccountParams>();
        readParams(*config, sec, *params);
        params->setNatPolicy(natPolicyFrom(*config, config->getString(sec, "nat_policy_ref", ""), m_dataFolder));
        // A section without a usable identity is skipped, but the counter still advances. The
        // index handed out is the section number, not the position in the vector: if proxy_0 has
        // no identity, the first account returned carries index 1. save needs that number to find
        // the account's other keys.
        if (params->getIdentityAddress())
            accounts.push_back(
                {params, index, config->getInt(sec, "missed_calls", 0), config->getString(sec, "reg_contact", "")});
    }
    return accounts;
}

int AccountStore::loadDefaultIndex() const {
    // The value is the N of a proxy_N section, so it has to be compared with the stored index and
    // not with a position in the loaded list. -1 stands for no default account.
    return m_config->getInt(section::kSip, "default_proxy", -1);
}

std::vector<std::shared_ptr<AuthInfo>> AccountStore::loadCredentials() const {
    const auto &config = m_config;
    std::vector<std::shared_ptr<AuthInfo>> credentials;
    // Created at the first sealed value and then reused for all sections, so a file without sealed
    // values never needs it.
    std::unique_ptr<desktop::DataProtection> protector;
    for (int index = 0; config->hasSection(indexedSection("auth_info_", index)); ++index) {
        const std::string sec = indexedSection("auth_info_", index);
        // The HA1 is kept protected; a clear one is read from files written before that.
        std::string ha1 = config->getString(sec, "ha1", "");
        // A sealed HA1 takes precedence over a clear one. If it cannot be opened, the HA1 ends up
        // empty even when a clear one was read, unlike the TURN password, where the clear value
        // remains. The credential itself is still loaded.
        if (const std::string sealedHa1 = config->getString(sec, "protected_ha1", ""); !sealedHa1.empty()) {
            if (!protector)
                protector = protectionFor(*config, m_dataFolder);
            auto opened =
                protector->unprotect(QByteArray::fromBase64(QByteArray::fromStdString(sealedHa1)), kHa1Entropy);
            ha1 = opened.ok() ? opened.data.toStdString() : std::string();
            if (!opened.ok())
                qWarning("The credentials of %s cannot be read: %s", config->getString(sec, "username", "").c_str(),
                         qPrintable(opened.error));
            desktop::DataProtection::wipe(opened.data);
        }
        // The third argument stays empty here; a password is set only afterwards, from
        // protected_password.
        auto info =
            std::make_shared<AuthInfo>(config->getString(sec, "username", ""), config->getString(sec, "userid", ""), "",
                                       ha1, config->getString(sec, "realm", ""), config->getString(sec, "domain", ""),
                                       config->getString(sec, "algorithm", ""));
        info->setClientId(config->getString(sec, "client_id", ""));
        info->setTokenEndpointUri(config->getString(sec, "token_endpoint_uri", ""));
        info->setAuthorizationServer(config->getString(sec, "authorization_server", ""));
        // Present for HTTP credentials, the one kind whose password saveCredentials stores. A
        // failure to open it costs only the password; the rest of the credential is kept.
        const std::string sealed = config->getString(sec, "protected_password", "");
        if (!sealed.empty()) {
            if (!protector)
                protector = protectionFor(*config, m_dataFolder);
            const auto opened =
                protector->unprotect(QByteArray::fromBase64(QByteArray::fromStdString(sealed)), kPasswordEntropy);
            if (opened.ok())
                info->setPassword(opened.data.toStdString());
            else
                qWarning("Password of %s for realm %s cannot be read: %s", info->getUsername().c_str(),
                         info->getRealm().c_str(), qPrintable(opened.error));
        }
        // A username is required: an entry that has only a userid is not returned.
        if (!info->getUsername().empty())
            credentials.push_back(info);
    }
    return credentials;
}

std::shared_ptr<AccountParams> AccountStore::defaults() const {
    const auto &config = m_config;
    auto params = std::make_shared<AccountParams>();
    // Starts from a newly built AccountParams, so keys that the defaults section leaves out keep
    // the values of that object.
    readParams(*config, section::kAccountDefaults, *params);
    // The defaults section may name its own NAT section; otherwise the general one is used. If the
    // chosen section does not exist, the parameters get a null policy.
    std::string natSection = config->getString(section::kAccountDefaults, "nat_policy_ref", "");
    if (natSection.empty())
        natSection = section::kNatPolicyDefaults;
    params->setNatPolicy(natPolicyFrom(*config, natSection, m_dataFolder));
    return params;
}

// The order matters: the application's keys are collected from the old sections, then the numbered
// sections are cleared, and only then is anything written. No entry of accounts may be null, since
// each one is dereferenced.
void AccountStore::save(const std::vector<std::shared_ptr<Account>> &accounts, const Account *defaultAccount,
                        const CredentialStore &credentials) const {
    const auto &config = m_config;
    // Keys the application wrote into each account's section travel with the account.
    std::vector<std::vector<std::pair<std::string, std::string>>> foreign(accounts.size());
    for (size_t i = 0; i < accounts.size(); ++i) {
        // A negative index marks an account that has no section yet, so there is nothing to carry
        // over.
        const int old = accounts[i]->d->configIndex;
        if (old < 0)
            continue;
        // The old number can differ from the new one. When the account of proxy_0 was removed and
        // the one of proxy_1 moves up, foreign[0] is filled from proxy_1 and later written to
        // proxy_0. This is why all accounts are read before any section is cleared.
        const std::string sec = indexedSection("proxy_", old);
        for (const auto &key : config->getKeysNamesList(sec)) {
            // Keys of the engine are left out because saveAccount writes them from the account's
            // current state. A key newly written there belongs in kAccountKeys too, or its old
            // value would be carried along as an application key.
            if (std::find(std::begin(kAccountKeys), std::end(kAccountKeys), key) == std::end(kAccountKeys))
                foreign[i].emplace_back(key, config->getString(sec, key, ""));
        }
    }
    // Clearing them all keeps removed entries from coming back: after going from three accounts to
    // two, a remaining proxy_2 would be loaded again.
    for (const auto &name : config->getSectionsNamesList())
        if (isIndexedSection(name, "proxy_") || isIndexedSection(name, "nat_policy_") ||
            isIndexedSection(name, "auth_info_"))
            config->cleanSection(name);

    for (size_t i = 0; i < accounts.size(); ++i) {
        auto &d = *accounts[i]->d;
        const int index = static_cast<int>(i);
        const std::string sec = indexedSection("proxy_", index);
        for (const auto &[key, value] : foreign[i])
            config->setString(sec, key, value);
        saveAccount(*accounts[i], sec, index);
        // Records the new section number, so that the next save collects the application's keys
        // from the right place.
        d.configIndex = index;
    }
    // Accounts are compared by pointer. A null default, or one that is not in the list, leaves -1,
    // the same value loadDefaultIndex returns for a missing entry.
    int defaultIndex = -1;
    for (size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].get() == defaultAccount)
            defaultIndex = int(i);
    config->setInt(section::kSip, "default_proxy", defaultIndex);

    // Relies on the auth_info_N sections having been cleared above, because it only writes the
    // credentials that exist now.
    saveCredentials(credentials);
    // Zero means the file was written. Permissions are then narrowed to reading and writing by the
    // owner.
    if (config->sync() == 0) {
        // Credentials live in this file: keep it private to the user.
        QFile::setPermissions(QString::fromStdString(config->getPath()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// Expects a section that save has already cleared and refilled with the application's keys. The
// index is also used to number the account's NAT section.
void AccountStore::saveAccount(const Account &account, const std::string &sec, int index) const {
    const auto &config = m_config;
    const auto &d = *account.d;
    const auto &params = *d.params;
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
    // The missed calls and the registered contact come from the account's running state, not from
    // its parameters; loadAccounts returns them beside the parameters.
    config->setInt(sec, "missed_calls", d.missedCalls);
    // Without a contact the entry is removed instead of being stored empty.
    if (d.registeredContact.empty())
        config->cleanEntry(sec, "reg_contact");
    else
        config->setString(sec, "reg_contact", oneLine(d.registeredContact));
    if (const auto policy = params.getNatPolicy()) {
        // The policy is always written under the account's own number, so proxy_2 refers to
        // nat_policy_2 whatever section it was read from. Accounts that share one policy object
        // each get their own copy in the file.
        const std::string natSection = indexedSection("nat_policy_", index);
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
        config->setString(natSection, "turn_server", oneLine(policy->getTurnServer()));
        config->setString(natSection, "turn_username", oneLine(policy->getTurnUsername()));
        // The relay's password never reaches the file in clear, when the settings have a file.
        config->cleanEntry(natSection, "turn_password");
        config->cleanEntry(natSection, "protected_turn_password");
        const std::string password = policy->getTurnPassword();
        // Without a path the password goes into the Config as it is, under the key natPolicyFrom
        // reads for clear passwords.
        if (!password.empty() && config->getPath().empty()) {
            config->setString(natSection, "turn_password", oneLine(password));
        } else if (!password.empty()) {
            // The sealed bytes are stored as Base64 text. If sealing fails, neither password entry
            // exists afterwards: the password is missing at the next load, and only the warning
            // tells of it.
            const auto sealed =
                protectionFor(*config, m_dataFolder)
                    ->protect(QByteArray::fromStdString(password), kTurnEntropy, QStringLiteral("TURN password"));
            if (sealed.ok())
                config->setString(natSection, "protected_turn_password", sealed.data.toBase64().toStdString());
            else
                qWarning("The TURN password of %s is not stored: %s", natSection.c_str(), qPrintable(sealed.error));
        }
    } else {
        // With the reference gone, loadAccounts gives this account no policy.
        config->cleanEntry(sec, "nat_policy_ref");
    }
}

void AccountStore::saveCredentials(const CredentialStore &credentials) const {
    const auto &config = m_config;
    // Only the HA1 is stored, protected: neither the password nor the HA1 reaches the file in clear.
    int index = 0;
    std::unique_ptr<desktop::DataProtection> protector;
    // Only the credentials the store reports as persistent are written, numbered from auth_info_0
    // without gaps so that loadCredentials reaches them all.
    for (const auto &stored : credentials.persistent()) {
        const auto &info = *stored;
        const std::string sec = indexedSection("auth_info_", index++);
        const std::string realm = info.getRealm().empty() ? info.getDomain() : info.getRealm();
        const std::string authName = info.getUserid().empty() ? info.getUsername() : info.getUserid();
        // An HA1 that is already there is taken unchanged; only without one is it computed from
        // the password. With neither, it stays empty and no HA1 entry is written.
        const std::string ha1 = !info.getHa1().empty() ? info.getHa1()
                                : info.getPassword().empty()
                                    ? std::string()
                                    : digest::ha1(info.getAlgorithm(), authName, realm, info.getPassword());
        config->setString(sec, "username", oneLine(info.getUsername()));
        config->setString(sec, "userid", oneLine(info.getUserid()));
        // The HA1 opens the account like the password: stored protected, never in clear, when the settings
        // have a file.
        config->cleanEntry(sec, "ha1");
        config->cleanEntry(sec, "protected_ha1");
        if (!ha1.empty() && config->getPath().empty()) {
            config->setString(sec, "ha1", ha1);
        } else if (!ha1.empty()) {
            // Shared by all credentials of this run and by the HTTP password below.
            if (!protector)
                protector = protectionFor(*config, m_dataFolder);
            const auto sealed =
                protector->protect(QByteArray::fromStdString(ha1), kHa1Entropy, QStringLiteral("SIP HA1"));
            if (sealed.ok())
                config->setString(sec, "protected_ha1", sealed.data.toBase64().toStdString());
            else
                qWarning("The credentials of %s are not stored: %s", info.getUsername().c_str(),
                         qPrintable(sealed.error));
        }
        // An HA1 is valid only for the realm it was computed with, so the realm is stored with the
        // domain filled in where that was used. Without an HA1 the realm is stored as it was
        // given, even if empty.
        config->setString(sec, "realm", oneLine(ha1.empty() ? info.getRealm() : realm));
        config->setString(sec, "domain", oneLine(info.getDomain()));
        config->setString(sec, "algorithm", oneLine(info.getAlgorithm()));
        config->setString(sec, "client_id", oneLine(info.getClientId()));
        config->setString(sec, "token_endpoint_uri", oneLine(info.getTokenEndpointUri()));
        config->setString(sec, "authorization_server", oneLine(info.getAuthorizationServer()));
        // An HA1 cannot be turned back into the password, so these credentials also store the
        // password itself, sealed. Without a path no password entry is written at all. The domain
        // is stored empty above, so the credential is recognised as the same kind after loading.
        if (isHttpCredential(info) && !config->getPath().empty()) {
            if (!protector)
                protector = protectionFor(*config, m_dataFolder);
            const auto sealed = protector->protect(QByteArray::fromStdString(info.getPassword()), kPasswordEntropy,
                                                   QStringLiteral("HTTP password"));
            if (sealed.ok())
                config->setString(sec, "protected_password", sealed.data.toBase64().toStdString());
            else
                qWarning("Password of %s for realm %s not stored: %s", info.getUsername().c_str(),
                         info.getRealm().c_str(), qPrintable(sealed.error));
        }
    }
}

} // namespace vorlane
