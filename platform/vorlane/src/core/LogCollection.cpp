/*
 * Writes log lines to numbered files in one folder and rotates them by size. write() opens file 1
 * when needed, moves the files up when a line would not fit, and flushes after each line. One
 * mutex guards the settings and the open file; the methods ending in Locked expect it to be held
 * already, as locking it twice on a thread is not allowed. A new path or prefix closes the file,
 * and the next write opens one under the new name.
 */
#include "core/LogCollection.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace vorlane {

namespace {
// Files kept: the current one and the older ones up to this count.
constexpr int kMaxFiles = 5;

QString toQString(const std::string &text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

LogCollection &LogCollection::instance() {
    // Never destroyed: lines written during the process's exit still find the collection.
    static auto *collection = new LogCollection();
    return *collection;
}

// Defined here because the header only forward-declares QFile, and deleting it through unique_ptr
// needs the full type.
LogCollection::LogCollection() = default;
LogCollection::~LogCollection() = default;

const char *LogCollection::levelWord(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Trace:
        return "TRACE";
    case LogLevel::Message:
        return "MESSAGE";
    case LogLevel::Warning:
        return "WARNING";
    case LogLevel::Error:
        return "ERROR";
    case LogLevel::Fatal:
        return "FATAL";
    }
    return "";
}

void LogCollection::setState(LogCollectionState state) {
    std::lock_guard lock(m_mutex);
    m_state = state;
    // Closes the file but leaves it on disk. The other states open nothing here: that waits for
    // write().
    if (state == LogCollectionState::Disabled)
        closeLocked();
}

LogCollectionState LogCollection::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void LogCollection::setPath(const std::string &path) {
    std::lock_guard lock(m_mutex);
    if (path == m_path)
        return;
    closeLocked();
    m_path = path;
}

std::string LogCollection::path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

void LogCollection::setPrefix(const std::string &prefix) {
    std::lock_guard lock(m_mutex);
    if (prefix == m_prefix)
        return;
    closeLocked();
    m_prefix = prefix;
}

std::string LogCollection::prefix() const {
    std::lock_guard lock(m_mutex);
    return m_prefix;
}

void LogCollection::setMaxFileSize(size_t size) {
    std::lock_guard lock(m_mutex);
    // Takes effect at the next write and does not shorten an existing file. With 0, each line ends
    // up in a file of its own.
    m_maxFileSize = size;
}

size_t LogCollection::maxFileSize() const {
    std::lock_guard lock(m_mutex);
    return m_maxFileSize;
}

void LogCollection::write(const std::string &domain, LogLevel level, const std::string &message) {
    std::lock_guard lock(m_mutex);
    if (m_state == LogCollectionState::Disabled || m_path.empty())
        return;
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")).toUtf8() +
                            " [" + QByteArray::fromStdString(domain) + "] " + levelWord(level) + ' ' +
                            QByteArray::fromStdString(message) + '\n';
    // If the file cannot be opened the line is dropped, and the next write tries again.
    if (!m_file && !openLocked())
        return;
    // A line is never split: it starts a new file when it would not fit, and stays whole in an empty one.
    if (m_file->size() > 0 && size_t(m_file->size()) + size_t(line.size()) > m_maxFileSize) {
        // With a limit of 100 and 90 bytes written, a line of 10 still fits, while one of 20 would
        // make 110 and rotates first.
        rotateLocked();
        if (!m_file && !openLocked())
            return;
    }
    m_file->write(line);
    // readAll() opens the files separately, so it would miss lines still held in this object's
    // buffer.
    m_file->flush();
}

void LogCollection::reset() {
    std::lock_guard lock(m_mutex);
    // Closed before the removal, or later lines could go on into a deleted file. The state is
    // kept, so the next write starts afresh.
    closeLocked();
    for (const QString &file : filesLocked())
        QFile::remove(file);
}

QStringList LogCollection::files() const {
    std::lock_guard lock(m_mutex);
    return filesLocked();
}

QByteArray LogCollection::readAll() const {
    // Held throughout, so no rotation can make a file appear twice or be skipped. Files that
    // cannot be opened are left out.
    std::lock_guard lock(m_mutex);
    QByteArray all;
    for (const QString &path : filesLocked()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

void LogCollection::closeLocked() {
    m_file.reset();
}

QString LogCollection::filePathLocked(int index) const {
    return QDir(toQString(m_path)).filePath(toQString(m_prefix) + QString::number(index) + QStringLiteral(".log"));
}

bool LogCollection::openLocked() {
    if (!QDir().mkpath(toQString(m_path)))
        return false;
    auto file = std::make_unique<QFile>(filePathLocked(1));
    // Append mode continues the file of an earlier run, whose size counts towards the limit.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    m_file = std::move(file);
    return true;
}

void LogCollection::rotateLocked() {
    closeLocked();
    QFile::remove(filePathLocked(kMaxFiles));
    // Goes from the highest number down because QFile::rename() does not overwrite: once 5 is
    // removed, 4 becomes 5, 3 becomes 4, 2 becomes 3 and 1 becomes 2, which frees 1 for
    // openLocked().
    for (int index = kMaxFiles - 1; index >= 1; --index)
        if (QFile::exists(filePathLocked(index)))
            QFile::rename(filePathLocked(index), filePathLocked(index + 1));
}

QStringList LogCollection::filesLocked() const {
    // An empty path would make QDir mean the working directory, and reset() would then delete
    // matching files there.
    if (m_path.empty())
        return {};
    // The prefix is escaped so that a dot in it matches only a dot. The number is captured to sort
    // by value: 10 counts as older than 9, which a sort by name would get wrong.
    const QRegularExpression pattern(
        QStringLiteral("^%1(\\d+)\\.log$").arg(QRegularExpression::escape(toQString(m_prefix))));
    QList<std::pair<int, QString>> found;
    const QDir dir(toQString(m_path));
    for (const QString &name : dir.entryList(QDir::Files)) {
        const auto match = pattern.match(name);
        if (match.hasMatch())
            found.append({match.captured(1).toInt(), dir.filePath(name)});
    }
    // Higher numbers are older.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList paths;
    for (const auto &entry : found)
        paths << entry.second;
    return paths;
}

} // namespace vorlane
