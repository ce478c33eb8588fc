#pragma once

#include <QObject>
#include <QString>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/MagicSearch.hpp>
#include <vorlane/MagicSearchListener.hpp>

namespace vorlane {
class Friend;
class FriendList;
class SearchResult;
} // namespace vorlane

// Library-thread model of one library contact search: starts searches with the program's source and limit
// rules, records the friends found in the lookup cache and copies directory friends into "ldap_friends".
class MagicSearchModel : public ::Listener<vorlane::MagicSearch, vorlane::MagicSearchListener>,
                         public vorlane::MagicSearchListener,
                         public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(MagicSearchModel)
public:
    explicit MagicSearchModel(const std::shared_ptr<vorlane::MagicSearch> &search);
    ~MagicSearchModel() override;

    void search(QString filter, int sourceFlags, VorlaneEnums::MagicSearchAggregation aggregation, int maxResults);
    // The lower-cased filter of the last search.
    [[nodiscard]] QString getLastSearch() const { return m_lastSearch; }
    // Puts the friend into the list: in place of a member with one of its addresses or numbers, else added
    // and announced as created.
    void updateFriendListWithFriend(const std::shared_ptr<vorlane::Friend> &contact,
                                    const std::shared_ptr<vorlane::FriendList> &list);

signals:
    void maxResultsChanged(int maxResults);
    void searchResultsReceived(const std::list<std::shared_ptr<vorlane::SearchResult>> &results);

private:
    void onSearchResultsReceived(const std::shared_ptr<vorlane::MagicSearch> &search) override;

    QString m_lastSearch;
};
