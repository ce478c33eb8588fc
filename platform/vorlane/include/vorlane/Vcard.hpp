#pragma once

#include <memory>
#include <string>

namespace vorlane {

class Friend;

// The vCard of a contact: names, organisation, job title and photo. Its text form also lists the
// contact's addresses and phone numbers.
class Vcard {
public:
    Vcard(std::string fullName, const std::weak_ptr<Friend> &owner);

    [[nodiscard]] std::string getFullName() const { return m_fullName; }
    void setFullName(const std::string &name);
    [[nodiscard]] std::string getGivenName() const { return m_givenName; }
    void setGivenName(const std::string &name);
    [[nodiscard]] std::string getFamilyName() const { return m_familyName; }
    void setFamilyName(const std::string &name);
    [[nodiscard]] std::string getOrganization() const { return m_organization; }
    void setOrganization(const std::string &organization);
    [[nodiscard]] std::string getJobTitle() const { return m_jobTitle; }
    void setJobTitle(const std::string &title);
    [[nodiscard]] std::string getPhoto() const { return m_photo; }
    void setPhoto(const std::string &uri);
    // vCard 4.0: FN, N, ORG, TITLE, PHOTO, one IMPP per address and one TEL per phone number.
    [[nodiscard]] std::string asVcard4String() const;

private:
    friend class FriendEngine;
    void changed();

    std::string m_fullName, m_givenName, m_familyName, m_organization, m_jobTitle, m_photo;
    std::weak_ptr<Friend> m_owner;
};

} // namespace vorlane
