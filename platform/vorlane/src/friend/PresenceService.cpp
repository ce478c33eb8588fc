/*
 * Keeps a service's contact, status and notes, and can duplicate itself together with its notes.
 */
#include "vorlane/PresenceService.hpp"

#include "vorlane/PresenceNote.hpp"

namespace vorlane {

std::shared_ptr<PresenceService> PresenceService::clone() const {
    auto copy = std::make_shared<PresenceService>(m_id);
    copy->m_contact = m_contact;
    copy->m_status = m_status;
    // Notes are copied one by one, so the clone shares none with the original.
    for (const auto &note : m_notes)
        copy->m_notes.push_back(std::make_shared<PresenceNote>(*note));
    return copy;
}

int PresenceService::addNote(const std::shared_ptr<PresenceNote> &note) {
    // Keeping null out lets getNote() and clone() dereference each stored note unchecked.
    if (!note)
        return -1;
    m_notes.push_back(note);
    return 0;
}

std::shared_ptr<PresenceNote> PresenceService::getNthNote(unsigned index) const {
    if (index >= m_notes.size())
        return nullptr;
    return *std::next(m_notes.begin(), index);
}

std::shared_ptr<PresenceNote> PresenceService::getNote(const std::string &lang) const {
    // With two notes in the same language, the one added first wins.
    for (const auto &note : m_notes)
        if (note->getLang() == lang)
            return note;
    return nullptr;
}

} // namespace vorlane
