/*
 * Installs a codec library from a download, has it loaded, and decides whether an installed one
 * needs an update. A run goes from the download through a digest check and extraction to a version
 * file, then over m_modelConnection to the model, which loads the library. It ends with
 * downloadError, extractError or loaded. The version file stores the download URL, the text
 * shouldDownloadUpdate compares. Objects come from create(), which links them and moves them to
 * the application's thread, where downloads must be started.
 */
#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

#include "framework/base/SharedDeletion.hpp"
#include "framework/file/FileDownloader.hpp"
#include "framework/file/FileExtractor.hpp"
#include "framework/file/Paths.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/payloadtype/DownloadablePayloadTypeModel.hpp"
#include "model/tool/ToolModel.hpp"

QSharedPointer<DownloadablePayloadTypeCore>
DownloadablePayloadTypeCore::create(Family family, const QString &mimeType, const QString &encoderDescription,
                                    const QString &downloadUrl, const QString &installName, const QString &checksum) {
    // setSelf needs the finished shared pointer, so it follows construction. The move to the
    // application's thread lets create() be called from another one, although downloadAndExtract
    // and the destructor check for the main thread.
    QSharedPointer<DownloadablePayloadTypeCore> codec(
        new DownloadablePayloadTypeCore(family, mimeType, encoderDescription, downloadUrl, installName, checksum),
        &deleteSharedLater);
    codec->setSelf(codec);
    if (QCoreApplication *app = QCoreApplication::instance())
        codec->moveToThread(app->thread());
    return codec;
}

// Makes new objects at each call, so a signal connected on one result is not raised by the codecs
// of another.
QList<QSharedPointer<DownloadablePayloadTypeCore>> DownloadablePayloadTypeCore::getDownloadableCodecs() {
    QList<QSharedPointer<DownloadablePayloadTypeCore>> codecs;
    for (const ToolModel::DownloadableCodec &codec : ToolModel::getDownloadableCodecTable())
        codecs.append(create(Family(codec.family), codec.mimeType, codec.encoderDescription, codec.downloadUrl,
                             codec.installName, codec.checksum));
    return codecs;
}

void DownloadablePayloadTypeCore::checkDownloadedCodecsUpdates() {
    checkDownloadedCodecsUpdates(getDownloadableCodecs());
}

void DownloadablePayloadTypeCore::checkDownloadedCodecsUpdates(
    const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs) {
    QObject *app = QCoreApplication::instance();
    if (!app)
        return;
    for (const auto &codec : codecs) {
        if (!codec->shouldDownloadUpdate())
            continue;
        QMetaObject::invokeMethod(app, [codec]() {
            // The run holds its codec until it ends, with any of its three endings.
            auto connections = QSharedPointer<QList<QMetaObject::Connection>>::create();
            // Each connection's closure holds the codec, so the codec keeps itself alive through
            // its own signals. Disconnecting all three lets go of the closures and these
            // references. The handles sit in a shared list because release is copied into the
            // connections before all of them exist.
            auto release = [codec, connections]() {
                for (const auto &connection : *connections)
                    QObject::disconnect(connection);
            };
            DownloadablePayloadTypeCore *object = codec.get();
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::downloadError, object, release));
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::extractError, object, release));
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::loaded, object, release));
            // Starts only after the connections are made: a refused codec emits downloadError
            // within this call, and with later connections release would miss it and the codec
            // would stay held.
            codec->downloadAndExtract(true);
        });
    }
}

DownloadablePayloadTypeCore::DownloadablePayloadTypeCore(Family family, const QString &mimeType,
                                                         const QString &encoderDescription, const QString &downloadUrl,
                                                         const QString &installName, const QString &checksum)
    : PayloadTypeCore(family, mimeType, encoderDescription)
    , m_downloadUrl(downloadUrl)
    , m_installName(installName)
    , m_checksum(checksum)
    , m_model(Utils::makeQObject_ptr<DownloadablePayloadTypeModel>(nullptr)) {}

DownloadablePayloadTypeCore::~DownloadablePayloadTypeCore() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

void DownloadablePayloadTypeCore::setSelf(const QSharedPointer<DownloadablePayloadTypeCore> &me) {
    m_modelConnection = SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>::create(me, m_model);
    auto link = m_modelConnection;
    // Runs directly in the thread that emits extractSuccess. From there the path goes to the model
    // side, and the model's loaded signal is brought back to the core side, where this object
    // emits its own loaded with the same result.
    connect(
        this, &DownloadablePayloadTypeCore::extractSuccess, this,
        [this, link](const QString &filePath) {
            link->runOnModelSide([this, filePath]() { m_model->loadLibrary(filePath); });
        },
        Qt::DirectConnection);
    link->connectModelSignal(&DownloadablePayloadTypeModel::loaded, [this, link](bool success) {
        link->runOnCoreSide([this, success]() { emit loaded(success); });
    });
}

QString DownloadablePayloadTypeCore::getVersionFilePath() const {
    return Utils::getContainedFilePath(Paths::getCodecsDirPath(), getMimeType() + QStringLiteral(".txt"));
}

bool DownloadablePayloadTypeCore::isAllowedSource() const {
    // Code that will be loaded comes over https only; a loopback server is the one plain exception.
    const QUrl url(m_downloadUrl);
    if (url.scheme() == QStringLiteral("https"))
        return true;
    // A host name other than localhost gives a null QHostAddress, which is no loopback; no name is
    // looked up.
    return url.scheme() == QStringLiteral("http") &&
           (url.host() == QStringLiteral("localhost") || QHostAddress(url.host()).isLoopback());
}

void DownloadablePayloadTypeCore::downloadAndExtract(bool isUpdate) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    qInfo().noquote() << logFormat().arg(QStringLiteral("Downloading `%1` codec…").arg(getMimeType()));
    const QString codecsFolder = Paths::getCodecsDirPath();
    const QString versionFilePath = getVersionFilePath();
    // An update is extracted beside the installed file rather than over it: codec.so becomes
    // codec.so.in, and that path is later handed to the model. The known names are checked without
    // the suffix, the place in the folder with it.
    const QString extractName = m_installName + (isUpdate ? QStringLiteral(".in") : QString());
    // A codec is only taken from a trusted source, with a digest to check and a plain name in its folder.
    if (!isAllowedSource() || m_checksum.isEmpty() || versionFilePath.isEmpty() ||
        !ToolModel::getDownloadableCodecNames().contains(m_installName) ||
        Utils::getContainedFilePath(codecsFolder, extractName).isEmpty()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Codec `%1` refused: it needs an https address, a digest and a known name.")
                .arg(getMimeType()));
        emit downloadError();
        return;
    }
    Paths::ensureDirectoryPathExists(codecsFolder);

    auto *downloader = new FileDownloader(this);
    downloader->setUrl(QUrl(m_downloadUrl));
    // Code is taken from its pinned address only.
    downloader->setFollowRedirects(false);
    downloader->setDownloadFolder(codecsFolder);
    if (m_stallIntervalMs > 0)
        downloader->setStallInterval(m_stallIntervalMs);
    // A child of the downloader, so the one deleteLater in each ending frees both.
    auto *extractor = new FileExtractor(downloader);
    extractor->setExtractFolder(codecsFolder);
    extractor->setExtractName(extractName);

    connect(downloader, &FileDownloader::downloadFinished, this, [this, downloader, extractor](QString filePath) {
        extractor->setFile(filePath);
        const QString digest = Utils::getFileChecksum(filePath);
        // Compared before anything is extracted, and letter case counts. An empty digest cannot
        // match, since an empty m_checksum was refused above.
        if (digest == m_checksum) {
            extractor->extract();
            return;
        }
        qWarning().noquote() << logFormat().arg(QStringLiteral("File cannot be downloaded : Bad checksum : ") + digest);
        downloader->remove();
        downloader->deleteLater();
        emit downloadError();
    });
    connect(downloader, &FileDownloader::downloadFailed, this, [this, downloader]() {
        downloader->deleteLater();
        emit downloadError();
    });
    connect(extractor, &FileExtractor::extractFinished, this, [this, downloader, extractor, versionFilePath]() {
        // Opened for writing only after the extraction, so a failed download or extraction leaves
        // the former version text as it was.
        QFile versionFile(versionFilePath);
        if (!versionFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qWarning().noquote() << logFormat().arg(
                QStringLiteral("Unable to write codec version in: `%1`.").arg(versionFilePath));
            emit extractError();
        } else if (versionFile.write(m_downloadUrl.toUtf8()) == -1) {
            // Takes back the extracted file and the version file. After a first install the codec
            // then counts as not installed; after an update the older library remains without a
            // version file, which makes shouldDownloadUpdate return true.
            extractor->remove();
            versionFile.close();
            versionFile.remove();
            emit extractError();
        } else {
            versionFile.close();
            const QString path = QDir(extractor->getExtractFolder()).filePath(extractor->getExtractName());
            emit extractSuccess(path);
        }
        downloader->remove();
        downloader->deleteLater();
    });
    connect(extractor, &FileExtractor::extractFailed, this, [this, downloader]() {
        downloader->remove();
        downloader->deleteLater();
        emit extractError();
    });
    downloader->download();
}

bool DownloadablePayloadTypeCore::shouldDownloadUpdate() const {
    const QString versionFilePath = getVersionFilePath();
    const QString libraryPath = Utils::getContainedFilePath(Paths::getCodecsDirPath(), m_installName);
    // Either file is enough to count as installed. A library without its version file passes this
    // test, has no version to open below, and so is downloaded again.
    if (!QFileInfo::exists(versionFilePath) && (libraryPath.isEmpty() || !QFileInfo::exists(libraryPath))) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Codec `%1` is not installed.").arg(versionFilePath));
        return false;
    }
    QFile versionFile(versionFilePath);
    if (versionFile.open(QIODevice::ReadOnly)) {
        const QString version = QString::fromUtf8(versionFile.readAll());
        // A codec is current when the stored URL equals the configured one, case aside. A new
        // release under another URL therefore yields true, while new content under the same URL
        // goes unnoticed.
        if (version.compare(m_downloadUrl, Qt::CaseInsensitive) == 0) {
            qInfo().noquote() << logFormat().arg(
                QStringLiteral("Codec `%1` is installed and up to date.").arg(versionFilePath));
            return false;
        }
        return true;
    }
    qWarning().noquote() << logFormat().arg(
        QStringLiteral("Codec `%1` : unable to read codec version, attempting download.").arg(versionFilePath));
    return true;
}
