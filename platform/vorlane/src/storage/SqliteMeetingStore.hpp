#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>

#include "storage/SqliteDatabase.hpp"

namespace vorlane {

// The meetings of a core in "meetings.db", one row per meeting address.
class SqliteMeetingStore {
public:
    struct StoredMeeting {
        std::string uri, organizer, subject, description;
        long long start = 0;
        int duration = 0, state = 0, sequence = 0, securityLevel = 0;
        std::list<std::pair<std::string, int>> participants; // address, role
    };

    // In memory for an empty folder or one that cannot be written.
    [[nodiscard]] static std::unique_ptr<SqliteMeetingStore> open(const std::string &folder);
    explicit SqliteMeetingStore(const std::string &path);

    [[nodiscard]] std::list<StoredMeeting> load();
    // Inserts or replaces the meeting of that address.
    bool save(const StoredMeeting &meeting);
    bool remove(const std::string &uri);
    [[nodiscard]] QSqlDatabase handle() const { return m_db.handle(); }
    [[nodiscard]] const std::string &damagedCopy() const { return m_db.damagedCopy(); }
    [[nodiscard]] bool lostItsFile() const { return m_db.lostItsFile(); }

private:
    SqliteDatabase m_db;
};

} // namespace vorlane
