#include "vorlane/Vcard.hpp"

#include "friend/FriendEngine.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendPhoneNumber.hpp"

namespace vorlane {

namespace {

// A property value as RFC 6350 wants it: backslash, comma, semicolon and line breaks escaped.
std::string escaped(const std::string &value) {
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

// A parameter value: quoted, without the characters a quoted parameter cannot hold.
std::string parameter(const std::string &value) {
    std::string out;
    for (char c : value)
        if (c != '"' && c != '\r' && c != '\n')
            out += c;
    return '"' + out + '"';
}

} // namespace

Vcard::Vcard(std::string fullName, const std::weak_ptr<Friend> &owner)
    : m_fullName(std::move(fullName))
    , m_owner(owner) {}

void Vcard::changed() {
    if (auto owner = m_owner.lock())
        FriendEngine::touch(*owner);
}

void Vcard::setFullName(const std::string &name) {
    if (m_fullName == name)
        return;
    m_fullName = name;
    changed();
}
void Vcard::setGivenName(const std::string &name) {
    if (m_givenName == name)
        return;
    m_givenName = name;
    changed();
}
void Vcard::setFamilyName(const std::string &name) {
    if (m_familyName == name)
        return;
    m_familyName = name;
    changed();
}
void Vcard::setOrganization(const std::string &organization) {
    if (m_organization == organization)
        return;
    m_organization = organization;
    changed();
}
void Vcard::setJobTitle(const std::string &title) {
    if (m_jobTitle == title)
        return;
    m_jobTitle = title;
    changed();
}
void Vcard::setPhoto(const std::string &uri) {
    if (m_photo == uri)
        return;
    m_photo = uri;
    changed();
}

std::string Vcard::asVcard4String() const {
    std::string text = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    text += "FN:" + escaped(m_fullName) + "\r\n";
    if (!m_givenName.empty() || !m_familyName.empty())
        text += "N:" + escaped(m_familyName) + ";" + escaped(m_givenName) + ";;;\r\n";
    if (!m_organization.empty())
        text += "ORG:" + escaped(m_organization) + "\r\n";
    if (!m_jobTitle.empty())
        text += "TITLE:" + escaped(m_jobTitle) + "\r\n";
    if (!m_photo.empty())
        text += "PHOTO:" + escaped(m_photo) + "\r\n";
    if (auto owner = m_owner.lock()) {
        for (const auto &address : owner->getAddresses())
            text += "IMPP:" + escaped(address->asStringUriOnly()) + "\r\n";
        for (const auto &number : owner->getPhoneNumbersWithLabel()) {
            text += "TEL";
            if (!number->getLabel().empty())
                text += ";TYPE=" + parameter(number->getLabel());
            text += ":" + escaped(number->getPhoneNumber()) + "\r\n";
        }
    }
    text += "END:VCARD\r\n";
    return text;
}

} // namespace vorlane
