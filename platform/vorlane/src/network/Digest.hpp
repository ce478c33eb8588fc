#pragma once

#include <map>
#include <string>

namespace vorlane {

// HTTP digest authentication as SIP uses it (RFC 2617 without qop), in lower-case hexadecimal.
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
// `name="value"` with quotes and backslashes escaped.
std::string quoted(const std::string &name, const std::string &value);

} // namespace digest

} // namespace vorlane
