#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendListListener.hpp>

namespace vorlane {
class AuthInfo;
} // namespace vorlane

// Library-thread side of one CardDAV address book: writes the book (a friend list of type CardDAV) into the
// library with its credentials, starts its synchronisation and reports the outcome, removes it.
class CarddavModel : public ::Listener<vorlane::FriendList, vorlane::FriendListListener>,
                     public vorlane::FriendListListener,
                     public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CarddavModel)
public:
    explicit CarddavModel(const std::shared_ptr<vorlane::FriendList> &carddavFriendList);
    ~CarddavModel() override;

    // Whether new contacts go to this book: the configured list for them has this book's display name.
    [[nodiscard]] bool storeNewFriendsInIt() const;
    [[nodiscard]] std::shared_ptr<vorlane::FriendList> getAddressBook() const { return m_carddavFriendList; }

    void save(const std::string &displayName, const std::string &uri, const std::string &username,
              const std::string &password, const std::string &realm, bool storeNewFriendsInIt);
    void remove();

    void onSyncStatusChanged(const std::shared_ptr<vorlane::FriendList> &friendList,
                             vorlane::FriendList::SyncStatus status, const std::string &message) override;

signals:
    void saved(bool success, QString message);
    void removed();
    void syncStarted();

private:
    bool m_storeNewFriendsInIt = false;
    std::shared_ptr<vorlane::FriendList> m_carddavFriendList;
    std::shared_ptr<const vorlane::AuthInfo> m_removedAuthInfo;
    std::shared_ptr<vorlane::AuthInfo> m_addedAuthInfo;
};
