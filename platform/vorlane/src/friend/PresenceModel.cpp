/*
 * Holds a person's overall status, activities and services, with notes kept inside the services.
 * Status changes and note removal fan out to the services, while adding a note goes to the first
 * one. The constructor supplies that first service, and addNote() depends on it.
 */
#include "vorlane/PresenceModel.hpp"

#include "vorlane/PresenceNote.hpp"
#include "vorlane/PresenceService.hpp"

namespace vorlane {

PresenceModel::PresenceModel() {
    m_services.push_back(std::make_shared<PresenceService>());
}

// Makes a deep copy: services and activities are duplicated, so changing the copy leaves this
// model alone.
std::shared_ptr<PresenceModel> PresenceModel::clone() const {
    auto copy = std::make_shared<PresenceModel>();
    copy->m_status = m_status;
    // Drops the service made by the copy's constructor; otherwise the clone would have one service
    // too many.
    copy->m_services.clear();
    for (const auto &service : m_services)
        copy->m_services.push_back(service->clone());
    for (const auto &activity : m_activities)
        copy->m_activities.push_back(std::make_shared<PresenceActivity>(*activity));
    return copy;
}

PresenceBasicStatus PresenceModel::getBasicStatus() const {
    return m_status;
}

int PresenceModel::setBasicStatus(PresenceBasicStatus status) {
    m_status = status;
    // Overwrites whatever status each service had, so a caller that wants separate ones must set
    // them afterwards.
    for (const auto &service : m_services)
        service->setBasicStatus(status);
    return 0;
}

int PresenceModel::setActivity(PresenceActivity::Type type, const std::string &description) {
    m_activities.clear();
    m_activities.push_back(std::make_shared<PresenceActivity>(type, description));
    return 0;
}

int PresenceModel::addActivity(const std::shared_ptr<PresenceActivity> &activity) {
    if (!activity)
        return -1;
    // Stores the caller's pointer, so later changes to that activity show up in the model.
    m_activities.push_back(activity);
    return 0;
}

int PresenceModel::clearActivities() {
    m_activities.clear();
    return 0;
}

std::shared_ptr<PresenceActivity> PresenceModel::getActivity() const {
    return m_activities.empty() ? nullptr : m_activities.front();
}

std::shared_ptr<PresenceActivity> PresenceModel::getNthActivity(unsigned index) const {
    if (index >= m_activities.size())
        return nullptr;
    return *std::next(m_activities.begin(), index);
}

std::shared_ptr<PresenceService> PresenceModel::getNthService(unsigned index) const {
    if (index >= m_services.size())
        return nullptr;
    return *std::next(m_services.begin(), index);
}

int PresenceModel::addService(const std::shared_ptr<PresenceService> &service) {
    if (!service)
        return -1;
    m_services.push_back(service);
    return 0;
}

std::shared_ptr<PresenceNote> PresenceModel::getNote(const std::string &lang) const {
    // Searches in service order and returns the first match for the language.
    for (const auto &service : m_services)
        if (auto note = service->getNote(lang))
            return note;
    return nullptr;
}

int PresenceModel::addNote(const std::string &content, const std::string &lang) {
    // front() needs a non-empty list, which the constructor provides.
    return m_services.front()->addNote(std::make_shared<PresenceNote>(content, lang));
}

int PresenceModel::clearNotes() {
    for (const auto &service : m_services)
        service->clearNotes();
    return 0;
}

} // namespace vorlane
