/*
 * Holds the settings of one account as plain values and shared addresses. An account hands its
 * parameters out as const, so the usual path is to clone them, call setters on the clone and give
 * it back to the account; until then the setters affect only the clone. Simple setters store what
 * they get without checking it, while those that return int can refuse a value.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"

namespace vorlane {

class Address;
class NatPolicy;

// Parameters of an account: a snapshot changed on a clone and applied whole with Account::setParams.
class AccountParams {
public:
    AccountParams() = default;
    AccountParams(const AccountParams &other);
    // Assignment is deleted, so an existing object cannot be overwritten as a whole; copies are
    // made through clone or the copy constructor.
    AccountParams &operator=(const AccountParams &) = delete;

    [[nodiscard]] std::shared_ptr<AccountParams> clone() const;

    // Null until an identity is set, and Account::setParams refuses parameters in that condition.
    [[nodiscard]] std::shared_ptr<const Address> getIdentityAddress() const { return m_identity; }
    // 0 on success, -1 for null or an address without user and host.
    int setIdentityAddress(const std::shared_ptr<const Address> &identity);
    // No field holds a domain, so there is nothing to set separately; the same goes for the
    // transport below.
    [[nodiscard]] std::string getDomain() const;

    [[nodiscard]] std::shared_ptr<const Address> getServerAddress() const { return m_server; }
    int setServerAddress(const std::shared_ptr<const Address> &server);
    [[nodiscard]] TransportType getTransport() const;
    // The stored routes point to const addresses and the result to changeable ones. The two list
    // types do not convert, so the getter has to build a new list, and changing that list does not
    // change the parameters.
    [[nodiscard]] std::list<std::shared_ptr<Address>> getRoutesAddresses() const;
    int setRoutesAddresses(const std::list<std::shared_ptr<Address>> &routes);
    [[nodiscard]] std::string getRealm() const { return m_realm; }
    void setRealm(const std::string &realm) { m_realm = realm; }

    // Unlike the addresses, the policy is handed out changeable even from const parameters, so an
    // edit through this pointer is seen by everyone who shares the object.
    [[nodiscard]] std::shared_ptr<NatPolicy> getNatPolicy() const { return m_natPolicy; }
    void setNatPolicy(const std::shared_ptr<NatPolicy> &policy) { m_natPolicy = policy; }
    [[nodiscard]] AVPFMode getAvpfMode() const { return m_avpf; }
    void setAvpfMode(AVPFMode mode) { m_avpf = mode; }
    [[nodiscard]] bool rtpBundleEnabled() const { return m_rtpBundle; }
    void enableRtpBundle(bool enable) { m_rtpBundle = enable; }
    [[nodiscard]] int getExpires() const { return m_expires; }
    // Kept as given, zero and negative numbers included.
    void setExpires(int seconds) { m_expires = seconds; }
    [[nodiscard]] bool registerEnabled() const { return m_register; }
    void enableRegister(bool enable) { m_register = enable; }
    [[nodiscard]] bool publishEnabled() const { return m_publish; }
    void enablePublish(bool enable) { m_publish = enable; }
    [[nodiscard]] bool getPushNotificationAllowed() const { return m_pushAllowed; }
    void setPushNotificationAllowed(bool allowed) { m_pushAllowed = allowed; }

    [[nodiscard]] std::shared_ptr<const Address> getConferenceFactoryAddress() const { return m_conferenceFactory; }
    void setConferenceFactoryAddress(const std::shared_ptr<const Address> &address);
    // There is no separate text field for this: the class stores the conference factory only as an
    // address.
    [[nodiscard]] std::string getConferenceFactoryUri() const;
    [[nodiscard]] std::shared_ptr<const Address> getAudioVideoConferenceFactoryAddress() const {
        return m_audioVideoConferenceFactory;
    }
    void setAudioVideoConferenceFactoryAddress(const std::shared_ptr<const Address> &address);
    [[nodiscard]] std::string getCcmpServerUrl() const { return m_ccmpServerUrl; }
    void setCcmpServerUrl(const std::string &url) { m_ccmpServerUrl = url; }
    [[nodiscard]] std::string getQuorinServerUrl() const { return m_quorinServerUrl; }
    void setQuorinServerUrl(const std::string &url) { m_quorinServerUrl = url; }
    [[nodiscard]] std::shared_ptr<const Address> getMwiServerAddress() const { return m_mwiServer; }
    void setMwiServerAddress(const std::shared_ptr<const Address> &address);
    [[nodiscard]] std::shared_ptr<const Address> getVoicemailAddress() const { return m_voicemail; }
    void setVoicemailAddress(const std::shared_ptr<const Address> &address);

    [[nodiscard]] std::string getInternationalPrefix() const { return m_internationalPrefix; }
    void setInternationalPrefix(const std::string &prefix) { m_internationalPrefix = prefix; }
    [[nodiscard]] std::string getInternationalPrefixIsoCountryCode() const { return m_internationalPrefixIso; }
    void setInternationalPrefixIsoCountryCode(const std::string &code) { m_internationalPrefixIso = code; }
    [[nodiscard]] std::string getPictureUri() const { return m_pictureUri; }
    void setPictureUri(const std::string &uri) { m_pictureUri = uri; }
    [[nodiscard]] bool getInstantMessagingEncryptionMandatory() const { return m_imEncryptionMandatory; }
    void setInstantMessagingEncryptionMandatory(bool mandatory) { m_imEncryptionMandatory = mandatory; }

    // True when a change from `other` to these parameters needs a new registration.
    [[nodiscard]] bool registrationDiffers(const AccountParams &other) const;

private:
    // Addresses are held as pointers to const, so nobody can alter one through these parameters; a
    // change means setting another address.
    std::shared_ptr<const Address> m_identity, m_server;
    std::list<std::shared_ptr<const Address>> m_routes;
    std::string m_realm;
    std::shared_ptr<NatPolicy> m_natPolicy;
    AVPFMode m_avpf = AVPFMode::Default;
    bool m_rtpBundle = false;
    // In seconds, so one hour unless set otherwise.
    int m_expires = 3600;
    // New parameters register by default, whereas publishing and push notifications must be
    // switched on.
    bool m_register = true;
    bool m_publish = false;
    bool m_pushAllowed = false;
    // These four are independent and start out null, so callers must check what the getters
    // return.
    std::shared_ptr<const Address> m_conferenceFactory, m_audioVideoConferenceFactory, m_mwiServer, m_voicemail;
    std::string m_ccmpServerUrl, m_quorinServerUrl;
    std::string m_internationalPrefix, m_internationalPrefixIso;
    std::string m_pictureUri;
    bool m_imEncryptionMandatory = false;
};

} // namespace vorlane
