#pragma once

#include <QJsonArray>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

#include "framework/base/AbstractObject.hpp"

class QFile;
class QJsonObject;
class QNetworkAccessManager;
class QWebSocket;
class TolvarServiceConfig;

// Uploads of an outgoing message's files: one signed link pair from the chat API per file, then a PUT streamed from
// the open file to the object store, one file after the other, with the status and progress of the chain.
class AttachmentUploads : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AttachmentUploads)
public:
    // Result of a chain: ok, and one download link per file in file order.
    using Completion = std::function<void(bool ok, const QJsonArray &links)>;
    using HttpCompletion = std::function<void(int status, const QByteArray &body)>;
    // What the uploads use of the service: its network and configuration, the generation of its requests (a
    // sign-out advances it) and of its sends (a newer send stops an older chain), the chat API's upload resource with
    // one JSON POST to it under the messaging token, and the messaging socket, whose loss aborts a PUT.
    struct Access {
        QNetworkAccessManager *network = nullptr;
        const TolvarServiceConfig *config = nullptr;
        std::shared_ptr<std::atomic<quint32>> requestGeneration;
        std::function<quint32()> sendGeneration;
        std::function<QUrl()> uploadUrl;
        std::function<void(const QUrl &url, const QJsonObject &body, const QString &token, int timeoutMs,
                           HttpCompletion done)>
            post;
        // The messaging socket, null before its first opening.
        std::function<QWebSocket *()> socket;
    };

    explicit AttachmentUploads(Access access, QObject *parent = nullptr);

    // Uploads the local files one by one after those `uploaded` already; `done` runs once, unless the send
    // generation moves on from `generation` first.
    void upload(QVariantList files, QJsonArray uploaded, const QString &token, quint32 generation, Completion done);

    // Whether a link handed out by the chat API may be used: https without user information, with a host if asked.
    [[nodiscard]] static bool isSignedLink(const QUrl &url, bool needsHost);
    // Whether a header value from the server cannot start another header line.
    [[nodiscard]] static bool isHeaderSafe(const QString &value);

signals:
    // "Uploading <name> (<n> of <total>)" as each file begins.
    void statusChanged(const QString &status);
    // The share of the chain sent, from 0 to 1; it never moves back within one file.
    void progressChanged(double progress);

private:
    void put(const std::shared_ptr<QFile> &file, const QString &mimeType, const QByteArray &answer, QVariantList files,
             QJsonArray uploaded, const QString &token, quint32 generation, Completion done);

    Access m_access;
};
