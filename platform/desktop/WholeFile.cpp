/*
 * Collects a file's new content in a temporary neighbour and renames it over the target on commit.
 * open() settles the target and creates the temporary file, writeData() fills it, and commit()
 * syncs, closes and renames, in that order. m_fd and m_temporary say what is still held; discard()
 * releases both and can run at any point, which is how fail(), cancelWriting() and the destructor
 * clean up. The first error stays in m_error and blocks a later open().
 */
#include "WholeFile.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

// Guards g_write. writeSome() copies the function under the lock and calls the copy outside it, so
// a slow write holds up no other and a replacement cannot destroy a function in use.
std::mutex g_writeMutex;
WholeFile::WriteFunction g_write;

ssize_t writeSome(int fd, const char *data, size_t size) {
    WholeFile::WriteFunction function;
    {
        std::lock_guard lock(g_writeMutex);
        function = g_write;
    }
    return function ? function(fd, data, size) : ::write(fd, data, size);
}

// "<name>.XXXXXX": the name QSaveFile gives its temporary files, which the readers of some of these files
// clean up after an interrupted write.
int openTemporary(const QString &target, QByteArray *temporary) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray suffix(6, 'x');
        // sizeof counts the closing null, so one less gives 62 letters and digits; bounded()
        // excludes its limit, which keeps the index within 0 to 61.
        for (char &c : suffix)
            c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
        *temporary = QFile::encodeName(target) + '.' + suffix;
        // O_EXCL refuses a name that is already taken, and only that error leads to another try,
        // up to 16 in all.
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Syncing the folder makes the rename itself durable. A failure is not reported, as the target has
// been replaced by then.
void syncFolder(const QString &file) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Only the owner, group and other flags count; ReadOwner, WriteOwner and ReadGroup together give
// 0640.
mode_t modeOf(QFileDevice::Permissions permissions) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits)
        if (permissions & permission)
            mode |= bit;
    return mode;
}

} // namespace

WholeFile::WholeFile(const QString &path)
    : m_path(path) {}

WholeFile::~WholeFile() {
    discard();
}

void WholeFile::setWriteFunctionForTests(WriteFunction function) {
    std::lock_guard lock(g_writeMutex);
    g_write = std::move(function);
}

QString WholeFile::save(const QString &path, const QByteArray &data) {
    WholeFile file(path);
    // A failed step leaves its cause in error(), so the result of commit() is not needed here.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
    return file.error();
}

void WholeFile::fail(const QString &what, int error) {
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("%1 %2: %3").arg(what, m_path, QString::fromLocal8Bit(std::strerror(error)));
        setErrorString(m_error);
    }
    discard();
}

// Both members are reset as they are released, so a second call does nothing, and after a commit
// there is nothing left to remove.
void WholeFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

bool WholeFile::open(OpenMode mode) {
    if (isOpen() || !m_error.isEmpty())
        return false;
    if (m_path.isEmpty() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        m_error = QStringLiteral("Cannot open %1 so").arg(m_path);
        setErrorString(m_error);
        return false;
    }
    const QFileInfo info(m_path);
    // Absolute, so a change of working directory before commit() does not move the target.
    m_target = info.absoluteFilePath();
    if (info.isSymLink()) {
        // The link stays; what it points at is replaced.
        const QString resolved = info.symLinkTarget();
        if (!resolved.isEmpty())
            m_target = resolved;
    }
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    if (replaces && S_ISDIR(existing.st_mode)) {
        fail(QStringLiteral("Cannot replace the folder"), EISDIR);
        return false;
    }
    m_fd = openTemporary(m_target, &m_temporary);
    if (m_fd < 0) {
        // The name left by a failed attempt may belong to someone else's file; cleared, it is not
        // unlinked by fail().
        m_temporary.clear();
        fail(QStringLiteral("Cannot create a file beside"), errno);
        return false;
    }
    // The umask trims the mode given to open() but not this one, so the old file's bits carry over
    // exactly.
    if (replaces)
        ::fchmod(m_fd, existing.st_mode & 07777);
    return QIODevice::open(mode | Unbuffered);
}

// Works only between open() and commit(), and overrides the mode taken from a replaced file.
bool WholeFile::setPermissions(QFileDevice::Permissions permissions) {
    return m_fd >= 0 && ::fchmod(m_fd, modeOf(permissions)) == 0;
}

qint64 WholeFile::writeData(const char *data, qint64 size) {
    if (m_fd < 0)
        return -1;
    qint64 done = 0;
    // A short write goes on where it stopped: of 10 bytes with 4 taken, the next call gets the
    // other 6. The caller sees the full size or -1.
    while (done < size) {
        // Cleared so that an old value is not taken for the cause; a negative result that sets no
        // errno is reported as ENOSPC.
        errno = 0;
        const ssize_t n = writeSome(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is a full device.
            fail(QStringLiteral("Cannot write"), n < 0 && errno ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return size;
}

bool WholeFile::commit() {
    if (m_fd < 0) {
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("%1 is not open for writing").arg(m_path);
            setErrorString(m_error);
        }
        QIODevice::close();
        return false;
    }
    // The base class's close(), because this class's own would discard the temporary file.
    QIODevice::close();
    // Synced before the rename, so that after a crash the target's name does not lead to data that
    // never reached the disk.
    if (::fsync(m_fd) != 0) {
        fail(QStringLiteral("Cannot write"), errno);
        return false;
    }
    const int fd = m_fd;
    // Given up before the close, so that discard() does not close the same descriptor again if
    // this one fails.
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(QStringLiteral("Cannot write"), errno);
        return false;
    }
    if (::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(QStringLiteral("Cannot replace"), errno);
        return false;
    }
    // The temporary name is gone after the rename; forgetting it keeps discard() from unlinking
    // whatever may take that name later.
    m_temporary.clear();
    syncFolder(m_target);
    return true;
}

// Records no error, so the object can be opened again. The base close() is named outright, since
// the override calls back into this method.
void WholeFile::cancelWriting() {
    discard();
    if (isOpen())
        QIODevice::close();
}

void WholeFile::close() {
    cancelWriting();
}

} // namespace desktop
