/*
 * Writes plain copies of files into one folder that is limited to the user. copy() first clears
 * what earlier runs left there, then prepares the folder and writes the file in chunks, returning
 * its absolute path or an empty string on failure.
 */
#include "chat/PlainFiles.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <mutex>
#include <set>

#include "vorlane/Factory.hpp"

namespace vorlane {

namespace {

constexpr auto kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates the folder when needed and keeps it private to the user.
bool preparePrivateFolder(const QString &path) {
    // A link is refused before anything else, since the permissions would otherwise be applied to
    // the folder it points to.
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kOwnerOnlyFolder);
}

} // namespace

std::string PlainFiles::folder() {
    QString base = QString::fromStdString(Factory::get()->getDataDir());
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(base).filePath(QStringLiteral("plain-files")).toStdString();
}

void PlainFiles::removeStaleCopies() {
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    const std::string path = folder();
    const std::lock_guard<std::mutex> lock(mutex);
    // Cleaning runs once per folder path in a process; a second run would delete copies already
    // handed out.
    if (!cleaned.insert(path).second)
        return;
    // The lock is still held here, so a copy started on another thread waits until the removal is
    // done.
    QDir dir(QString::fromStdString(path));
    if (dir.exists() && !QFileInfo(dir.path()).isSymLink())
        dir.removeRecursively();
}

std::string PlainFiles::copy(const std::string &sourcePath, const std::string &name) {
    removeStaleCopies();
    const QString dirPath = QString::fromStdString(folder());
    if (!preparePrivateFolder(dirPath))
        return {};
    QFile source(QString::fromStdString(sourcePath));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    // Only the file name of the content counts: it may come from a peer.
    QString fileName = QFileInfo(QString::fromStdString(name)).fileName();
    // A backslash is not a separator on every platform: there "x\a.txt" becomes "x_a.txt".
    fileName.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (fileName.isEmpty() || fileName == QLatin1String("..") || fileName == QLatin1String("."))
        fileName = QStringLiteral("file");
    // QTemporaryFile creates a new file with owner-only permissions and a unique name.
    QTemporaryFile target(QDir(dirPath).filePath(QStringLiteral("XXXXXX-") + fileName));
    // The copy has to outlive this function, so a failed write must remove it by hand.
    target.setAutoRemove(false);
    if (!target.open())
        return {};
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        // An empty chunk before the end means a read error.
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            target.remove();
            return {};
        }
    }
    target.close();
    return QFileInfo(target.fileName()).absoluteFilePath().toStdString();
}

} // namespace vorlane
