#include "model/tool/ToolModel.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include <vorlane/Core.hpp>

namespace {

// The downloadable codecs are built for the platform of their table, whose plug-ins end with ".dll".
const QString &pluginSuffix() {
    static const QString suffix = QStringLiteral(".%1").arg(QStringLiteral("dll"));
    return suffix;
}

struct CodecEntry {
    int family;
    const char *mimeType;
    const char *encoderDescription;
    const char *downloadUrl;
    const char *installName;
    const char *checksum;
};

constexpr CodecEntry downloadableCodecs[] = {
    {1, "H264", "Provided by CISCO SYSTEM,INC", "https://ciscobinary.openh264.org/openh264-2.2.0-win64.dll.bz2",
     "openh264.dll", ""},
};

} // namespace

QList<ToolModel::DownloadableCodec> ToolModel::getDownloadableCodecTable() {
    QList<DownloadableCodec> codecs;
    for (const CodecEntry &entry : downloadableCodecs)
        codecs.append({entry.family, QString::fromLatin1(entry.mimeType), QString::fromLatin1(entry.encoderDescription),
                       QString::fromLatin1(entry.downloadUrl), QString::fromLatin1(entry.installName),
                       QString::fromLatin1(entry.checksum)});
    return codecs;
}

QStringList ToolModel::getDownloadableCodecNames() {
    QStringList names;
    for (const CodecEntry &entry : downloadableCodecs)
        names.append(QString::fromLatin1(entry.installName));
    return names;
}

void ToolModel::updateCodecs() {
    checkLibraryThread(QStringLiteral("[ToolModel]: %1").arg(QLatin1String(Q_FUNC_INFO)));
    // Only a known codec's pending update, written after its digest was checked, replaces a plug-in.
    const QStringList known = getDownloadableCodecNames();
    const QFileInfoList entries = QDir(Paths::getCodecsDirPath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = entry.completeBaseName();
        if (entry.suffix() != QStringLiteral("in") || !target.endsWith(pluginSuffix()) || !known.contains(target))
            continue;
        const QString targetPath = entry.absolutePath() + QDir::separator() + target;
        QFile::remove(targetPath);
        QFile::rename(entry.absoluteFilePath(), targetPath);
    }
}

void ToolModel::loadDownloadedCodecs() {
    checkLibraryThread(QStringLiteral("[ToolModel]: %1").arg(QLatin1String(Q_FUNC_INFO)));
    const QString folder = Paths::getCodecsDirPath();
    qInfo().noquote() << QStringLiteral("[ToolModel] Loading downloaded codecs in folder %1…").arg(folder);
    const QStringList known = getDownloadableCodecNames();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!QLibrary::isLibrary(name)) {
            qInfo().noquote() << QStringLiteral("[ToolModel] Found codec file `%1` that is not a library").arg(name);
            continue;
        }
        // Code is loaded into the process only for the codecs of the table.
        if (!known.contains(name)) {
            qWarning().noquote()
                << QStringLiteral("[ToolModel] Codec library `%1` is not a known codec: not loaded.").arg(name);
            continue;
        }
        qInfo().noquote() << QStringLiteral("Loading `%1` symbols…").arg(name);
        QLibrary library(entry.absoluteFilePath());
        if (library.load())
            qInfo().noquote() << QStringLiteral("[ToolModel] Loaded `%1` symbols…").arg(name);
        else
            qWarning().noquote() << QStringLiteral("[ToolModel] Failed to load `%1` symbols.").arg(name)
                                 << library.errorString();
    }
    // The media library rescans its plug-ins, so loaded codecs join the core's lists.
    if (const auto core = libraryCore())
        core->reloadVsmPlugins("");
    qInfo().noquote() << QStringLiteral("Finished loading downloaded codecs.");
}
