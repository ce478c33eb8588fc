#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

#include "support/HttpTestServer.hpp"

class DownloadablePayloadTypeCore;
class QObject;

// Downloadable codecs whose archives a local HTTP server serves: the tiny test library, or archives that fail one
// of the installation's checks. The codecs it made live as long as it does.
class TestCodecServer {
public:
    TestCodecServer();
    ~TestCodecServer();

    // A codec served as `kind`: "library" (a loadable library), "notLibrary", "brokenArchive" or "badChecksum".
    // The codecs folder is emptied first.
    QObject *createCodec(const QString &kind);
    // Requests the server received for the archive of the last codec.
    [[nodiscard]] int archiveRequests() const;

private:
    HttpTestServer m_server;
    QList<QSharedPointer<DownloadablePayloadTypeCore>> m_codecs;
    QString m_lastPath;
    int m_run = 0;
};
