/*
 * Keeps contact lists and their contacts in SQLite, as plain structs that are read and written
 * whole. The constructor brings the schema up to date before anything else uses the connection;
 * load() then reads both tables and hangs each contact on its list, while the save calls write one
 * row each. An id of 0 marks a struct that has no row yet and gets its id from the first save, so
 * a list has to be saved before its contacts can refer to it. The calls share one connection,
 * which is how writes between beginBatch() and endBatch() end up in the same transaction.
 */
#include "storage/SqliteFriendStore.hpp"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace vorlane {

namespace {

// One list of statements per schema version. Addresses, numbers and devices are small ordered lists read
// and written with their contact, kept as JSON arrays in its row.
const std::vector<std::vector<const char *>> kSchema = {
    {"CREATE TABLE friend_list ("
     " id INTEGER PRIMARY KEY,"
     " display_name TEXT NOT NULL,"
     " uri TEXT NOT NULL DEFAULT '',"
     " type INTEGER NOT NULL,"
     " subscriptions INTEGER NOT NULL DEFAULT 1)",
     "CREATE TABLE friend ("
     " id INTEGER PRIMARY KEY,"
     " list_id INTEGER NOT NULL REFERENCES friend_list(id) ON DELETE CASCADE,"
     " name TEXT NOT NULL DEFAULT '',"
     " starred INTEGER NOT NULL DEFAULT 0,"
     " has_vcard INTEGER NOT NULL DEFAULT 0,"
     " full_name TEXT NOT NULL DEFAULT '',"
     " given_name TEXT NOT NULL DEFAULT '',"
     " family_name TEXT NOT NULL DEFAULT '',"
     " organization TEXT NOT NULL DEFAULT '',"
     " job_title TEXT NOT NULL DEFAULT '',"
     " photo TEXT NOT NULL DEFAULT '',"
     " default_address TEXT NOT NULL DEFAULT '',"
     " addresses TEXT NOT NULL DEFAULT '[]',"
     " phone_numbers TEXT NOT NULL DEFAULT '[]',"
     " devices TEXT NOT NULL DEFAULT '[]')",
     "CREATE INDEX friend_by_list ON friend (list_id, id)"},
    {"ALTER TABLE friend ADD COLUMN dav_href TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE friend ADD COLUMN dav_etag TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE friend ADD COLUMN dav_card TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE friend ADD COLUMN dav_dirty INTEGER NOT NULL DEFAULT 0",
     "ALTER TABLE friend_list ADD COLUMN dav_deleted TEXT NOT NULL DEFAULT '[]'"},
};

QString q(const std::string &text) {
    return QString::fromStdString(text);
}

// A NULL column gives an empty string, so callers need no check of their own.
std::string s(const QVariant &value) {
    return value.toString().toStdString();
}

// An empty array becomes "[]", the same text these columns have as their default.
QString json(const QJsonArray &array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Text that is not valid JSON, or holds something other than an array, gives an empty array: the
// contact or list still loads, without those entries.
QJsonArray array(const QVariant &value) {
    return QJsonDocument::fromJson(value.toString().toUtf8()).array();
}

} // namespace

std::unique_ptr<SqliteFriendStore> SqliteFriendStore::open(const std::string &folder) {
    std::string path;
    // mkpath() also makes missing parents and succeeds when the folder is already there. If this
    // condition fails the path stays empty, which SqliteDatabase takes as a database in memory, so
    // the caller gets a usable store either way.
    if (!folder.empty() && QDir().mkpath(q(folder)))
        path = QDir(q(folder)).filePath(QStringLiteral("friends.db")).toStdString();
    return std::make_unique<SqliteFriendStore>(path);
}

SqliteFriendStore::SqliteFriendStore(const std::string &path)
    : m_db(path) {
    // Has to come before any query: in a new file the tables exist only after this call. It also
    // carries over the rows of a damaged file.
    m_db.migrate(kSchema);
    // The setting belongs to the connection and is not kept in the file, so it is made at each
    // opening. As it follows migrate(), rows carried over from a damaged file go in without this
    // check, and a contact may arrive whose list could not be read.
    QSqlQuery(m_db.handle()).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// Reads the lists first and the contacts second, joining them in memory through byId. If the first
// query fails the result is empty; if the second fails the lists come back without contacts.
std::list<SqliteFriendStore::StoredList> SqliteFriendStore::load() {
    std::list<StoredList> lists;
    // Points at the elements of `lists`. This relies on std::list leaving its elements in place as
    // it grows; a vector would move them and break the pointers.
    std::map<long long, StoredList *> byId;
    QSqlQuery query(m_db.handle());
    if (!query.exec(QStringLiteral("SELECT id, display_name, uri, type, subscriptions, dav_deleted FROM friend_list "
                                   "ORDER BY id")))
        return lists;
    while (query.next()) {
        StoredList list;
        list.id = query.value(0).toLongLong();
        list.displayName = s(query.value(1));
        list.uri = s(query.value(2));
        list.type = query.value(3).toInt();
        list.subscriptions = query.value(4).toBool();
        for (const auto &entry : array(query.value(5))) {
            const QJsonObject object = entry.toObject();
            list.davDeleted.emplace_back(object.value(QStringLiteral("href")).toString().toStdString(),
                                         object.value(QStringLiteral("etag")).toString().toStdString());
        }
        lists.push_back(list);
        // Taken from the stored element, since push_back() made a copy and the local `list` ends
        // with this iteration.
        byId[list.id] = &lists.back();
    }
    // The values below are read by position, 0 for id up to 18 for dav_dirty, so a column added in
    // the middle shifts each number after it.
    if (!query.exec(
            QStringLiteral("SELECT id, list_id, name, starred, has_vcard, full_name, given_name, family_name, "
                           "organization, job_title, photo, default_address, addresses, phone_numbers, "
                           "devices, dav_href, dav_etag, dav_card, dav_dirty FROM friend ORDER BY list_id, id")))
        return lists;
    while (query.next()) {
        auto owner = byId.find(query.value(1).toLongLong());
        // A contact without its list row is left out of the result; its own row stays in the
        // table.
        if (owner == byId.end())
            continue;
        StoredFriend contact;
        contact.id = query.value(0).toLongLong();
        contact.name = s(query.value(2));
        contact.starred = query.value(3).toBool();
        contact.hasVcard = query.value(4).toBool();
        contact.fullName = s(query.value(5));
        contact.givenName = s(query.value(6));
        contact.familyName = s(query.value(7));
        contact.organization = s(query.value(8));
        contact.jobTitle = s(query.value(9));
        contact.photo = s(query.value(10));
        contact.defaultAddress = s(query.value(11));
        // An address alone, or with its label.
        for (const auto &address : array(query.value(12))) {
            // Both forms can stand in one array: ["a",{"address":"b","label":"work"}] gives the
            // addresses a and b in that order, and one label, stored under b.
            if (!address.isObject()) {
                contact.addresses.push_back(address.toString().toStdString());
                continue;
            }
            const std::string text = s(address.toObject().value(QStringLiteral("address")));
            contact.addresses.push_back(text);
            contact.addressLabels[text] = s(address.toObject().value(QStringLiteral("label")));
        }
        for (const auto &number : array(query.value(13))) {
            const QJsonObject object = number.toObject();
            contact.phoneNumbers.emplace_back(object.value(QStringLiteral("number")).toString().toStdString(),
                                              object.value(QStringLiteral("label")).toString().toStdString());
        }
        for (const auto &device : array(query.value(14))) {
            const QJsonObject object = device.toObject();
            // A device entry without a level gets 1, the same default as StoredDevice.
            contact.devices.push_back({object.value(QStringLiteral("name")).toString().toStdString(),
                                       object.value(QStringLiteral("address")).toString().toStdString(),
                                       object.value(QStringLiteral("level")).toInt(1)});
        }
        contact.davHref = s(query.value(15));
        contact.davEtag = s(query.value(16));
        contact.davCard = s(query.value(17));
        contact.davDirty = query.value(18).toBool();
        owner->second->friends.push_back(contact);
    }
    return lists;
}

// Writes the list's row only; the contacts in `list.friends` are saved one by one with
// saveFriend(). The pending server deletions replace the stored ones as a whole, so an entry taken
// out of davDeleted is gone after the next save.
bool SqliteFriendStore::saveList(StoredList &list) {
    QJsonArray deleted;
    for (const auto &[href, etag] : list.davDeleted)
        deleted.append(QJsonObject{{QStringLiteral("href"), q(href)}, {QStringLiteral("etag"), q(etag)}});
    QSqlQuery query(m_db.handle());
    if (list.id == 0)
        query.prepare(QStringLiteral("INSERT INTO friend_list (display_name, uri, type, subscriptions, dav_deleted) "
                                     "VALUES (?, ?, ?, ?, ?)"));
    else
        query.prepare(QStringLiteral("UPDATE friend_list SET display_name = ?, uri = ?, type = ?, subscriptions = ?, "
                                     "dav_deleted = ? WHERE id = ?"));
    query.addBindValue(q(list.displayName));
    query.addBindValue(q(list.uri));
    query.addBindValue(list.type);
    query.addBindValue(list.subscriptions ? 1 : 0);
    query.addBindValue(json(deleted));
    // Only the UPDATE has a sixth placeholder, its WHERE id; binding it for the INSERT would give
    // one value too many.
    if (list.id != 0)
        query.addBindValue(list.id);
    if (!query.exec())
        return false;
    // From here on the struct stands for its row, and saving it again updates instead of inserting
    // a second one. SQLite numbers new rows from 1, so a stored id does not collide with the 0
    // that means unsaved. After a failed insert the id is still 0 and the save can be repeated.
    if (list.id == 0)
        list.id = query.lastInsertId().toLongLong();
    return true;
}

bool SqliteFriendStore::removeList(long long listId) {
    QSqlQuery query(m_db.handle());
    // The contacts go first, by a statement of their own, so this does not depend on the cascade,
    // which works only while foreign keys are switched on.
    query.prepare(QStringLiteral("DELETE FROM friend WHERE list_id = ?"));
    query.addBindValue(listId);
    if (!query.exec())
        return false;
    query.prepare(QStringLiteral("DELETE FROM friend_list WHERE id = ?"));
    query.addBindValue(listId);
    return query.exec();
}

// `listId` must be the id of a stored list, otherwise the foreign key refuses the row and the
// result is false. Passing another list's id for a stored contact moves it there, as list_id is
// among the updated columns.
bool SqliteFriendStore::saveFriend(long long listId, StoredFriend &contact) {
    QJsonArray addresses, numbers, devices;
    for (const auto &address : contact.addresses) {
        // Labels are found by the exact address text, so an address listed twice gets the same
        // label both times. An empty label is written like none at all, and after loading such an
        // address has no entry in addressLabels.
        const auto label = contact.addressLabels.find(address);
        if (label == contact.addressLabels.end() || label->second.empty())
            addresses.append(q(address));
        else
            addresses.append(
                QJsonObject{{QStringLiteral("address"), q(address)}, {QStringLiteral("label"), q(label->second)}});
    }
    for (const auto &[number, label] : contact.phoneNumbers)
        numbers.append(QJsonObject{{QStringLiteral("number"), q(number)}, {QStringLiteral("label"), q(label)}});
    for (const auto &device : contact.devices)
        devices.append(QJsonObject{{QStringLiteral("name"), q(device.name)},
                                   {QStringLiteral("address"), q(device.address)},
                                   {QStringLiteral("level"), device.level}});
    QSqlQuery query(m_db.handle());
    // These 18 names, the 18 placeholders of the INSERT, the assignments of the UPDATE and the
    // bindings below must keep one order: values are matched by position alone, and two swapped
    // text columns would raise no error.
    const QString columns = QStringLiteral("list_id, name, starred, has_vcard, full_name, given_name, family_name, "
                                           "organization, job_title, photo, default_address, addresses, "
                                           "phone_numbers, devices, dav_href, dav_etag, dav_card, dav_dirty");
    if (contact.id == 0)
        query.prepare(
            QStringLiteral("INSERT INTO friend (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(columns));
    else
        query.prepare(QStringLiteral("UPDATE friend SET list_id = ?, name = ?, starred = ?, has_vcard = ?, "
                                     "full_name = ?, given_name = ?, family_name = ?, organization = ?, "
                                     "job_title = ?, photo = ?, default_address = ?, addresses = ?, "
                                     "phone_numbers = ?, devices = ?, dav_href = ?, dav_etag = ?, dav_card = ?, "
                                     "dav_dirty = ? WHERE id = ?"));
    query.addBindValue(listId);
    query.addBindValue(q(contact.name));
    query.addBindValue(contact.starred ? 1 : 0);
    query.addBindValue(contact.hasVcard ? 1 : 0);
    query.addBindValue(q(contact.fullName));
    query.addBindValue(q(contact.givenName));
    query.addBindValue(q(contact.familyName));
    query.addBindValue(q(contact.organization));
    query.addBindValue(q(contact.jobTitle));
    query.addBindValue(q(contact.photo));
    query.addBindValue(q(contact.defaultAddress));
    query.addBindValue(json(addresses));
    query.addBindValue(json(numbers));
    query.addBindValue(json(devices));
    query.addBindValue(q(contact.davHref));
    query.addBindValue(q(contact.davEtag));
    query.addBindValue(q(contact.davCard));
    query.addBindValue(contact.davDirty ? 1 : 0);
    // The nineteenth value, for the WHERE of the UPDATE.
    if (contact.id != 0)
        query.addBindValue(contact.id);
    // Success means that the statement ran. An UPDATE whose id is no longer in the table changes
    // nothing and still returns true.
    if (!query.exec())
        return false;
    if (contact.id == 0)
        contact.id = query.lastInsertId().toLongLong();
    return true;
}

// Leaves the list's dav_deleted alone: a card that must also go from the server is recorded by
// adding it to davDeleted and calling saveList().
bool SqliteFriendStore::removeFriend(long long friendId) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("DELETE FROM friend WHERE id = ?"));
    query.addBindValue(friendId);
    return query.exec();
}

// Without a batch each write is committed by itself, which is slow for a large import. Batches do
// not nest, as SQLite has no transaction inside another: the first endBatch() would commit
// everything written so far.
void SqliteFriendStore::beginBatch() {
    m_db.handle().transaction();
}

// A save that a constraint refused undoes only its own statement, so the other writes of the batch
// are still committed here.
void SqliteFriendStore::endBatch() {
    m_db.handle().commit();
}

} // namespace vorlane
