/*
 * Turns SIP address text into an address object and back, and compares, reads and edits its parts.
 * Parsing works from the outside in: display name and brackets come off first, then scheme,
 * headers, parameters, user, host and port, each step leaving a shorter text for the next. One
 * malformed part makes the whole parse return null, so a half-filled object never gets out.
 * Parameter and header names are matched without regard to case, while user names are compared
 * exactly.
 */
#include "vorlane/Address.hpp"

#include "core/Text.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vorlane {

namespace {

std::string trim(const std::string &text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The predicates here take unsigned char because the cctype functions are undefined for negative
// values, which non-ASCII bytes can be in a plain char.
bool hasSpace(const std::string &text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

bool isHostName(const std::string &host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_';
    });
}

// Takes the text between the brackets. The dot admits forms such as ::ffff:10.0.0.1.
bool isIpv6Literal(const std::string &inner) {
    return !inner.empty() && std::all_of(inner.begin(), inner.end(),
                                         [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

// 1–65535, or 0 when the text is not a valid port.
int parsePort(const std::string &text) {
    // Five digits at most keep std::stoi within int: "99999" converts and then fails the range
    // check, while "005060" is refused for its length.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535 ? port : 0;
}

// Splits "a=b<sep>c" into pairs; false when a name is empty.
bool splitPairs(const std::string &text, char separator, Address::Pairs &out) {
    size_t start = 0;
    // The loop also runs with start equal to the size, so an empty text or a trailing separator
    // yields an empty name and fails: "a=1;" is refused on its second item.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const auto eq = item.find('=');
        // Without '=' the whole item is the name: "lr" gives an empty value, and "a=b=c" gives "a"
        // with "b=c".
        const std::string name = item.substr(0, eq);
        if (name.empty())
            return false;
        out.emplace_back(name, eq == std::string::npos ? std::string() : item.substr(eq + 1));
        start = end + 1;
    }
    return true;
}

// A quoted string with backslash escapes, or a run of words without quotes.
bool parseDisplayName(const std::string &text, std::string &out) {
    // No display name is valid and leaves the output as it was, as in "<sip:a@h>".
    if (text.empty())
        return true;
    if (text.front() != '"') {
        // Words of token characters (any non-ASCII text included).
        const bool words = std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return c >= 0x80 || std::isalnum(c) || c == ' ' || c == '\t' ||
                   std::string_view("-.!%*_+`'~").find(static_cast<char>(c)) != std::string_view::npos;
        });
        if (!words)
            return false;
        out = text;
        return true;
    }
    std::string value;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            value += text[++i];
        } else if (c == '"') {
            // The closing quote must be the last character; text after it makes the name invalid.
            if (i != text.size() - 1)
                return false;
            out = value;
            return true;
        } else {
            value += c;
        }
    }
    return false; // unterminated quote
}

// Escapes just the quote and the backslash, which parseDisplayName undoes, so a name survives
// printing and parsing.
std::string quoteDisplayName(const std::string &name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string joinPairs(const Address::Pairs &pairs, char lead, char separator) {
    std::string out;
    for (const auto &[name, value] : pairs) {
        // The lead goes before the first pair only: a=1 and an empty b print as "?a=1&b" for
        // headers.
        out += out.empty() ? lead : separator;
        out += name;
        if (!value.empty())
            out += '=' + value;
    }
    return out;
}

// Works on copies, which it may lower and sort, so order does not matter but repeated pairs do.
// Values stay case-sensitive: "lr;transport=tls" matches "Transport=tls;LR" but not
// "transport=TLS;lr".
bool samePairs(Address::Pairs a, Address::Pairs b, bool caseInsensitiveNames) {
    if (a.size() != b.size())
        return false;
    if (caseInsensitiveNames) {
        for (auto *list : {&a, &b})
            for (auto &pair : *list)
                pair.first = lower(pair.first);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Indexed by the numeric value of TransportType, so the order here must follow the enum.
constexpr const char *kTransportNames[] = {"udp", "tcp", "tls", "dtls"};

} // namespace

std::shared_ptr<Address> Address::parse(const std::string &input) {
    const std::string text = trim(input);
    if (text.empty())
        return nullptr;
    auto address = std::make_shared<Address>();
    std::string uri;
    const auto lt = text.find('<');
    if (lt != std::string::npos) {
        const auto gt = text.find('>');
        // The first '>' must end the text and no second '<' may occur, so "<sip:a@h>;x=1" is
        // refused, and so is a quoted display name that holds an angle bracket.
        if (gt == std::string::npos || gt != text.size() - 1 || gt < lt || text.find('<', lt + 1) != std::string::npos)
            return nullptr;
        if (!parseDisplayName(trim(text.substr(0, lt)), address->m_displayName))
            return nullptr;
        uri = text.substr(lt + 1, gt - lt - 1);
    } else {
        if (text.find_first_of(">\"") != std::string::npos)
            return nullptr;
        uri = text;
    }
    // Quotes, angle brackets and control characters belong to no URI: one holding them would print as text
    // that reads back as another address, or as none.
    if (uri.empty() || hasSpace(uri) || uri.find_first_of("\"<>") != std::string::npos ||
        std::any_of(uri.begin(), uri.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return nullptr;

    // Five lowered characters tell both schemes apart in any case. Text without a scheme is kept
    // whole and treated as not secure.
    const std::string prefix = lower(uri.substr(0, 5));
    if (prefix == "sips:") {
        address->m_secure = true;
        uri = uri.substr(5);
    } else if (prefix.rfind("sip:", 0) == 0) {
        uri = uri.substr(4);
    }

    // Headers end the URI and are cut first, so that an '@', ';' or ':' inside them is not taken
    // for a delimiter of the earlier parts.
    const auto question = uri.find('?');
    if (question != std::string::npos) {
        if (!splitPairs(uri.substr(question + 1), '&', address->m_headers))
            return nullptr;
        uri = uri.substr(0, question);
    }
    const auto at = uri.find('@');
    // The search starts at '@', so a semicolon in the user stays there: "a;b@h;lr" has the user
    // "a;b" and the parameter "lr".
    const auto semicolon = uri.find(';', at == std::string::npos ? 0 : at);
    if (semicolon != std::string::npos) {
        if (!splitPairs(uri.substr(semicolon + 1), ';', address->m_params))
            return nullptr;
        uri = uri.substr(0, semicolon);
    }
    std::string hostPort = uri;
    // The position of '@' still holds, because the parameters were cut behind it. The user ends at
    // the first ':' or '@': position 5 in "alice:pw@h:5070".
    if (at != std::string::npos) {
        // A password in the user information is never kept: it would reach logs and stored histories.
        address->m_user = uri.substr(0, std::min(at, uri.find(':')));
        if (address->m_user.empty())
            return nullptr;
        hostPort = uri.substr(at + 1);
    }
    std::string portText;
    bool hasPort = false;
    // An IPv6 host holds colons itself, so its brackets delimit it. They stay in the host, which
    // lets printing reproduce them: "[::1]:5070" gives "[::1]" and 5070.
    if (!hostPort.empty() && hostPort.front() == '[') {
        const auto close = hostPort.find(']');
        if (close == std::string::npos || !isIpv6Literal(hostPort.substr(1, close - 1)))
            return nullptr;
        address->m_host = hostPort.substr(0, close + 1);
        const std::string rest = hostPort.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return nullptr;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // The last colon splits off the port; a further colon stays in the host and fails the host
        // name check.
        const auto colon = hostPort.rfind(':');
        address->m_host = hostPort.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            portText = hostPort.substr(colon + 1);
        }
        if (!isHostName(address->m_host))
            return nullptr;
    }
    // hasPort tells an absent port from a bad one: "h" passes, while "h:" and "h:0" are refused.
    if (hasPort && (address->m_port = parsePort(portText)) == 0)
        return nullptr;
    return address;
}

std::shared_ptr<Address> Address::clone() const {
    return std::make_shared<Address>(*this);
}

// A user without a host prints without '@'. Port 0 means none was given and is left out, and
// headers are added by asString only.
std::string Address::asStringUriOnly() const {
    std::string out = getScheme() + ':';
    if (!m_user.empty())
        out += m_host.empty() ? m_user : m_user + '@';
    out += m_host;
    if (m_port > 0)
        out += ':' + std::to_string(m_port);
    return out + joinPairs(m_params, ';', ';');
}

// A display name is printed in quotes even if it was read without them.
std::string Address::asString() const {
    const std::string uri = asStringUriOnly() + joinPairs(m_headers, '?', '&');
    if (m_displayName.empty())
        return uri;
    return quoteDisplayName(m_displayName) + " <" + uri + '>';
}

// Scheme, user, host, port and display name stay.
void Address::clean() {
    m_params.clear();
    m_headers.clear();
}

bool Address::weakEqual(const std::shared_ptr<const Address> &other) const {
    if (!other || m_user != other->m_user || !iequals(m_host, other->m_host))
        return false;
    // Equal stored ports suffice, also when both are 0. Otherwise a missing port takes the
    // scheme's default, so sip:a@h matches sip:a@h:5060.
    if (m_port == other->m_port)
        return true;
    const int mine = m_port ? m_port : (m_secure ? 5061 : 5060);
    const int theirs = other->m_port ? other->m_port : (other->m_secure ? 5061 : 5060);
    return mine == theirs;
}

// Display names do not count, nor does the order of parameters or headers.
bool Address::equal(const std::shared_ptr<const Address> &other) const {
    return weakEqual(other) && samePairs(m_params, other->m_params, true) &&
           samePairs(m_headers, other->m_headers, true);
}

// A known transport parameter wins over the scheme; an absent or unknown one falls back to TLS for
// sips and UDP otherwise.
TransportType Address::getTransport() const {
    const std::string value = lower(getUriParam("transport"));
    for (int i = 0; i < 4; ++i)
        if (value == kTransportNames[i])
            return static_cast<TransportType>(i);
    return m_secure ? TransportType::Tls : TransportType::Udp;
}

void Address::setTransport(TransportType transport) {
    const int index = static_cast<int>(transport);
    // A value outside the table is ignored and leaves the address unchanged.
    if (index >= 0 && index < 4)
        setUriParam("transport", kTransportNames[index]);
}

// An empty result can mean absent or without a value; hasUriParam tells these apart.
std::string Address::getUriParam(const std::string &name) const {
    for (const auto &[key, value] : m_params)
        if (iequals(key, name))
            return value;
    return {};
}

bool Address::hasUriParam(const std::string &name) const {
    return std::any_of(m_params.begin(), m_params.end(), [&](const auto &p) { return iequals(p.first, name); });
}

// Replaces the first match in place, keeping its position and the spelling of its name.
void Address::setUriParam(const std::string &name, const std::string &value) {
    for (auto &[key, current] : m_params) {
        if (iequals(key, name)) {
            current = value;
            return;
        }
    }
    m_params.emplace_back(name, value);
}

void Address::removeUriParam(const std::string &name) {
    // Drops every match, repeated names included.
    std::erase_if(m_params, [&](const auto &p) { return iequals(p.first, name); });
}

std::string Address::getHeader(const std::string &name) const {
    for (const auto &[key, value] : m_headers)
        if (iequals(key, name))
            return value;
    return {};
}

// Follows the same rule as setUriParam: first match replaced, otherwise appended.
void Address::setHeader(const std::string &name, const std::string &value) {
    for (auto &[key, current] : m_headers) {
        if (iequals(key, name)) {
            current = value;
            return;
        }
    }
    m_headers.emplace_back(name, value);
}

} // namespace vorlane
