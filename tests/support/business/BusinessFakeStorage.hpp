#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "service/TolvarServiceConfig.hpp"
#include "support/business/BusinessFakeServer.hpp"

// The object store's bucket host ("bucket.s3.<region>.<storage domain>"): keeps every PUT body under its
// path and serves it back to GET, answers PUTs on demand, and builds the odd answers downloads must
// survive (redirects, oversized or short bodies, empty 200s) for any fake host.
class BusinessFakeStorage {
public:
    // A host outside the maker's domain, for links that are not the maker's.
    static constexpr auto kForeignHost = "files.elsewhere.example";

    explicit BusinessFakeStorage(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    [[nodiscard]] static QString host(const TolvarServiceConfig &config);
    [[nodiscard]] QString host() const { return m_host; }
    // Answers every following PUT with this response (its body still stored); none returns to 200.
    void answerPuts(std::optional<HttpResponse> response) { m_putAnswer = std::move(response); }
    [[nodiscard]] QByteArray object(const QString &path) const { return m_objects.value(path); }
    void reset();
    // The stored objects as JSON (bodies in base64), and read back from it (false, and nothing changed, when it is
    // not one).
    [[nodiscard]] QJsonObject saved() const;
    bool restore(const QJsonObject &state);

    [[nodiscard]] static HttpResponse redirect(const QString &location);
    [[nodiscard]] static HttpResponse content(const QByteArray &bytes, const QByteArray &type);
    // Announces `length` bytes, sends the body and closes the connection.
    [[nodiscard]] static HttpResponse truncated(const QByteArray &bytes, qint64 length);

private:
    QString m_host;
    QHash<QString, QByteArray> m_objects;
    QHash<QString, QByteArray> m_types;
    std::optional<HttpResponse> m_putAnswer;
};
