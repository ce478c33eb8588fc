/*
 * Keeps chat rooms, their members and their events in a SQLite database and builds the chat
 * objects back from it. Writes go through run(), which notes the first error in m_error, and
 * commit() reads that note to decide between keeping and undoing the transaction. Callers
 * therefore put related writes between begin() and commit(). Most event queries return bare row
 * ids, which loadEvents() then turns into full objects. Row ids grow with each insert, so they
 * serve as the time order of a room's history, and 0 stands for a row not stored or not found.
 */
#include "storage/SqliteChatStore.hpp"

#include "chat/ChatMessagePrivate.hpp"
#include "chat/ChatRoomPrivate.hpp"
#include "chat/ContentPrivate.hpp"
#include "chat/EventLogPrivate.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ChatMessageReaction.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/EventLog.hpp"
#include "vorlane/Participant.hpp"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>

namespace vorlane {

namespace {

// One list of statements per schema version. The history is read by room, newest first, and
// unread counts are kept on the room so that no query counts them.
const std::vector<std::vector<const char *>> kSchema = {
    {"CREATE TABLE chat_room ("
     " id INTEGER PRIMARY KEY,"
     " identifier TEXT NOT NULL UNIQUE,"
     " local_address TEXT NOT NULL,"
     " peer_address TEXT NOT NULL,"
     " capabilities INTEGER NOT NULL,"
     " state INTEGER NOT NULL,"
     " subject TEXT NOT NULL DEFAULT '',"
     " muted INTEGER NOT NULL DEFAULT 0,"
     " ephemeral INTEGER NOT NULL DEFAULT 0,"
     " ephemeral_lifetime INTEGER NOT NULL DEFAULT 0,"
     " ephemeral_not_read_lifetime INTEGER NOT NULL DEFAULT 0,"
     " last_update INTEGER NOT NULL DEFAULT 0,"
     " unread INTEGER NOT NULL DEFAULT 0)",
     "CREATE TABLE chat_event ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " room_id INTEGER NOT NULL REFERENCES chat_room(id),"
     " type INTEGER NOT NULL,"
     " creation_time INTEGER NOT NULL,"
     " message_id TEXT NOT NULL DEFAULT '',"
     " outgoing INTEGER NOT NULL DEFAULT 0,"
     " state INTEGER NOT NULL DEFAULT 0,"
     " is_read INTEGER NOT NULL DEFAULT 0,"
     " from_address TEXT NOT NULL DEFAULT '',"
     " to_address TEXT NOT NULL DEFAULT '',"
     " time INTEGER NOT NULL DEFAULT 0,"
     " retracted INTEGER NOT NULL DEFAULT 0,"
     " edited INTEGER NOT NULL DEFAULT 0,"
     " forward INTEGER NOT NULL DEFAULT 0,"
     " reply_id TEXT NOT NULL DEFAULT '',"
     " ephemeral_lifetime INTEGER NOT NULL DEFAULT 0,"
     " ephemeral_expire INTEGER NOT NULL DEFAULT 0)",
     "CREATE INDEX chat_event_room ON chat_event (room_id, id)",
     "CREATE INDEX chat_event_message ON chat_event (room_id, message_id)",
     "CREATE INDEX chat_event_unread ON chat_event (room_id) WHERE outgoing = 0 AND is_read = 0",
     "CREATE INDEX chat_event_ephemeral ON chat_event (ephemeral_expire) WHERE ephemeral_expire <> 0",
     "CREATE TABLE chat_content ("
     " event_id INTEGER NOT NULL REFERENCES chat_event(id),"
     " position INTEGER NOT NULL,"
     " type TEXT NOT NULL, subtype TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL,"
     " file_path TEXT NOT NULL, text TEXT NOT NULL, file_transfer INTEGER NOT NULL, server_file TEXT NOT NULL,"
     " voice INTEGER NOT NULL, duration INTEGER NOT NULL,"
     " PRIMARY KEY (event_id, position))",
     "CREATE INDEX chat_content_file ON chat_content (event_id) WHERE file_transfer <> 0",
     "CREATE TABLE chat_receipt ("
     " event_id INTEGER NOT NULL REFERENCES chat_event(id), aor TEXT NOT NULL, address TEXT NOT NULL,"
     " state INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (event_id, aor))",
     "CREATE TABLE chat_reaction ("
     " event_id INTEGER NOT NULL REFERENCES chat_event(id), aor TEXT NOT NULL, address TEXT NOT NULL,"
     " body TEXT NOT NULL, PRIMARY KEY (event_id, aor))"},
    // Group rooms: their members, and the participant or subject of a room event.
    {"ALTER TABLE chat_event ADD COLUMN participant TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE chat_event ADD COLUMN subject TEXT NOT NULL DEFAULT ''",
     "CREATE TABLE chat_participant ("
     " room_id INTEGER NOT NULL REFERENCES chat_room(id), position INTEGER NOT NULL, address TEXT NOT NULL,"
     " admin INTEGER NOT NULL, is_me INTEGER NOT NULL, creation_time INTEGER NOT NULL,"
     " PRIMARY KEY (room_id, position))"},
};

// A null address becomes a null string; address() below goes the other way and turns empty text
// back into a null pointer.
QString text(const std::shared_ptr<const Address> &address) {
    return address ? QString::fromStdString(address->asString()) : QString();
}
QString q(const std::string &value) {
    return QString::fromStdString(value);
}
// The result can be null, so a caller that needs an address has to check it, as loadRooms() does
// for both ends of a room.
std::shared_ptr<const Address> address(const QVariant &value) {
    const auto textValue = value.toString();
    return textValue.isEmpty() ? nullptr : Address::parse(textValue.toStdString());
}

// Joins the ids for an IN (…) clause: 3, 7 and 12 give "3,7,12". Since nothing but decimal numbers
// goes in, the text can be placed in the statement directly, without a placeholder for each row.
QString rowList(const std::vector<std::int64_t> &rows) {
    QStringList list;
    list.reserve(int(rows.size()));
    for (auto row : rows)
        list << QString::number(row);
    return list.join(QLatin1Char(','));
}

// Reads the first column, so the id has to be selected first. A query that failed to run has no
// rows to step through and gives an empty list, which is why the callers don't test exec().
std::vector<std::int64_t> rowsOf(QSqlQuery &query) {
    std::vector<std::int64_t> rows;
    while (query.next())
        rows.push_back(query.value(0).toLongLong());
    return rows;
}

} // namespace

// Yields a store in each case, never null. When no folder is given or it can't be created, the
// path stays empty and is handed to the database object like that.
std::unique_ptr<SqliteChatStore> SqliteChatStore::open(const std::string &folder) {
    std::string path;
    // mkpath() also succeeds when the folder already exists, so a second start takes the same way
    // as the first.
    if (!folder.empty() && QDir().mkpath(q(folder)))
        path = QDir(q(folder)).filePath(QStringLiteral("chat.db")).toStdString();
    return std::make_unique<SqliteChatStore>(path);
}

SqliteChatStore::SqliteChatStore(const std::string &path)
    : m_db(path) {
    // The tables have to exist before any other method runs. The second list in kSchema alters a
    // table that the first one creates, so the lists depend on their order and a new version
    // belongs at the end.
    m_db.migrate(kSchema);
    QSqlQuery query(m_db.handle());
    // With a write-ahead log, readers can go on while a write is under way. SQLite can't switch to
    // this mode inside a transaction, so it is done here, before begin() can be called.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode this syncs at checkpoints instead of at each commit. A power cut may cost the
    // latest commits but doesn't corrupt the database. The setting belongs to the connection, so
    // it is made again at each opening.
    query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

SqliteChatStore::~SqliteChatStore() {
    // Writes of a transaction still open would be rolled back when the connection closes. The body
    // of the destructor runs before m_db is destroyed, so the connection is still there to commit
    // on.
    commit();
}

// True tells the caller that it opened the transaction and has to commit it. False can mean that
// one is already open, so a nested caller leaves the commit to the outer one.
bool SqliteChatStore::begin() {
    if (m_inTransaction)
        return false;
    // If the start fails, the flag stays false and later writes take effect one by one. The error
    // is kept in m_error, so the next commit() still returns false.
    m_inTransaction = m_db.handle().transaction();
    if (!m_inTransaction)
        m_error = m_db.handle().lastError().text().toStdString();
    return m_inTransaction;
}

// Ends the transaction and tells whether everything since begin() was written. If the second of
// three writes fails, the third is still tried, but m_error is set, so all three are rolled back
// and the result is false.
bool SqliteChatStore::commit() {
    if (!m_inTransaction) {
        // A write outside a transaction may have failed on its own.
        const bool ok = m_error.empty();
        // The error is reported once and then forgotten, so that it doesn't count against the
        // writes that come after.
        m_error.clear();
        return ok;
    }
    // Cleared before the outcome is known, so that begin() can open a new transaction after a
    // success as well as after a rollback.
    m_inTransaction = false;
    auto db = m_db.handle();
    // The commit isn't even tried once a write has failed. If the commit itself fails, its error
    // goes into the same field and leads to the same rollback.
    if (m_error.empty() && !db.commit())
        m_error = db.lastError().text().toStdString();
    if (m_error.empty())
        return true;
    // Nothing of a transaction that could not be written stays half done.
    db.rollback();
    // The text moves to m_failure, where it outlives this transaction, while m_error has to be
    // empty for the next one to be able to commit.
    m_failure = m_error;
    m_error.clear();
    return false;
}

// Each write goes through here, because a failure that isn't noted in m_error would let commit()
// keep a half-written change. Reads call exec() directly, so a failed read doesn't undo a
// transaction.
bool SqliteChatStore::run(QSqlQuery &query) {
    if (query.exec())
        return true;
    // The first error is kept, since later ones may be mere consequences of it.
    if (m_error.empty())
        m_error = query.lastError().text().toStdString();
    return false;
}

// Reads the rooms first and then hands the members out to them by row id. If the room query fails
// the list is empty, which looks the same as a database without rooms.
std::list<std::shared_ptr<ChatRoom>> SqliteChatStore::loadRooms() {
    std::list<std::shared_ptr<ChatRoom>> rooms;
    QSqlQuery query(m_db.handle());
    if (!query.exec(QStringLiteral("SELECT id, identifier, local_address, peer_address, capabilities, state, subject, "
                                   "muted, ephemeral, ephemeral_lifetime, ephemeral_not_read_lifetime, last_update, "
                                   "unread FROM chat_room ORDER BY id")))
        return rooms;
    while (query.next()) {
        auto room = std::make_shared<ChatRoom>();
        auto &d = ChatRoomPrivate::of(*room);
        d.row = query.value(0).toLongLong();
        d.identifier = query.value(1).toString().toStdString();
        d.local = address(query.value(2));
        d.peer = address(query.value(3));
        d.capabilities = query.value(4).toUInt();
        d.state = ChatRoomState(query.value(5).toInt());
        d.subject = query.value(6).toString().toStdString();
        d.muted = query.value(7).toBool();
        d.ephemeral = query.value(8).toBool();
        d.ephemeralLifetime = long(query.value(9).toLongLong());
        d.ephemeralNotReadLifetime = long(query.value(10).toLongLong());
        d.lastUpdate = time_t(query.value(11).toLongLong());
        d.unread = query.value(12).toInt();
        // A room without a readable address at either end is left out, so the rooms returned have
        // both. Its members find no room below and are skipped as well.
        if (d.local && d.peer)
            rooms.push_back(room);
    }
    // Sorting by position brings the members back in the order in which saveRoom() numbered them.
    query.exec(QStringLiteral("SELECT room_id, address, admin, is_me, creation_time FROM chat_participant "
                              "ORDER BY room_id, position"));
    while (query.next()) {
        const auto roomRow = query.value(0).toLongLong();
        const auto it = std::find_if(rooms.begin(), rooms.end(),
                                     [&](const auto &room) { return ChatRoomPrivate::of(*room).row == roomRow; });
        const auto member = address(query.value(1));
        if (it == rooms.end() || !member)
            continue;
        auto participant =
            std::make_shared<Participant>(member, query.value(2).toBool(), time_t(query.value(4).toLongLong()));
        auto &d = ChatRoomPrivate::of(**it);
        // The user's own entry goes to d.me and not into the participants, the same split that
        // saveRoom() makes when writing.
        if (query.value(3).toBool())
            d.me = participant;
        else
            d.participants.push_back(participant);
    }
    return rooms;
}

// Inserts a new room or updates the stored one, depending on whether d.row is set. The update
// leaves identifier, addresses and capabilities as they were first stored, so changing those on
// the object has no effect on an existing row.
void SqliteChatStore::saveRoom(ChatRoom &room) {
    auto &d = ChatRoomPrivate::of(room);
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral(
        "INSERT INTO chat_room (id, identifier, local_address, peer_address, capabilities, state, subject, muted, "
        "ephemeral, ephemeral_lifetime, ephemeral_not_read_lifetime, last_update, unread) "
        "VALUES (:id, :identifier, :local, :peer, :caps, :state, :subject, :muted, :eph, :life, :notread, :update, "
        ":unread) ON CONFLICT(id) DO UPDATE SET state = excluded.state, subject = excluded.subject, "
        "muted = excluded.muted, ephemeral = excluded.ephemeral, ephemeral_lifetime = excluded.ephemeral_lifetime, "
        "ephemeral_not_read_lifetime = excluded.ephemeral_not_read_lifetime, last_update = excluded.last_update, "
        "unread = excluded.unread"));
    // A null id lets SQLite choose the next one. A set id runs into the existing row and turns the
    // insert into an update. A new room with an identifier already taken isn't covered by that
    // conflict rule: the UNIQUE constraint makes the write fail and d.row stays 0.
    query.bindValue(QStringLiteral(":id"), d.row ? QVariant(qint64(d.row)) : QVariant());
    query.bindValue(QStringLiteral(":identifier"), q(d.identifier));
    query.bindValue(QStringLiteral(":local"), text(d.local));
    query.bindValue(QStringLiteral(":peer"), text(d.peer));
    query.bindValue(QStringLiteral(":caps"), d.capabilities);
    query.bindValue(QStringLiteral(":state"), int(d.state));
    query.bindValue(QStringLiteral(":subject"), q(d.subject));
    query.bindValue(QStringLiteral(":muted"), d.muted);
    query.bindValue(QStringLiteral(":eph"), d.ephemeral);
    query.bindValue(QStringLiteral(":life"), qint64(d.ephemeralLifetime));
    query.bindValue(QStringLiteral(":notread"), qint64(d.ephemeralNotReadLifetime));
    query.bindValue(QStringLiteral(":update"), qint64(d.lastUpdate));
    query.bindValue(QStringLiteral(":unread"), d.unread);
    // The new id is taken for a fresh insert alone; after an update the last insert id may belong
    // to some other row.
    if (run(query) && !d.row)
        d.row = query.lastInsertId().toLongLong();
    // Without a row there is nothing the members could refer to, and a room without the Conference
    // bit has no member list to store.
    if (!d.row || !(d.capabilities & unsigned(ChatRoomCapabilities::Conference)))
        return;
    // Members are few: they are written again whole.
    query.prepare(QStringLiteral("DELETE FROM chat_participant WHERE room_id = ?"));
    query.addBindValue(qint64(d.row));
    // The old members have to go first, since the positions start again at 0 and would collide
    // with the primary key (room_id, position). It also drops members who have left since the last
    // save.
    run(query);
    query.prepare(QStringLiteral("INSERT INTO chat_participant (room_id, position, address, admin, is_me, "
                                 "creation_time) VALUES (?, ?, ?, ?, ?, ?)"));
    int position = 0;
    // The prepared statement is reused for each member. Qt starts again at the first placeholder
    // after each exec(), so the six values have to be added in full and in column order every
    // time.
    const auto insert = [&](const std::shared_ptr<Participant> &participant, bool isMe) {
        query.addBindValue(qint64(d.row));
        query.addBindValue(position++);
        query.addBindValue(text(participant->getAddress()));
        query.addBindValue(participant->isAdmin());
        query.addBindValue(isMe);
        query.addBindValue(qint64(participant->getCreationTime()));
        run(query);
    };
    // The own entry comes first when there is one: with two others the positions are 0 for it and
    // 1 and 2 for them. Without it the others start at 0.
    if (d.me)
        insert(d.me, true);
    for (const auto &participant : d.participants)
        insert(participant, false);
}

void SqliteChatStore::removeRoom(std::int64_t row) {
    // Has to come before the room row goes, because events refer to it. The members are removed
    // ahead of the room for the same reason.
    removeEventsOf(row);
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("DELETE FROM chat_participant WHERE room_id = ?"));
    query.addBindValue(qint64(row));
    run(query);
    query.prepare(QStringLiteral("DELETE FROM chat_room WHERE id = ?"));
    query.addBindValue(qint64(row));
    run(query);
}

// Works in two steps: the insert writes what all event types share, and for a message
// saveMessage() fills in the rest of the same row. Until then the message columns hold their
// defaults, so both steps belong in one transaction.
void SqliteChatStore::insertEvent(EventLog &event, std::int64_t roomRow) {
    auto &e = EventLogPrivate::of(event);
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral(
        "INSERT INTO chat_event (room_id, type, creation_time, ephemeral_lifetime, participant, subject) "
        "VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(qint64(roomRow));
    query.addBindValue(int(e.type));
    query.addBindValue(qint64(e.creationTime));
    // A message carries its own lifetime, which saveMessage() writes to this same column, so 0
    // here is just a placeholder for it.
    query.addBindValue(qint64(e.message ? 0 : e.ephemeralLifetime));
    // Both columns are NOT NULL: an absent value is stored empty.
    query.addBindValue(e.participant ? text(e.participant) : QStringLiteral(""));
    query.addBindValue(e.subject.empty() ? QStringLiteral("") : q(e.subject));
    if (!run(query))
        return;
    // Has to be set before the next two calls, since both return at once for an event whose row is
    // 0. After a failed insert it isn't touched and no contents are written.
    e.row = query.lastInsertId().toLongLong();
    if (e.message) {
        saveMessage(event);
        saveContents(event);
    }
}

// Writes the message's fields over its existing row, for a new message as well as for a later
// change of state. Contents, receipts and reactions have their own methods. The unread count of
// the room isn't touched either; saveRoom() writes it.
void SqliteChatStore::saveMessage(const EventLog &event) {
    const auto &e = EventLogPrivate::of(event);
    if (!e.message || !e.row)
        return;
    const auto &m = ChatMessagePrivate::of(*e.message);
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral(
        "UPDATE chat_event SET message_id = ?, outgoing = ?, state = ?, is_read = ?, from_address = ?, "
        "to_address = ?, time = ?, retracted = ?, edited = ?, forward = ?, reply_id = ?, ephemeral_lifetime = ?, "
        "ephemeral_expire = ? WHERE id = ?"));
    // The values are matched by position: thirteen columns in the order of the SET list, then the
    // row id for the WHERE clause. A new column has to be added at the same place in both.
    query.addBindValue(q(m.id));
    query.addBindValue(m.outgoing);
    query.addBindValue(int(m.state));
    query.addBindValue(m.read);
    query.addBindValue(text(m.from));
    query.addBindValue(text(m.to));
    query.addBindValue(qint64(m.time));
    query.addBindValue(m.retracted);
    query.addBindValue(m.edited);
    query.addBindValue(m.forward);
    query.addBindValue(q(m.replyId));
    query.addBindValue(qint64(m.ephemeralLifetime));
    query.addBindValue(qint64(m.ephemeralExpire));
    query.addBindValue(qint64(e.row));
    run(query);
}

// Replaces the contents as a whole. When a message goes from three contents to two, deleting first
// makes sure that no old row stays behind at position 2.
void SqliteChatStore::saveContents(const EventLog &event) {
    const auto &e = EventLogPrivate::of(event);
    if (!e.message || !e.row)
        return;
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("DELETE FROM chat_content WHERE event_id = ?"));
    query.addBindValue(qint64(e.row));
    run(query);
    query.prepare(QStringLiteral("INSERT INTO chat_content (event_id, position, type, subtype, name, size, file_path, "
                                 "text, file_transfer, server_file, voice, duration) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Numbers the contents from 0 in list order; loadEvents() sorts by this number to restore that
    // order.
    int position = 0;
    for (const auto &content : ChatMessagePrivate::of(*e.message).contents) {
        const auto &c = ContentPrivate::of(*content);
        query.addBindValue(qint64(e.row));
        query.addBindValue(position++);
        query.addBindValue(q(c.type));
        query.addBindValue(q(c.subtype));
        query.addBindValue(q(c.name));
        query.addBindValue(qint64(c.size));
        query.addBindValue(q(c.filePath));
        query.addBindValue(q(c.text));
        query.addBindValue(c.fileTransfer);
        query.addBindValue(q(c.serverFile));
        query.addBindValue(c.voiceRecording);
        query.addBindValue(c.duration);
        run(query);
    }
}

void SqliteChatStore::saveReceipt(std::int64_t eventRow, const std::string &aor, const std::string &addressText,
                                  int state, time_t time) {
    QSqlQuery query(m_db.handle());
    // The primary key (event_id, aor) allows one receipt for each aor, so a newer call replaces
    // the row. Neither state nor time is compared: the last call wins, even if it carries an
    // earlier state.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO chat_receipt (event_id, aor, address, state, time) "
                                 "VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(qint64(eventRow));
    query.addBindValue(q(aor));
    query.addBindValue(q(addressText));
    query.addBindValue(state);
    query.addBindValue(qint64(time));
    run(query);
}

// Stores one reaction for each aor of an event, a new one replacing the old. An empty body means
// that the reaction is withdrawn; if none was stored, the delete matches nothing and is still a
// success.
void SqliteChatStore::saveReaction(std::int64_t eventRow, const std::string &aor, const std::string &addressText,
                                   const std::string &body) {
    QSqlQuery query(m_db.handle());
    if (body.empty()) {
        query.prepare(QStringLiteral("DELETE FROM chat_reaction WHERE event_id = ? AND aor = ?"));
        query.addBindValue(qint64(eventRow));
        query.addBindValue(q(aor));
    } else {
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO chat_reaction (event_id, aor, address, body) "
                                     "VALUES (?, ?, ?, ?)"));
        query.addBindValue(qint64(eventRow));
        query.addBindValue(q(aor));
        query.addBindValue(q(addressText));
        query.addBindValue(q(body));
    }
    run(query);
}

void SqliteChatStore::removeEvent(std::int64_t row) {
    QSqlQuery query(m_db.handle());
    // A table name can't be bound as a value, so it is put into the text from this fixed list.
    // These rows refer to the event and therefore go before it. A new table that refers to
    // chat_event has to be added here and in removeEventsOf().
    for (const auto *table : {"chat_content", "chat_receipt", "chat_reaction"}) {
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE event_id = ?").arg(QLatin1String(table)));
        query.addBindValue(qint64(row));
        run(query);
    }
    query.prepare(QStringLiteral("DELETE FROM chat_event WHERE id = ?"));
    query.addBindValue(qint64(row));
    run(query);
}

// Empties the history and leaves the room and its members in place. The stored unread count stays
// as it is until saveRoom() writes it.
void SqliteChatStore::removeEventsOf(std::int64_t roomRow) {
    QSqlQuery query(m_db.handle());
    for (const auto *table : {"chat_content", "chat_receipt", "chat_reaction"}) {
        // The subquery finds the rows through chat_event, so the events can't be deleted until
        // this loop is done; otherwise it would match nothing and leave the rows orphaned.
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE event_id IN (SELECT id FROM chat_event WHERE room_id = ?)")
                          .arg(QLatin1String(table)));
        query.addBindValue(qint64(roomRow));
        run(query);
    }
    query.prepare(QStringLiteral("DELETE FROM chat_event WHERE room_id = ?"));
    query.addBindValue(qint64(roomRow));
    run(query);
}

// Counts events of each type, not messages alone. A failed query gives 0, the same as an empty
// room.
int SqliteChatStore::countEvents(std::int64_t roomRow) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM chat_event WHERE room_id = ?"));
    query.addBindValue(qint64(roomRow));
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

std::vector<std::int64_t> SqliteChatStore::eventRows(std::int64_t roomRow, int offset, int limit) {
    QSqlQuery query(m_db.handle());
    // Newest first, one page at a time: with rows 1 to 10, offset 2 and limit 3 give 8, 7, 6. The
    // index on (room_id, id) delivers this order without sorting.
    query.prepare(QStringLiteral("SELECT id FROM chat_event WHERE room_id = ? ORDER BY id DESC LIMIT ? OFFSET ?"));
    query.addBindValue(qint64(roomRow));
    query.addBindValue(limit);
    query.addBindValue(offset);
    query.exec();
    return rowsOf(query);
}

// Oldest first. The two conditions are written out as literals just as in the partial index
// chat_event_unread, which lets SQLite use that index; bound values would not match it.
std::vector<std::int64_t> SqliteChatStore::unreadRows(std::int64_t roomRow) {
    QSqlQuery query(m_db.handle());
    query.prepare(
        QStringLiteral("SELECT id FROM chat_event WHERE room_id = ? AND outgoing = 0 AND is_read = 0 ORDER BY id"));
    query.addBindValue(qint64(roomRow));
    query.exec();
    return rowsOf(query);
}

std::vector<std::int64_t> SqliteChatStore::fileRows(std::int64_t roomRow) {
    QSqlQuery query(m_db.handle());
    // The join gives a row for each file, so DISTINCT is needed to list a message with two files
    // once. The result runs from oldest to newest.
    query.prepare(QStringLiteral("SELECT DISTINCT e.id FROM chat_event e JOIN chat_content c ON c.event_id = e.id "
                                 "WHERE e.room_id = ? AND c.file_transfer <> 0 ORDER BY e.id"));
    query.addBindValue(qint64(roomRow));
    query.exec();
    return rowsOf(query);
}

namespace {

// "AND type IN (…)" from numbers only; nothing for an empty list.
QString typeFilter(const std::vector<int> &types) {
    if (types.empty())
        return {};
    QStringList list;
    for (int type : types)
        list << QString::number(type);
    // The leading space matters, because the text is appended directly after a placeholder. Types
    // 5 and 7 give " AND type IN (5,7)".
    return QStringLiteral(" AND type IN (%1)").arg(list.join(QLatin1Char(',')));
}

// The text as a LIKE pattern that matches it anywhere, its wildcards taken literally.
QString containsPattern(const std::string &text) {
    QString escaped = QString::fromStdString(text);
    // The backslash has to be doubled first. Done last, it would also double the ones added for
    // the wildcards and so make these active again. As an example, 50%_a becomes %50\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

// Returns the neighbours of a row, without the row itself and nearest first in both directions.
// With rows 1 to 10, from 5 and limit 2, the older ones are 4, 3 and the newer ones 6, 7.
std::vector<std::int64_t> SqliteChatStore::rowsBeside(std::int64_t roomRow, std::int64_t from, bool older, int limit,
                                                      const std::vector<int> &types) {
    // SQLite takes a negative LIMIT as no limit at all, so such a value must not reach the query.
    if (limit <= 0)
        return {};
    QSqlQuery query(m_db.handle());
    // The comparison and the sort direction have to change together: with the wrong order, LIMIT
    // would keep the rows farthest from the starting point.
    query.prepare(QStringLiteral("SELECT id FROM chat_event WHERE room_id = ? AND id %1 ?%2 ORDER BY id %3 LIMIT ?")
                      .arg(older ? QStringLiteral("<") : QStringLiteral(">"), typeFilter(types),
                           older ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    query.addBindValue(qint64(roomRow));
    query.addBindValue(qint64(from));
    query.addBindValue(limit);
    query.exec();
    return rowsOf(query);
}

// Both ends are exclusive and the result runs from oldest to newest: after 3 and before 7 gives 4,
// 5, 6. A before of 0 or less leaves the end open.
std::vector<std::int64_t> SqliteChatStore::rowsBetween(std::int64_t roomRow, std::int64_t after, std::int64_t before,
                                                       const std::vector<int> &types) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("SELECT id FROM chat_event WHERE room_id = ? AND id > ?%1%2 ORDER BY id")
                      .arg(before > 0 ? QStringLiteral(" AND id < ?") : QString(), typeFilter(types)));
    query.addBindValue(qint64(roomRow));
    query.addBindValue(qint64(after));
    // Uses the same condition as the text above, so that the number of values matches the number
    // of placeholders.
    if (before > 0)
        query.addBindValue(qint64(before));
    query.exec();
    return rowsOf(query);
}

// Finds the nearest match in one direction, or 0. Passing the result back as from continues the
// search, since the bound leaves that row out. With from at 0 there is no bound, and the search
// starts at the newest row for older and at the oldest otherwise.
std::int64_t SqliteChatStore::searchText(std::int64_t roomRow, const std::string &text, std::int64_t from, bool older) {
    QSqlQuery query(m_db.handle());
    QString bound;
    if (from > 0)
        bound = older ? QStringLiteral(" AND e.id < ?") : QStringLiteral(" AND e.id > ?");
    // LIKE has no escape character in SQLite unless ESCAPE names one, so the clause has to name
    // the backslash that containsPattern() uses. Contents marked as file transfers are left out.
    // By default LIKE ignores case for ASCII letters only.
    query.prepare(QStringLiteral("SELECT e.id FROM chat_event e JOIN chat_content c ON c.event_id = e.id "
                                 "WHERE e.room_id = ? AND e.type = 5%1 AND c.file_transfer = 0 "
                                 "AND c.text LIKE ? ESCAPE '\\' ORDER BY e.id %2 LIMIT 1")
                      .arg(bound, older ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    query.addBindValue(qint64(roomRow));
    if (from > 0)
        query.addBindValue(qint64(from));
    // Bound last because its placeholder comes after the optional bound in the text.
    query.addBindValue(containsPattern(text));
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

// Searches within one room, as the index on (room_id, message_id) does, so the same id in another
// room isn't found. The result is 0 when there is none.
std::int64_t SqliteChatStore::findMessage(std::int64_t roomRow, const std::string &messageId) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("SELECT id FROM chat_event WHERE room_id = ? AND message_id = ?"));
    query.addBindValue(qint64(roomRow));
    query.addBindValue(q(messageId));
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

// Gives pairs of event row and room row across the rooms, in no set order. An expiry of 0 means
// that none is set; times already past are included, so comparing with the clock is up to the
// caller.
std::vector<std::pair<std::int64_t, std::int64_t>> SqliteChatStore::ephemeralRows() {
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    QSqlQuery query(m_db.handle());
    query.exec(QStringLiteral("SELECT id, room_id FROM chat_event WHERE ephemeral_expire <> 0"));
    while (query.next())
        rows.emplace_back(query.value(0).toLongLong(), query.value(1).toLongLong());
    return rows;
}

// Loads any number of events with four queries instead of several for each event. The result
// follows the order of rows, leaves out those no longer stored and repeats duplicates: for 9, 4, 9
// with 4 deleted it holds the same object twice. Each call builds new objects, so two calls don't
// share them.
std::vector<std::shared_ptr<EventLog>> SqliteChatStore::loadEvents(const std::vector<std::int64_t> &rows) {
    std::vector<std::shared_ptr<EventLog>> result;
    if (rows.empty())
        return result;
    const QString in = rowList(rows);
    std::map<std::int64_t, std::shared_ptr<EventLog>> byRow;
    QSqlQuery query(m_db.handle());
    // Lets Qt drop rows already read instead of caching them. This works because the loops below
    // go forward with next() and never back.
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT id, type, creation_time, message_id, outgoing, state, is_read, from_address, "
                              "to_address, time, retracted, edited, forward, reply_id, ephemeral_lifetime, "
                              "ephemeral_expire, participant, subject FROM chat_event WHERE id IN (%1)")
                   .arg(in));
    while (query.next()) {
        auto event = std::make_shared<EventLog>();
        auto &e = EventLogPrivate::of(*event);
        e.row = query.value(0).toLongLong();
        e.type = EventLogType(query.value(1).toInt());
        e.creationTime = time_t(query.value(2).toLongLong());
        // The type decides how the row is read. Columns 3 to 13 and 15 have a meaning for messages
        // alone, 16 and 17 for the other events, and the lifetime in 14 goes to whichever of the
        // two insertEvent() took it from.
        if (e.type == EventLogType::ConferenceChatMessage) {
            e.message = std::make_shared<ChatMessage>();
            auto &m = ChatMessagePrivate::of(*e.message);
            m.event = event;
            // No column holds this flag, so it is set for each loaded message, whatever its state.
            m.sent = true;
            m.id = query.value(3).toString().toStdString();
            m.outgoing = query.value(4).toBool();
            m.state = ChatMessageState(query.value(5).toInt());
            m.read = query.value(6).toBool();
            m.from = address(query.value(7));
            m.to = address(query.value(8));
            m.time = time_t(query.value(9).toLongLong());
            m.retracted = query.value(10).toBool();
            m.edited = query.value(11).toBool();
            m.forward = query.value(12).toBool();
            m.replyId = query.value(13).toString().toStdString();
            m.ephemeralLifetime = long(query.value(14).toLongLong());
            m.ephemeralExpire = time_t(query.value(15).toLongLong());
        } else {
            e.ephemeralLifetime = long(query.value(14).toLongLong());
            e.participant = address(query.value(16));
            e.subject = query.value(17).toString().toStdString();
        }
        byRow[e.row] = event;
    }
    // Finds the message for a row of a side table, or null if the event wasn't loaded or isn't a
    // message. The plain pointer stays valid because byRow keeps the event alive and isn't changed
    // after the first loop.
    const auto messageOf = [&](const QVariant &row) -> ChatMessagePrivate * {
        auto it = byRow.find(row.toLongLong());
        return it == byRow.end() || !EventLogPrivate::of(*it->second).message
                   ? nullptr
                   : &ChatMessagePrivate::of(*EventLogPrivate::of(*it->second).message);
    };
    query.exec(
        QStringLiteral("SELECT event_id, type, subtype, name, size, file_path, text, file_transfer, server_file, "
                       "voice, duration FROM chat_content WHERE event_id IN (%1) ORDER BY event_id, position")
            .arg(in));
    // The contents are appended as they come, so their order rests on the sorting by position in
    // the query.
    while (query.next()) {
        auto *m = messageOf(query.value(0));
        if (!m)
            continue;
        auto content = std::make_shared<Content>();
        auto &c = ContentPrivate::of(*content);
        c.type = query.value(1).toString().toStdString();
        c.subtype = query.value(2).toString().toStdString();
        c.name = query.value(3).toString().toStdString();
        c.size = size_t(query.value(4).toLongLong());
        c.filePath = query.value(5).toString().toStdString();
        c.text = query.value(6).toString().toStdString();
        c.fileTransfer = query.value(7).toBool();
        c.serverFile = query.value(8).toString().toStdString();
        c.voiceRecording = query.value(9).toBool();
        c.duration = query.value(10).toInt();
        m->contents.push_back(content);
    }
    query.exec(
        QStringLiteral("SELECT event_id, aor, address, state, time FROM chat_receipt WHERE event_id IN (%1)").arg(in));
    // Needs no sorting, since the receipts are filed under their aor.
    while (query.next())
        if (auto *m = messageOf(query.value(0)))
            m->receipts[query.value(1).toString().toStdString()] = {address(query.value(2)),
                                                                    ChatMessageState(query.value(3).toInt()),
                                                                    time_t(query.value(4).toLongLong()), nullptr};
    query.exec(QStringLiteral("SELECT event_id, aor, address, body FROM chat_reaction WHERE event_id IN (%1)").arg(in));
    while (query.next()) {
        // Looks the event up itself instead of using messageOf(), because the reaction is built
        // with the shared pointer to its message and not just with the private data.
        auto it = byRow.find(query.value(0).toLongLong());
        if (it == byRow.end() || !EventLogPrivate::of(*it->second).message)
            continue;
        const auto &message = EventLogPrivate::of(*it->second).message;
        ChatMessagePrivate::of(*message).reactions[query.value(1).toString().toStdString()] =
            std::make_shared<ChatMessageReaction>(message, query.value(3).toString().toStdString(),
                                                  address(query.value(2)));
    }
    result.reserve(rows.size());
    // Going through rows and not through the map restores the caller's order, such as newest first
    // from eventRows(); the map is sorted by id.
    for (auto row : rows)
        if (auto it = byRow.find(row); it != byRow.end())
            result.push_back(it->second);
    return result;
}

} // namespace vorlane
