#include "storage/SqliteDatabase.hpp"

#include "vorlane/LoggingService.hpp"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <vector>

namespace vorlane {

namespace {

// Files up to this size have every page checked at opening.
constexpr qint64 kFullCheckBytes = 8 * 1024 * 1024;

void warn(const std::string &text) {
    LoggingService::get()->log("vorlane", LogLevel::Warning, text);
}

QString quoted(const QString &name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList columnsOf(QSqlQuery &query, const QString &schema, const QString &table) {
    QStringList columns;
    if (!query.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoted(table))))
        return columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// Moves the file and what SQLite keeps beside it to their new name; false when the file itself stays.
bool moveAside(const QString &path, const QString &copy) {
    if (!QFile::rename(path, copy))
        return false;
    for (const auto *suffix : {"-wal", "-shm", "-journal"})
        if (QFile::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), copy + QLatin1String(suffix));
    return true;
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string &path)
    : m_connection(QStringLiteral("vorlane-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_wanted = !path.empty();
    if (!path.empty()) {
        const QString file = QString::fromStdString(path);
        if (openFile(file)) {
            m_persistent = true;
            // Call history and messages are private to the user.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
    }
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
}

bool SqliteDatabase::openFile(const QString &path) {
    auto db = handle();
    db.setDatabaseName(path);
    if (!db.open()) {
        warn("Cannot open the database " + path.toStdString() + ": " + db.lastError().text().toStdString());
        return false;
    }
    QString problem;
    {
        // Reading the schema finds a broken header, a file that is no database and one cut short; every page is
        // checked too while that costs little (a 43 MB store took 0.13 s, 1.5 s from a cold disk).
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !query.next())
            problem = query.lastError().text();
        else if (QFileInfo(path).size() <= kFullCheckBytes) {
            if (!query.exec(QStringLiteral("PRAGMA quick_check")))
                problem = query.lastError().text();
            else if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
                problem = query.value(0).toString();
        }
    }
    if (problem.isEmpty())
        return true;
    db.close();
    const QString stamped =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A second damage in the same second gets a name of its own.
    QString copy = stamped;
    for (int n = 2; QFile::exists(copy) && n < 100; ++n)
        copy = stamped + QStringLiteral("~%1").arg(n);
    if (!moveAside(path, copy)) {
        // Left where it is, untouched; this start works in memory.
        warn("The database " + path.toStdString() + " is damaged (" + problem.toStdString() +
             ") and cannot be moved aside");
        return false;
    }
    warn("The database " + path.toStdString() + " is damaged (" + problem.toStdString() + "): kept as " +
         copy.toStdString() + ", a new one is made");
    m_damagedCopy = copy.toStdString();
    return db.open();
}

SqliteDatabase::~SqliteDatabase() {
    {
        auto db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase SqliteDatabase::handle() const {
    return QSqlDatabase::database(m_connection, false);
}

bool SqliteDatabase::migrate(const std::vector<std::vector<const char *>> &steps) {
    auto db = handle();
    QSqlQuery query(db);
    int version = 0;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        version = query.value(0).toInt();
    for (int step = version; step < int(steps.size()); ++step) {
        db.transaction();
        for (const char *statement : steps[size_t(step)]) {
            if (!query.exec(QString::fromUtf8(statement))) {
                warn("Database schema update failed: " + query.lastError().text().toStdString());
                db.rollback();
                return false;
            }
        }
        query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1));
        db.commit();
    }
    if (!m_damagedCopy.empty())
        salvage();
    return true;
}

// Every row of the damaged copy that SQLite can still read, in the columns both schemas have. A table whose
// pages are broken is read row by row from both ends up to the first unreadable row.
void SqliteDatabase::salvage() {
    // Read from a scratch copy: SQLite may write to a database it opens (its journal), the kept copy stays as it was.
    const QString kept = QString::fromStdString(m_damagedCopy);
    const QString scratch = kept + QStringLiteral(".reading");
    const auto removeScratch = [&scratch] {
        for (const auto *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(scratch + QLatin1String(suffix));
    };
    removeScratch();
    if (!QFile::copy(kept, scratch) ||
        (QFile::exists(kept + QStringLiteral("-wal")) &&
         !QFile::copy(kept + QStringLiteral("-wal"), scratch + QStringLiteral("-wal")))) {
        removeScratch();
        return;
    }
    auto db = handle();
    QSqlQuery query(db);
    // Reads a file shorter than its header says up to where it ends, instead of refusing it whole.
    query.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS damaged"));
    query.addBindValue(scratch);
    if (!query.exec()) {
        query.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        removeScratch();
        return;
    }
    QStringList tables;
    if (query.exec(QStringLiteral(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")))
        while (query.next())
            tables << query.value(0).toString();
    for (const QString &table : tables) {
        const QStringList fresh = columnsOf(query, QStringLiteral("main"), table);
        const QStringList old = columnsOf(query, QStringLiteral("damaged"), table);
        QStringList common;
        for (const QString &column : fresh)
            if (old.contains(column))
                common << quoted(column);
        if (common.isEmpty())
            continue;
        const QString columns = common.join(QLatin1Char(','));
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) ").arg(quoted(table), columns);
        if (query.exec(insert + QStringLiteral("SELECT %1 FROM damaged.%2").arg(columns, quoted(table)))) {
            m_salvaged += query.numRowsAffected();
            continue;
        }
        // Read first, written after: SQLite ends an open transaction when a read meets a broken page.
        std::vector<QVariantList> rows;
        for (const auto *order : {"ASC", "DESC"}) {
            QSqlQuery read(db);
            read.setForwardOnly(true);
            if (!read.exec(QStringLiteral("SELECT rowid, %1 FROM damaged.%2 ORDER BY rowid %3")
                               .arg(columns, quoted(table), QLatin1String(order))))
                continue;
            const qint64 firstPassEnd = rows.empty() ? -1 : rows.back().front().toLongLong();
            while (read.next()) {
                if (read.value(0).toLongLong() <= firstPassEnd)
                    break; // reached the rows the first pass read
                QVariantList row;
                for (int i = 0; i <= common.size(); ++i)
                    row << read.value(i);
                rows.push_back(row);
            }
        }
        QStringList marks;
        for (int i = 0; i < common.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery write(db);
        write.prepare(insert + QStringLiteral("VALUES (%1)").arg(marks.join(QLatin1Char(','))));
        db.transaction();
        for (const QVariantList &row : rows) {
            for (int i = 1; i < row.size(); ++i)
                write.addBindValue(row[i]);
            if (write.exec())
                m_salvaged += write.numRowsAffected();
        }
        db.commit();
    }
    query.exec(QStringLiteral("DETACH DATABASE damaged"));
    query.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    removeScratch();
    warn("Carried over " + std::to_string(m_salvaged) + " rows of " + m_damagedCopy);
}

} // namespace vorlane
