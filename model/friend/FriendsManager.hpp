#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class Address;
class Friend;
} // namespace vorlane

// Process-wide cache, on the library thread, of the friend that belongs to a SIP address: friends the core
// found (known), friends contact searches returned (unknown), and addresses for which a lookup found none.
// Keys are URI-only address texts, compared exactly. The core model's friend signals keep it current.
class FriendsManager : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FriendsManager)
public:
    FriendsManager();
    ~FriendsManager() override;

    // Made on the first call, which must come after the core model exists.
    [[nodiscard]] static std::shared_ptr<FriendsManager> getInstance();

    void appendKnownFriend(const std::shared_ptr<const vorlane::Address> &address,
                           const std::shared_ptr<vorlane::Friend> &contact);
    void appendUnknownFriend(const std::shared_ptr<const vorlane::Address> &address,
                             const std::shared_ptr<vorlane::Friend> &contact);
    void appendOtherAddress(const QString &uri);

    [[nodiscard]] bool isInKnownFriends(const QString &uri) const;
    [[nodiscard]] bool isInUnknownFriends(const QString &uri) const;
    [[nodiscard]] bool isInOtherAddresses(const QString &uri) const;
    [[nodiscard]] std::shared_ptr<vorlane::Friend> getKnownFriendAtUri(const QString &uri) const;
    [[nodiscard]] std::shared_ptr<vorlane::Friend> getUnknownFriendAtUri(const QString &uri) const;

    void removeUnknownFriend(const QString &uri);
    void removeOtherAddress(const QString &uri);
    // Before the core stops for a restart.
    void clearMaps();

private:
    void onFriendChanged(const std::shared_ptr<vorlane::Friend> &contact);
    void onFriendCreated(const std::shared_ptr<vorlane::Friend> &contact);
    void forgetAddressOf(const std::shared_ptr<vorlane::Friend> &contact);

    QMap<QString, QVariant> m_knownFriends;
    QMap<QString, QVariant> m_unknownFriends;
    QStringList m_otherAddresses;
};
