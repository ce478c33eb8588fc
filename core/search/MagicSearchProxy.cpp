#include "core/search/MagicSearchProxy.hpp"

#include <QCoreApplication>
#include <QMetaMethod>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/search/MagicSearchList.hpp"
#include "framework/list/SortFilterProxy.hpp"

namespace {

constexpr int kFavorites = int(MagicSearchProxy::FilteringTypes::Favorites);
constexpr int kApp = int(MagicSearchProxy::FilteringTypes::App);
constexpr int kLdap = int(MagicSearchProxy::FilteringTypes::Ldap);
constexpr int kCardDav = int(MagicSearchProxy::FilteringTypes::CardDAV);
constexpr int kOther = int(MagicSearchProxy::FilteringTypes::Other);

} // namespace

// The rows of one kind of a MagicSearchList, without those the hide proxy shows, ordered by name.
class MagicSearchProxy::SortFilterList : public SortFilterProxy {
public:
    explicit SortFilterList(MagicSearchList *list)
        : SortFilterProxy(list)
        , m_list(list) {
        // Sorted once this class's order is in place: the base's would read every row's handle.
        sort(0, Qt::AscendingOrder);
        // A result set already in order is shown in the list's order, without a sort of its rows; rows added
        // afterwards are sorted in again.
        connect(list, &MagicSearchList::resultsAboutToBeApplied, this, [this](bool inOrder) {
            const int column = inOrder ? -1 : 0;
            if (sortColumn() != column)
                sort(column, Qt::AscendingOrder);
        });
        connect(list, &QAbstractItemModel::rowsInserted, this, [this] {
            if (sortColumn() < 0)
                sort(0, Qt::AscendingOrder);
        });
    }

    [[nodiscard]] FriendCore *getItemAtSource(int row) const { return m_list->getCoreAt(row); }

    // Filters again, and sorts again once the rows shown in the list's order are no longer in it.
    void refilter() {
        if (sortColumn() < 0 && !m_list->rowsInOrder())
            sort(0, Qt::AscendingOrder);
        invalidate();
    }

    // Whether a row of the list is one of these rows. Read by the proxies that hide these rows, from the contact
    // itself: their filters may run before this list has taken the same reset of the list.
    [[nodiscard]] bool acceptsSourceRow(int sourceRow, int depth = 0) const {
        const FriendCore *contact = getItemAtSource(sourceRow);
        if (!contact || m_filterType == 0)
            return false;
        const bool isLdap = contact->getIsLdap();
        bool accepted = false;
        if (m_filterType & kFavorites)
            accepted = contact->getStarred();
        if (m_filterType & kLdap)
            accepted = isLdap;
        if (!accepted) {
            if ((m_filterType & kCardDav) && contact->getIsCardDAV())
                accepted = true;
            else if ((m_filterType & kApp) && contact->getIsStored() && !isLdap)
                accepted = true;
            else if (!(m_filterType & kOther) || contact->getIsStored() || isLdap)
                return false;
        }
        return !isShownByHideProxy(sourceRow, depth);
    }

    QPointer<MagicSearchProxy> m_hideListProxy;

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override {
        return acceptsSourceRow(sourceRow);
    }

    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
        return m_list->rowLessThan(left.row(), right.row());
    }

private:
    [[nodiscard]] bool isShownByHideProxy(int sourceRow, int depth) const {
        const MagicSearchProxy *hide = m_hideListProxy.data();
        MagicSearchList *hideList = hide ? hide->getListModel() : nullptr;
        // Proxies hiding each other in a circle would never end: past a few, nothing more is hidden.
        if (!hideList || depth >= kMaxHideDepth)
            return false;
        const SortFilterList *hideRows = hide->m_sortFilterList;
        if (hideList == m_list) {
            // Sections of one list: the rows of this row's addresses are known without a lookup.
            for (const int row : m_list->getAddressRowsAt(sourceRow))
                if (hideRows->acceptsSourceRow(row, depth + 1))
                    return true;
            return false;
        }
        const QStringList addresses = m_list->getAddressesAt(sourceRow);
        for (const QString &address : addresses) {
            const int row = hideList->findFriendIndexByAddress(address);
            if (row >= 0 && hideRows->acceptsSourceRow(row, depth + 1))
                return true;
        }
        return false;
    }

    static constexpr int kMaxHideDepth = 8;
    MagicSearchList *m_list;
};

MagicSearchProxy::MagicSearchProxy(QObject *parent)
    : LimitProxy(parent) {
    setList(MagicSearchList::create());
    connect(this, &MagicSearchProxy::forceUpdate, this, [this]() {
        if (m_list)
            emit m_list->lSearch(m_searchText, m_list->getSourceFlags(), m_list->getAggregationFlag(),
                                 m_list->getMaxResults());
    });
    // The application object announces a new day; found by name, as this layer does not know it.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const int dateChanged = app->metaObject()->indexOfSignal("currentDateChanged()");
        if (dateChanged >= 0)
            connect(app, app->metaObject()->method(dateChanged), this,
                    QMetaMethod::fromSignal(&MagicSearchProxy::forceUpdate));
    }
    connect(m_list.get(), &MagicSearchList::resultsProcessed, this, &MagicSearchProxy::resultsProcessed);
}

MagicSearchProxy::~MagicSearchProxy() {
    QSortFilterProxyModel::setSourceModel(nullptr);
    delete m_sortFilterList;
    m_sortFilterList = nullptr;
    m_list.reset();
}

void MagicSearchProxy::setList(const QSharedPointer<MagicSearchList> &list) {
    if (!list || list == m_list)
        return;
    if (m_list)
        disconnect(m_list.get(), nullptr, this, nullptr);
    SortFilterList *previous = m_sortFilterList;
    m_list = list;
    MagicSearchList *items = list.get();
    connect(items, &MagicSearchList::sourceFlagsChanged, this, &MagicSearchProxy::sourceFlagsChanged,
            Qt::QueuedConnection);
    connect(items, &MagicSearchList::aggregationFlagChanged, this, &MagicSearchProxy::aggregationFlagChanged,
            Qt::QueuedConnection);
    connect(items, &MagicSearchList::maxResultsChanged, this, &MagicSearchProxy::maxResultsChanged,
            Qt::QueuedConnection);
    connect(items, &MagicSearchList::showMeChanged, this, &MagicSearchProxy::showMeChanged, Qt::QueuedConnection);
    connect(items, &MagicSearchList::friendCreated, this, &MagicSearchProxy::onFriendCreated, Qt::QueuedConnection);
    connect(items, &MagicSearchList::initialized, this, &MagicSearchProxy::initialized, Qt::QueuedConnection);

    m_sortFilterList = new SortFilterList(items);
    if (previous) {
        m_sortFilterList->setFilterType(previous->getFilterType());
        m_sortFilterList->m_hideListProxy = previous->m_hideListProxy;
        connectHideProxy();
    }
    connect(
        items, &MagicSearchList::friendStarredChanged, this,
        [this]() {
            if (m_sortFilterList && (m_sortFilterList->getFilterType() & kFavorites))
                m_sortFilterList->refilter();
        },
        Qt::QueuedConnection);
    // Unsorted, the rows keep the inner list's order: sorting them by row again would cost as much as its own.
    setSortFilterList(m_sortFilterList);
    delete previous;
}

void MagicSearchProxy::connectHideProxy() {
    MagicSearchProxy *hide = m_sortFilterList ? m_sortFilterList->m_hideListProxy.data() : nullptr;
    if (!hide)
        return;
    SortFilterList *rows = m_sortFilterList;
    const auto refilter = [rows, hide]() {
        // A reset of the list both share re-filters these rows anyway, reading the hide proxy's kind afresh.
        const auto *list = qobject_cast<const MagicSearchList *>(rows->sourceModel());
        if (list && list->isResetting() && hide->getListModel() == list)
            return;
        rows->refilter();
    };
    // The hide proxy announces every reset with countChanged as well: one re-filter for both.
    connect(hide, &LimitProxy::countChanged, rows, refilter);
    // A re-filtered hide proxy changes its rows through a layout change, without a count signal.
    connect(hide, &QAbstractItemModel::layoutChanged, rows, refilter);
}

MagicSearchList *MagicSearchProxy::getListModel() const {
    return m_sortFilterList ? qobject_cast<MagicSearchList *>(m_sortFilterList->sourceModel()) : nullptr;
}

// --- Properties ---------------------------------------------------------------------------------------------

void MagicSearchProxy::setSearchText(const QString &text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (m_list)
        m_list->setSearchText(text);
    emit searchTextChanged();
}

int MagicSearchProxy::getSourceFlags() const {
    return m_list ? m_list->getSourceFlags() : 0;
}

void MagicSearchProxy::setSourceFlags(int flags) {
    if (m_list)
        m_list->setSourceFlags(flags);
}

int MagicSearchProxy::getMaxResults() const {
    return m_list ? m_list->getMaxResults() : -1;
}

void MagicSearchProxy::setMaxResults(int maxResults) {
    if (m_list)
        m_list->setMaxResults(maxResults);
}

bool MagicSearchProxy::getShowMe() const {
    return m_list && m_list->getShowMe();
}

void MagicSearchProxy::setShowMe(bool showMe) {
    if (m_list)
        m_list->setShowMe(showMe);
}

VorlaneEnums::MagicSearchAggregation MagicSearchProxy::getAggregationFlag() const {
    return m_list ? m_list->getAggregationFlag() : VorlaneEnums::MagicSearchAggregation::Friend;
}

void MagicSearchProxy::setAggregationFlag(VorlaneEnums::MagicSearchAggregation flag) {
    if (m_list)
        m_list->setAggregationFlag(flag);
}

void MagicSearchProxy::setParentProxy(MagicSearchProxy *proxy) {
    if (!proxy || !proxy->m_list)
        return;
    m_parentProxy = proxy;
    setList(proxy->m_list);
    emit parentProxyChanged();
}

MagicSearchProxy *MagicSearchProxy::getHideListProxy() const {
    return m_sortFilterList ? m_sortFilterList->m_hideListProxy.data() : nullptr;
}

void MagicSearchProxy::setHideListProxy(MagicSearchProxy *proxy) {
    if (!m_sortFilterList || proxy == m_sortFilterList->m_hideListProxy)
        return;
    if (MagicSearchProxy *old = m_sortFilterList->m_hideListProxy.data())
        disconnect(old, nullptr, m_sortFilterList, nullptr);
    m_sortFilterList->m_hideListProxy = proxy;
    m_sortFilterList->invalidate();
    connectHideProxy();
    emit hideListProxyChanged();
}

// --- Contacts -----------------------------------------------------------------------------------------------

int MagicSearchProxy::innerRow(int listRow) const {
    if (listRow < 0 || !m_sortFilterList || !m_list)
        return -1;
    return m_sortFilterList->mapFromSource(m_list->index(listRow, 0)).row();
}

void MagicSearchProxy::onFriendCreated(int index, FriendGui *data) {
    if (!m_sortFilterList)
        return;
    m_sortFilterList->refilter();
    FriendCore *contact = data ? data->getCore() : nullptr;
    if (!contact || contact->getIsLdap() || contact->getIsCardDAV())
        return;
    // The rows may have changed since the contact was appended.
    int listRow = index;
    if (m_list->getCoreAt(index) != contact)
        listRow = m_list->findItem(contact).second;
    emit localFriendCreated(innerRow(listRow));
}

int MagicSearchProxy::findFriendIndexByAddress(const QString &address) {
    const MagicSearchList *list = getListModel();
    return list ? innerRow(list->findFriendIndexByAddress(address)) : -1;
}

FriendGui *MagicSearchProxy::findFriendByAddress(const QString &address) {
    const MagicSearchList *list = getListModel();
    const auto contact = list ? list->findFriendByAddress(address) : nullptr;
    return contact ? new FriendGui(contact) : nullptr;
}

int MagicSearchProxy::loadUntil(const QString &address) {
    const int row = findFriendIndexByAddress(address);
    // A missing contact or a list without limit needs no more rows shown.
    if (row >= 0 && getMaxDisplayItems() >= 0 && row >= getMaxDisplayItems())
        setMaxDisplayItems(row + getDisplayItemsStep());
    return row;
}

QString MagicSearchProxy::getFullNameAt(int row) const {
    if (!m_sortFilterList || !m_list || row < 0 || row >= rowCount())
        return {};
    const QModelIndex inner = mapToSource(index(row, 0));
    const FriendCore *contact = m_list->getCoreAt(m_sortFilterList->mapToSource(inner).row());
    return contact ? contact->getFullName() : QString();
}

void MagicSearchProxy::requestUpdate() {
    if (m_updateRequested)
        return;
    m_updateRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_updateRequested = false;
            emit forceUpdate();
        },
        Qt::QueuedConnection);
}
