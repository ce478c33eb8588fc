#include "service/ZarnithMediaFacts.hpp"

#include "service/HttpsLinkHost.hpp"

#include <desktop/MediaBackend.hpp>

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

namespace {
constexpr int kMaxMediaLinkLength = 12000;
constexpr int kPosterWaitMs = 10000;
constexpr int kMaxFrameSide = 8192;
const QSize kPosterBox(1280, 720);

// The characters after the last "." of the last path component, lower case.
QString suffixOf(const QString &path) {
    // Cutting at the last slash first keeps a dot in a folder name out: "a.b/c" has no suffix,
    // while "x/Photo.JPG" gives "jpg". With no slash the whole text is used.
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1).toLower();
}

// The comparison is exact, so the entries must be lower case like the result of suffixOf().
bool inList(const QString &suffix, std::initializer_list<const char *> list) {
    for (const char *entry : list)
        if (suffix == QLatin1String(entry))
            return true;
    return false;
}
} // namespace

QString mimeForName(const QString &name) {
    // Separate from the suffix lists of fileKind(): "gif" counts as an image there but has no type
    // here. A new format may need an entry in both.
    static const QHash<QString, QString> types{{QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
                                               {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
                                               {QStringLiteral("png"), QStringLiteral("image/png")},
                                               {QStringLiteral("webp"), QStringLiteral("image/webp")},
                                               {QStringLiteral("heic"), QStringLiteral("image/heic")},
                                               {QStringLiteral("heif"), QStringLiteral("image/heif")},
                                               {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
                                               {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
                                               {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
                                               {QStringLiteral("txt"), QStringLiteral("text/plain")},
                                               {QStringLiteral("csv"), QStringLiteral("text/csv")},
                                               {QStringLiteral("wav"), QStringLiteral("audio/wav")},
                                               {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")}};
    return types.value(suffixOf(name));
}

QString fileKind(const QString &text, const QString &words) {
    const QString suffix = suffixOf(QUrl(text, QUrl::TolerantMode).path(QUrl::FullyDecoded));
    if (inList(suffix, {"jpg", "jpeg", "png", "webp", "gif", "heic", "heif"}))
        return QStringLiteral("image");
    if (inList(suffix, {"mp4", "mov", "webm", "m4v"}))
        return QStringLiteral("video");
    if (inList(suffix, {"mp3", "m4a", "wav", "ogg"}))
        return QStringLiteral("audio");
    static const QRegularExpression video(QStringLiteral("\\b(video|movie|clip)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression image(QStringLiteral("\\b(image|photo|picture)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Video is tried before image, so "photo from a video" gives "video". The patterns match whole
    // words: "videos" does not count.
    if (video.match(words).hasMatch())
        return QStringLiteral("video");
    if (image.match(words).hasMatch())
        return QStringLiteral("image");
    return QStringLiteral("file");
}

QString formatSize(qint64 bytes) {
    if (bytes <= 0)
        return {};
    // Units are decimal. 2500000 bytes give "2.5 MB"; 999999 bytes stay below the limit and give
    // "1000 KB".
    if (bytes >= 1000000)
        return QString::number(double(bytes) / 1000000.0, 'f', 1) + QStringLiteral(" MB");
    // Rounded up to whole kilobytes: 1500 bytes give (1500 + 999) / 1000 = 2.
    return QString::number(qMax<qint64>(1, (bytes + 999) / 1000)) + QStringLiteral(" KB");
}

QUrl safeLinkUrl(const QString &text) {
    if (text.size() > kMaxMediaLinkLength)
        return {};
    // Spaces and control characters are refused in the raw text, before the parser can encode or
    // alter them.
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return {};
    // Strict parsing makes malformed text invalid instead of repairing it as the tolerant mode
    // would.
    const QUrl url(text, QUrl::StrictMode);
    if (httpsLinkHost(url).isEmpty())
        return {};
    return url;
}

QUrl publicMediaUrl(const QUrl &link, const QString &publicMediaHost) {
    // Both path forms capture the same id of 32 to 128 lower-case hex digits. The anchors refuse
    // further path segments.
    static const QRegularExpression path(QStringLiteral("^/(?:s/|editor/studio/public-media/)([a-f0-9]{32,128})$"));
    // A port of -1 means that none was written, so even an explicit ":443" is refused. QUrl
    // lower-cases hosts, so `publicMediaHost` has to be lower case to match.
    if (publicMediaHost.isEmpty() || link.host(QUrl::FullyDecoded) != publicMediaHost || link.port() != -1)
        return {};
    const QRegularExpressionMatch match = path.match(link.path(QUrl::FullyDecoded));
    if (!match.hasMatch())
        return {};
    // Built anew from the host and the id, so a query or fragment of the link is not carried over.
    return QUrl(QStringLiteral("https://%1/editor/studio/public-media/%2").arg(publicMediaHost, match.captured(1)),
                QUrl::TolerantMode);
}

QImage grabPoster(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {};
    const desktop::MediaBackend *media = desktop::mediaBackend();
    if (!media)
        return {};
    QImage poster = media->firstPicture(info.absoluteFilePath(), kMaxFrameSide, kPosterWaitMs);
    if (poster.width() > kPosterBox.width() || poster.height() > kPosterBox.height())
        poster = poster.scaled(kPosterBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return poster;
}
