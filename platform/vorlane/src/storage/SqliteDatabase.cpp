#include "storage/SqliteDatabase.hpp"

#include "vorlane/LoggingService.hpp"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vorlane {

namespace {

void warn(const std::string &text) {
    LoggingService::get()->log("vorlane", LogLevel::Warning, text);
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string &path)
    : m_connection(QStringLiteral("vorlane-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!path.empty()) {
        db.setDatabaseName(QString::fromStdString(path));
        if (db.open()) {
            m_persistent = true;
            // Call history and messages are private to the user.
            QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
        warn("Cannot open the database " + path + ": " + db.lastError().text().toStdString());
    }
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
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
    return true;
}

} // namespace vorlane
