/*
 * Describes attachment links and local files as maps for the views and derives file names that can
 * be created from them. A remote link carries its own description in query parameters beginning
 * with "ff", which are read here and cut off the address to be fetched; a local file is described
 * from the disk. Lists from messages are split into entries and each goes through the same
 * description, with local files refused. No state is kept between calls.
 */
#include "service/messaging/attachments/AttachmentLinks.hpp"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrlQuery>

#include "service/HttpsLinkHost.hpp"
#include "service/WavInfo.hpp"
#include "service/ZarnithMediaFacts.hpp"

namespace {
constexpr qsizetype kSafeNameLimit = 180;
// A shortened name has at most 160 + 1 + 16 = 177 characters, which stays within the limit of 180.
constexpr qsizetype kSafeNameKeep = 160;
constexpr qsizetype kSafeExtensionKeep = 16;

QString attachmentSuffix(const QString &name) {
    // Only the last dot counts: "a.tar.gz" gives "gz", and a name without a dot or ending in one
    // gives an empty suffix.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The text of the link up to the describing parameters, fully encoded.
QString linkWithoutDescription(const QString &encoded) {
    qsizetype cut = encoded.indexOf(QLatin1String("&ffName="));
    if (cut < 0)
        cut = encoded.indexOf(QLatin1String("?ffName="));
    return cut < 0 ? encoded : encoded.left(cut);
}

bool isUnsafeNameChar(char32_t c) {
    // The range test before the cast is needed: U+012F cut down to one byte would be 0x2F and pass
    // for a slash.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c < 0x80 && QByteArrayView("<>:\"/\\|?*").contains(char(c)));
}
} // namespace

namespace AttachmentLinks {

QString sizeText(qint64 size) {
    return formatSize(size);
}

QVariantMap describe(const QUrl &link, bool localAllowed) {
    if (!link.isValid())
        return {};
    const bool local = link.isLocalFile();
    if (local ? !localAllowed : httpsLinkHost(link).isEmpty())
        return {};

    const QUrlQuery query(link);
    const QString path = link.toLocalFile();
    QString name;
    QString extension;
    if (local) {
        name = QFileInfo(path).fileName();
        extension = attachmentSuffix(name);
    } else {
        name = query.queryItemValue(QStringLiteral("ffName"), QUrl::FullyDecoded);
        extension = query.queryItemValue(QStringLiteral("ffExt"), QUrl::FullyDecoded);
    }
    if (name.isEmpty())
        name = link.fileName(QUrl::FullyDecoded);
    if (extension.isEmpty())
        extension = attachmentSuffix(name);
    // The name "scan" with the extension "pdf" becomes "scan.pdf", while "scan.PDF" is left as it
    // is.
    if (!extension.isEmpty() && !name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        name += QLatin1Char('.') + extension;
    if (name.isEmpty())
        name = QStringLiteral("Attachment");

    QString mimeType = local ? QString() : query.queryItemValue(QStringLiteral("ffType"), QUrl::FullyDecoded);
    // Goes by the name alone and does not read the file.
    if (mimeType.isEmpty())
        mimeType = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    QString kind = QStringLiteral("file");
    for (const char *prefix : {"image", "video", "audio"})
        if (mimeType.startsWith(QLatin1String(prefix) + QLatin1Char('/'))) {
            kind = QLatin1String(prefix);
            break;
        }

    qint64 size = 0;
    if (local) {
        size = QFileInfo(path).size();
    } else {
        bool ok = false;
        // This is only what the link claims; a missing or unreadable number becomes 0. The
        // download does not rely on it and counts for itself.
        size = query.queryItemValue(QStringLiteral("ffSize"), QUrl::FullyDecoded).toLongLong(&ok);
        if (!ok)
            size = 0;
    }

    const QString encoded = link.toString(QUrl::FullyEncoded);
    QVariantMap map{{QStringLiteral("url"), local ? encoded : linkWithoutDescription(encoded)},
                    {QStringLiteral("originalUrl"), encoded},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("kind"), kind},
                    {QStringLiteral("mimeType"), mimeType},
                    {QStringLiteral("size"), size},
                    {QStringLiteral("sizeText"), sizeText(size)},
                    {QStringLiteral("local"), local}};
    if (local && extension.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0)
        map.insert(wavInfo(path));
    return map;
}

QString safeName(const QString &name) {
    QString safe;
    safe.reserve(name.size());
    // Walks whole code points, so a character made of two UTF-16 units is kept or replaced as one.
    for (const char32_t c : name.toUcs4()) {
        if (isUnsafeNameChar(c))
            safe += QLatin1Char('_');
        else
            safe += QString::fromUcs4(&c, 1);
    }
    safe = safe.trimmed();
    qsizetype dots = 0;
    // Separators are already replaced by now, so "../a.txt" arrives as ".._a.txt" and leaves as
    // "_a.txt".
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    safe.remove(0, dots);
    if (safe.isEmpty())
        return QStringLiteral("Attachment");
    if (safe.size() > kSafeNameLimit) {
        // The suffix is taken before the cut, so a name of 200 characters ending in ".pdf" keeps
        // its type as 160 characters plus ".pdf".
        const QString extension = attachmentSuffix(safe);
        QString cut = safe.left(kSafeNameKeep);
        if (!extension.isEmpty())
            cut += QLatin1Char('.') + extension.left(kSafeExtensionKeep);
        safe = cut;
    }
    return safe;
}

bool canOpenDirectly(const QString &fileName) {
    static const QStringList kOpenable{"jpg",  "jpeg", "png",  "gif", "webp", "heic", "heif", "tif",
                                       "tiff", "bmp",  "mp4",  "mov", "m4v",  "mp3",  "m4a",  "wav",
                                       "aac",  "ogg",  "flac", "pdf", "txt",  "csv",  "log"};
    if (!fileName.contains(QLatin1Char('.')))
        return false;
    // Only the last suffix decides, in any case: "Photo.JPG" may be opened, "a.pdf.exe" may not.
    return kOpenable.contains(attachmentSuffix(fileName).toLower());
}

QVariantList describeList(const QVariant &files) {
    QVariantList entries;
    if (files.typeId() == QMetaType::QString) {
        const QString text = files.toString().trimmed();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isArray()) {
            // A text that starts with a bracket but does not parse as an array gives no links,
            // instead of being split at its commas.
            entries = document.array().toVariantList();
        } else if (!text.startsWith(QLatin1Char('['))) {
            for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
                entries.append(part.trimmed());
        }
    } else {
        entries = files.toList();
    }
    QVariantList links;
    for (const QVariant &entry : std::as_const(entries)) {
        // Local files are refused here, so a message cannot point the views at a file on this
        // computer. Unusable entries are left out, and the result can be shorter than the input.
        const QVariantMap map = describe(QUrl(entry.toString(), QUrl::TolerantMode), false);
        if (!map.isEmpty())
            links.append(map);
    }
    return links;
}

} // namespace AttachmentLinks
