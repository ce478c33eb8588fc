/*
 * Keeps uploaded objects in two hashes, bodies and content types, both keyed by the request path
 * and always filled and cleared together. The installed handler writes them on PUT and reads them
 * on GET; saved() and restore() carry them through JSON. The static builders touch no state and
 * only shape responses.
 */
#include "support/business/BusinessFakeStorage.hpp"

BusinessFakeStorage::BusinessFakeStorage(const TolvarServiceConfig &config)
    : m_host(host(config)) {}

QString BusinessFakeStorage::host(const TolvarServiceConfig &config) {
    return QStringLiteral("bucket.s3.eu-1.") + config.storageDomain;
}

void BusinessFakeStorage::reset() {
    m_objects.clear();
    m_types.clear();
    m_putAnswer.reset();
}

QJsonObject BusinessFakeStorage::saved() const {
    QJsonObject objects;
    // An object "/a.txt" holding "hi" becomes "/a.txt": {"type": "text/plain", "body": "aGk="}.
    // Base64 lets binary bodies survive in JSON text.
    for (auto entry = m_objects.cbegin(); entry != m_objects.cend(); ++entry)
        objects.insert(entry.key(),
                       QJsonObject{{QStringLiteral("type"), QString::fromLatin1(m_types.value(entry.key()))},
                                   {QStringLiteral("body"), QString::fromLatin1(entry.value().toBase64())}});
    return {{QStringLiteral("objects"), objects}};
}

bool BusinessFakeStorage::restore(const QJsonObject &state) {
    const QJsonValue objects = state.value(QLatin1String("objects"));
    // Checked before anything is cleared, so an unusable state leaves the store as it was. An
    // empty "objects" is valid and empties the store.
    if (!objects.isObject())
        return false;
    m_objects.clear();
    m_types.clear();
    const QJsonObject entries = objects.toObject();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        // An entry that is not a JSON object reads as an empty one and is stored with an empty
        // body and type.
        const QJsonObject object = entry.value().toObject();
        m_objects.insert(entry.key(),
                         QByteArray::fromBase64(object.value(QLatin1String("body")).toString().toLatin1()));
        m_types.insert(entry.key(), object.value(QLatin1String("type")).toString().toLatin1());
    }
    return true;
}

void BusinessFakeStorage::install(BusinessFakeServer &server) {
    server.setPrefixHandler(m_host, QStringLiteral("/"), [this](const BusinessFakeServer::Request &request) {
        if (request.method == "PUT") {
            // Stored before the answer is chosen, so a test can make the PUT fail and still read
            // the bytes that arrived.
            m_objects.insert(request.path, request.body);
            m_types.insert(request.path, request.header("Content-Type"));
            if (m_putAnswer)
                return *m_putAnswer;
            return content(QByteArray(), "text/plain");
        }
        // The query plays no part in the lookup, so a signed address finds the same object as the
        // bare path.
        const auto found = m_objects.constFind(request.path);
        if (request.method != "GET" || found == m_objects.constEnd()) {
            HttpResponse missing;
            missing.status = 404;
            return missing;
        }
        return content(*found, m_types.value(request.path));
    });
}

HttpResponse BusinessFakeStorage::redirect(const QString &location) {
    HttpResponse response;
    response.status = 302;
    response.headers.append({QByteArrayLiteral("Location"), location.toUtf8()});
    return response;
}

HttpResponse BusinessFakeStorage::content(const QByteArray &bytes, const QByteArray &type) {
    HttpResponse response;
    response.body = bytes;
    response.headers.append({QByteArrayLiteral("Content-Type"), type});
    return response;
}

HttpResponse BusinessFakeStorage::truncated(const QByteArray &bytes, qint64 length) {
    HttpResponse response = content(bytes, "application/octet-stream");
    // With 10 bytes and a length of 100 the client still expects 90 when the connection closes,
    // and so can tell that the body is cut short.
    response.announcedLength = length;
    response.close = true;
    return response;
}
