#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include "framework/list/LimitProxy.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class FriendGui;
class MagicSearchList;

// What the contact views search and show: one kind of contact (filterType bits) of a MagicSearchList, ordered
// by name, optionally without the rows another proxy shows, limited to the first rows. A main proxy holds the
// search text; section proxies name it as parentProxy and share its list, so one search fills every section.
class MagicSearchProxy : public LimitProxy {
    Q_OBJECT
    // Enums by their scope only (MagicSearchProxy.FilteringTypes.App): the shared enums all have a None.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QString searchText READ getSearchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int sourceFlags READ getSourceFlags WRITE setSourceFlags NOTIFY sourceFlagsChanged)
    Q_PROPERTY(int maxResults READ getMaxResults WRITE setMaxResults NOTIFY maxResultsChanged)
    Q_PROPERTY(bool showMe READ getShowMe WRITE setShowMe NOTIFY showMeChanged)
    Q_PROPERTY(VorlaneEnums::MagicSearchAggregation aggregationFlag READ getAggregationFlag WRITE setAggregationFlag
                   NOTIFY aggregationFlagChanged)
    Q_PROPERTY(MagicSearchProxy *parentProxy READ getParentProxy WRITE setParentProxy NOTIFY parentProxyChanged)
    Q_PROPERTY(MagicSearchProxy *hideListProxy READ getHideListProxy WRITE setHideListProxy NOTIFY hideListProxyChanged)

public:
    // Kinds of contact a proxy keeps, combined as bits in filterType.
    enum class FilteringTypes { None = 0, Favorites = 1, App = 2, Ldap = 4, CardDAV = 8, Other = 16 };
    Q_ENUM(FilteringTypes)

    class SortFilterList;

    explicit MagicSearchProxy(QObject *parent = nullptr);
    ~MagicSearchProxy() override;

    [[nodiscard]] QString getSearchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] int getSourceFlags() const;
    void setSourceFlags(int flags);
    [[nodiscard]] int getMaxResults() const;
    void setMaxResults(int maxResults);
    [[nodiscard]] bool getShowMe() const;
    void setShowMe(bool showMe);
    [[nodiscard]] VorlaneEnums::MagicSearchAggregation getAggregationFlag() const;
    void setAggregationFlag(VorlaneEnums::MagicSearchAggregation flag);
    [[nodiscard]] MagicSearchProxy *getParentProxy() const { return m_parentProxy; }
    [[nodiscard]] MagicSearchProxy *getHideListProxy() const;
    void setHideListProxy(MagicSearchProxy *proxy);

    // Takes another list (a parent's); the filter type and hide proxy carry over.
    void setList(const QSharedPointer<MagicSearchList> &list);
    [[nodiscard]] QSharedPointer<MagicSearchList> getList() const { return m_list; }
    // The list under the inner list, or null.
    [[nodiscard]] MagicSearchList *getListModel() const;

    Q_INVOKABLE void setParentProxy(MagicSearchProxy *proxy);
    // Row of the contact in the ordered kind (not limited to the displayed rows), or -1.
    Q_INVOKABLE int findFriendIndexByAddress(const QString &address);
    // A new handle on the listed contact with that address, or null.
    Q_INVOKABLE FriendGui *findFriendByAddress(const QString &address);
    // Like findFriendIndexByAddress, and shows rows up to that one.
    Q_INVOKABLE int loadUntil(const QString &address);
    // Full name of the contact in a displayed row, without a handle on it; empty outside the rows.
    Q_INVOKABLE [[nodiscard]] QString getFullNameAt(int row) const;
    // forceUpdate() once the event loop runs, however often it is asked for until then.
    Q_INVOKABLE void requestUpdate();

signals:
    void searchTextChanged();
    void sourceFlagsChanged(int sourceFlags);
    void aggregationFlagChanged(VorlaneEnums::MagicSearchAggregation aggregationFlag);
    void maxResultsChanged(int maxResults);
    void showMeChanged(bool showMe);
    // Asks for the search again, with the proxy's text (an empty one searches everything).
    void forceUpdate();
    void localFriendCreated(int index);
    void parentProxyChanged();
    void hideListProxyChanged();
    void initialized();
    void resultsProcessed();

private:
    void onFriendCreated(int index, FriendGui *data);
    void connectHideProxy();
    // Row of a list row in the inner list, or -1.
    [[nodiscard]] int innerRow(int listRow) const;

    QPointer<MagicSearchProxy> m_parentProxy;
    QString m_searchText;
    QSharedPointer<MagicSearchList> m_list;
    SortFilterList *m_sortFilterList = nullptr;
    bool m_updateRequested = false;
};
