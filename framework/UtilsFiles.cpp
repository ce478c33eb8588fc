/*
 * Provides the file helpers: hashing a file's content, choosing a free name, cleaning a name that
 * comes from outside and testing whether a path stays in a folder. getContainedFilePath joins two
 * of them: it cleans the name first, then lets isPathInside compare the resolved forms of the path
 * and the folder. No state is kept between calls, and failure comes back as an empty string or
 * false.
 */
#include "framework/Utils.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The canonical form of a path that may not exist yet: its nearest existing ancestor is resolved.
QString resolvedPath(const QString &path) {
    // Holds the trailing components that do not exist yet, in path order. If /a/link leads to /b,
    // then /a/link/x/y collects "y", then "x/y", and returns /b/x/y.
    QString pending;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!current.isEmpty()) {
        const QFileInfo info(current);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            return pending.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + pending);
        }
        const QString parent = info.path();
        // The parent of a root is the root itself, so the loop would not end here if even the root
        // were missing.
        if (parent == current)
            break;
        pending = pending.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + pending;
        current = parent;
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString Utils::getFileChecksum(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device is read to its end in pieces, so a large file is not held in memory; a failed
    // read gives no hash rather than one of partial content.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString Utils::getFreeFilePath(const QString &folder, const QString &fileName) {
    // An empty folder adds no separator, which leaves the name relative to the current directory.
    const QString prefix = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())
                               ? folder
                               : folder + QDir::separator();
    const QString candidate = prefix + fileName;
    if (!QFileInfo::exists(candidate))
        return candidate;
    // The number goes before the last dot: "a.tar.gz" becomes "a.tar(1).gz", and "notes" becomes
    // "notes(1)".
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (qint64 n = 1;; ++n) {
        const QString path = prefix + base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + suffix;
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString Utils::sanitizeOutsideFileName(const QString &fileName) {
    QString name;
    name.reserve(fileName.size());
    for (const QChar c : fileName) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                            c.unicode() < 0x20 || c.unicode() == 0x7f;
        name.append(unsafe ? QLatin1Char('_') : c);
    }
    // Trimming comes before the test, so that " .. " is refused like "..". A name such as "../a:b"
    // has already become ".._a_b" and is kept.
    name = name.trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

QString Utils::getContainedFilePath(const QString &folder, const QString &fileName) {
    const QString name = sanitizeOutsideFileName(fileName);
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    // The cleaned name has no separator, so it sits directly in the folder; the check below still
    // matters when an existing entry of that name is a link leading elsewhere.
    const QString path = QDir(folder).absoluteFilePath(name);
    return isPathInside(path, folder) ? path : QString();
}

bool Utils::isPathInside(const QString &path, const QString &folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString root = resolvedPath(folder);
    const QString target = resolvedPath(path);
    // The closing slash keeps /a/bc from counting as inside /a/b. The second test matters when the
    // root already ends in a slash, as "/" would otherwise lie inside itself.
    return target.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')) && target != root;
}
