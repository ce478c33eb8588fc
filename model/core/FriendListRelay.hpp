#pragma once

#include <QPointer>
#include <memory>

#include <vorlane/FriendListListener.hpp>

class CoreModel;

// Hands the contacts that a friend list's synchronisation creates, changes or deletes to the core model's
// friendCreated, friendUpdated and friendRemoved, as for a contact changed in the application. One relay listens to
// every list of the core; library thread.
class FriendListRelay : public vorlane::FriendListListener {
public:
    explicit FriendListRelay(CoreModel *coreModel);

    void onContactCreated(const std::shared_ptr<vorlane::FriendList> &list,
                          const std::shared_ptr<vorlane::Friend> &contact) override;
    void onContactDeleted(const std::shared_ptr<vorlane::FriendList> &list,
                          const std::shared_ptr<vorlane::Friend> &contact) override;
    void onContactUpdated(const std::shared_ptr<vorlane::FriendList> &list,
                          const std::shared_ptr<vorlane::Friend> &newContact,
                          const std::shared_ptr<vorlane::Friend> &oldContact) override;

private:
    QPointer<CoreModel> m_coreModel;
};
