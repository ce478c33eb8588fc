/*
 * Makes and checks presigned links. Both directions end in signature(), which rebuilds the
 * canonical request, hashes it and signs it with a key derived from the secret, day and region.
 * presign() puts its parameters into the query and appends the result; verify() takes the link
 * apart, rejects a wrong algorithm or credential and an expired link, then computes the signature
 * again and compares.
 */
#include "support/SigV4Signer.hpp"

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QTimeZone>
#include <algorithm>

namespace {
const QString kAlgorithm = QStringLiteral("AWS4-HMAC-SHA256");
const QString kDateFormat = QStringLiteral("yyyyMMdd'T'hhmmss'Z'");

// Qt takes the message first and the key second, the reverse of this helper's order.
QByteArray hmac(const QByteArray &key, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// RFC 3986 encoding as the signature version asks: everything but unreserved characters.
QString encoded(const QString &text) {
    // Slashes are encoded as well: "a b/c" becomes "a%20b%2Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("-_.~")));
}

QString canonicalQuery(QList<QPair<QString, QString>> items) {
    // Sorted by name, then value, so signer and checker get the same text whatever order the items
    // came in.
    std::sort(items.begin(), items.end());
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs.append(encoded(name) + QLatin1Char('=') + encoded(value));
    return pairs.join(QLatin1Char('&'));
}

QString canonicalPath(const QString &path) {
    // Encoded segment by segment so that the separators stay: "/b/a c.txt" becomes "/b/a%20c.txt".
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = encoded(segment);
    return segments.join(QLatin1Char('/'));
}
} // namespace

SigV4Signer::SigV4Signer(QString accessKey, QByteArray secretKey, QString region)
    : m_accessKey(std::move(accessKey))
    , m_secretKey(std::move(secretKey))
    , m_region(std::move(region)) {}

QString SigV4Signer::scope(const QString &day) const {
    return QStringLiteral("%1/%2/s3/aws4_request").arg(day, m_region);
}

QByteArray SigV4Signer::signature(const QByteArray &method, const QString &path, const QString &canonicalQueryText,
                                  const Headers &signedHeaders, const QString &amzDate) const {
    Headers headers = signedHeaders;
    // The header lines and the list of names must follow the same order, so both are built from
    // one sorted copy.
    std::sort(headers.begin(), headers.end());
    QByteArray canonicalHeaders;
    QByteArrayList names;
    for (const auto &[name, value] : headers) {
        canonicalHeaders += name + ':' + value.trimmed() + '\n';
        names.append(name);
    }
    // Each header line already ends in a newline, so the one added here leaves the empty line the
    // format wants before the names. The payload is not hashed, since a link is signed before its
    // body is known.
    const QByteArray request = method + '\n' + canonicalPath(path).toUtf8() + '\n' + canonicalQueryText.toUtf8() +
                               '\n' + canonicalHeaders + '\n' + names.join(';') + "\nUNSIGNED-PAYLOAD";
    // The day is the first eight characters of the timestamp, yyyyMMdd.
    const QString day = amzDate.left(8);
    const QByteArray toSign = kAlgorithm.toLatin1() + '\n' + amzDate.toLatin1() + '\n' + scope(day).toLatin1() + '\n' +
                              QCryptographicHash::hash(request, QCryptographicHash::Sha256).toHex();
    // Each step's output is the key of the next, so the order of day, region, service and
    // terminator is fixed. The result is bound to one day and region.
    QByteArray key = hmac("AWS4" + m_secretKey, day.toLatin1());
    key = hmac(key, m_region.toLatin1());
    key = hmac(key, "s3");
    key = hmac(key, "aws4_request");
    return hmac(key, toSign).toHex();
}

QUrl SigV4Signer::presign(const QByteArray &method, const QString &host, const QString &path,
                          const QList<QPair<QString, QString>> &query, const Headers &signedHeaders,
                          const QDateTime &signedAt, int expiresSeconds) const {
    const QString amzDate = signedAt.toUTC().toString(kDateFormat);
    QByteArrayList names;
    for (const auto &header : signedHeaders)
        names.append(header.first);
    std::sort(names.begin(), names.end());
    // These items have to be in the query before it is signed; the signature itself is added
    // afterwards, as it cannot cover itself.
    QList<QPair<QString, QString>> items = query;
    items += {{QStringLiteral("X-Amz-Algorithm"), kAlgorithm},
              {QStringLiteral("X-Amz-Credential"), m_accessKey + QLatin1Char('/') + scope(amzDate.left(8))},
              {QStringLiteral("X-Amz-Date"), amzDate},
              {QStringLiteral("X-Amz-Expires"), QString::number(expiresSeconds)},
              {QStringLiteral("X-Amz-SignedHeaders"), QString::fromLatin1(names.join(';'))}};
    // The same text is signed and put into the link, so the two cannot differ.
    const QString canonical = canonicalQuery(items);
    const QByteArray signed_ = signature(method, path, canonical, signedHeaders, amzDate);
    return QUrl(QStringLiteral("https://%1%2?%3&X-Amz-Signature=%4")
                    .arg(host, canonicalPath(path), canonical, QString::fromLatin1(signed_)),
                QUrl::StrictMode);
}

bool SigV4Signer::verify(const QByteArray &method, const QString &path, const QString &query, const Headers &headers,
                         const QDateTime &now) const {
    QList<QPair<QString, QString>> items;
    QString given;
    QHash<QString, QString> values;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Without "=" the index is -1: left() then returns the whole text as the name and the
        // value is empty.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        // Kept out of the items, because it was not part of the query that was signed.
        if (name == QLatin1String("X-Amz-Signature")) {
            given = value;
            continue;
        }
        items.append({name, value});
        values.insert(name, value);
    }
    const QString amzDate = values.value(QStringLiteral("X-Amz-Date"));
    // The Z in the format is a quoted literal, so parsing yields local time; setting the zone
    // keeps the clock reading and declares it UTC.
    QDateTime signedAt = QDateTime::fromString(amzDate, kDateFormat);
    signedAt.setTimeZone(QTimeZone::utc());
    // A missing or non-numeric value gives 0, which the check below rejects as less than 1.
    const int expires = values.value(QStringLiteral("X-Amz-Expires")).toInt();
    // The credential is rebuilt from this signer's key, region and the link's day, so a link for
    // another region fails here. A link is still good at the exact second it expires.
    if (values.value(QStringLiteral("X-Amz-Algorithm")) != kAlgorithm ||
        values.value(QStringLiteral("X-Amz-Credential")) != m_accessKey + QLatin1Char('/') + scope(amzDate.left(8)) ||
        !signedAt.isValid() || expires < 1 || signedAt.addSecs(expires) < now || given.isEmpty())
        return false;
    Headers signedHeaders;
    // Only headers the link names are signed; others in the request are ignored, and a named one
    // that is absent fails the check.
    for (const QString &name : values.value(QStringLiteral("X-Amz-SignedHeaders")).split(QLatin1Char(';'))) {
        const auto found = std::find_if(headers.begin(), headers.end(), [&name](const auto &header) {
            return QString::fromLatin1(header.first).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == headers.end())
            return false;
        // Takes the link's spelling of the name, as that is what was signed, with the value the
        // request really carries.
        signedHeaders.append({name.toLatin1(), found->second});
    }
    return signature(method, path, canonicalQuery(items), signedHeaders, amzDate) == given.toLatin1();
}
