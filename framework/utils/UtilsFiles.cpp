/*
 * Builds file names and paths, stores avatars, contact cards and rendered icons, and sorts files
 * by MIME type. The functions that store a file get their target from getContainedFilePath, which
 * cleans the name and then has isPathInside confirm that the resolved path stays in the folder.
 * Those functions return an empty string on failure, so callers must test for it. The type checks
 * share one MIME lookup that also works for a path where nothing exists yet.
 */
#include "framework/utils/Utils.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QUrl>
#include <QUuid>

#include "desktop/WholeFile.hpp"
#include "framework/file/Paths.hpp"
#include "framework/time/WallClock.hpp"

namespace {

// The canonical form of a path that may not exist yet: its nearest existing ancestor is resolved.
QString resolvedPath(const QString &path) {
    // Collects the missing tail while current climbs towards the root. For /a/b/c.txt with just /a
    // present, it gathers "c.txt", then "b/c.txt", and puts that behind the canonical form of /a,
    // with links resolved.
    QString pending;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!current.isEmpty()) {
        const QFileInfo info(current);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            return pending.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + pending);
        }
        const QString parent = info.path();
        // A root is its own parent, so this ends the loop when not even the root exists, such as a
        // drive that is absent.
        if (parent == current)
            break;
        pending = pending.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + pending;
        current = parent;
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Returns the SHA-256 as lower-case hexadecimal, or an empty string if the file cannot be opened
// or read. The hash reads from the open file itself, so the caller need not load the content.
QString Utils::getFileChecksum(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Returns the plain name if it is free, otherwise the first free numbered one. The number goes
// before the last suffix: "archive.tar.gz" becomes "archive.tar(1).gz". Nothing is created, so the
// name is free just at the moment of the check. An empty folder leaves the path relative to the
// working directory.
QString Utils::getFreeFilePath(const QString &folder, const QString &fileName) {
    const QString prefix = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())
                               ? folder
                               : folder + QDir::separator();
    const QString candidate = prefix + fileName;
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (qint64 n = 1;; ++n) {
        const QString path = prefix + base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + suffix;
        if (!QFileInfo::exists(path))
            return path;
    }
}

// Swaps separators, colons and control characters for underscores one by one, so "a/b:c" becomes
// "a_b_c" and "../x" becomes ".._x". An empty result means that no usable name is left.
QString Utils::sanitizeOutsideFileName(const QString &fileName) {
    QString name;
    name.reserve(fileName.size());
    for (const QChar c : fileName) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                            c.unicode() < 0x20 || c.unicode() == 0x7f;
        name.append(unsafe ? QLatin1Char('_') : c);
    }
    // Trimming comes before the test for dots, so " .. " is refused just like "..".
    name = name.trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

// Cleaning the name keeps it a single path component; the check on the resolved path then also
// refuses an existing link in the folder that leads out of it.
QString Utils::getContainedFilePath(const QString &folder, const QString &fileName) {
    const QString name = sanitizeOutsideFileName(fileName);
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    const QString path = QDir(folder).absoluteFilePath(name);
    return isPathInside(path, folder) ? path : QString();
}

bool Utils::isPathInside(const QString &path, const QString &folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString root = resolvedPath(folder);
    const QString target = resolvedPath(path);
    // The slash after the root keeps /data/foobar from counting as inside /data/foo. A root that
    // already ends in a slash, such as "/", gets no second one. The folder does not count as
    // inside itself.
    return target.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')) && target != root;
}

// Copies a local picture into the avatars folder and returns the image address under which it is
// then known. An address that is not a local file gives an empty string.
QString Utils::createAvatar(const QUrl &fileUrl) {
    // An address that is already an image address is kept as it is.
    if (fileUrl.scheme() == QStringLiteral("image"))
        return fileUrl.toString();
    const QString path = fileUrl.toLocalFile();
    if (path.isEmpty())
        return QString();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << QStringLiteral("[Utils] Avatar not found at ") + path;
        return QString();
    }
    // An empty format means that no installed Qt image reader accepts the file, so it is refused
    // before anything is copied.
    if (QImageReader::imageFormat(path).isEmpty()) {
        qWarning().noquote() << QStringLiteral("[Utils] Avatar extension not supported by QImageReader for ") + path;
        return QString();
    }
    // A random name keeps two pictures with the same file name apart; the suffix is carried over
    // from the source.
    const QString name =
        QStringLiteral("%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), QFileInfo(path).suffix());
    const QString folder = Paths::getAvatarsDirPath();
    const QString target = getContainedFilePath(folder, name);
    // QFile::copy does not overwrite, so an existing target counts as a failure.
    if (target.isEmpty() || !QFile::copy(path, target)) {
        qWarning().noquote() << QStringLiteral("[Utils] Avatar couldn't be created to ") + folder + name;
        return QString();
    }
    return QStringLiteral("image://%1/%2").arg(QStringLiteral("avatar"), QFileInfo(target).fileName());
}

QString Utils::createVCardFile(const QString &username, const QString &vcardAsString) {
    // The user name comes from contact data: the file stays a plain name of the vCards folder.
    const QString path = getContainedFilePath(Paths::getVCardsDirPath(), username + QStringLiteral(".vcf"));
    if (path.isEmpty())
        return QString();
    // The result is an error text, so an empty one means the card was written.
    const QString error = desktop::WholeFile::save(path, vcardAsString.toUtf8());
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("[Utils] ") + error;
    return error.isEmpty() ? path : QString();
}

QString Utils::getIconAsPng(const QString &path, const QSize &size) {
    const QString internal = QStringLiteral("image://internal/");
    const QString source =
        path.startsWith(internal) ? QStringLiteral(":/data/image/") + path.mid(internal.size()) : path;
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return QString();
    // A per-user cache keyed by name and size: no other user can plant the file, and each size gets its own.
    const QString folder = Paths::getWritableDirPath(QStandardPaths::CacheLocation) + QStringLiteral("/icons/");
    if (!QDir().mkpath(folder))
        return QString();
    const QString name =
        QStringLiteral("%1_%2x%3.png").arg(QFileInfo(source).completeBaseName()).arg(size.width()).arg(size.height());
    const QString target = getContainedFilePath(folder, name);
    if (target.isEmpty())
        return QString();
    // A picture already in the cache is returned without drawing it again.
    if (!QFileInfo::exists(target)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // An empty size, or one too large to allocate, gives a null image, which cannot be painted
        // on.
        if (image.isNull())
            return QString();
        // A new QImage holds undefined pixels, so it must be cleared before the icon is drawn over
        // it.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is encoded.
            QPainter painter(&image);
            renderer.render(&painter);
        }
        // The PNG is encoded in memory first, so a failed encoding leaves no file that later calls
        // would take for a finished icon.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") ||
            !desktop::WholeFile::save(target, png).isEmpty())
            return QString();
    }
    return target;
}

namespace {

// MIME type from the name alone when nothing exists at the path, from name and content otherwise.
QString mimeTypeName(const QString &path) {
    const QMimeDatabase database;
    const QFileInfo info(path);
    return info.exists() ? database.mimeTypeForFile(info).name()
                         : database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

// The characters in keep are left unencoded. The receiver keeps "@" and ",", so a list of
// addresses still reads as one; in the subject, "a&b" becomes "a%26b".
QByteArray encodeMailField(const QString &text, const QByteArray &keep = QByteArray()) {
    return QUrl::toPercentEncoding(text, keep);
}

} // namespace

QString Utils::sanitizeFileName(const QString &text) {
    // The characters that cannot stand in a saved-file name, and those the path-containment helper refuses.
    static const QRegularExpression unsafeRuns(QStringLiteral(R"([<>:"/\\?*+|_\-\x{0}-\x{1f}\x{7f}]+)"));
    // Runs are removed, not replaced: "a-b_c" becomes "abc". Because underscores go too, those
    // that generateSavedFilename puts between its parts cannot be confused with ones from a name.
    return QString(text).remove(unsafeRuns);
}

QString Utils::generateSavedFilename(const QString &from, const QString &to) {
    // The time is written with hyphens, because a colon cannot stand in a file name on Windows.
    return QStringLiteral("%1_%2_%3")
        .arg(WallClock::now().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")), sanitizeFileName(from),
             sanitizeFileName(to));
}

// Returns the path itself if nothing exists there, otherwise the first free numbered one. Unlike
// getFreeFilePath it splits at the first dot, so "archive.tar.gz" becomes "archive (1).tar.gz". It
// gives up after 99 tries with an empty string and sets ok to false; ok may be null.
QString Utils::getSafeFilePath(const QString &path, bool *ok) {
    if (ok)
        *ok = true;
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString base = QStringLiteral("%1/%2").arg(info.absolutePath(), info.baseName());
    const QString suffix = info.completeSuffix();
    for (int n = 1; n <= 99; ++n) {
        const QString candidate = QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    if (ok)
        *ok = false;
    return QString();
}

void Utils::shareByEmail(const QString &subject, const QString &body, const QString &, const QString &receiver) {
    // Each field is percent-encoded, so "&", "?", "#" or line breaks in it cannot start another field.
    const QByteArray link = QByteArrayLiteral("mailto:?to=") + encodeMailField(receiver, "@,") +
                            QByteArrayLiteral("&subject=") + encodeMailField(subject) + QByteArrayLiteral("&body=") +
                            encodeMailField(body);
    // The link is passed on as already encoded, so "%26" inside a field stays data and does not
    // become a separator.
    QDesktopServices::openUrl(QUrl::fromEncoded(link, QUrl::StrictMode));
}

QString Utils::getFilename(const QUrl &url) {
    // Percent codes are decoded, so "my%20file.txt" comes back as "my file.txt".
    return url.fileName(QUrl::FullyDecoded);
}

bool Utils::fileExists(const QString &path) {
    return QFileInfo::exists(path);
}

bool Utils::isImage(const QString &path) {
    if (path.isEmpty())
        return false;
    // With nothing at the path, the name alone decides. An existing file must also be readable and
    // hold exactly one picture, which leaves animations to isAnimatedImage.
    if (!QFileInfo::exists(path))
        return mimeTypeName(path).contains(QStringLiteral("image/"));
    if (!mimeTypeName(path).contains(QStringLiteral("image/")))
        return false;
    QImageReader reader(path);
    return reader.canRead() && reader.imageCount() == 1;
}

bool Utils::isAnimatedImage(const QString &path) {
    // The pictures have to be counted in the file itself, so a path where nothing exists is never
    // animated.
    if (path.isEmpty() || !QFileInfo::exists(path) || !mimeTypeName(path).contains(QStringLiteral("image/")))
        return false;
    QImageReader reader(path);
    return reader.canRead() && reader.supportsAnimation() && reader.imageCount() > 1;
}

bool Utils::isVideo(const QString &path) {
    return !path.isEmpty() && mimeTypeName(path).contains(QStringLiteral("video/"));
}

bool Utils::isPdf(const QString &path) {
    return !path.isEmpty() && mimeTypeName(path).contains(QStringLiteral("application/pdf"));
}

bool Utils::isText(const QString &path) {
    // The word may stand anywhere in the MIME name, not just at its start.
    return !path.isEmpty() && mimeTypeName(path).contains(QStringLiteral("text"));
}

bool Utils::canHaveThumbnail(const QString &path) {
    if (path.isEmpty())
        return false;
    // Both image checks are needed, because isImage turns down files with more than one picture.
    return isImage(path) || isAnimatedImage(path) || mimeTypeName(path).contains(QStringLiteral("video/"));
}

QImage Utils::getImage(const QString &pUri) {
    // Dropping the first three characters turns "qrc:/a.png" into ":/a.png", the form in which
    // QImageReader opens resources.
    const QString path = pUri.startsWith(QStringLiteral("qrc:/")) ? pUri.mid(3) : pUri;
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // A misleading suffix: guess the format from the content.
        QImageReader byContent(path);
        // The suffix is now ignored. This is a new reader, so the orientation setting has to be
        // repeated; if this attempt fails too, the caller gets a null image.
        byContent.setDecideFormatFromContent(true);
        byContent.setAutoTransform(true);
        image = byContent.read();
    }
    return image;
}

QString Utils::getCaptureDirpaths() {
    return Paths::getCapturesDirPath();
}
