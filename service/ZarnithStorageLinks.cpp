/*
 * Decides whether a signed storage link may be used to send an upload part or to fetch an
 * attachment. Both checks pass the link through bucketObjectLink, which compares host and path
 * with the configuration and the expected id, and then look at the signature items of the query.
 * The part check also compares number, size, digest and headers with the upload record and works
 * out the expiry from the query, while the media check takes the expiry from the reply.
 */
#include "service/ZarnithStorageLinks.hpp"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include "framework/time/WallClock.hpp"
#include "service/HttpsLinkHost.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/ZarnithUploadChecks.hpp"

namespace {
constexpr int kMaxLinkLength = 12000;
constexpr qint64 kMaxPartLinkSeconds = 600;
// In milliseconds, unlike the part limit above: 610 seconds, ten more than a part link may last.
constexpr qint64 kMaxMediaLinkAheadMs = 610000;

qint64 currentMs(qint64 nowMs) {
    return nowMs >= 0 ? nowMs : WallClock::msecsSinceEpoch();
}

// A lenient parse of a link on the bucket: https, no user information, port or fragment, on the endpoint
// or bucket host, and a path that is exactly the object of `id` below the API host.
bool bucketObjectLink(const QString &text, const QString &id, const QString &apiHost, const TolvarServiceConfig &config,
                      QUrl *parsed) {
    if (text.size() > kMaxLinkLength)
        return false;
    const QUrl url(text, QUrl::TolerantMode);
    const QString host = httpsLinkHost(url);
    // QUrl gives port -1 only when the link names none, so even an explicit :443 is refused.
    if (host.isEmpty() || url.port() != -1 || url.hasFragment())
        return false;
    QString prefix;
    // On the endpoint host the bucket is the first path segment; on the bucket host it is already
    // in the name. For a bucket "b" the path starts with /b/zarnith-supervisor in the first case
    // and with /zarnith-supervisor in the second.
    if (host == config.storageEndpointHost)
        prefix = QLatin1Char('/') + config.storageBucket;
    else if (host != config.storageBucketHost())
        return false;
    const QRegularExpression key(QStringLiteral("^%1/zarnith-supervisor/v1/%2/[1-9][0-9]*/[1-9][0-9]*/%3$")
                                     .arg(prefix, QRegularExpression::escape(apiHost), QRegularExpression::escape(id)));
    if (!key.match(url.path(QUrl::FullyDecoded)).hasMatch())
        return false;
    *parsed = url;
    return true;
}

// The single value of a query item, or a null text when it is absent or repeated.
QString onlyValue(const QUrlQuery &query, const QString &name) {
    const QStringList values = query.allQueryItemValues(name, QUrl::FullyDecoded);
    return values.size() == 1 ? values.first() : QString();
}

bool isSignature(const QString &text) {
    static const QRegularExpression hex(QStringLiteral("^[a-f0-9]{64}$"));
    return hex.match(text).hasMatch();
}
} // namespace

bool validPartTicket(const QJsonObject &part, const QJsonObject &record, int number, const QString &apiHost,
                     const TolvarServiceConfig &config, qint64 nowMs) {
    const QJsonObject file = record.value(QLatin1String("file")).toObject();
    const QJsonArray digests = file.value(QLatin1String("partMD5")).toArray();
    // Parts count from 1 and digests from 0, so part 1 uses digests.at(0). Outside this range the
    // digest would be undefined, which compares equal to an absent "md5".
    if (number < 1 || number > digests.size())
        return false;
    const qint64 expected = uploadPartBytes(qint64(file.value(QLatin1String("size")).toDouble()), number);
    const QJsonValue digest = digests.at(number - 1);
    if (part.value(QLatin1String("number")).toInt() != number ||
        part.value(QLatin1String("size")).toInteger() != expected || part.value(QLatin1String("md5")) != digest)
        return false;
    const QJsonValue headersValue = part.value(QLatin1String("headers"));
    const QJsonObject headers = headersValue.toObject();
    // A size of two together with both matches leaves no room for a further header. Going through
    // QVariant lets the length be a JSON string or a number.
    if (!headersValue.isObject() || headers.size() != 2 ||
        headers.value(QLatin1String("Content-Length")).toVariant().toString() != QString::number(expected) ||
        headers.value(QLatin1String("Content-MD5")) != digest)
        return false;

    QUrl url;
    // The id comes from the record, not from the entry, so a link to another upload's object fails
    // even if number, size and digest fit.
    if (!bucketObjectLink(part.value(QLatin1String("url")).toString(), record.value(QLatin1String("id")).toString(),
                          apiHost, config, &url))
        return false;
    const QUrlQuery query(url);
    QHash<QString, QString> items;
    for (const char *name : {"partNumber", "uploadId", "X-Amz-Algorithm", "X-Amz-Credential", "X-Amz-Date",
                             "X-Amz-Expires", "X-Amz-SignedHeaders", "X-Amz-Signature"}) {
        const QString value = onlyValue(query, QLatin1String(name));
        if (value.isNull())
            return false;
        items.insert(QLatin1String(name), value);
    }
    // Compared as text, so "01" is refused for part 1.
    if (items.value(QStringLiteral("partNumber")) != QString::number(number) ||
        items.value(QStringLiteral("uploadId")).isEmpty() ||
        items.value(QStringLiteral("X-Amz-Algorithm")) != QLatin1String("AWS4-HMAC-SHA256") ||
        items.value(QStringLiteral("X-Amz-Credential")).isEmpty())
        return false;
    QDateTime signedAt =
        QDateTime::fromString(items.value(QStringLiteral("X-Amz-Date")), QStringLiteral("yyyyMMdd'T'hhmmss'Z'"));
    // The quoted Z is only a literal to the parser, which reads the time as local. This sets the
    // zone without changing the clock reading; otherwise the expiry would be off by the local UTC
    // offset.
    signedAt.setTimeZone(QTimeZone::utc());
    bool numeric = false;
    const qint64 expires = items.value(QStringLiteral("X-Amz-Expires")).toLongLong(&numeric);
    // A link signed at 12:00:00 for 600 seconds still passes at 12:09:59 and fails at 12:10:00.
    if (!signedAt.isValid() || !numeric || expires < 1 || expires > kMaxPartLinkSeconds ||
        signedAt.addSecs(expires).toMSecsSinceEpoch() <= currentMs(nowMs))
        return false;
    const QStringList signedHeaders = items.value(QStringLiteral("X-Amz-SignedHeaders")).split(QLatin1Char(';'));
    // A signed header cannot be changed without spoiling the signature, so the length and digest
    // compared above must be among them.
    if (!signedHeaders.contains(QLatin1String("host")) || !signedHeaders.contains(QLatin1String("content-length")) ||
        !signedHeaders.contains(QLatin1String("content-md5")))
        return false;
    return isSignature(items.value(QStringLiteral("X-Amz-Signature")));
}

bool validMediaLink(const QJsonObject &reply, const QString &id, const QString &apiHost,
                    const TolvarServiceConfig &config, qint64 nowMs) {
    if (!isUploadId(id) || reply.value(QLatin1String("id")) != QJsonValue(id))
        return false;
    // Read once, so that both bounds below use the same moment.
    const qint64 now = currentMs(nowMs);
    const qint64 expiry = reply.value(QLatin1String("expiresAt")).toInteger();
    // A missing or non-integer "expiresAt" reads as 0 and fails the first bound. With now at
    // 1000000, values from 1000001 to 1610000 pass.
    if (expiry <= now || expiry > now + kMaxMediaLinkAheadMs)
        return false;
    if (!config.portalHosts.contains(apiHost))
        return false;
    QUrl url;
    if (!bucketObjectLink(reply.value(QLatin1String("url")).toString(), id, apiHost, config, &url))
        return false;
    const QUrlQuery query(url);
    // An absent or repeated item gives a null text, which fails either test.
    return onlyValue(query, QStringLiteral("X-Amz-Algorithm")) == QLatin1String("AWS4-HMAC-SHA256") &&
           isSignature(onlyValue(query, QStringLiteral("X-Amz-Signature")));
}
