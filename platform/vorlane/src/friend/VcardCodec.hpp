#pragma once

#include <list>
#include <string>
#include <utility>

namespace vorlane {

// The fields of a vCard (3.0 or 4.0) that contacts carry, read from and written to its text form.
struct VcardFields {
    std::string version = "4.0";
    std::string uid;
    std::string fullName, givenName, familyName, organization, jobTitle, photo;
    std::list<std::string> sipAddresses;
    std::list<std::pair<std::string, std::string>> phoneNumbers; // number, label
};

namespace vcard_codec {

// The first card of the text; false when the text holds no BEGIN:VCARD ... END:VCARD.
bool read(const std::string &text, VcardFields &fields);

// The card in its version (3.0 or 4.0), lines folded at 75 octets. Properties of `original` that the fields do
// not cover (e-mail, postal address, notes, ...) are kept as they were.
std::string write(const VcardFields &fields, const std::string &original = std::string());

// RFC 6350 text escapes, and their reverse.
std::string escape(const std::string &value);
std::string unescape(const std::string &value);
// A parameter value in double quotes, without the characters a quoted value cannot hold.
std::string quotedParam(const std::string &value);
// Lines longer than 75 octets split before a UTF-8 sequence, continued with one space.
std::string fold(const std::string &line);

} // namespace vcard_codec

} // namespace vorlane
