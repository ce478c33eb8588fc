/*
 * Plays the social storage host in memory, behind one handler that covers every path of the host.
 * issue() and downloadLink() each keep a "path?query" string in a table of their own, and answer()
 * rebuilds that string from a request to find out what the link allows. Uploads end in m_objects,
 * while downloads are looked up by attachment key at the moment of the request. Each request is
 * logged before it is judged, so refused ones can be checked too.
 */
#include "support/business/BusinessFakeSocialStorage.hpp"

#include <QFile>
#include <QUuid>
#include <algorithm>

#include "support/TestBuildPaths.hpp"

namespace {
HttpResponse storageAnswer(int status) {
    HttpResponse response;
    response.status = status;
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")});
    return response;
}
} // namespace

BusinessFakeSocialStorage::BusinessFakeSocialStorage(const TolvarServiceConfig &config)
    : m_host(host(config)) {}

QString BusinessFakeSocialStorage::host(const TolvarServiceConfig &config) {
    return QStringLiteral("social-uploads.") + config.storageDomain;
}

void BusinessFakeSocialStorage::install(BusinessFakeServer &server) {
    // The handler captures this object, so it has to live as long as the server may call it.
    server.setPrefixHandler(m_host, QStringLiteral("/"),
                            [this](const BusinessFakeServer::Request &request) { return answer(request); });
}

QUrl BusinessFakeSocialStorage::issue(const QString &assetId, const QString &type) {
    const QString path = QStringLiteral("/assets/") + QString::fromLatin1(QUrl::toPercentEncoding(assetId));
    // Id128 gives 32 hex digits without braces or hyphens, which need no escaping in a query. Each
    // call adds a new link, and earlier ones keep working until reset().
    const QString signature = QUuid::createUuid().toString(QUuid::Id128);
    m_links.insert(path + QStringLiteral("?signature=") + signature, {assetId, type.toLatin1()});
    // The three values go in through one arg() call on purpose: an encoded id such as "a%2Fb"
    // holds "%2", which a second, chained arg() would take for a place marker.
    return QUrl(QStringLiteral("https://%1%2?signature=%3").arg(m_host, path, signature));
}

BusinessFakeSocialStorage::Download BusinessFakeSocialStorage::Download::sample(const QString &fileName) {
    Download download;
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/") + fileName);
    // A file that can't be opened leaves the body empty with status 200, so a mistyped name shows
    // up as an empty download.
    if (file.open(QIODevice::ReadOnly))
        download.body = file.readAll();
    // The suffix is compared with case, so "a.PNG" falls through to image/jpeg like any other
    // name.
    if (fileName.endsWith(QLatin1String(".png")))
        download.contentType = QByteArrayLiteral("image/png");
    else if (fileName.endsWith(QLatin1String(".mp4")))
        download.contentType = QByteArrayLiteral("video/mp4");
    else
        download.contentType = QByteArrayLiteral("image/jpeg");
    return download;
}

QUrl BusinessFakeSocialStorage::downloadLink(const QString &key) {
    if (!m_downloads.contains(key))
        return QUrl();
    // Slashes stay as they are here, so the key "thread/message/index" spans three path segments,
    // while issue() encodes them.
    const QString path = QStringLiteral("/received/") + QString::fromLatin1(QUrl::toPercentEncoding(key, "/"));
    const QString signature = QUuid::createUuid().toString(QUuid::Id128);
    // Only the key is kept, so a later serve() also changes what links already handed out will
    // answer.
    m_downloadLinks.insert(path + QStringLiteral("?signature=") + signature, key);
    return QUrl(QStringLiteral("https://%1%2?signature=%3").arg(m_host, path, signature));
}

int BusinessFakeSocialStorage::downloads() const {
    // m_uploads holds requests of every method, hence the filter; a GET refused with 403 counts as
    // well.
    return int(std::count_if(m_uploads.cbegin(), m_uploads.cend(),
                             [](const Upload &request) { return request.method == "GET"; }));
}

HttpResponse BusinessFakeSocialStorage::serveDownload(const QString &key) const {
    const Download download = m_downloads.value(key);
    HttpResponse response;
    response.status = download.status;
    response.body = download.body;
    if (!download.contentType.isEmpty())
        response.headers.append({QByteArrayLiteral("Content-Type"), download.contentType});
    if (!download.location.isEmpty())
        response.headers.append({QByteArrayLiteral("Location"), download.location});
    response.announcedLength = download.announcedLength;
    response.unknownLength = download.unknownLength;
    response.delayMs = download.delayMs;
    return response;
}

void BusinessFakeSocialStorage::answerPuts(int status, int delayMs, bool silent) {
    m_status = status;
    m_delayMs = delayMs;
    m_silent = silent;
}

void BusinessFakeSocialStorage::reset() {
    m_links.clear();
    m_objects.clear();
    m_uploads.clear();
    m_downloads.clear();
    m_downloadLinks.clear();
    // The defaults of the other two arguments also end any delay or silence.
    answerPuts(200);
}

HttpResponse BusinessFakeSocialStorage::answer(const BusinessFakeServer::Request &request) {
    m_uploads.append({request.method, request.path, request.query, request.header("Content-Type"),
                      request.header("Cookie"), request.header("Authorization"), request.body.size()});
    const QString target = request.path + QLatin1Char('?') + request.query;
    // A GET on an upload link isn't in this table, so it falls through to the 403 below.
    if (const auto download = m_downloadLinks.constFind(target);
        request.method == "GET" && download != m_downloadLinks.constEnd())
        return serveDownload(*download);
    const auto link = m_links.constFind(target);
    // Like a signature check: another method, link or type is refused.
    if (request.method != "PUT" || link == m_links.constEnd() || request.header("Content-Type") != link->second)
        return storageAnswer(403);
    HttpResponse response = storageAnswer(m_status);
    response.delayMs = m_delayMs;
    response.silent = m_silent;
    // Bytes are kept only when the client is told of success. The link isn't used up: a second PUT
    // on it replaces the asset's bytes.
    if (m_status >= 200 && m_status <= 299 && !m_silent)
        m_objects.insert(link->first, request.body);
    return response;
}
