/*
 * Carries one account's credentials for both digest and bearer authentication. The constructor
 * takes the digest fields; the authorization server, client data and tokens are added afterwards
 * through setters. Each inline setter changes just its own field, so values that depend on each
 * other must be kept consistent by the caller. Tokens are shared through pointers to const, which
 * means a token is replaced and not edited in place.
 */
#pragma once

#include <memory>
#include <string>

namespace vorlane {

// The forward declaration is enough for holding pointers; code that reads a token must include
// BearerToken.hpp itself.
class BearerToken;

// Credentials of an account: digest password or HA1, or bearer tokens. Empty texts mean "not set".
class AuthInfo : public std::enable_shared_from_this<AuthInfo> {
public:
    // Seven strings in a row: the compiler cannot notice two swapped arguments, such as userid and
    // password. Leaving out the algorithm stores an empty text, which counts as MD5.
    AuthInfo(const std::string &username, const std::string &userid, const std::string &password,
             const std::string &ha1, const std::string &realm, const std::string &domain,
             const std::string &algorithm = std::string());

    [[nodiscard]] std::shared_ptr<AuthInfo> clone() const;

    [[nodiscard]] std::string getUsername() const { return m_username; }
    void setUsername(const std::string &value) { m_username = value; }
    [[nodiscard]] std::string getUserid() const { return m_userid; }
    void setUserid(const std::string &value) { m_userid = value; }
    [[nodiscard]] std::string getPassword() const { return m_password; }
    void setPassword(const std::string &value) { m_password = value; }
    [[nodiscard]] std::string getHa1() const { return m_ha1; }
    // In digest authentication HA1 is a hash over username, realm and password. It is not
    // recomputed when one of these or the algorithm changes, so a stored HA1 has to be replaced
    // along with them.
    void setHa1(const std::string &value) { m_ha1 = value; }
    [[nodiscard]] std::string getRealm() const { return m_realm; }
    void setRealm(const std::string &value) { m_realm = value; }
    [[nodiscard]] std::string getDomain() const { return m_domain; }
    void setDomain(const std::string &value) { m_domain = value; }
    // "MD5" or "SHA-256"; empty means MD5.
    [[nodiscard]] std::string getAlgorithm() const { return m_algorithm; }
    void setAlgorithm(const std::string &value) { m_algorithm = value; }

    [[nodiscard]] std::string getAuthorizationServer() const { return m_authorizationServer; }
    void setAuthorizationServer(const std::string &value) { m_authorizationServer = value; }
    [[nodiscard]] std::string getClientId() const { return m_clientId; }
    void setClientId(const std::string &value) { m_clientId = value; }
    [[nodiscard]] std::string getClientSecret() const { return m_clientSecret; }
    void setClientSecret(const std::string &value) { m_clientSecret = value; }
    [[nodiscard]] std::string getTokenEndpointUri() const { return m_tokenEndpointUri; }
    void setTokenEndpointUri(const std::string &value) { m_tokenEndpointUri = value; }
    [[nodiscard]] std::shared_ptr<const BearerToken> getAccessToken() const { return m_accessToken; }
    // Null clears the token. The refresh token stays as it was, so a renewal that yields both
    // needs both setters.
    void setAccessToken(const std::shared_ptr<const BearerToken> &token) { m_accessToken = token; }
    [[nodiscard]] std::shared_ptr<const BearerToken> getRefreshToken() const { return m_refreshToken; }
    void setRefreshToken(const std::shared_ptr<const BearerToken> &token) { m_refreshToken = token; }

    // Same username, userid, password, HA1, realm and domain.
    [[nodiscard]] bool isEqualButAlgorithms(const std::shared_ptr<const AuthInfo> &other) const;

private:
    std::string m_username, m_userid, m_password, m_ha1, m_realm, m_domain, m_algorithm;
    std::string m_authorizationServer, m_clientId, m_clientSecret, m_tokenEndpointUri;
    // Unset tokens are null, unlike the texts above, so check before dereferencing.
    std::shared_ptr<const BearerToken> m_accessToken, m_refreshToken;
};

} // namespace vorlane
