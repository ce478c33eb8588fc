/*
 * Reads authentication headers and builds the digest credentials that answer them. A challenge
 * travels from challenges(), which splits each matching header with parse() and keeps those it can
 * answer, to answer(), which hashes the request together with an HA1 that the caller supplies.
 * That HA1 must have been made with the challenge's algorithm and realm. No state is kept between
 * calls, so counting the uses of a nonce is up to the caller.
 */
#include "network/Digest.hpp"

#include "core/Text.hpp"
#include "vorlane/SipMessage.hpp"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace vorlane::digest {

namespace {

std::string hash(const std::string &algorithm, const std::string &text) {
    // Any name other than SHA-256 ends up as MD5, so unknown algorithms have to be sorted out
    // beforehand, as challenges() does through strength().
    const auto method = algorithmName(algorithm) == "SHA-256" ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    return QCryptographicHash::hash(QByteArray::fromStdString(text), method).toHex().toStdString();
}

} // namespace

std::string ha1(const std::string &algorithm, const std::string &user, const std::string &realm,
                const std::string &password) {
    return hash(algorithm, user + ':' + realm + ':' + password);
}

std::string response(const std::string &algorithm, const std::string &ha1, const std::string &nonce,
                     const std::string &method, const std::string &uri) {
    // The HA1 goes into the hash as text, so one given in upper-case hexadecimal would yield a
    // different response; hence the lowering.
    return hash(algorithm, lower(ha1) + ':' + nonce + ':' + hash(algorithm, method + ':' + uri));
}

std::string Credentials::param(const std::string &name) const {
    // Keys are stored in lower case, so the name must be given that way. An absent parameter and
    // an empty one both come back as an empty string.
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

Credentials parse(const std::string &value) {
    Credentials out;
    size_t pos = value.find_first_not_of(' ');
    if (pos == std::string::npos)
        return out;
    const size_t schemeEnd = value.find(' ', pos);
    out.scheme = value.substr(pos, schemeEnd - pos);
    if (schemeEnd == std::string::npos)
        return out;
    pos = value.find_first_not_of(' ', schemeEnd);
    if (pos == std::string::npos)
        return out;
    // "Bearer <token68>": one word (it may end in '=' padding), unlike a list of parameters.
    std::string rest = value.substr(pos);
    while (!rest.empty() && rest.back() == ' ')
        rest.pop_back();
    if (iequals(out.scheme, "Bearer") && rest.find_first_of(" ,\"") == std::string::npos) {
        out.token = rest;
        return out;
    }
    // Walks the list by position instead of splitting at commas, because quoted values may contain
    // them: realm="a, b", qop=auth gives two parameters, not three.
    while (pos < value.size()) {
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == ','))
            ++pos;
        const size_t eq = value.find('=', pos);
        // A trailing word without '=' ends the parsing, and the parameters read so far are kept.
        if (eq == std::string::npos)
            break;
        std::string name = value.substr(pos, eq - pos);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        pos = eq + 1;
        std::string item;
        if (pos < value.size() && value[pos] == '"') {
            for (++pos; pos < value.size() && value[pos] != '"'; ++pos) {
                // A backslash is dropped and the character after it taken literally, so an escaped
                // quote does not end the value.
                if (value[pos] == '\\' && pos + 1 < value.size())
                    ++pos;
                item += value[pos];
            }
            // Steps over the closing quote. Where that is missing, the value has taken the rest of
            // the text and the position passes the end, which stops the loop.
            ++pos;
        } else {
            const size_t end = value.find(',', pos);
            item = value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            while (!item.empty() && item.back() == ' ')
                item.pop_back();
            pos = end == std::string::npos ? value.size() : end;
        }
        // When a name is repeated, the last value wins.
        out.params[lower(name)] = item;
    }
    return out;
}

Challenge Challenge::from(const Credentials &header) {
    Challenge out;
    out.realm = header.param("realm");
    out.nonce = header.param("nonce");
    out.opaque = header.param("opaque");
    out.algorithm = header.param("algorithm");
    const std::string qop = header.param("qop");
    // Looks at each option by itself, so that "auth-int" alone does not count as "auth". For
    // "auth-int, auth" the pieces start at 0 and 9, and the next start, 15, is past the size of 14
    // and ends the loop.
    for (size_t start = 0; start <= qop.size();) {
        const size_t end = std::min(qop.find(',', start), qop.size());
        std::string option = qop.substr(start, end - start);
        option.erase(0, option.find_first_not_of(' '));
        // For an empty option the search gives npos, and npos + 1 wraps to 0, so the erase is
        // still valid.
        option.erase(option.find_last_not_of(' ') + 1);
        out.qopAuth = out.qopAuth || iequals(option, "auth");
        start = end + 1;
    }
    return out;
}

std::string answer(const Challenge &challenge, const std::string &authName, const std::string &ha1,
                   const std::string &method, const std::string &uri, unsigned nonceCount) {
    // Only MD5 and SHA-256 are known; the header names what the response was made with.
    const std::string algorithm = algorithmName(challenge.algorithm) == "SHA-256" ? "SHA-256" : std::string();
    std::string value = "Digest " + quoted("username", authName) + ", " + quoted("realm", challenge.realm) + ", " +
                        quoted("nonce", challenge.nonce) + ", " + quoted("uri", uri) + ", ";
    // Left out for MD5, which is what a missing algorithm stands for.
    if (!algorithm.empty())
        value += "algorithm=" + algorithm + ", ";
    if (challenge.qopAuth) {
        // Room for eight hexadecimal digits and the terminating null: a count of 1 is written as
        // 00000001.
        char count[9];
        std::snprintf(count, sizeof count, "%08x", nonceCount);
        const std::string cnonce = QByteArray::number(QRandomGenerator::system()->generate64(), 16).toStdString();
        // The server repeats this hash from the header's values, so the count and client nonce
        // hashed here must be the very text sent below.
        const std::string digest = hash(algorithm, lower(ha1) + ':' + challenge.nonce + ':' + count + ':' + cnonce +
                                                       ":auth:" + hash(algorithm, method + ':' + uri));
        value +=
            std::string("qop=auth, nc=") + count + ", " + quoted("cnonce", cnonce) + ", " + quoted("response", digest);
    } else {
        value += quoted("response", response(algorithm, ha1, challenge.nonce, method, uri));
    }
    if (!challenge.opaque.empty())
        value += ", " + quoted("opaque", challenge.opaque);
    return value;
}

std::string algorithmName(const std::string &algorithm) {
    if (algorithm.empty() || iequals(algorithm, "MD5"))
        return "MD5";
    std::string upper = algorithm;
    // The character goes through unsigned char because toupper is undefined for negative values
    // other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

int strength(const std::string &algorithm) {
    const std::string name = algorithmName(algorithm);
    // Variants such as "MD5-sess" match neither name and get 0, which makes challenges() drop
    // them.
    return name == "SHA-256" ? 2 : name == "MD5" ? 1 : 0;
}

std::vector<Challenge> challenges(const SipMessage &message, const std::string &header) {
    std::vector<Challenge> out;
    for (const auto &[name, value] : message.headers) {
        if (!iequals(name, header))
            continue;
        const auto credentials = parse(value);
        if (!iequals(credentials.scheme, "Digest"))
            continue;
        auto challenge = Challenge::from(credentials);
        if (strength(challenge.algorithm) > 0)
            out.push_back(std::move(challenge));
    }
    // Being stable, the sort leaves challenges of equal strength in header order; MD5 followed by
    // SHA-256 comes out with SHA-256 first.
    std::stable_sort(out.begin(), out.end(), [](const Challenge &a, const Challenge &b) {
        return strength(a.algorithm) > strength(b.algorithm);
    });
    return out;
}

std::string quoted(const std::string &name, const std::string &value) {
    std::string out = name + "=\"";
    for (char c : value) {
        // The counterpart of the unescaping in parse(): a"b is written as a\"b and read back
        // unchanged.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace vorlane::digest
