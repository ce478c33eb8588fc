#pragma once

#include <QByteArray>
#include <QString>

namespace desktop {

// Files that only their owner may read or write: 0600 files in 0700 folders. Reading refuses a symbolic
// link, something that is not a regular file, a file of another user and a file open to the group or to
// others; writing replaces the file atomically and durably (the file, then its folder, synced) and never
// follows a link.
class OwnerOnlyFile {
public:
    struct ReadResult {
        QByteArray data;
        // Empty when the file was read.
        QString error;
        // The file does not exist (error is set too).
        bool missing = false;
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // Creates the folder and its missing parents with 0700; an existing folder must be a real folder of
    // this user, and is narrowed to 0700. Returns an error text, empty on success.
    [[nodiscard]] static QString ensureFolder(const QString &folder);
    // Removes what interrupted writes left in `folder`: this user's temporary files beside their targets.
    // Returns how many went. Only for a folder no other process is writing into at the time.
    static int removeLeftovers(const QString &folder);
    [[nodiscard]] static ReadResult read(const QString &path);
    // Writes the whole file, replacing an earlier one. Returns an error text, empty on success.
    [[nodiscard]] static QString write(const QString &path, const QByteArray &data);
    // Writes the file only when none exists yet; `exists` tells that case apart from a failure.
    [[nodiscard]] static QString create(const QString &path, const QByteArray &data, bool *exists = nullptr);
};

} // namespace desktop
