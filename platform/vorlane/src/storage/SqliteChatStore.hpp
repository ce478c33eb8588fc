#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "storage/SqliteDatabase.hpp"

class QSqlQuery;

namespace vorlane {

class ChatMessage;
class ChatRoom;
class EventLog;

// Chat rooms, their history events, message contents, receipts and reactions in "chat.db". Writes
// made during one iteration go into one transaction, committed by commit().
class SqliteChatStore {
public:
    explicit SqliteChatStore(const std::string &path);
    ~SqliteChatStore();
    SqliteChatStore(const SqliteChatStore &) = delete;
    SqliteChatStore &operator=(const SqliteChatStore &) = delete;

    static std::unique_ptr<SqliteChatStore> open(const std::string &folder);

    // True when this write opened the transaction: the caller schedules the commit.
    bool begin();
    // Commits the open transaction; false when it, or any write in it, failed (a full disk): then nothing of
    // it is kept and lastFailure() tells why. True when no transaction was open.
    bool commit();
    [[nodiscard]] const std::string &lastFailure() const { return m_failure; }
    [[nodiscard]] bool inTransaction() const { return m_inTransaction; }
    [[nodiscard]] const std::string &damagedCopy() const { return m_db.damagedCopy(); }
    [[nodiscard]] bool lostItsFile() const { return m_db.lostItsFile(); }

    // Rooms: every field of ChatRoomPrivate except the account, found from the local address.
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> loadRooms();
    void saveRoom(ChatRoom &room);
    void removeRoom(std::int64_t row);

    // Events of message type with their message.
    void insertEvent(EventLog &event, std::int64_t roomRow);
    void saveMessage(const EventLog &event);
    void saveContents(const EventLog &event);
    void saveReceipt(std::int64_t eventRow, const std::string &aor, const std::string &address, int state, time_t time);
    void saveReaction(std::int64_t eventRow, const std::string &aor, const std::string &address,
                      const std::string &body);
    void removeEvent(std::int64_t row);
    void removeEventsOf(std::int64_t roomRow);

    [[nodiscard]] int countEvents(std::int64_t roomRow);
    // Rows newest first.
    [[nodiscard]] std::vector<std::int64_t> eventRows(std::int64_t roomRow, int offset, int limit);
    [[nodiscard]] std::vector<std::int64_t> unreadRows(std::int64_t roomRow);
    [[nodiscard]] std::vector<std::int64_t> fileRows(std::int64_t roomRow);
    // Up to `limit` rows of those types older (`older`) or newer than `from`, nearest first; every
    // type for an empty list.
    [[nodiscard]] std::vector<std::int64_t> rowsBeside(std::int64_t roomRow, std::int64_t from, bool older, int limit,
                                                       const std::vector<int> &types);
    // Rows strictly between the two rows (0 for an open end) of those types, oldest first.
    [[nodiscard]] std::vector<std::int64_t> rowsBetween(std::int64_t roomRow, std::int64_t after, std::int64_t before,
                                                        const std::vector<int> &types);
    // The nearest message row past `from` (0: from the newest or oldest end) towards older rows or
    // newer ones, whose text contains `text` (ASCII case-insensitive); 0 when none.
    [[nodiscard]] std::int64_t searchText(std::int64_t roomRow, const std::string &text, std::int64_t from, bool older);
    [[nodiscard]] std::int64_t findMessage(std::int64_t roomRow, const std::string &messageId);
    // Rows of messages whose ephemeral countdown runs, with their room.
    [[nodiscard]] std::vector<std::pair<std::int64_t, std::int64_t>> ephemeralRows();
    // New event objects for the rows, in the order given; missing rows are skipped.
    [[nodiscard]] std::vector<std::shared_ptr<EventLog>> loadEvents(const std::vector<std::int64_t> &rows);

private:
    bool run(QSqlQuery &query);

    SqliteDatabase m_db;
    std::string m_error, m_failure;
    bool m_inTransaction = false;
};

} // namespace vorlane
