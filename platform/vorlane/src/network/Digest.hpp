#pragma once

#include <map>
#include <string>

namespace vorlane {

// HTTP digest authentication as SIP uses it (RFC 2617, qop=auth when offered), in lower-case hexadecimal.
namespace digest {

// H("user:realm:password"); MD5 unless the algorithm is "SHA-256".
std::string ha1(const std::string &algorithm, const std::string &user, const std::string &realm,
                const std::string &password);
// H(HA1:nonce:H(method:uri)): what the client sends, so that neither the password nor the HA1 travels.
std::string response(const std::string &algorithm, const std::string &ha1, const std::string &nonce,
                     const std::string &method, const std::string &uri);

// The scheme ("Digest", "Bearer") and the parameters of a WWW-Authenticate or Authorization value.
struct Credentials {
    std::string scheme;
    std::string token;                         // the value of a "Bearer <token>"
    std::map<std::string, std::string> params; // lower-case names, unquoted values
    [[nodiscard]] std::string param(const std::string &name) const;
};
Credentials parse(const std::string &value);

// What a client answers a digest challenge with.
struct Challenge {
    std::string realm, nonce, opaque, algorithm;
    bool qopAuth = false; // the server offers qop=auth
    [[nodiscard]] static Challenge from(const Credentials &header);
};
// The "Digest …" credentials for that request. With qop=auth, `nonceCount` numbers the uses of the nonce and a
// fresh client nonce goes with it.
std::string answer(const Challenge &challenge, const std::string &authName, const std::string &ha1,
                   const std::string &method, const std::string &uri, unsigned nonceCount);
// `name="value"` with quotes and backslashes escaped.
std::string quoted(const std::string &name, const std::string &value);

} // namespace digest

} // namespace vorlane
