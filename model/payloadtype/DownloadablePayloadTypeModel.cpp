/*
 * Brings a downloaded codec library into the running process. A file has to pass two checks, the
 * library suffix and the list of known codec names, before it is loaded; then the core, if there
 * is one, rescans its plug-ins. Each path through loadLibrary() ends in one loaded() signal, so a
 * caller can wait for it.
 */
#include "model/payloadtype/DownloadablePayloadTypeModel.hpp"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Core.hpp>

// The parent argument is dropped, so a shared pointer can own the object without a QObject parent
// deleting it too.
DownloadablePayloadTypeModel::DownloadablePayloadTypeModel(QObject *) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

DownloadablePayloadTypeModel::~DownloadablePayloadTypeModel() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

void DownloadablePayloadTypeModel::loadLibrary(const QString &filePath) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    qInfo().noquote() << logFormat().arg(QStringLiteral("Loading library:")) << filePath;
    // QLibrary judges by the file name's suffix alone and does not open the file.
    if (!QLibrary::isLibrary(filePath)) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Failed loading library (not a library file):"))
                             << filePath;
        emit loaded(false);
    } else if (!ToolModel::getDownloadableCodecNames().contains(QFileInfo(filePath).fileName())) {
        // Code enters the process only under the name of a codec of the download table.
        qWarning().noquote() << logFormat().arg(QStringLiteral("Failed loading library (not a known codec):"))
                             << filePath;
        emit loaded(false);
    } else {
        // Destroying this local object does not unload the library; only an explicit unload()
        // would.
        QLibrary library(filePath);
        if (library.load()) {
            qInfo().noquote() << logFormat().arg(QStringLiteral("Successfully loaded library:")) << filePath;
            const auto coreModel = CoreModel::getInstance();
            // Without a core the rescan is skipped, and the load still counts as a success.
            if (const auto core = coreModel ? coreModel->getCore() : nullptr)
                core->reloadVsmPlugins("");
            emit loaded(true);
        } else {
            qWarning().noquote() << logFormat().arg(QStringLiteral("Failed loading library:")) << filePath
                                 << QStringLiteral("error:") << library.errorString();
            emit loaded(false);
        }
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Finished Loading library:")) << filePath;
}
