/*
 * Groups an id, a contact, a basic status and a list of shared notes. The plain values are read
 * and written inline, while cloning and adding or finding notes are defined out of line.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"

namespace vorlane {

class PresenceNote;

// A service of a presence model, carrying its own status and notes.
class PresenceService {
public:
    explicit PresenceService(const std::string &id = std::string())
        : m_id(id) {}
    [[nodiscard]] std::shared_ptr<PresenceService> clone() const;

    [[nodiscard]] std::string getId() const { return m_id; }
    [[nodiscard]] PresenceBasicStatus getBasicStatus() const { return m_status; }
    void setBasicStatus(PresenceBasicStatus status) { m_status = status; }
    [[nodiscard]] std::string getContact() const { return m_contact; }
    void setContact(const std::string &contact) { m_contact = contact; }
    int addNote(const std::shared_ptr<PresenceNote> &note);
    // Drops only this service's references: a note held elsewhere lives on.
    void clearNotes() { m_notes.clear(); }
    [[nodiscard]] unsigned getNbNotes() const { return static_cast<unsigned>(m_notes.size()); }
    [[nodiscard]] std::shared_ptr<PresenceNote> getNthNote(unsigned index) const;
    [[nodiscard]] std::shared_ptr<PresenceNote> getNote(const std::string &lang) const;

private:
    // Set by the constructor alone, there being no setter.
    std::string m_id;
    std::string m_contact;
    PresenceBasicStatus m_status = PresenceBasicStatus::Open;
    // Shared pointers, so a change made through a pointer from outside shows in the note listed
    // here.
    std::list<std::shared_ptr<PresenceNote>> m_notes;
};

} // namespace vorlane
