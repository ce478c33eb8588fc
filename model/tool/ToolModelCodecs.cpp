/*
 * Keeps a fixed table of downloadable codecs and manages the codec folder on disk. The table
 * supplies the details for offering a download and also the install names, which decide what may
 * be touched in the folder. An update waits there under its install name plus ".in"; one step
 * moves it into place, another loads the installed libraries and has the core rescan its plug-ins.
 * The move has to come before the load for a waiting update to be the build that gets loaded.
 */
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

// Plain literals keep the table constexpr; the getters below turn them into Qt strings on each
// call.
struct CodecEntry {
    int family;
    const char *mimeType;
    const char *encoderDescription;
    const char *downloadUrl;
    const char *installName;
    const char *checksum;
};

// The vendor's build for this platform, installed under the platform's library name. The digest of the
// vendor's archive is pinned here once known; until then the codec is offered but never downloaded.
constexpr CodecEntry downloadableCodecs[] = {
#if defined(Q_OS_WIN)
    {1, "H264", "Provided by CISCO SYSTEM,INC", "https://ciscobinary.openh264.org/openh264-2.2.0-win64.dll.bz2",
     "openh264.dll", ""},
#elif defined(Q_OS_MACOS)
    {1, "H264", "Provided by CISCO SYSTEM,INC", "https://ciscobinary.openh264.org/libopenh264-2.2.0-mac64.dylib.bz2",
     "libopenh264.dylib", ""},
#else
    {1, "H264", "Provided by CISCO SYSTEM,INC", "https://ciscobinary.openh264.org/libopenh264-2.2.0-linux64.6.so.bz2",
     "libopenh264.so", ""},
#endif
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

// These names are the allow-list for both updateCodecs() and loadDownloadedCodecs(), so a codec
// added to the table is accepted by both without further change.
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
        // Only the last suffix is cut off: "libopenh264.so.in" gives the target "libopenh264.so"
        // and the suffix "in". All three tests must pass, so "notes.txt.in" stays where it is.
        const QString target = entry.completeBaseName();
        if (entry.suffix() != QStringLiteral("in") || !QLibrary::isLibrary(target) || !known.contains(target))
            continue;
        const QString targetPath = entry.absolutePath() + QDir::separator() + target;
        // QFile::rename() does not overwrite an existing file, so the old library has to go first.
        // On a first install there is nothing to remove and the failed removal does no harm.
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
        // The test goes by the file name alone. A waiting "libopenh264.so.in" fails it and is
        // passed over until updateCodecs() has renamed it.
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
        // Destroying a QLibrary does not unload it, so the symbols stay in the process after this
        // local object is gone. A failed load is logged and the loop goes on with the next file.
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
