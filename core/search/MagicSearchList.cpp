#include "core/search/MagicSearchList.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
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

const QString kAddressKey = QStringLiteral("address");

std::shared_ptr<const vorlane::Address> ownAddress(const std::shared_ptr<vorlane::Core> &core) {
    const auto account = core ? core->getDefaultAccount() : nullptr;
    const auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

const void *libraryFriendOf(const FriendCore &contact) {
    const auto model = contact.getFriendModel();
    return model ? model->getLibraryObject().get() : nullptr;
}

QString addressOf(const QVariant &entry) {
    return entry.toMap().value(kAddressKey).toString();
}

// Appends the texts of the contact's allAddresses, in their order (its numbers without those that are the user
// part of one of its addresses, then its addresses), read without building the entries again.
void appendAddressTexts(const FriendCore &contact, QList<QString> &texts) {
    const QVariantList numbers = contact.getPhoneNumbers();
    const QVariantList sipAddresses = contact.getAddresses();
    if (!numbers.isEmpty()) {
        QStringList users;
        for (const QVariant &entry : sipAddresses)
            users << Utils::getUsername(addressOf(entry));
        for (const QVariant &entry : numbers)
            if (const QString number = addressOf(entry); !users.contains(number))
                texts << number;
    }
    for (const QVariant &entry : sipAddresses)
        texts << addressOf(entry);
}

bool isOwn(const std::shared_ptr<const vorlane::Address> &own, const std::shared_ptr<const vorlane::Address> &address) {
    return own && address && own->weakEqual(address);
}

} // namespace

QSharedPointer<MagicSearchList> MagicSearchList::create() {
    QSharedPointer<MagicSearchList> list(new MagicSearchList(), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

MagicSearchList::MagicSearchList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(nameOfClass());
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    connect(this, &QAbstractItemModel::modelReset, this, &MagicSearchList::markAddressesStale);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MagicSearchList::markAddressesStale);
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Appended rows only add entries; rows inserted before others shift every later row.
        const bool inOrder = m_rowFirstAddress.isEmpty() ? first == 0 : m_rowFirstAddress.size() == first + 1;
        if (!m_addressIndexStale && inOrder && last == rowCount() - 1)
            indexRows(first, last);
        else
            m_addressIndexStale = true;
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
            auto core = FriendCore::create(contact, true, 0);
            m_coreModelConnection->runOnCoreSide([this, core]() { onCreatedInCore(core); });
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
            resetData();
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
                                                  emit resultsProcessed();
                                              });
                                          });
    qDebug().noquote() << logFormat().arg(QStringLiteral("Initialized"));
    emit initialized();
}

// --- Values ------------------------------------------------------------------------------------------------

void MagicSearchList::setSearchText(const QString &text) {
    m_searchText = text;
    if (text.isEmpty()) {
        // Results still under way belong to the text that was cleared.
        ++m_requestSerial;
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
    for (const auto &result : results) {
        if (!result)
            continue;
        if (const auto contact = result->getFriend()) {
            if (skipOwn(own, contact->getAddress()))
                continue;
            // A directory entry kept in "ldap_friends" is no stored contact of the user.
            const bool stored = !ldapList || ldapList->findFriendByAddress(contact->getAddress()) != contact;
            contacts.append(FriendCore::create(contact, stored, result->getSourceFlags()));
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
    return contacts;
}

void MagicSearchList::disconnectContacts() {
    for (const auto &item : std::as_const(m_list))
        if (item)
            disconnect(item.get(), nullptr, this, nullptr);
}

void MagicSearchList::clearData() {
    disconnectContacts();
    ListProxy::clearData();
}

bool MagicSearchList::remove(QObject *itemToRemove) {
    if (itemToRemove)
        disconnect(itemToRemove, nullptr, this, nullptr);
    return ListProxy::remove(itemToRemove);
}

void MagicSearchList::setResults(const QList<QSharedPointer<FriendCore>> &contacts) {
    disconnectContacts();
    qDebug().noquote() << logFormat().arg(QStringLiteral("SetResults: %1").arg(contacts.size()));
    ListProxy::resetData<FriendCore>(contacts);
    for (const auto &contact : contacts)
        connectContact(contact.get());
}

void MagicSearchList::connectContact(FriendCore *contact) {
    if (!contact)
        return;
    // Made for every row of a result: the two without arguments by index, which allocates less.
    static const int starred = FriendCore::staticMetaObject.indexOfSignal("starredChanged()");
    static const int addresses = FriendCore::staticMetaObject.indexOfSignal("allAddressesChanged()");
    static const int starredHere = MagicSearchList::staticMetaObject.indexOfSignal("friendStarredChanged()");
    static const int addressesHere = MagicSearchList::staticMetaObject.indexOfSlot("markAddressesStale()");
    connect(contact, &FriendCore::removed, this, qOverload<QObject *>(&ListProxy::remove));
    QMetaObject::connect(contact, starred, this, starredHere);
    QMetaObject::connect(contact, addresses, this, addressesHere);
}

void MagicSearchList::add(const QSharedPointer<FriendCore> &contact) {
    if (!contact)
        return;
    connectContact(contact.get());
    ListProxy::add<FriendCore>(contact);
}

void MagicSearchList::onCreatedInCore(const QSharedPointer<FriendCore> &contact) {
    // Every contact of a loaded friend list is announced: a scan per contact would be quadratic.
    ensureAddressIndex();
    const QString address = contact->getDefaultAddress();
    if (!address.isEmpty() && m_defaultAddresses.contains(address))
        return;
    if (const void *libraryFriend = libraryFriendOf(*contact);
        libraryFriend && m_libraryFriends.contains(libraryFriend))
        return;
    add(contact);
    auto *handle = new FriendGui(contact);
    // Queued receivers only read the contact: the handle goes once they have run.
    handle->setParent(this);
    emit friendCreated(rowCount() - 1, handle);
    handle->deleteLater();
}

// --- Lookups -------------------------------------------------------------------------------------------

FriendCore *MagicSearchList::getCoreAt(int row) const {
    if (row < 0 || row >= m_list.size())
        return nullptr;
    // Orderings call this for every comparison: no cast through the meta-object.
    return static_cast<FriendCore *>(m_list.at(row).get());
}

MagicSearchList::AddressRange MagicSearchList::getAddressesAt(int row) const {
    ensureAddressIndex();
    if (row < 0 || row + 1 >= m_rowFirstAddress.size())
        return {};
    const QString *texts = m_addressTexts.constData();
    return {texts + m_rowFirstAddress.at(row), texts + m_rowFirstAddress.at(row + 1)};
}

void MagicSearchList::indexRows(int first, int last) const {
    // Rows are indexed in order: the texts of row r start at m_rowFirstAddress[r], the last entry closes them.
    if (m_rowFirstAddress.isEmpty())
        m_rowFirstAddress.append(0);
    for (int row = first; row <= last; ++row) {
        if (const FriendCore *contact = getCoreAt(row)) {
            if (const QString address = contact->getDefaultAddress(); !address.isEmpty())
                m_defaultAddresses.insert(address);
            if (const void *libraryFriend = libraryFriendOf(*contact))
                m_libraryFriends.insert(libraryFriend);
            const qsizetype start = m_addressTexts.size();
            appendAddressTexts(*contact, m_addressTexts);
            for (qsizetype i = start; i < m_addressTexts.size(); ++i)
                if (!m_addressIndex.contains(m_addressTexts.at(i)))
                    m_addressIndex.insert(m_addressTexts.at(i), row);
        }
        m_rowFirstAddress.append(int(m_addressTexts.size()));
    }
}

void MagicSearchList::ensureAddressIndex() const {
    if (!m_addressIndexStale)
        return;
    m_addressIndex.clear();
    m_addressIndex.reserve(m_list.size());
    m_defaultAddresses.clear();
    m_libraryFriends.clear();
    m_addressTexts.clear();
    m_addressTexts.reserve(m_list.size());
    m_rowFirstAddress.clear();
    m_rowFirstAddress.reserve(m_list.size() + 1);
    m_addressIndexStale = false;
    indexRows(0, int(m_list.size()) - 1);
}

int MagicSearchList::findFriendIndexByAddress(const QString &address) const {
    ensureAddressIndex();
    return m_addressIndex.value(address, -1);
}

QSharedPointer<FriendCore> MagicSearchList::findFriendByAddress(const QString &address) const {
    const int row = findFriendIndexByAddress(address);
    return row < 0 ? QSharedPointer<FriendCore>() : m_list.at(row).objectCast<FriendCore>();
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
