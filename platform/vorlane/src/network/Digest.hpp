#pragma once

#include <map>
#include <string>
#include <vector>

namespace vorlane {

struct SipMessage;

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
// The algorithm's name as this side writes it ("MD5" for none, "SHA-256"), or the name in upper case when unknown.
std::string algorithmName(const std::string &algorithm);
// How strong an algorithm this side answers is (RFC 8760): SHA-256 over MD5; 0 for one it cannot answer.
int strength(const std::string &algorithm);
// Every digest challenge of the message's headers of that name (a server may offer one per algorithm), the strongest
// first and otherwise in the server's order; none in an algorithm this side cannot answer.
std::vector<Challenge> challenges(const SipMessage &message, const std::string &header);

// `name="value"` with quotes and backslashes escaped.
std::string quoted(const std::string &name, const std::string &value);

} // namespace digest

} // namespace vorlane
