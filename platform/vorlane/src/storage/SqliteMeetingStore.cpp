/*
 * Stores meetings in SQLite, one row each, with the address as the identity that callers use. The
 * constructor prepares the table, load() returns the meetings in the order they were first saved,
 * and save() and remove() find their row by address. The row id stays inside the database and
 * serves only for that order, so callers have no id to keep.
 */
#include "storage/SqliteMeetingStore.hpp"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

namespace vorlane {

namespace {

// The invitees are a small ordered list read and written with their meeting, kept as JSON in its row; the
// address is the key every lookup uses.
const std::vector<std::vector<const char *>> kSchema = {
    {"CREATE TABLE meeting ("
     " id INTEGER PRIMARY KEY,"
     " uri TEXT NOT NULL UNIQUE,"
     " organizer TEXT NOT NULL DEFAULT '',"
     " subject TEXT NOT NULL DEFAULT '',"
     " description TEXT NOT NULL DEFAULT '',"
     " start INTEGER NOT NULL DEFAULT 0,"
     " duration INTEGER NOT NULL DEFAULT 0,"
     " state INTEGER NOT NULL DEFAULT 0,"
     " sequence INTEGER NOT NULL DEFAULT 0,"
     " security_level INTEGER NOT NULL DEFAULT 0,"
     " participants TEXT NOT NULL DEFAULT '[]')"},
};

QString q(const std::string &text) {
    return QString::fromStdString(text);
}

std::string s(const QVariant &value) {
    return value.toString().toStdString();
}

} // namespace

std::unique_ptr<SqliteMeetingStore> SqliteMeetingStore::open(const std::string &folder) {
    std::string path;
    // The path stays empty when there is no folder or it cannot be made, and the store then works
    // in memory.
    if (!folder.empty() && QDir().mkpath(q(folder)))
        path = QDir(q(folder)).filePath(QStringLiteral("meetings.db")).toStdString();
    return std::make_unique<SqliteMeetingStore>(path);
}

SqliteMeetingStore::SqliteMeetingStore(const std::string &path)
    : m_db(path) {
    // Must run before the first query, since it creates the table in a new file.
    m_db.migrate(kSchema);
}

std::list<SqliteMeetingStore::StoredMeeting> SqliteMeetingStore::load() {
    std::list<StoredMeeting> meetings;
    QSqlQuery query(m_db.handle());
    if (!query.exec(QStringLiteral("SELECT uri, organizer, subject, description, start, duration, state, sequence,"
                                   " security_level, participants FROM meeting ORDER BY id")))
        return meetings;
    while (query.next()) {
        StoredMeeting m;
        m.uri = s(query.value(0));
        m.organizer = s(query.value(1));
        m.subject = s(query.value(2));
        m.description = s(query.value(3));
        m.start = query.value(4).toLongLong();
        m.duration = query.value(5).toInt();
        m.state = query.value(6).toInt();
        m.sequence = query.value(7).toInt();
        m.securityLevel = query.value(8).toInt();
        // Each invitee is a pair of address and role, so [["a",1],["b",2]] gives a with role 1 and
        // b with role 2. Text that cannot be parsed gives no invitees, and a pair without a role
        // reads as 0; the meeting itself is loaded in both cases.
        for (const auto &value : QJsonDocument::fromJson(query.value(9).toString().toUtf8()).array()) {
            const auto pair = value.toArray();
            m.participants.emplace_back(pair.at(0).toString().toStdString(), pair.at(1).toInt());
        }
        meetings.push_back(std::move(m));
    }
    return meetings;
}

bool SqliteMeetingStore::save(const StoredMeeting &meeting) {
    QJsonArray participants;
    for (const auto &[address, role] : meeting.participants)
        participants.append(QJsonArray{q(address), role});
    QSqlQuery query(m_db.handle());
    // Inserts or updates in one statement, resting on the UNIQUE address: "excluded" is the row
    // that could not be inserted. The existing row keeps its id, so an edited meeting keeps its
    // place in load(), where deleting and inserting again could move it. A column added to the
    // table has to be named in the update part too, or later saves would leave its old value.
    query.prepare(QStringLiteral(
        "INSERT INTO meeting (uri, organizer, subject, description, start, duration, state, sequence, security_level,"
        " participants) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " ON CONFLICT(uri) DO UPDATE SET organizer = excluded.organizer, subject = excluded.subject,"
        " description = excluded.description, start = excluded.start, duration = excluded.duration,"
        " state = excluded.state, sequence = excluded.sequence, security_level = excluded.security_level,"
        " participants = excluded.participants"));
    // Bound by position, in the order of the column list above.
    query.addBindValue(q(meeting.uri));
    query.addBindValue(q(meeting.organizer));
    query.addBindValue(q(meeting.subject));
    query.addBindValue(q(meeting.description));
    query.addBindValue(meeting.start);
    query.addBindValue(meeting.duration);
    query.addBindValue(meeting.state);
    query.addBindValue(meeting.sequence);
    query.addBindValue(meeting.securityLevel);
    query.addBindValue(QString::fromUtf8(QJsonDocument(participants).toJson(QJsonDocument::Compact)));
    return query.exec();
}

// The address must equal the stored text exactly, including case. Removing one that is not there
// succeeds as well, since true only means that the statement ran.
bool SqliteMeetingStore::remove(const std::string &uri) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("DELETE FROM meeting WHERE uri = ?"));
    query.addBindValue(q(uri));
    return query.exec();
}

} // namespace vorlane
