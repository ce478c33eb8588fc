#pragma once

#include <string>

namespace vorlane {

// Enumerations of LDAP directories; the numeric values are part of the interface.
struct Ldap {
    enum class AuthMethod { Anonymous = 0, Simple = 1 };
    enum class CertVerificationMode { Default = -1, Disabled = 0, Enabled = 1 };
    enum class DebugLevel { Off = 0, Verbose = 1 };
};

// The parameters of one LDAP directory. Unlike other parameter objects it is shared, not a snapshot: the
// directory made from it keeps its server, limits and enabled flag here, so a directory rebuilt from the
// same parameters keeps them.
class LdapParams {
public:
    [[nodiscard]] std::string getServer() const { return m_server; }
    void setServer(const std::string &url) { m_server = url; }
    [[nodiscard]] std::string getBindDn() const { return m_bindDn; }
    void setBindDn(const std::string &dn) { m_bindDn = dn; }
    [[nodiscard]] std::string getPassword() const { return m_password; }
    void setPassword(const std::string &password) { m_password = password; }
    [[nodiscard]] Ldap::AuthMethod getAuthMethod() const { return m_authMethod; }
    void setAuthMethod(Ldap::AuthMethod method) { m_authMethod = method; }
    [[nodiscard]] Ldap::CertVerificationMode getServerCertificatesVerificationMode() const { return m_verification; }
    void setServerCertificatesVerificationMode(Ldap::CertVerificationMode mode) { m_verification = mode; }
    [[nodiscard]] std::string getBaseObject() const { return m_baseObject; }
    void setBaseObject(const std::string &base) { m_baseObject = base; }
    // An LDAP filter whose "%s" is replaced by the escaped search text.
    [[nodiscard]] std::string getFilter() const { return m_filter; }
    void setFilter(const std::string &filter) { m_filter = filter; }
    // Comma-separated attributes.
    [[nodiscard]] std::string getNameAttribute() const { return m_nameAttribute; }
    void setNameAttribute(const std::string &attributes) { m_nameAttribute = attributes; }
    [[nodiscard]] std::string getSipAttribute() const { return m_sipAttribute; }
    void setSipAttribute(const std::string &attributes) { m_sipAttribute = attributes; }
    // Added to SIP values that have no domain.
    [[nodiscard]] std::string getSipDomain() const { return m_sipDomain; }
    void setSipDomain(const std::string &domain) { m_sipDomain = domain; }
    [[nodiscard]] Ldap::DebugLevel getDebugLevel() const { return m_debugLevel; }
    void setDebugLevel(Ldap::DebugLevel level) { m_debugLevel = level; }
    // StartTLS on an "ldap:" server; an "ldaps:" server always speaks TLS.
    [[nodiscard]] bool tlsEnabled() const { return m_tls; }
    void enableTls(bool enable) { m_tls = enable; }

    // Kept for the directory made from these parameters.
    [[nodiscard]] bool getEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] unsigned getMaxResults() const { return m_limit; }
    void setMaxResults(unsigned limit) { m_limit = limit; }
    [[nodiscard]] unsigned getTimeout() const { return m_timeout; }
    void setTimeout(unsigned seconds) { m_timeout = seconds; }
    [[nodiscard]] int getDelay() const { return m_delay; }
    void setDelay(int ms) { m_delay = ms; }
    [[nodiscard]] unsigned getMinChars() const { return m_minCharacters; }
    void setMinChars(unsigned count) { m_minCharacters = count; }

private:
    std::string m_server = "ldap://localhost";
    std::string m_bindDn;
    std::string m_password;
    Ldap::AuthMethod m_authMethod = Ldap::AuthMethod::Simple;
    Ldap::CertVerificationMode m_verification = Ldap::CertVerificationMode::Default;
    std::string m_baseObject = "dc=example,dc=com";
    std::string m_filter = "(sn=*%s*)";
    std::string m_nameAttribute = "sn";
    std::string m_sipAttribute = "mobile,telephoneNumber,homePhone,sn";
    std::string m_sipDomain;
    Ldap::DebugLevel m_debugLevel = Ldap::DebugLevel::Off;
    bool m_tls = true;
    bool m_enabled = true;
    unsigned m_limit = 50;
    unsigned m_timeout = 5;
    int m_delay = 500;
    unsigned m_minCharacters = 0;
};

} // namespace vorlane
