#pragma once

#include <list>
#include <memory>
#include <string>

namespace vorlane {

class Friend;

// A list of contacts; for now its name, its members and its presence subscriptions.
class FriendList : public std::enable_shared_from_this<FriendList> {
public:
    [[nodiscard]] std::string getDisplayName() const { return m_displayName; }
    void setDisplayName(const std::string &name) { m_displayName = name; }
    [[nodiscard]] std::list<std::shared_ptr<Friend>> getFriends() const { return m_friends; }
    // Subscriptions to the members' presence; on by default.
    void enableSubscriptions(bool enable) { m_subscriptions = enable; }
    [[nodiscard]] bool subscriptionsEnabled() const { return m_subscriptions; }

private:
    std::string m_displayName;
    std::list<std::shared_ptr<Friend>> m_friends;
    bool m_subscriptions = true;
};

} // namespace vorlane
