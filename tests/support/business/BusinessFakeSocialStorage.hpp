#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include "service/TolvarServiceConfig.hpp"
#include "support/business/BusinessFakeServer.hpp"

// The signed storage of social attachments: one more host of the fake ("social-uploads." below the
// storage domain), reached on port 443 through the fake's proxy. It takes a PUT only on a link it issued,
// with the type the link was issued for, and records every request it gets with the headers an upload
// or a download must not carry. It can be made slow, failing or silent. Received attachments are served
// on GET links of their own, each answering as the test set it.
class BusinessFakeSocialStorage {
public:
    struct Upload {
        QByteArray method;
        QString path;
        QString query;
        QByteArray contentType;
        QByteArray cookie;
        QByteArray authorization;
        qsizetype size = 0;
    };

    // The answer of an attachment's GET link.
    struct Download {
        QByteArray body;
        QByteArray contentType;
        int status = 200;
        // Announced instead of the body's length; the connection then stays open.
        qint64 announcedLength = -1;
        // No Content-Length, and the connection stays open after the body.
        bool unknownLength = false;
        QByteArray location;
        // The answer waits this long.
        int delayMs = 0;
        // A file of tests/data/business/social/media with the type of its suffix.
        [[nodiscard]] static Download sample(const QString &fileName);
    };

    explicit BusinessFakeSocialStorage(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    [[nodiscard]] static QString host(const TolvarServiceConfig &config);
    // A new signed link for the asset's upload.
    [[nodiscard]] QUrl issue(const QString &assetId, const QString &type);
    // The bytes stored for the asset; empty until a PUT on its link succeeded.
    [[nodiscard]] QByteArray object(const QString &assetId) const { return m_objects.value(assetId); }
    [[nodiscard]] QList<Upload> uploads() const { return m_uploads; }
    // What the link of an attachment ("thread/message/index") answers from now on.
    void serve(const QString &key, const Download &download) { m_downloads.insert(key, download); }
    // A new signed GET link of the attachment; empty when nothing is served for it.
    [[nodiscard]] QUrl downloadLink(const QString &key);
    // The GET requests received on download links.
    [[nodiscard]] int downloads() const;
    // Answers the following PUTs with this status (nothing stored unless 2xx), after `delayMs`, or never.
    void answerPuts(int status, int delayMs = 0, bool silent = false);
    void reset();

private:
    HttpResponse answer(const BusinessFakeServer::Request &request);
    [[nodiscard]] HttpResponse serveDownload(const QString &key) const;

    QString m_host;
    // "path?query" of every issued link: the asset and its type.
    QHash<QString, QPair<QString, QByteArray>> m_links;
    QHash<QString, QByteArray> m_objects;
    QHash<QString, Download> m_downloads;
    // "path?query" of every issued GET link: the attachment key.
    QHash<QString, QString> m_downloadLinks;
    QList<Upload> m_uploads;
    int m_status = 200;
    int m_delayMs = 0;
    bool m_silent = false;
};
