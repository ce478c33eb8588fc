#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "service/TolvarServiceConfig.hpp"
#include "support/HttpResponder.hpp"
#include "support/SigV4Signer.hpp"
#include "support/business/BusinessFakeServer.hpp"

// The assistant's attachment uploads and media as the "transport" steps and the object storage behind
// them see them: "start", "status", "parts", "complete", "attach", "abort" and "download" keep one upload
// per record id; part and media links are presigned with a test key on the configured bucket host (or
// path-style on the endpoint host); the storage verifies every signature and every part's Content-MD5,
// keeps the parts, and serves media with their content types or with a chosen odd answer. The
// public-media host serves media under "/editor/studio/public-media/<hex>" only.
class BusinessFakeAssistantUploads : public QObject {
    Q_OBJECT
public:
    // How the storage and the public-media host answer a media GET.
    enum class MediaAnswer { Normal, Truncated, OverSent, Redirect, Html, Stall };

    BusinessFakeAssistantUploads(const QString &apiHost, const TolvarServiceConfig &config, QObject *parent = nullptr);

    void install(BusinessFakeServer &server);
    void reset();
    // The answer to an upload step or "download" in the conversation.
    [[nodiscard]] HttpResponse answer(const QString &action, const QString &conversationId, const QJsonObject &body);

    // "status" answers "validating" this many times after "complete" before "ready"; negative: never ready.
    void setVerificationPolls(int polls) { m_verificationPolls = polls; }
    // Parts the storage holds for a record id before its upload starts.
    void holdPart(const QString &id, int number, const QByteArray &bytes) { m_held[id].insert(number, bytes); }
    // Links on the endpoint host with the bucket in the path instead of the bucket host.
    void setPathStyle(bool pathStyle) { m_pathStyle = pathStyle; }
    // An attachment that "download" hands out, and public media under its hexadecimal name.
    void addMedia(const QString &id, const QByteArray &bytes, const QByteArray &type);
    void addPublicMedia(const QString &hex, const QByteArray &bytes, const QByteArray &type);
    void setMediaAnswer(MediaAnswer answer) { m_mediaAnswer = answer; }

    // Part numbers of the PUTs the storage accepted, in arrival order, and PUTs it refused.
    [[nodiscard]] QList<int> storedParts() const { return m_storedParts; }
    [[nodiscard]] int refusedPuts() const { return m_refusedPuts; }
    // Media GETs received (attachments and public media).
    [[nodiscard]] int mediaRequests() const { return m_mediaRequests; }
    // Bodies of the "attach" steps accepted.
    [[nodiscard]] QJsonArray attached() const { return m_attached; }
    // The bytes of a finished upload.
    [[nodiscard]] QByteArray uploadedBytes(const QString &id) const;
    [[nodiscard]] QString uploadState(const QString &id) const { return m_uploads.value(id).state; }

signals:
    void partStored(const QString &id, int number);
    void mediaRequested(const QString &path);

private:
    struct Upload {
        QString conversationId;
        QJsonObject file;
        QString uploadId;
        QMap<int, QByteArray> parts;
        QString state;
        int polls = 0;
    };
    struct Media {
        QByteArray bytes;
        QByteArray type;
    };

    [[nodiscard]] QJsonObject status(const QString &id) const;
    [[nodiscard]] QString objectPath(const QString &id) const;
    [[nodiscard]] QString linkHost() const;
    [[nodiscard]] HttpResponse ticket(const QString &id, int number);
    [[nodiscard]] HttpResponse attach(const QString &conversationId, const QJsonObject &body);
    [[nodiscard]] HttpResponse download(const QJsonObject &body) const;
    [[nodiscard]] HttpResponse storage(const BusinessFakeServer::Request &request, const QString &objectKey);
    [[nodiscard]] HttpResponse put(const BusinessFakeServer::Request &request, const QString &id);
    [[nodiscard]] HttpResponse media(const Media &media);

    QString m_apiHost;
    QString m_bucket;
    QString m_bucketHost;
    QString m_endpointHost;
    QString m_publicMediaHost;
    SigV4Signer m_signer;
    QHash<QString, Upload> m_uploads;
    QHash<QString, QMap<int, QByteArray>> m_held;
    QHash<QString, Media> m_media;
    QHash<QString, Media> m_publicMedia;
    int m_verificationPolls = 1;
    bool m_pathStyle = false;
    MediaAnswer m_mediaAnswer = MediaAnswer::Normal;
    QList<int> m_storedParts;
    int m_refusedPuts = 0;
    int m_mediaRequests = 0;
    QJsonArray m_attached;
};
