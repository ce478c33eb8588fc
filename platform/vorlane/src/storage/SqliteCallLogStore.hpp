/*
 * Puts the call log interface on top of one SqliteDatabase, which the store owns by value and so
 * keeps for its whole lifetime. The two status getters hold no state of their own and pass on what
 * that database object reports.
 */
#pragma once

#include "storage/CallLogStore.hpp"
#include "storage/SqliteDatabase.hpp"

namespace vorlane {

// The call logs in a SQLite database.
class SqliteCallLogStore final : public CallLogStore {
public:
    explicit SqliteCallLogStore(const std::string &path);

    std::list<std::shared_ptr<CallLog>> load() override;
    bool save(const CallLog &log) override;
    bool saveAll(const std::list<std::shared_ptr<CallLog>> &logs) override;
    bool remove(const std::string &callId) override;
    std::map<std::string, std::string> chatRoomLinks() override;
    [[nodiscard]] std::string damagedCopy() const override { return m_db.damagedCopy(); }
    [[nodiscard]] bool lostItsFile() const override { return m_db.lostItsFile(); }

private:
    SqliteDatabase m_db;
};

} // namespace vorlane
