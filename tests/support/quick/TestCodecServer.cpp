/*
 * Builds a small archive for the asked kind, publishes it on a local HTTP server and returns a
 * codec object that carries its URL and a SHA-256 digest. The kinds differ in a single step: what
 * is packed, whether the archive is real, or which digest is handed over. The raw pointer returned
 * stays valid because the list of shared pointers holds the codec.
 */
#include "support/quick/TestCodecServer.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "framework/file/Paths.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/ScriptsTestPaths.hpp"

namespace {

// Pipes the data through the external bzip2 program. Closing the write channel ends its input;
// without that the program would wait for more until the 10 s ran out. If it cannot be started,
// the result is empty.
QByteArray bzip2(const QByteArray &data) {
    QProcess process;
    process.start(QStringLiteral("bzip2"), {QStringLiteral("-c")});
    process.write(data);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCodecServer::TestCodecServer() {
    m_server.listen();
}

TestCodecServer::~TestCodecServer() = default;

QObject *TestCodecServer::createCodec(const QString &kind) {
    const QString folder = Paths::getCodecsDirPath();
    // Unlinked, not rewritten: a library loaded by an earlier run keeps its file.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    QByteArray archive;
    if (kind == QStringLiteral("library"))
        archive = bzip2(readFile(QStringLiteral(TOLVAR_TEST_CODEC_LIBRARY)));
    else if (kind == QStringLiteral("brokenArchive"))
        archive = QByteArrayLiteral("BZh9 this is not a bzip2 stream");
    else
        archive = bzip2(QByteArrayLiteral("not a library ").repeated(20));
    // Taken over the archive as served, not over its content, so brokenArchive and notLibrary
    // still have a matching digest.
    QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    if (kind == QStringLiteral("badChecksum"))
        digest = QCryptographicHash::hash("something else", QCryptographicHash::Sha256).toHex();

    // The codec's own install name: only the names of the download table are installed.
    const QString installName = ToolModel::getDownloadableCodecNames().constFirst();
    // The counter gives /codec/1/ and then /codec/2/, so requests for an earlier codec never count
    // for the latest.
    m_lastPath = QStringLiteral("/codec/%1/%2.bz2").arg(++m_run).arg(installName);
    m_server.setResponse(m_lastPath, {200, archive, {}});
    auto codec = DownloadablePayloadTypeCore::create(PayloadTypeCore::Video, QStringLiteral("h264"),
                                                     QStringLiteral("Test vendor"), m_server.url(m_lastPath).toString(),
                                                     installName, QString::fromLatin1(digest));
    m_codecs.append(codec);
    return codec.get();
}

int TestCodecServer::archiveRequests() const {
    return m_server.requestCount(m_lastPath);
}
