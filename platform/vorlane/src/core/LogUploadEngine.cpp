/*
 * Sends the whole log collection in a single HTTP POST and reports its course to the core's
 * listeners. upload() first checks the address and that no transfer is running, with m_upload
 * marking the one in progress. States and progress go through CorePrivate::post(), so listeners
 * hear of them in an iteration, not from inside upload().
 */
#include "core/LogUploadEngine.hpp"

#include "core/CorePrivate.hpp"
#include "core/LogCollection.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/LoggingService.hpp"

#include <QMetaEnum>
#include <QNetworkRequest>
#include <QUrl>

namespace vorlane {

LogUploadEngine::LogUploadEngine(CorePrivate &core)
    : m_core(core) {}

void LogUploadEngine::upload() {
    // Copied into the finished handler below, so it outlives this call. The events it queues use
    // this engine, which must still exist when they run.
    const auto report = [this](Core::LogCollectionUploadState state, const std::string &info) {
        m_core.post([this, state, info] {
            auto self = m_core.core();
            m_core.listeners.notify([&](CoreListener &l) { l.onLogCollectionUploadStateChanged(self, state, info); });
        });
    };
    const std::string &address = m_core.logUploadUrl;
    const QUrl target(QString::fromStdString(address));
    if (address.empty()) {
        report(Core::LogCollectionUploadState::NotDelivered, "No upload server configured");
        return;
    }
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
        report(Core::LogCollectionUploadState::NotDelivered, "Invalid upload server address");
        return;
    }
    if (m_upload) {
        report(Core::LogCollectionUploadState::NotDelivered, "An upload is already in progress");
        return;
    }
    // The address may carry credentials: never log them.
    LoggingService::get()->log("vorlane", LogLevel::Message,
                               "Uploading log collection to " + target.toString(QUrl::RemoveUserInfo).toStdString());
    // Queued before the request is sent, so listeners hear it ahead of any progress or final
    // state.
    report(Core::LogCollectionUploadState::InProgress, "");

    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    // The files are read into memory here; lines logged afterwards are not part of this upload.
    QNetworkReply *reply = m_core.networkManager()->post(request, LogCollection::instance().readAll());
    m_upload = reply;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
        // Qt gives -1 for an unknown total, which would turn into a huge number as size_t.
        if (total <= 0)
            return;
        m_core.post([this, sent, total] {
            auto self = m_core.core();
            m_core.listeners.notify(
                [&](CoreListener &l) { l.onLogCollectionUploadProgressIndication(self, size_t(sent), size_t(total)); });
        });
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, report] {
        // The reply is still emitting its signal, so it must not be deleted directly.
        reply->deleteLater();
        // Cleared on success and failure alike, or later uploads would be refused.
        m_upload = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            // The reply's own error text repeats the address; report the error kind and status only.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const char *kind = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
            std::string reason = kind ? kind : "UnknownNetworkError";
            // The status is 0 when no HTTP answer came, as with a refused connection; a 404 reads
            // "ContentNotFoundError (HTTP 404)".
            if (status > 0)
                reason += " (HTTP " + std::to_string(status) + ")";
            LoggingService::get()->log("vorlane", LogLevel::Warning, "Log collection upload failed: " + reason);
            report(Core::LogCollectionUploadState::NotDelivered, reason);
            return;
        }
        // The address of the uploaded file: the Location header, else the answer's text.
        QString address = reply->header(QNetworkRequest::LocationHeader).toUrl().toString();
        // With neither header nor text, the upload still counts as delivered, with an empty
        // address.
        if (address.isEmpty())
            address = QString::fromUtf8(reply->readAll()).trimmed();
        report(Core::LogCollectionUploadState::Delivered, address.toStdString());
    });
}

} // namespace vorlane
