#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"
#include "vorlane/PresenceActivity.hpp"

namespace vorlane {

class PresenceNote;
class PresenceService;

// A presence document: basic status, activities, services and their notes.
class PresenceModel {
public:
    PresenceModel();
    [[nodiscard]] std::shared_ptr<PresenceModel> clone() const;

    [[nodiscard]] PresenceBasicStatus getBasicStatus() const;
    int setBasicStatus(PresenceBasicStatus status);

    // Replaces every activity with one; 0 on success.
    int setActivity(PresenceActivity::Type type, const std::string &description);
    int addActivity(const std::shared_ptr<PresenceActivity> &activity);
    int clearActivities();
    // The first activity, or null.
    [[nodiscard]] std::shared_ptr<PresenceActivity> getActivity() const;
    [[nodiscard]] unsigned getNbActivities() const { return static_cast<unsigned>(m_activities.size()); }
    [[nodiscard]] std::shared_ptr<PresenceActivity> getNthActivity(unsigned index) const;

    [[nodiscard]] unsigned getNbServices() const { return static_cast<unsigned>(m_services.size()); }
    [[nodiscard]] std::shared_ptr<PresenceService> getNthService(unsigned index) const;
    int addService(const std::shared_ptr<PresenceService> &service);

    // The note of that language among the model's services, or null.
    [[nodiscard]] std::shared_ptr<PresenceNote> getNote(const std::string &lang) const;
    int addNote(const std::string &content, const std::string &lang);
    int clearNotes();

private:
    PresenceBasicStatus m_status = PresenceBasicStatus::Open;
    std::list<std::shared_ptr<PresenceActivity>> m_activities;
    std::list<std::shared_ptr<PresenceService>> m_services;
};

} // namespace vorlane
