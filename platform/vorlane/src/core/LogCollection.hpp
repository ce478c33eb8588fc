#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "vorlane/Enums.hpp"

class QFile;

namespace vorlane {

// The process-wide log collection: rotating files "<path>/<prefix>N.log", N = 1 being the current file
// and higher numbers older ones. Thread-safe.
class LogCollection {
public:
    static LogCollection &instance();
    ~LogCollection();

    void setState(LogCollectionState state);
    LogCollectionState state() const;
    void setPath(const std::string &path);
    std::string path() const;
    void setPrefix(const std::string &prefix);
    std::string prefix() const;
    void setMaxFileSize(size_t size);
    size_t maxFileSize() const;

    void write(const std::string &domain, LogLevel level, const std::string &message);
    // Deletes the collected files.
    void reset();
    // The collected files, oldest first.
    QStringList files() const;
    // The contents of every collected file, oldest first.
    QByteArray readAll() const;

    static const char *levelWord(LogLevel level);

private:
    LogCollection();
    void closeLocked();
    bool openLocked();
    void rotateLocked();
    QStringList filesLocked() const;
    QString filePathLocked(int index) const;

    mutable std::mutex m_mutex;
    LogCollectionState m_state = LogCollectionState::Disabled;
    std::string m_path;
    std::string m_prefix = "vorlane";
    size_t m_maxFileSize = 10 * 1024 * 1024;
    std::unique_ptr<QFile> m_file;
};

} // namespace vorlane
