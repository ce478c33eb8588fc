/*
 * Turns a search request into a query on the library's search object and handles the answer when
 * it arrives. search() adjusts the result limit, strips source flags by the settings and starts an
 * asynchronous query. Later onSearchResultsReceived() passes the results on by signal, records
 * friends that have an address in the FriendsManager cache and hands directory results to
 * updateFriendListWithFriend(). The answer is read from the search object that calls back, not
 * from m_lastSearch.
 */
#include "MagicSearchModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/SearchResult.hpp>

namespace {
constexpr int kLdapServers = int(VorlaneEnums::MagicSearchSource::LdapServers);
constexpr int kRemoteCardDav = int(VorlaneEnums::MagicSearchSource::RemoteCardDAV);
} // namespace

MagicSearchModel::MagicSearchModel(const std::shared_ptr<vorlane::MagicSearch> &search) {
    checkLibraryThread(QStringLiteral("MagicSearchModel"));
    setLibraryObject(search);
}

MagicSearchModel::~MagicSearchModel() {
    checkLibraryThread(QStringLiteral("~MagicSearchModel"));
}

// A maxResults of zero or less means no limit. The filter is stored before the library object is
// looked up, so getLastSearch() changes even when no query starts.
void MagicSearchModel::search(QString filter, int sourceFlags, VorlaneEnums::MagicSearchAggregation aggregation,
                              int maxResults) {
    filter = filter.toLower();
    m_lastSearch = filter;
    const auto magicSearch = getLibraryObject();
    if (!magicSearch)
        return;

    // The search object keeps its limit between queries, so it is touched and announced just when
    // it differs. With 30 in force, asking for 30 does nothing, 50 sets 50, and 0 switches the
    // limit off.
    const bool limited = magicSearch->getLimitedSearch();
    if (maxResults <= 0 && limited) {
        magicSearch->setLimitedSearch(false);
        emit maxResultsChanged(maxResults);
    } else if (maxResults > 0 && (!limited || magicSearch->getSearchLimit() != unsigned(maxResults))) {
        magicSearch->setLimitedSearch(true);
        magicSearch->setSearchLimit(unsigned(maxResults));
        emit maxResultsChanged(maxResults);
    }

    const auto settings = SettingsModel::getInstance();
    const int minCharacters = settings ? settings->getCardDAVMinCharResearch() : 0;
    // Such a filter sets no condition, so remote sources need permission: the directory servers
    // need the sync setting, CardDAV a minimum length of zero.
    if (filter.isEmpty() || filter == QLatin1String("*")) {
        if (!settings || !settings->getSyncLdapContacts())
            sourceFlags &= ~kLdapServers;
        if (minCharacters > 0)
            sourceFlags &= ~kRemoteCardDav;
    }
    // With a minimum of 3, "ab" drops CardDAV and "abc" keeps it. The test above is still needed
    // for "*", whose length of 1 would pass a minimum of 1.
    if ((sourceFlags & kRemoteCardDav) && filter.size() < minCharacters)
        sourceFlags &= ~kRemoteCardDav;

    qInfo().noquote() << logFormat().arg(QStringLiteral("Searching ") + filter + QStringLiteral(" from ") +
                                         QString::number(sourceFlags) + QStringLiteral(" with limit ") +
                                         QString::number(maxResults));
    // "*" reaches the library as an empty string. The cast needs both aggregation enums to use the
    // same numbers.
    magicSearch->getContactsListAsync(filter == QLatin1String("*") ? std::string() : Utils::toCoreString(filter), "",
                                      sourceFlags, vorlane::MagicSearch::Aggregation(int(aggregation)));
}

void MagicSearchModel::onSearchResultsReceived(const std::shared_ptr<vorlane::MagicSearch> &search) {
    const auto results = search->getLastSearch();
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("SDK send callback: onSearchResultsReceived : %1 results.").arg(results.size()));
    // Both lists exist from here on.
    [[maybe_unused]] const auto appList = ToolModel::getAppFriendList();
    const auto ldapList = ToolModel::getLdapFriendList();
    // Emitted ahead of the loop, so a directly connected slot runs before these friends are in the
    // cache.
    emit searchResultsReceived(results);

    const auto cache = FriendsManager::getInstance();
    for (const auto &result : results) {
        const auto contact = result->getFriend();
        if (!contact)
            continue;
        if (const auto address = contact->getAddress()) {
            qDebug().noquote() << logFormat().arg(QStringLiteral("friend exists, append to unknown map"));
            cache->appendUnknownFriend(address, contact);
            const QString uri = Utils::fromCoreString(address->asStringUriOnly());
            if (cache->isInOtherAddresses(uri))
                cache->removeOtherAddress(uri);
        }
        // A directory friend already stored in "app_friends" is left there; one without a list, or
        // in another list, goes on to the LDAP list.
        const auto list = contact->getFriendList();
        if (result->hasSourceFlag(vorlane::MagicSearch::Source::LdapServers) &&
            (!list || list->getDisplayName() != "app_friends"))
            updateFriendListWithFriend(contact, ldapList);
    }
}

void MagicSearchModel::updateFriendListWithFriend(const std::shared_ptr<vorlane::Friend> &contact,
                                                  const std::shared_ptr<vorlane::FriendList> &list) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // A friend that is already a member ends here, so repeated searches do not add it again.
    if (!contact || !list || ToolModel::friendIsInFriendList(list, contact))
        return;
    for (const auto &address : contact->getAddresses()) {
        // Addresses are tried before numbers and the first match decides. Returning at once means
        // that one member is replaced and friendCreated is not emitted.
        if (const auto existing = list->findFriendByAddress(address)) {
            list->removeFriend(existing);
            list->addFriend(contact);
            return;
        }
    }
    for (const auto &number : contact->getPhoneNumbers()) {
        if (const auto existing = list->findFriendByPhoneNumber(number)) {
            list->removeFriend(existing);
            list->addFriend(contact);
            return;
        }
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Adding Friend:")) << contact.get();
    list->addFriend(contact);
    if (const auto coreModel = CoreModel::getInstance())
        emit coreModel->friendCreated(contact);
}
