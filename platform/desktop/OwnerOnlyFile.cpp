/*
 * Reads and writes files meant for the current user alone, and refuses links, foreign owners and
 * loose permissions instead of working around them. Both ways of writing go through writeThrough:
 * it prepares the folder, fills and syncs a temporary file beside the target, lets a callback give
 * it the final name, and then syncs the folder. The callback is the only difference: write
 * replaces an existing file, create fails if the name is taken. Errors come back as text, and an
 * empty string means success.
 */
#include "OwnerOnlyFile.hpp"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

QString systemError(const QString &what, const QString &path, int error) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

// A private temporary file beside the target; returns its descriptor or -1.
int openTemporary(const QString &path, QByteArray *temporary) {
    // A new random name is tried only when the last one was taken; other errors return at once.
    // O_EXCL ensures the file is new, and mode 0600 applies from its creation, so there is no
    // moment when others could open it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        *temporary = QFile::encodeName(path) + ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate(), 16);
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// write may take only part of the data: if 4096 of 10000 bytes went out, the next round starts at
// offset 4096. The fsync comes before the file gets its final name, so that a crash does not leave
// that name on unwritten data.
bool writeAll(int fd, const QByteArray &data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return ::fsync(fd) == 0;
}

// Makes a rename or link in the file's folder durable.
void syncFolder(const QString &path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes a private temporary file and hands it to `place`, which moves it to its name.
template <typename Place> QString writeThrough(const QString &path, const QByteArray &data, Place place) {
    const QString folderError = OwnerOnlyFile::ensureFolder(QFileInfo(path).absolutePath());
    if (!folderError.isEmpty())
        return folderError;
    QByteArray temporary;
    const int fd = openTemporary(path, &temporary);
    if (fd < 0)
        return systemError(QStringLiteral("Cannot create a file beside"), path, errno);
    const bool written = writeAll(fd, data);
    // Saved at once, because close and unlink may change errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        return systemError(QStringLiteral("Cannot write"), path, writeError);
    }
    // The unlink after this suits each outcome: after a rename the temporary name is already gone,
    // after a link it removes the second name, and after a failure it cleans up.
    const QString error = place(temporary);
    ::unlink(temporary.constData());
    if (error.isEmpty())
        syncFolder(path);
    return error;
}

} // namespace

// Ends with a real folder, owned by this user, with mode 0700, or with an error. Missing parents
// are created with default permissions; only the last folder is restricted.
QString OwnerOnlyFile::ensureFolder(const QString &folder) {
    // Cleaning also drops a trailing slash, with which lstat would follow a symbolic link instead
    // of reporting it.
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray name = QFile::encodeName(absolute);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT)
            return systemError(QStringLiteral("Cannot inspect the folder"), absolute, errno);
        const QString parent = QFileInfo(absolute).absolutePath();
        if (parent != absolute && !QFileInfo::exists(parent) && !QDir().mkpath(parent))
            return QStringLiteral("Cannot create the folder %1").arg(parent);
        // EEXIST is accepted because another process may have made the folder since the first
        // lstat. The second lstat then puts whatever is there through the same checks.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return systemError(QStringLiteral("Cannot create the folder"), absolute, errno);
        if (::lstat(name.constData(), &info) != 0)
            return systemError(QStringLiteral("Cannot inspect the folder"), absolute, errno);
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return QStringLiteral("Refused: %1 is not a real folder").arg(absolute);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("Refused: the folder %1 belongs to another user").arg(absolute);
    // An existing folder is tightened, for example from 0755 to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return systemError(QStringLiteral("Cannot restrict the folder"), absolute, errno);
    return {};
}

// Deletes temporaries that an interrupted write left behind and returns how many. It cannot tell
// them from one still being written, so no write should be under way in the folder.
int OwnerOnlyFile::removeLeftovers(const QString &folder) {
    // Matches the suffix openTemporary makes, a 32-bit number in hex without leading zeros:
    // "a.tmp-1f" matches, "a.tmp-notes" does not.
    static const QRegularExpression temporaryName(QStringLiteral("\\.tmp-[0-9a-f]{1,8}$"));
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        struct stat info {};
        const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
        if (!temporaryName.match(entry.fileName()).hasMatch() || ::lstat(name.constData(), &info) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::unlink(name.constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        syncFolder(folder + QStringLiteral("/."));
    return removed;
}

OwnerOnlyFile::ReadResult OwnerOnlyFile::read(const QString &path) {
    ReadResult result;
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from waiting when the
    // path is a pipe, which the type check then refuses.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.error = errno == ELOOP ? QStringLiteral("Refused: %1 is a symbolic link").arg(path)
                                      : systemError(QStringLiteral("Cannot open"), path, errno);
        return result;
    }
    // The checks use the open descriptor, not the path, so they concern the very file that is
    // read. Modes 0600 and 0400 pass; 0640 is refused.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        result.error = systemError(QStringLiteral("Cannot inspect"), path, errno);
    else if (!S_ISREG(info.st_mode))
        result.error = QStringLiteral("Refused: %1 is not a regular file").arg(path);
    else if (info.st_uid != ::geteuid())
        result.error = QStringLiteral("Refused: %1 belongs to another user").arg(path);
    else if (info.st_mode & 0077)
        result.error = QStringLiteral("Refused: %1 is open to other users").arg(path);
    while (result.ok()) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result.error = systemError(QStringLiteral("Cannot read"), path, errno);
        if (n <= 0)
            break;
        result.data.append(buffer, n);
    }
    ::close(fd);
    // A read that fails midway must not hand out the part it got.
    if (!result.ok())
        result.data.clear();
    return result;
}

QString OwnerOnlyFile::write(const QString &path, const QByteArray &data) {
    return writeThrough(path, data, [&path](const QByteArray &temporary) -> QString {
        struct stat info {};
        // rename would replace the link itself and leave its target alone, so a link is refused
        // explicitly.
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return QStringLiteral("Refused: %1 is a symbolic link").arg(path);
        if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
            return systemError(QStringLiteral("Cannot replace"), path, errno);
        return {};
    });
}

// A taken name both sets exists and returns an error, so a caller that wants to fall back to
// reading must check exists before treating the text as a failure.
QString OwnerOnlyFile::create(const QString &path, const QByteArray &data, bool *exists) {
    if (exists)
        *exists = false;
    return writeThrough(path, data, [&path, exists](const QByteArray &temporary) -> QString {
        // link() never replaces: of two processes creating the file, one wins and the other reads it.
        if (::link(temporary.constData(), QFile::encodeName(path).constData()) == 0)
            return {};
        if (errno == EEXIST && exists)
            *exists = true;
        return systemError(QStringLiteral("Cannot create"), path, errno);
    });
}

} // namespace desktop
