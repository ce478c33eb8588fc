#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

namespace vorlane {

class CallLog;

// Where the call logs of a core persist.
class CallLogStore {
public:
    virtual ~CallLogStore() = default;

    // The database in that folder ("call-history.db"); in memory when the folder is empty.
    static std::unique_ptr<CallLogStore> open(const std::string &folder);

    // Every stored log, newest first.
    virtual std::list<std::shared_ptr<CallLog>> load() = 0;
    // Adds the log or replaces the stored one with the same call id.
    virtual bool save(const CallLog &log) = 0;
    // Saves each log, in one transaction.
    virtual bool saveAll(const std::list<std::shared_ptr<CallLog>> &logs) = 0;
    virtual bool remove(const std::string &callId) = 0;
    // Call id -> identifier of the conference chat room, for the stored logs that have one.
    virtual std::map<std::string, std::string> chatRoomLinks() = 0;
    // Where a damaged database found at opening was kept; empty when it was sound.
    [[nodiscard]] virtual std::string damagedCopy() const { return {}; }
    // A file was asked for but could not be opened: what is saved now is lost at exit.
    [[nodiscard]] virtual bool lostItsFile() const { return false; }
};

} // namespace vorlane
