#pragma once

#include <QSqlDatabase>
#include <QString>

#include <string>
#include <vector>

namespace vorlane {

// One SQLite file on a connection of its own, used on the core's thread. An empty path, or a file
// that cannot be opened, gives a database in memory: the engine works, nothing survives a restart.
// A file that is not a sound database (cut short, overwritten, a broken header) is moved aside to
// "<name>.damaged-<time>" with its journal, and a fresh one is made in its place; migrate() then carries
// over every row that can still be read from the damaged copy.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string &path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    [[nodiscard]] bool isPersistent() const { return m_persistent; }
    // A file was asked for but could not be opened: what is written now is lost at exit.
    [[nodiscard]] bool lostItsFile() const { return m_wanted && !m_persistent; }
    [[nodiscard]] QSqlDatabase handle() const;
    // Runs the schema steps after the stored version (PRAGMA user_version), each in a transaction.
    bool migrate(const std::vector<std::vector<const char *>> &steps);
    // Where the damaged file found at opening was moved; empty when the file was sound.
    [[nodiscard]] const std::string &damagedCopy() const { return m_damagedCopy; }
    // Rows read back from the damaged copy by migrate().
    [[nodiscard]] int salvagedRows() const { return m_salvaged; }

private:
    bool openFile(const QString &path);
    void salvage();

    QString m_connection;
    std::string m_damagedCopy;
    int m_salvaged = 0;
    bool m_persistent = false;
    bool m_wanted = false;
};

} // namespace vorlane
