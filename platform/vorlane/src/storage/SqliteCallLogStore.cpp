/*
 * Keeps call logs in SQLite, one row per call id, with enums as numbers and addresses as text. The
 * constructor brings the schema up to date before any query runs. load() checks the numbers before
 * they become enums again, and leaves out the chat room: chatRoomLinks() gives its identifier
 * separately, for the caller to match by call id. A failed query shows as an empty result or
 * false.
 */
#include "storage/SqliteCallLogStore.hpp"

#include "vorlane/Address.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ConferenceInfo.hpp"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

namespace vorlane {

namespace {

// One list of statements per schema version.
const std::vector<std::vector<const char *>> kSchema = {
    {"CREATE TABLE call_log ("
     " call_id TEXT PRIMARY KEY,"
     " direction INTEGER NOT NULL,"
     " status INTEGER NOT NULL,"
     " local_address TEXT NOT NULL,"
     " remote_address TEXT NOT NULL,"
     " start_date INTEGER NOT NULL,"
     " duration INTEGER NOT NULL DEFAULT 0)",
     "CREATE INDEX call_log_start ON call_log (start_date)"},
    // The conference a call belonged to.
    {"ALTER TABLE call_log ADD COLUMN conference_uri TEXT", "ALTER TABLE call_log ADD COLUMN conference_subject TEXT"},
    // The conference's chat room, by its identifier.
    {"ALTER TABLE call_log ADD COLUMN chat_room TEXT"},
    // Why the call ended (the library's reason number); the calls stored before it have none.
    {"ALTER TABLE call_log ADD COLUMN reason INTEGER NOT NULL DEFAULT 0"},
};

// The reason numbers this store writes; another one (a newer library's) reads as unknown.
constexpr int kLastReason = int(Reason::SasCheckRequired);

QString text(const std::shared_ptr<const Address> &address) {
    return address ? QString::fromStdString(address->asString()) : QString();
}

} // namespace

std::unique_ptr<CallLogStore> CallLogStore::open(const std::string &folder) {
    std::string path;
    // An empty folder, or one that cannot be created, leaves the path empty; a store is returned
    // either way.
    if (!folder.empty() && QDir().mkpath(QString::fromStdString(folder)))
        path = QDir(QString::fromStdString(folder)).filePath(QStringLiteral("call-history.db")).toStdString();
    return std::make_unique<SqliteCallLogStore>(path);
}

SqliteCallLogStore::SqliteCallLogStore(const std::string &path)
    : m_db(path) {
    // Has to come first: the statements below name columns that later schema versions add, such as
    // reason.
    m_db.migrate(kSchema);
}

std::list<std::shared_ptr<CallLog>> SqliteCallLogStore::load() {
    std::list<std::shared_ptr<CallLog>> logs;
    QSqlQuery query(m_db.handle());
    // Logs starting in the same second are ordered by rowid, the last written first; replacing a
    // log gives it a new rowid.
    if (!query.exec(QStringLiteral(
            "SELECT call_id, direction, status, local_address, remote_address, start_date, "
            "duration, conference_uri, conference_subject, reason FROM call_log ORDER BY start_date DESC, rowid DESC")))
        return logs;
    while (query.next()) {
        const int direction = query.value(1).toInt();
        const int status = query.value(2).toInt();
        // A number outside the enum must not be cast to it. Such a row is passed over but stays in
        // the table.
        if (direction < 0 || direction > 1 || status < 0 || status > int(CallStatus::DeclinedElsewhere))
            continue;
        auto log = std::make_shared<CallLog>(query.value(0).toString().toStdString(), CallDir(direction),
                                             Address::parse(query.value(3).toString().toStdString()),
                                             Address::parse(query.value(4).toString().toStdString()));
        log->setStatus(CallStatus(status));
        log->setStartDate(time_t(query.value(5).toLongLong()));
        log->setDuration(query.value(6).toInt());
        const int reason = query.value(9).toInt();
        // Unlike direction and status, an unknown reason does not cost the log: -1 or a number
        // above kLastReason still loads.
        log->setReason(reason >= 0 && reason <= kLastReason ? Reason(reason) : Reason::Unknown);
        // The URI column alone decides whether there was a conference; it is NULL for other calls
        // and for rows older than the column.
        if (!query.value(7).isNull()) {
            auto info = std::make_shared<ConferenceInfo>();
            info->setUri(Address::parse(query.value(7).toString().toStdString()));
            info->setSubject(query.value(8).toString().toStdString());
            log->setConferenceInfo(info);
        }
        logs.push_back(log);
    }
    return logs;
}

bool SqliteCallLogStore::save(const CallLog &log) {
    QSqlQuery query(m_db.handle());
    // The values below are bound by position and must keep the order of these eleven columns. The
    // row is replaced whole: a log without a chat room writes NULL over a stored identifier, so
    // rooms have to be set again from chatRoomLinks() before loaded logs are saved.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO call_log (call_id, direction, status, local_address, "
                                 "remote_address, start_date, duration, conference_uri, conference_subject, chat_room, "
                                 "reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(QString::fromStdString(log.getCallId()));
    query.addBindValue(int(log.getDir()));
    query.addBindValue(int(log.getStatus()));
    query.addBindValue(text(log.getLocalAddress()));
    query.addBindValue(text(log.getRemoteAddress()));
    query.addBindValue(qint64(log.getStartDate()));
    query.addBindValue(log.getDuration());
    const auto info = log.getConferenceInfo();
    // An empty QVariant is stored as NULL, which load() reads as no conference; an empty text
    // would make it create one.
    query.addBindValue(info ? QVariant(text(info->getUri())) : QVariant());
    query.addBindValue(info ? QVariant(QString::fromStdString(info->getSubject())) : QVariant());
    const auto room = log.getChatRoom();
    query.addBindValue(room ? QVariant(QString::fromStdString(room->getIdentifier())) : QVariant());
    query.addBindValue(int(log.getReason()));
    return query.exec();
}

bool SqliteCallLogStore::saveAll(const std::list<std::shared_ptr<CallLog>> &logs) {
    // One transaction spares a disk sync per log. When it cannot begin, each save() commits on its
    // own.
    const bool transaction = m_db.handle().transaction();
    bool saved = true;
    // save() stands before `saved`, so one failure does not stop the rest: of three logs with the
    // second null, the first and third are still written and the result is false.
    for (const auto &log : logs)
        saved = (log && save(*log)) && saved;
    if (transaction)
        m_db.handle().commit();
    return saved;
}

// An id that is not stored also gives true, as the statement runs and matches no row.
bool SqliteCallLogStore::remove(const std::string &callId) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("DELETE FROM call_log WHERE call_id = ?"));
    query.addBindValue(QString::fromStdString(callId));
    return query.exec();
}

// The call id is the table's primary key, so no link hides another. A failed query looks the same
// as no log having a room.
std::map<std::string, std::string> SqliteCallLogStore::chatRoomLinks() {
    std::map<std::string, std::string> links;
    QSqlQuery query(m_db.handle());
    if (!query.exec(QStringLiteral("SELECT call_id, chat_room FROM call_log WHERE chat_room IS NOT NULL")))
        return links;
    while (query.next())
        links.emplace(query.value(0).toString().toStdString(), query.value(1).toString().toStdString());
    return links;
}

} // namespace vorlane
