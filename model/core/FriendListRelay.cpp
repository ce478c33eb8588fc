/*
 * Forwards a friend list's callbacks as signals emitted on the core model itself, leaving out the
 * list they came from. The core model is held weakly, so a callback that arrives after its
 * destruction does nothing.
 */
#include "model/core/FriendListRelay.hpp"

#include "model/core/CoreModel.hpp"

FriendListRelay::FriendListRelay(CoreModel *coreModel)
    : m_coreModel(coreModel) {}

void FriendListRelay::onContactCreated(const std::shared_ptr<vorlane::FriendList> &,
                                       const std::shared_ptr<vorlane::Friend> &contact) {
    if (m_coreModel)
        emit m_coreModel->friendCreated(contact);
}

void FriendListRelay::onContactDeleted(const std::shared_ptr<vorlane::FriendList> &,
                                       const std::shared_ptr<vorlane::Friend> &contact) {
    if (m_coreModel)
        emit m_coreModel->friendRemoved(contact);
}

// The old contact is dropped: receivers of friendUpdated get only the new one.
void FriendListRelay::onContactUpdated(const std::shared_ptr<vorlane::FriendList> &,
                                       const std::shared_ptr<vorlane::Friend> &newContact,
                                       const std::shared_ptr<vorlane::Friend> &) {
    if (m_coreModel)
        emit m_coreModel->friendUpdated(newContact);
}
