#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Presigned object-storage links in the AWS Signature Version 4 query form, made and checked with one
// test key: the fake storage signs the links it hands out and verifies every request against them.
class SigV4Signer {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    SigV4Signer(QString accessKey, QByteArray secretKey, QString region);

    // A link for `method` on https://host/path with the extra query items, valid for `expiresSeconds`
    // from `signedAt`; `signedHeaders` (lower-case names with their values, "host" included) are the
    // headers every request to it must carry.
    [[nodiscard]] QUrl presign(const QByteArray &method, const QString &host, const QString &path,
                               const QList<QPair<QString, QString>> &query, const Headers &signedHeaders,
                               const QDateTime &signedAt, int expiresSeconds) const;
    // True when a request's signature matches, its credential names this key and it has not expired at
    // `now`. `query` is the raw query text; `headers` the request's headers.
    [[nodiscard]] bool verify(const QByteArray &method, const QString &path, const QString &query,
                              const Headers &headers, const QDateTime &now) const;

private:
    [[nodiscard]] QByteArray signature(const QByteArray &method, const QString &path, const QString &canonicalQuery,
                                       const Headers &signedHeaders, const QString &amzDate) const;
    [[nodiscard]] QString scope(const QString &day) const;

    QString m_accessKey;
    QByteArray m_secretKey;
    QString m_region;
};
