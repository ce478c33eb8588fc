/*
 * Stores the descriptive fields of a contact card and renders them as vCard 4.0 text. Setters that
 * really change a value report it to the owning Friend through FriendEngine. Addresses and phone
 * numbers are not stored here but read from the owner at rendering time.
 */
#include "vorlane/Vcard.hpp"

#include "friend/FriendEngine.hpp"
#include "friend/VcardCodec.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendPhoneNumber.hpp"

namespace vorlane {

Vcard::Vcard(std::string fullName, const std::weak_ptr<Friend> &owner)
    : m_fullName(std::move(fullName))
    , m_owner(owner) {}

// The owner is held weakly, so the card does not keep it alive. A card whose owner is gone, or
// that never had one, changes silently.
void Vcard::changed() {
    if (auto owner = m_owner.lock())
        FriendEngine::touch(*owner);
}

void Vcard::setFullName(const std::string &name) {
    // An equal value returns early, so that setting the same name again does not touch the owner.
    // The other setters follow the same pattern.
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
    text += "FN:" + vcard_codec::escape(m_fullName) + "\r\n";
    // The family name comes before the given name, and the three trailing semicolons leave the
    // remaining name components empty: Ada Brandt becomes "N:Brandt;Ada;;;".
    if (!m_givenName.empty() || !m_familyName.empty())
        text += "N:" + vcard_codec::escape(m_familyName) + ";" + vcard_codec::escape(m_givenName) + ";;;\r\n";
    if (!m_organization.empty())
        text += "ORG:" + vcard_codec::escape(m_organization) + "\r\n";
    if (!m_jobTitle.empty())
        text += "TITLE:" + vcard_codec::escape(m_jobTitle) + "\r\n";
    if (!m_photo.empty())
        text += "PHOTO:" + vcard_codec::escape(m_photo) + "\r\n";
    // The locked pointer keeps the owner alive during both loops. Without an owner the card has no
    // IMPP or TEL lines.
    if (auto owner = m_owner.lock()) {
        for (const auto &address : owner->getAddresses()) {
            text += "IMPP";
            if (const auto label = owner->getAddressLabel(address); !label.empty())
                text += ";TYPE=" + vcard_codec::quotedParam(label);
            text += ":" + vcard_codec::escape(address->asStringUriOnly()) + "\r\n";
        }
        for (const auto &number : owner->getPhoneNumbersWithLabel()) {
            text += "TEL";
            if (!number->getLabel().empty())
                text += ";TYPE=" + vcard_codec::quotedParam(number->getLabel());
            text += ":" + vcard_codec::escape(number->getPhoneNumber()) + "\r\n";
        }
    }
    text += "END:VCARD\r\n";
    return text;
}

} // namespace vorlane
