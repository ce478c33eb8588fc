#include "core/search/MagicSearchList.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>
#include <QScopedValueRollback>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendCoreRelay.hpp"
#include "core/friend/FriendGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/list/SlicedRelease.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/SearchResult.hpp>

namespace {

std::shared_ptr<const vorlane::Address> ownAddress(const std::shared_ptr<vorlane::Core> &core) {
    const auto account = core ? core->getDefaultAccount() : nullptr;
    const auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

const void *libraryFriendOf(const FriendCore &contact) {
    const auto model = contact.getFriendModel();
    return model ? model->getLibraryObject().get() : nullptr;
}

bool isOwn(const std::shared_ptr<const vorlane::Address> &own, const std::shared_ptr<const vorlane::Address> &address) {
    return own && address && own->weakEqual(address);
}

// The address a contact's row shows: its default address, else its first one.
std::shared_ptr<const vorlane::Address> shownAddress(const vorlane::Friend &contact) {
    if (auto address = contact.getAddress())
        return address;
    const auto addresses = contact.getAddresses();
    return addresses.empty() ? nullptr : addresses.front();
}

} // namespace

QSharedPointer<MagicSearchList> MagicSearchList::create() {
    QSharedPointer<MagicSearchList> list(new MagicSearchList(), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

MagicSearchList::MagicSearchList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(nameOfClass());
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    const auto rowsChanged = [this]() {
        markAddressesStale();
        m_sortKeysStale = true;
    };
    connect(this, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Appended rows only add entries; rows inserted before others shift every later row.
        const bool appended = last == rowCount() - 1;
        if (!m_addressIndexStale && appended && m_rowAddresses.size() == first)
            indexRows(first, last);
        else
            m_addressIndexStale = true;
        m_knownContactsStale = true;
        // Appended rows have no rank yet: they are compared directly.
        if (!m_sortKeysStale && appended && m_sortRanks.size() == first)
            m_sortRanks.resize(last + 1, -1);
        else
            m_sortKeysStale = true;
    });
    // The first slice waits until the rows that replace the released ones had time to be shown.
    m_release = new SlicedRelease(this, SlicedRelease::kDefaultSlice, kReleaseDelayMs);
    // Every contact reaches the lists through one relay; a list follows only the contacts it holds.
    FriendCoreRelay *relay = FriendCoreRelay::getInstance();
    connect(relay, &FriendCoreRelay::removed, this, [this](FriendCore *contact) {
        if (findItem(contact).second >= 0)
            ListProxy::remove(contact);
    });
    connect(relay, &FriendCoreRelay::starredChanged, this, [this](FriendCore *contact) {
        if (findItem(contact).second >= 0)
            emit friendStarredChanged();
    });
    connect(relay, &FriendCoreRelay::allAddressesChanged, this, [this](FriendCore *contact) {
        if (findItem(contact).second >= 0)
            markAddressesStale();
    });
    connect(relay, &FriendCoreRelay::orderChanged, this, [this](FriendCore *contact) {
        if ((!m_sortKeysStale || !m_orderChangedSinceResults) && findItem(contact).second >= 0) {
            m_sortKeysStale = true;
            m_orderChangedSinceResults = true;
        }
    });
}

MagicSearchList::~MagicSearchList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    // Emptied while this class still exists: the base would announce it when only the base is left.
    disconnect(this, nullptr, this, nullptr);
    clearData();
    m_modelConnection.reset();
    m_coreModelConnection.reset();
    if (m_magicSearch)
        emit m_magicSearch->removeListener();
    m_magicSearch.reset();
}

// --- Initialisation -------------------------------------------------------------------------------------

void MagicSearchList::setSelf(const QSharedPointer<MagicSearchList> &me) {
    const auto coreModel = CoreModel::getInstance();
    if (!me || !coreModel)
        return;
    m_self = me;
    m_coreModelConnection = SafeConnection<MagicSearchList, CoreModel>::create(me, coreModel);
    m_coreModelConnection->connectModelSignal(
        &CoreModel::friendCreated, [this](const std::shared_ptr<vorlane::Friend> &contact) {
            // A loaded friend list announces every member at once: those the last results hold are shown already.
            if (!contact || m_builtContacts.contains(contact.get()))
                return;
            // Hidden from the search's results, the own address stays out of the list when it is created too.
            const auto library = CoreModel::getInstance()->getCore();
            if (!m_showMe && isOwn(ownAddress(library), shownAddress(*contact)))
                return;
            // Handed over together once the announcing turn is over: one posted call, not one per contact, as
            // every object moved between the threads meanwhile walks the queue of posted calls.
            const bool first = m_createdPending.isEmpty();
            m_createdPending.append(FriendCore::create(contact, true, 0));
            if (first)
                m_coreModelConnection->runOnModelSide([this]() {
                    m_coreModelConnection->runOnCoreSide([this, created = std::exchange(m_createdPending, {})]() {
                        for (const auto &core : created)
                            onCreatedInCore(core);
                    });
                });
        });
    m_coreModelConnection->runOnModelSide([this]() {
        const auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
        if (!core)
            return;
        auto magicSearch = core->createMagicSearch();
        magicSearch->setLimitedSearch(false);
        auto model = Utils::makeQObject_ptr<MagicSearchModel>(magicSearch);
        m_coreModelConnection->runOnCoreSide([this, model]() { onModelReady(model); });
    });
}

void MagicSearchList::onModelReady(const std::shared_ptr<MagicSearchModel> &model) {
    const auto me = m_self.toStrongRef();
    if (!me)
        return;
    m_magicSearch = model;
    // The search has not run yet: no callback can be under way while the listener is set.
    m_magicSearch->setSelf(m_magicSearch);
    m_modelConnection = SafeConnection<MagicSearchList, MagicSearchModel>::create(me, m_magicSearch);

    m_modelConnection->connectCoreSignal(
        &MagicSearchList::lSearch, [this](const QString &filter, int sourceFlags,
                                          VorlaneEnums::MagicSearchAggregation aggregation, int maxResults) {
            const SearchKey search{filter, sourceFlags, aggregation, maxResults};
            // The same search again keeps its rows until it answers; rows replaced by an earlier search that has
            // not answered yet are the ones to reuse.
            if (m_list.isEmpty() || m_shownSearch != search) {
                if (!m_list.isEmpty())
                    m_replacedRows = m_list;
                m_shownSearch.reset();
                resetData();
            }
            m_requestedSearch = search;
            const quint64 serial = ++m_requestSerial;
            m_modelConnection->runOnModelSide([this, serial, filter, sourceFlags, aggregation, maxResults]() {
                m_startedSerial = serial;
                m_magicSearch->search(filter, sourceFlags, aggregation, maxResults);
            });
        });
    m_modelConnection->connectModelSignal(&MagicSearchModel::searchResultsReceived,
                                          [this](const std::list<std::shared_ptr<vorlane::SearchResult>> &results) {
                                              const quint64 serial = m_startedSerial;
                                              const auto contacts = buildContacts(results);
                                              m_modelConnection->runOnCoreSide([this, serial, contacts]() {
                                                  if (serial != m_requestSerial) {
                                                      qDebug().noquote() << logFormat().arg(
                                                          QStringLiteral("Dropping the results of an older search"));
                                                      return;
                                                  }
                                                  setResults(contacts);
                                                  m_shownSearch = m_requestedSearch;
                                                  emit resultsProcessed();
                                              });
                                          });
    qDebug().noquote() << logFormat().arg(QStringLiteral("Initialized"));
    emit initialized();
}

// --- Values ------------------------------------------------------------------------------------------------

void MagicSearchList::setSearchText(const QString &text) {
    if (text != m_searchText)
        m_sortKeysStale = true;
    m_searchText = text;
    if (text.isEmpty()) {
        // Results still under way belong to the text that was cleared.
        ++m_requestSerial;
        releaseLater(std::exchange(m_replacedRows, {}));
        m_shownSearch.reset();
        resetData();
        return;
    }
    emit lSearch(text, m_sourceFlags, m_aggregationFlag, m_maxResults);
}

void MagicSearchList::setSourceFlags(int flags) {
    if (flags == m_sourceFlags)
        return;
    m_sourceFlags = flags;
    emit sourceFlagsChanged(flags);
}

void MagicSearchList::setAggregationFlag(VorlaneEnums::MagicSearchAggregation flag) {
    if (flag == m_aggregationFlag)
        return;
    m_aggregationFlag = flag;
    emit aggregationFlagChanged(flag);
}

void MagicSearchList::setMaxResults(int maxResults) {
    if (maxResults == m_maxResults)
        return;
    m_maxResults = maxResults;
    emit maxResultsChanged(maxResults);
}

void MagicSearchList::setShowMe(bool showMe) {
    if (showMe == m_showMe)
        return;
    m_showMe = showMe;
    emit showMeChanged(showMe);
}

// --- Results -----------------------------------------------------------------------------------------------

QList<QSharedPointer<FriendCore>>
MagicSearchList::buildContacts(const std::list<std::shared_ptr<vorlane::SearchResult>> &results) const {
    QList<QSharedPointer<FriendCore>> contacts;
    const auto ldapList = ToolModel::getLdapFriendList();
    const auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (!core)
        return contacts;
    const auto own = m_showMe ? nullptr : ownAddress(core);
    const auto skipOwn = [this](const std::shared_ptr<const vorlane::Address> &mine,
                                const std::shared_ptr<const vorlane::Address> &address) {
        if (!isOwn(mine, address))
            return false;
        qWarning().noquote() << logFormat().arg(QStringLiteral("do not show my own address in this contact list"));
        return true;
    };
    contacts.reserve(qsizetype(results.size()));
    QHash<const void *, BuiltContact> built;
    built.reserve(qsizetype(results.size()));
    for (const auto &result : results) {
        if (!result)
            continue;
        if (const auto contact = result->getFriend()) {
            const auto found = result->getAddress();
            if (skipOwn(own, found ? found : shownAddress(*contact)))
                continue;
            // A directory entry kept in "ldap_friends" is no stored contact of the user. Only a member of that list
            // can be what the list gives for its address: the others need no walk over it.
            const bool stored = !ldapList || contact->getFriendList() != ldapList ||
                                ldapList->findFriendByAddress(contact->getAddress()) != contact;
            const int sourceFlags = result->getSourceFlags();
            // The contact of the previous results when it is still held and was found the same way: it follows its
            // library friend anyway, and building 50 000 contacts again would cost more than the search.
            QSharedPointer<FriendCore> core;
            if (const auto previous = m_builtContacts.constFind(contact.get()); previous != m_builtContacts.cend() &&
                                                                                previous->stored == stored &&
                                                                                previous->sourceFlags == sourceFlags) {
                core = previous->contact.toStrongRef();
                // A star given through another contact object of the same friend is not seen by this one.
                if (core && (libraryFriendOf(*core) != contact.get() || core->getStarred() != contact->getStarred()))
                    core.reset();
            }
            if (!core)
                core = FriendCore::create(contact, stored, sourceFlags);
            built.insert(contact.get(), {core, stored, sourceFlags});
            contacts.append(core);
        } else if (const auto address = result->getAddress()) {
            if (skipOwn(own, address))
                continue;
            auto newFriend = core->createFriend();
            newFriend->setAddress(address);
            auto contactCore = FriendCore::create(newFriend, false, result->getSourceFlags());
            const QString displayName = Utils::fromCoreString(address->getDisplayName());
            if (displayName.isEmpty()) {
                contactCore->setGivenName(Utils::fromCoreString(address->getUsername()));
            } else {
                QStringList parts = displayName.split(QLatin1Char(' '));
                contactCore->setGivenName(parts.takeFirst());
                contactCore->setFamilyName(parts.join(QLatin1Char(' ')));
            }
            const QString uri = Utils::fromCoreString(address->asStringUriOnly());
            contactCore->setDefaultFullAddress(uri);
            contactCore->setDefaultAddress(uri);
            contacts.append(contactCore);
        } else if (const std::string number = result->getPhoneNumber(); !number.empty()) {
            auto newFriend = core->createFriend();
            newFriend->addPhoneNumber(number);
            auto contactCore = FriendCore::create(newFriend, false, result->getSourceFlags());
            const QString text = Utils::fromCoreString(number);
            contactCore->setGivenName(text);
            // The contact read the number from its friend already: one entry, labelled.
            if (contactCore->getPhoneNumbers().isEmpty())
                contactCore->appendPhoneNumber(tr("device_id"), text);
            contacts.append(contactCore);
        }
    }
    m_builtContacts = std::move(built);
    return contacts;
}

void MagicSearchList::setResults(const QList<QSharedPointer<FriendCore>> &contacts) {
    qDebug().noquote() << logFormat().arg(QStringLiteral("SetResults: %1").arg(contacts.size()));
    // The rows shown already, in their order: the views keep their rows.
    if (!m_orderChangedSinceResults && holdsExactly(contacts)) {
        releaseLater(std::exchange(m_replacedRows, {}));
        return;
    }
    m_orderChangedSinceResults = false;
    // The rows replaced, and those of a refresh that shows other contacts now.
    QList<QSharedPointer<QObject>> replaced = std::exchange(m_replacedRows, {});
    replaced.append(m_list);
    QList<QSharedPointer<QObject>> items;
    items.reserve(contacts.size());
    // Contacts are objects: no cast through the meta-object for each one.
    for (const auto &contact : contacts)
        items.append(contact);
    const QScopedValueRollback resetting(m_resetting, true);
    // Told while the rows are still the few left before: a proxy changes its sorting cheaply then.
    emit resultsAboutToBeApplied(contactsInOrder(contacts));
    AbstractListProxy::resetData(items);
    releaseLater(std::move(replaced));
}

void MagicSearchList::releaseLater(QList<QSharedPointer<QObject>> rows) {
    m_release->add(std::move(rows));
}

bool MagicSearchList::hasRowsToRelease() const {
    return m_release->isPending();
}

bool MagicSearchList::contactsInOrder(const QList<QSharedPointer<FriendCore>> &contacts) const {
    for (qsizetype row = 1; row < contacts.size(); ++row)
        if (!contacts.at(row - 1) || !contacts.at(row) || contactLessThan(*contacts.at(row), *contacts.at(row - 1)))
            return false;
    return true;
}

void MagicSearchList::clearData() {
    const QScopedValueRollback resetting(m_resetting, true);
    ListProxy::clearData();
}

void MagicSearchList::connectContact(FriendCore *contact) {
    // Contacts are connected to the relay when built: this only covers one that is not.
    FriendCoreRelay::relay(contact, true);
}

void MagicSearchList::addContact(const QSharedPointer<FriendCore> &contact) {
    if (!contact)
        return;
    connectContact(contact.get());
    ListProxy::add<FriendCore>(contact);
}

void MagicSearchList::onCreatedInCore(const QSharedPointer<FriendCore> &contact) {
    // Every contact of a loaded friend list is announced: a scan per contact would be quadratic.
    ensureKnownContacts();
    const QString address = contact->getDefaultAddress();
    if (!address.isEmpty() && m_defaultAddresses.contains(address))
        return;
    if (const void *libraryFriend = libraryFriendOf(*contact);
        libraryFriend && m_libraryFriends.contains(libraryFriend))
        return;
    addContact(contact);
    auto *handle = new FriendGui(contact);
    // Queued receivers only read the contact: the handle goes once they have run. A queued call posted after them
    // keeps that order; a deferred delete may run first inside a nested event loop that flushes such deletions.
    handle->setParent(this);
    emit friendCreated(rowCount() - 1, handle);
    QMetaObject::invokeMethod(
        handle, [handle] { delete handle; }, Qt::QueuedConnection);
}

// --- Lookups -------------------------------------------------------------------------------------------

FriendCore *MagicSearchList::getCoreAt(int row) const {
    if (row < 0 || row >= m_list.size())
        return nullptr;
    // Orderings call this for every comparison: no cast through the meta-object.
    return static_cast<FriendCore *>(m_list.at(row).get());
}

const QStringList &MagicSearchList::getAddressesAt(int row) const {
    static const QStringList none;
    ensureAddressIndex();
    return row < 0 || row >= m_rowAddresses.size() ? none : m_rowAddresses.at(row);
}

MagicSearchList::RowRange MagicSearchList::getAddressRowsAt(int row) const {
    ensureAddressIndex();
    if (row < 0 || row + 1 >= m_rowFirstEntry.size())
        return {};
    const int *rows = m_addressFirstRows.constData();
    return {rows + m_rowFirstEntry.at(row), rows + m_rowFirstEntry.at(row + 1)};
}

void MagicSearchList::indexRows(int first, int last) const {
    // Rows are indexed in order: m_rowAddresses holds the texts of every row before `first`, and m_rowFirstEntry
    // where each row's first rows start, closed by one more entry.
    if (m_rowFirstEntry.isEmpty())
        m_rowFirstEntry.append(0);
    m_rowAddresses.reserve(last + 1);
    for (int row = first; row <= last; ++row) {
        const FriendCore *contact = getCoreAt(row);
        m_rowAddresses.append(contact ? contact->getAddressTexts() : QStringList());
        for (const QString &address : std::as_const(m_rowAddresses.last())) {
            // One hash per address: a new entry starts at 0, and takes this row.
            int &firstRow = m_addressIndex[address];
            if (firstRow == 0)
                firstRow = row + 1;
            m_addressFirstRows.append(firstRow - 1);
        }
        m_rowFirstEntry.append(int(m_addressFirstRows.size()));
    }
}

void MagicSearchList::ensureAddressIndex() const {
    if (!m_addressIndexStale)
        return;
    m_addressIndexStale = false;
    m_rowAddresses.clear();
    m_addressFirstRows.clear();
    m_rowFirstEntry.clear();
    m_addressIndex.clear();
    m_addressIndex.reserve(m_list.size());
    m_addressFirstRows.reserve(m_list.size());
    m_rowFirstEntry.reserve(m_list.size() + 1);
    indexRows(0, int(m_list.size()) - 1);
}

void MagicSearchList::ensureKnownContacts() {
    if (!m_knownContactsStale)
        return;
    m_knownContactsStale = false;
    m_defaultAddresses.clear();
    m_libraryFriends.clear();
    for (int row = 0; row < m_list.size(); ++row) {
        if (const FriendCore *contact = getCoreAt(row)) {
            if (const QString address = contact->getDefaultAddress(); !address.isEmpty())
                m_defaultAddresses.insert(address);
            if (const void *libraryFriend = libraryFriendOf(*contact))
                m_libraryFriends.insert(libraryFriend);
        }
    }
}

int MagicSearchList::findFriendIndexByAddress(const QString &address) const {
    ensureAddressIndex();
    return m_addressIndex.value(address, 0) - 1;
}

QSharedPointer<FriendCore> MagicSearchList::findFriendByAddress(const QString &address) const {
    const int row = findFriendIndexByAddress(address);
    return row < 0 ? QSharedPointer<FriendCore>() : m_list.at(row).objectCast<FriendCore>();
}

// --- Order -----------------------------------------------------------------------------------------------

namespace {

bool isStoredLike(const FriendCore &contact) {
    return contact.getIsStored() || contact.getIsLdap() || contact.getIsCardDAV();
}

// Stored-like first, then the search text, then by name: the keys are compared in this order.
template <class Key> bool keyLessThan(const Key &left, const Key &right) {
    if (left.storedLike != right.storedLike)
        return left.storedLike;
    if (left.isSearch != right.isSearch)
        return left.isSearch;
    return left.nameLower < right.nameLower;
}

struct KeyView {
    bool storedLike;
    bool isSearch;
    const QString &nameLower;
};

} // namespace

bool MagicSearchList::contactLessThan(const FriendCore &left, const FriendCore &right) const {
    const QString &leftName = left.getFullNameLower();
    const QString &rightName = right.getFullNameLower();
    return keyLessThan(KeyView{isStoredLike(left), leftName == m_searchText, leftName},
                       KeyView{isStoredLike(right), rightName == m_searchText, rightName});
}

bool MagicSearchList::rowLessThan(int left, int right) const {
    if (left < 0 || right < 0 || left >= m_list.size() || right >= m_list.size() || !m_list.at(left) ||
        !m_list.at(right))
        return true;
    ensureSortKeys();
    // Ranks only: a sort compares rows many times, and the contacts themselves lie all over memory.
    const int leftRank = m_sortRanks.value(left, -1);
    const int rightRank = m_sortRanks.value(right, -1);
    if (leftRank >= 0 && rightRank >= 0)
        return leftRank < rightRank;
    return contactLessThan(*getCoreAt(left), *getCoreAt(right));
}

bool MagicSearchList::rowsInOrder() const {
    ensureSortKeys();
    // Appended rows have no rank: their place is unknown.
    return m_rowsInOrder && !m_sortRanks.contains(-1);
}

void MagicSearchList::ensureSortKeys() const {
    if (!m_sortKeysStale)
        return;
    m_sortKeysStale = false;
    struct Key {
        QString nameLower;
        bool storedLike = false;
        bool isSearch = false;
    };
    const int count = int(m_list.size());
    std::vector<Key> keys(count);
    for (int row = 0; row < count; ++row) {
        if (const FriendCore *contact = getCoreAt(row)) {
            Key &key = keys[row];
            key.nameLower = contact->getFullNameLower();
            key.storedLike = isStoredLike(*contact);
            key.isSearch = key.nameLower == m_searchText;
        }
    }
    // The library gives its results by name already: then the rows are their own order, checked in one pass.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    const auto less = [&keys](int left, int right) { return keyLessThan(keys[left], keys[right]); };
    m_rowsInOrder = std::is_sorted(order.begin(), order.end(), less);
    if (!m_rowsInOrder)
        std::stable_sort(order.begin(), order.end(), less);
    m_sortRanks.resize(count);
    int rank = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && less(order[i - 1], order[i]))
            ++rank;
        m_sortRanks[order[i]] = rank;
    }
}

// --- Item model -----------------------------------------------------------------------------------------

QVariant MagicSearchList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index))
        return QVariant();
    const auto contact = m_list.at(index.row()).objectCast<FriendCore>();
    if (!contact)
        return QVariant();
    if (role == 0)
        return QVariant::fromValue(new FriendGui(contact));
    if (role == IsStoredRole)
        return contact->getIsStored() || contact->getIsLdap() || contact->getIsCardDAV();
    return QVariant();
}

QHash<int, QByteArray> MagicSearchList::roleNames() const {
    return {{0, "$modelData"}, {IsStoredRole, "isStored"}};
}
