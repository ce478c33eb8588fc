// Address interpretation and the application's friend lists.
#include "model/tool/ToolModel.hpp"

#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>

#include <algorithm>

std::shared_ptr<vorlane::Address> ToolModel::interpretUrl(const QString &address) {
    if (address.isEmpty())
        return nullptr;
    auto core = libraryCore();
    if (!core)
        return nullptr;
    if (auto interpreted = core->interpretUrl(Utils::toCoreString(address), false))
        return interpreted;
    // "sip:" in front of a text the core rejects (a bare name written as "sip:bob") is tried once without it.
    QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() > 1 && parts.first() == QLatin1String("sip")) {
        parts.removeFirst();
        return core->interpretUrl(Utils::toCoreString(parts.join(QLatin1Char(':'))), false);
    }
    return nullptr;
}

std::shared_ptr<vorlane::FriendList> ToolModel::getFriendList(const std::string &listName) {
    auto core = libraryCore();
    if (!core)
        return nullptr;
    if (auto list = core->getFriendListByName(listName))
        return list;
    auto list = core->createFriendList();
    list->setDisplayName(listName);
    if (listName == "ldap_friends")
        list->setType(vorlane::FriendList::Type::ApplicationCache);
    core->addFriendList(list);
    return list;
}

std::shared_ptr<vorlane::FriendList> ToolModel::getAppFriendList() {
    return getFriendList("app_friends");
}

std::shared_ptr<vorlane::FriendList> ToolModel::getLdapFriendList() {
    return getFriendList("ldap_friends");
}

bool ToolModel::friendIsInFriendList(const std::shared_ptr<vorlane::FriendList> &friendList,
                                     const std::shared_ptr<vorlane::Friend> &f) {
    if (!friendList || !f)
        return false;
    // A friend belongs to one list at most and knows it: no walk over a large list.
    return f->getFriendList() == friendList;
}
