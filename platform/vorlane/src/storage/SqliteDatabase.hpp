#pragma once

#include <QSqlDatabase>
#include <QString>

#include <string>
#include <vector>

namespace vorlane {

// One SQLite file on a connection of its own, used on the core's thread. An empty path, or a file
// that cannot be opened, gives a database in memory: the engine works, nothing survives a restart.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string &path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    [[nodiscard]] bool isPersistent() const { return m_persistent; }
    [[nodiscard]] QSqlDatabase handle() const;
    // Runs the schema steps after the stored version (PRAGMA user_version), each in a transaction.
    bool migrate(const std::vector<std::vector<const char *>> &steps);

private:
    QString m_connection;
    bool m_persistent = false;
};

} // namespace vorlane
