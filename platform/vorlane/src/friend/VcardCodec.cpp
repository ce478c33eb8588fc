/*
 * Parses vCard text into VcardFields and writes such fields back as vCard 3.0 or 4.0. Reading
 * joins folded lines, splits each into a Property and dispatches on its name, while helpers decode
 * parameters, structured values and photos. Writing emits the fields with escaping and folding,
 * then copies over those properties of the original text whose names isManaged() does not list. A
 * property that write() starts to emit itself must be added to that list, or it would appear
 * twice.
 */
#include "friend/VcardCodec.hpp"

#include "core/Text.hpp"

#include <vector>

namespace vorlane::vcard_codec {

namespace {

constexpr std::size_t kLineOctets = 75;

// One parsed line. parseProperty() appends to params, so it needs a fresh object for each line.
struct Property {
    std::string group, name;                               // name upper-cased
    std::list<std::pair<std::string, std::string>> params; // upper-cased name (empty for a bare 3.0 type), value
    std::string value;
    std::string raw; // the unfolded line
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string text) {
    for (auto &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

bool startsWithNoCase(const std::string &text, const std::string &prefix) {
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

// Logical lines: CRLF or LF ends a line, a line starting with a space or a tab continues the previous one.
std::vector<std::string> unfold(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the single leading blank is dropped: "FN:Ada Bra" followed by " ndt" gives "FN:Ada
        // Brandt". Empty lines are skipped, and a blank-led line with nothing before it is kept as
        // a line of its own.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// Splits at `separator` outside double quotes.
std::vector<std::string> splitUnquoted(const std::string &text, char separator) {
    // Starts with one part, so the result is never empty and callers may use front(). The quotes
    // stay in the parts; removing them is left to unquote().
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string unquote(const std::string &value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool parseProperty(const std::string &line, Property &property) {
    // The value starts at the first colon outside quotes, so a quoted parameter may contain one.
    // The line item1.TEL;TYPE="a:b":123 yields group "item1", name "TEL", TYPE "a:b" and value
    // "123".
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A line without such a colon is no property, and both callers skip it.
    if (colon == std::string::npos)
        return false;
    property.raw = line;
    property.value = line.substr(colon + 1);
    const auto head = splitUnquoted(line.substr(0, colon), ';');
    std::string name = head.front();
    // The group prefix is split off so that "item1.TEL" is still handled as TEL.
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        property.group = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    property.name = upper(name);
    for (std::size_t i = 1; i < head.size(); ++i) {
        const auto eq = head[i].find('=');
        if (eq == std::string::npos)
            property.params.emplace_back(std::string(), head[i]);
        else
            property.params.emplace_back(upper(head[i].substr(0, eq)), unquote(head[i].substr(eq + 1)));
    }
    return true;
}

// Values of a parameter; comma-separated lists are split, bare 3.0 types count as TYPE.
std::vector<std::string> paramValues(const Property &property, const std::string &name) {
    std::vector<std::string> values;
    for (const auto &[key, value] : property.params) {
        // The empty key marks a bare type, so "TEL;HOME" and "TEL;TYPE=HOME" give the same result.
        if (key != name && !(name == "TYPE" && key.empty()))
            continue;
        for (const auto &part : splitUnquoted(value, ','))
            if (!part.empty())
                values.push_back(unquote(part));
    }
    return values;
}

// Components of a structured value (N, ORG): split at unescaped semicolons, then unescaped.
std::vector<std::string> components(const std::string &value) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // An escaped pair is copied whole so that its semicolon does not split. The value
        // "Smith\;Jones;Ann" gives "Smith;Jones" and "Ann". Unescaping has to wait until after the
        // split, since it removes the marks that tell the two kinds of semicolon apart.
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    for (auto &part : parts)
        part = unescape(part);
    return parts;
}

// Takes the first type that says something about the number, in its original case:
// "TYPE=VOICE,WORK" gives "WORK". If only the generic types are present, the label is empty.
std::string phoneLabel(const Property &property) {
    for (const auto &type : paramValues(property, "TYPE")) {
        const std::string lowered = lower(type);
        if (lowered != "voice" && lowered != "pref" && lowered != "internet")
            return type;
    }
    return {};
}

// Inline base64 data becomes a data URI, so the photo field holds a URI in this case too:
// ENCODING=b with TYPE=PNG and value "AAAA" gives "data:image/png;base64,AAAA". Without a type,
// jpeg is assumed. A value without that encoding is returned as it stands.
std::string photoOf(const Property &property) {
    const auto encoding = paramValues(property, "ENCODING");
    if (!encoding.empty() && (iequals(encoding.front(), "b") || iequals(encoding.front(), "base64"))) {
        const auto types = paramValues(property, "TYPE");
        const std::string type = types.empty() ? "jpeg" : lower(types.front());
        return "data:image/" + type + ";base64," + property.value;
    }
    return property.value;
}

// A URI value: line breaks removed, nothing escaped.
std::string uriValue(const std::string &value) {
    std::string out;
    for (char c : value)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// Expects an upper-cased name, as parseProperty() produces. Listed properties are never copied
// from the original card, even if the fields have no value for them, so clearing a field removes
// its line.
bool isManaged(const std::string &name) {
    static const char *const kManaged[] = {"BEGIN", "END",   "VERSION", "UID",  "FN",    "N",     "ORG",
                                           "TITLE", "PHOTO", "TEL",     "IMPP", "X-SIP", "PRODID"};
    for (const char *managed : kManaged)
        if (name == managed)
            return true;
    return false;
}

} // namespace

std::string escape(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
        case ',':
        case ';':
            out += '\\';
            out += c;
            break;
        // A line break becomes a backslash and the letter n, since a raw one would end the
        // property line. Carriage returns are dropped, so CRLF and LF give the same text.
        case '\n':
            out += "\\n";
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Double quotes and line breaks are removed because they would end the quoted value or the line.
// Colons and semicolons may stay, as the quotes protect them.
std::string quotedParam(const std::string &value) {
    std::string out;
    for (char c : value)
        if (c != '"' && c != '\r' && c != '\n')
            out += c;
    return '"' + out + '"';
}

std::string unescape(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Skipping the escaped character keeps a double backslash followed by n from turning into
        // a line break. An unknown escape yields the character itself.
        const char next = value[++i];
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

std::string fold(const std::string &line) {
    std::string out;
    std::size_t pos = 0;
    std::size_t room = kLineOctets;
    while (line.size() - pos > room) {
        // The loop condition guarantees that this index lies inside the line. It is the first
        // octet of the next piece, which is why the check below looks there.
        std::size_t cut = pos + room;
        // Never inside a UTF-8 sequence: back up over continuation octets.
        while (cut > pos + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.substr(pos, cut - pos) + "\r\n ";
        pos = cut;
        // The leading space of a continuation line counts towards the limit, leaving 74 octets for
        // content. An ASCII line of 200 octets is cut into 75, 74 and 51.
        room = kLineOctets - 1;
    }
    out += line.substr(pos) + "\r\n";
    return out;
}

bool read(const std::string &text, VcardFields &fields) {
    fields = VcardFields();
    // Cleared so that a card without a VERSION line can be told apart after the loop.
    fields.version.clear();
    bool inside = false;
    bool complete = false;
    for (const auto &line : unfold(text)) {
        Property property;
        if (!parseProperty(line, property))
            continue;
        if (property.name == "BEGIN" && iequals(property.value, "VCARD")) {
            inside = true;
            continue;
        }
        // Text before BEGIN is ignored, and END stops the loop, so only the first card is read.
        if (!inside)
            continue;
        if (property.name == "END" && iequals(property.value, "VCARD")) {
            complete = true;
            break;
        }
        const std::string &name = property.name;
        if (name == "VERSION") {
            fields.version = property.value;
        } else if (name == "UID") {
            fields.uid = uriValue(property.value); // as written: an identifier, never unescaped
        } else if (name == "FN") {
            fields.fullName = unescape(property.value);
        } else if (name == "N") {
            const auto parts = components(property.value);
            // The first component is the family name and the second the given name; missing ones
            // become empty.
            fields.familyName = parts.size() > 0 ? parts[0] : std::string();
            fields.givenName = parts.size() > 1 ? parts[1] : std::string();
        } else if (name == "ORG") {
            fields.organization = components(property.value).front();
        } else if (name == "TITLE") {
            fields.jobTitle = unescape(property.value);
        } else if (name == "PHOTO") {
            fields.photo = photoOf(property);
        } else if (name == "TEL") {
            // A number is never white space or line breaks alone; those around it are no part of it.
            std::string number = unescape(property.value);
            const auto first = number.find_first_not_of(" \t\r\n");
            number = first == std::string::npos ? std::string()
                                                : number.substr(first, number.find_last_not_of(" \t\r\n") - first + 1);
            // The scheme is removed only after trimming, because a leading blank would hide it. "
            // tel:123" gives "123".
            if (startsWithNoCase(number, "tel:"))
                number = number.substr(4);
            if (!number.empty())
                fields.phoneNumbers.emplace_back(number, phoneLabel(property));
        } else if (name == "IMPP" || name == "X-SIP") {
            std::string uri = uriValue(property.value);
            // IMPP counts only with a sip or sips scheme. X-SIP may omit it, so "ada@host" is
            // stored as "sip:ada@host".
            if (startsWithNoCase(uri, "sip:") || startsWithNoCase(uri, "sips:"))
                fields.sipAddresses.push_back(uri);
            else if (name == "X-SIP" && !uri.empty())
                fields.sipAddresses.push_back("sip:" + uri);
        }
    }
    if (fields.version.empty())
        fields.version = "3.0";
    // True only if END:VCARD was found after BEGIN. On false, the fields may still hold what was
    // read up to that point.
    return complete;
}

std::string write(const VcardFields &fields, const std::string &original) {
    // Only the exact version "3.0" selects the older format; any other value is written as 4.0.
    const bool v3 = fields.version == "3.0";
    std::string fullName = fields.fullName;
    // Falls back to the given and family names, with a space only if both are present, and then to
    // the first SIP address.
    if (fullName.empty())
        fullName =
            fields.givenName + (fields.givenName.empty() || fields.familyName.empty() ? "" : " ") + fields.familyName;
    if (fullName.empty() && !fields.sipAddresses.empty())
        fullName = fields.sipAddresses.front();
    std::string text = "BEGIN:VCARD\r\n";
    text += v3 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n";
    if (!fields.uid.empty())
        text += fold("UID:" + uriValue(fields.uid));
    text += fold("FN:" + escape(fullName));
    // Version 3.0 gets an N line even when both names are empty.
    if (!fields.givenName.empty() || !fields.familyName.empty() || v3)
        text += fold("N:" + escape(fields.familyName) + ";" + escape(fields.givenName) + ";;;");
    if (!fields.organization.empty())
        text += fold("ORG:" + escape(fields.organization));
    if (!fields.jobTitle.empty())
        text += fold("TITLE:" + escape(fields.jobTitle));
    if (!fields.photo.empty())
        text += fold(std::string(v3 ? "PHOTO;VALUE=uri:" : "PHOTO:") + uriValue(fields.photo));
    for (const auto &[number, label] : fields.phoneNumbers) {
        std::string line = "TEL";
        if (!label.empty())
            line += ";TYPE=" + quotedParam(label);
        text += fold(line + ":" + escape(number));
    }
    for (const auto &address : fields.sipAddresses)
        text += fold("IMPP:" + uriValue(address));
    bool inside = false;
    // The original's other properties are written from their raw line, keeping group, parameters
    // and escaping, and are only folded anew. An empty original adds nothing.
    for (const auto &line : unfold(original)) {
        Property property;
        if (!parseProperty(line, property))
            continue;
        if (property.name == "BEGIN")
            inside = true;
        else if (property.name == "END")
            break;
        else if (inside && !isManaged(property.name))
            text += fold(property.raw);
    }
    text += "END:VCARD\r\n";
    return text;
}

} // namespace vorlane::vcard_codec
