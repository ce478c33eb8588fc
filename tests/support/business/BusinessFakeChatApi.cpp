/*
 * Serves chat requests through one prefix handler that separates upload requests from echoed ones.
 * An upload advances a counter that names the object, and both links of the reply point at that
 * one object. An echoed request uses up the next queued status. Visibility, reactions and push
 * rooms are handled by member fakes, which are installed and reset along with this object.
 */
#include "support/business/BusinessFakeChatApi.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "support/business/BusinessFakeServer.hpp"
#include "support/business/BusinessFakeStorage.hpp"

// The member fakes take m_host in their default initializers, so m_host has to stay declared
// before them.
BusinessFakeChatApi::BusinessFakeChatApi(const TolvarServiceConfig &config)
    : m_host(QStringLiteral("chat.") + config.domain)
    , m_storageHost(BusinessFakeStorage::host(config)) {}

// The upload counter is left alone, so object numbers keep rising across a reset.
void BusinessFakeChatApi::reset() {
    m_statuses.clear();
    m_uploadStatus = 200;
    m_visibility.reset();
    m_messageVisibility.reset();
    m_reactions.reset();
    m_pushRooms.reset();
}

void BusinessFakeChatApi::install(BusinessFakeServer &server) {
    m_visibility.install(server);
    m_messageVisibility.install(server);
    m_reactions.install(server);
    m_pushRooms.install(server);
    server.setPrefixHandler(m_host, QString::fromLatin1(kPrefix), [this](const BusinessFakeServer::Request &request) {
        if (request.path == QLatin1String(kUploadPath)) {
            // Refusing before the counter moves means that a refused upload uses up no object
            // number.
            if (m_uploadStatus < 200 || m_uploadStatus > 299)
                return BusinessFakeServer::json(m_uploadStatus, QJsonObject{{"error", "refused"}});
            const QJsonObject file = QJsonDocument::fromJson(request.body).object();
            const QString name = file.value("name").toString();
            const QString ext = file.value("ext").toString();
            // Encoding keeps a "/" in the name from adding a path segment. As the first upload,
            // name "scan" with ext "pdf" becomes "/uploads/1/scan.pdf".
            const QString object =
                QStringLiteral("/uploads/%1/%2")
                    .arg(++m_uploads)
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(ext.isEmpty() ? name : name + '.' + ext)));
            QUrl put(QStringLiteral("https://") + m_storageHost + object);
            put.setQuery(QStringLiteral("X-Signature=signed-%1").arg(m_uploads));
            QUrl get(QStringLiteral("https://") + m_storageHost + object);
            QUrlQuery described;
            described.addQueryItem("ffName", name);
            described.addQueryItem("ffExt", ext);
            described.addQueryItem("ffType", file.value("type").toString());
            described.addQueryItem("ffSize", QString::number(file.value("size").toInteger()));
            get.setQuery(described);
            return BusinessFakeServer::json(
                m_uploadStatus,
                QJsonObject{{"putUrl", put.toString(QUrl::FullyEncoded)},
                            {"getUrl", get.toString(QUrl::FullyEncoded)},
                            {"contentDisposition", "attachment; filename=\"" + name + '.' + ext + '"'}});
        }
        // Each echoed request takes one status, while uploads take none: after {503, 401} the
        // third echo answers 200.
        const int status = m_statuses.isEmpty() ? 200 : m_statuses.takeFirst();
        return BusinessFakeServer::json(
            status, QJsonObject{{"method", QString::fromLatin1(request.method)},
                                {"authorization", QString::fromLatin1(request.header("Authorization"))},
                                {"body", QString::fromLatin1(request.body)}});
    });
}

// The user id is passed as a JSON value so that a number or a string reaches the answer with its
// type unchanged.
QByteArray BusinessFakeChatApi::bootstrapFor(const QJsonValue &userId) {
    const QJsonObject data{{"websocket_url", "wss://chat.zarnith.example/ws"},
                           {"token", "renewed-token"},
                           {"user_id", userId},
                           {"services", QJsonObject{{"sms_chat_api", "https://chat.zarnith.example/api/"}}}};
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}
