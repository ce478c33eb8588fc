/*
 * Works out where the application keeps its files and creates many of the writable places on the
 * way. Writable paths start from getWritableDirPath(), which prefers an absolute root from the
 * environment or the settings over the platform's standard folders; appDataFolder() and
 * documentsFolder() add a suffix and create the folder. Package paths start from
 * getAppPackageDir() and are given relative to the program's folder. A writable folder or file
 * that cannot be created ends the program through qFatal(), so callers get no error value for it.
 */
#include "framework/file/Paths.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <mutex>

namespace {

QString dataRoot() {
    const QSettings storage(QStringLiteral("Tolvar"), QStringLiteral("DesktopStorage"));
    const QString stored = storage.value(QStringLiteral("root")).toString();
    // The environment variable wins; the stored value counts only when TOLVAR_DATA_DIR is unset.
    return qEnvironmentVariable("TOLVAR_DATA_DIR", stored);
}

QString appDataFolder(const QString &suffix) {
    // The suffix brings its own leading slash: a root of /srv/t and the suffix /avatars/ give
    // /srv/t/data/avatars/, and the trailing slash lets callers append a file name.
    const QString path = Paths::getWritableDirPath(QStandardPaths::AppLocalDataLocation) + suffix;
    Paths::ensureDirectoryPathExists(path);
    return QDir::toNativeSeparators(path);
}

QString documentsFolder(const QString &suffix) {
    const QString path = Paths::getWritableDirPath(QStandardPaths::DocumentsLocation) + suffix;
    Paths::ensureDirectoryPathExists(path);
    return QDir::toNativeSeparators(path);
}

} // namespace

QString Paths::getWritableDirPath(QStandardPaths::StandardLocation kind) {
    const QString root = dataRoot();
    // A relative root is ignored, as it would shift with the current directory.
    if (root.isEmpty() || QDir::isRelativePath(root))
        return QStandardPaths::writableLocation(kind);
    switch (kind) {
    case QStandardPaths::AppConfigLocation:
        return QDir(root).filePath(QStringLiteral("config"));
    case QStandardPaths::AppLocalDataLocation:
        return QDir(root).filePath(QStringLiteral("data"));
    case QStandardPaths::DocumentsLocation:
        return QDir(root).filePath(QStringLiteral("documents"));
    default:
        return QStandardPaths::writableLocation(kind);
    }
}

void Paths::ensureDirectoryPathExists(const QString &path) {
    QDir dir(path);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        qFatal("Unable to access at directory: `%s`", path.toUtf8().constData());
}

QString Paths::ensureFilePathExists(const QString &path) {
    // For a path ending in a slash this is the folder itself: a/b/ gives a/b, and no file is
    // created below.
    ensureDirectoryPathExists(QFileInfo(path).path());
    if (!path.endsWith(u'/') && !path.endsWith(QDir::separator()) && !QFile::exists(path)) {
        QFile file(path);
        // ReadWrite creates the missing file, empty, without truncating one that appears in the
        // meantime.
        if (!file.open(QIODevice::ReadWrite))
            qFatal("Unable to access at path: `%s`", path.toUtf8().constData());
        file.close();
    }
    return QDir::toNativeSeparators(path);
}

bool Paths::filePathExists(const QString &path, bool isWritable) {
    const QFileInfo info(path);
    if (!QDir(info.path()).exists())
        return false;
    if (isWritable && !info.isWritable())
        return false;
    return QFile::exists(path);
}

bool Paths::isOtherPathToSameFile(const QString &first, const QString &second) {
    // The same spelling is not another path, so equal strings give false before the file system is
    // asked.
    if (first == second)
        return false;
    return QFileInfo(first) == QFileInfo(second);
}

QDir Paths::getAppPackageDir() {
    QDir dir(QCoreApplication::applicationDirPath());
    // In a macOS bundle the program lies in Contents/MacOS, and the package is Contents.
    if (dir.dirName() == QStringLiteral("MacOS")) {
        dir.cdUp();
        return dir;
    }
    if (!dir.exists(QStringLiteral("lib")) && !dir.exists(QStringLiteral("lib64"))) {
        // Read before cdUp() changes the name of dir; it decides between the warning and the debug
        // message below.
        const bool installed = dir.dirName() == QStringLiteral("bin");
        dir.cdUp();
        // Installed (cmake --install, the package), the program lies in <prefix>/bin beside <prefix>/lib and
        // <prefix>/share; a run from the build tree has neither and takes everything from its resources.
        static std::once_flag told;
        // Several getters come through here, so the message is given once per process.
        if (!dir.exists(QStringLiteral("lib")) && !dir.exists(QStringLiteral("lib64")) &&
            !dir.exists(QStringLiteral("share")) && !dir.exists(QStringLiteral("plugins")))
            std::call_once(told,
                           [&dir, installed] {
                               if (installed)
                                   qWarning().noquote()
                                       << "The installed program has no lib/ or share/ folder beside its bin/ folder in"
                                       << dir.absolutePath();
                               else
                                   qDebug().noquote() << "Running from the build tree, not an installed prefix:"
                                                      << QCoreApplication::applicationDirPath();
                           });
    }
    return dir;
}

QString Paths::getAppLocalDirPath() {
    return appDataFolder(QStringLiteral("/"));
}
QString Paths::getAvatarsDirPath() {
    return appDataFolder(QStringLiteral("/avatars/"));
}
QString Paths::getCodecsDirPath() {
    return appDataFolder(QStringLiteral("/codecs/"));
}
QString Paths::getDownloadDirPath() {
    return appDataFolder(QStringLiteral("/files/"));
}
QString Paths::getLogsDirPath() {
    return appDataFolder(QStringLiteral("/logs/"));
}
QString Paths::getToolsDirPath() {
    return appDataFolder(QStringLiteral("/tools/"));
}
QString Paths::getUserCertificatesDirPath() {
    return appDataFolder(QStringLiteral("/usr-crt/"));
}
QString Paths::getVCardsDirPath() {
    return appDataFolder(QStringLiteral("/vcards/"));
}
QString Paths::getCapturesDirPath() {
    return documentsFolder(QStringLiteral("/tolvar/captures/"));
}

QString Paths::getZrtpSecretsFilePath() {
    return ensureFilePathExists(getWritableDirPath(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/zidcache"));
}

QString Paths::getConfigDirPath(bool writable) {
    // The trailing separator makes ensureFilePathExists() create the folder only, with no file in
    // it.
    const QString path = getWritableDirPath(QStandardPaths::AppConfigLocation) + QDir::separator();
    return writable ? ensureFilePathExists(path) : QDir::toNativeSeparators(path);
}

QString Paths::getConfigFilePath(const QString &configPath, bool writable) {
    QString candidate;
    if (configPath.isEmpty()) {
        candidate = getWritableDirPath(QStandardPaths::AppConfigLocation) + QStringLiteral("/vorlanerc");
    } else if (writable || QFileInfo(configPath).isFile()) {
        // Resolved against the current directory. In the read-only case the file has to exist
        // already; a writable one is created below.
        candidate = QFileInfo(configPath).absoluteFilePath();
    } else {
        // Last resort for reading: a bare name such as work.rc is looked up in the configuration
        // folder. If it is not there, candidate stays empty and so does the result.
        const QFileInfo info(getConfigDirPath(false) + QDir::separator() + configPath);
        if (info.isFile())
            candidate = info.absoluteFilePath();
    }
    return writable ? ensureFilePathExists(candidate) : QDir::toNativeSeparators(candidate);
}

QString Paths::getPackageDataDirPath() {
    QDir dir = getAppPackageDir();
    const QDir package = dir;
    if (!dir.cd(QStringLiteral("share"))) {
        // A package without share/ gets one if the folder can be created; otherwise the package
        // folder itself stands in.
        dir.mkdir(QStringLiteral("share"));
        if (!dir.cd(QStringLiteral("share")))
            dir = package;
    }
    const QDir appDir(QCoreApplication::applicationDirPath());
    // Relative to the program's folder, not to the current directory: /opt/t/bin and /opt/t/share
    // give ../share.
    const QString relative = appDir.relativeFilePath(dir.absolutePath());
    qInfo().noquote() << appDir.absolutePath() + QStringLiteral(" VS ") + dir.absolutePath() + QStringLiteral(" == ") +
                             relative;
    return relative;
}

QString Paths::getPackageTopDirPath() {
    return QDir::toNativeSeparators(getPackageDataDirPath());
}

QString Paths::getRootCaFilePath() {
    return QDir::toNativeSeparators(getPackageDataDirPath() + QStringLiteral("/vorlane/rootca.pem"));
}

QString Paths::getFactoryConfigFilePath() {
    return QDir::toNativeSeparators(getPackageDataDirPath() + QStringLiteral("/tolvar/vorlanerc-factory"));
}

QString Paths::getMediaPluginsDirPath() {
    QDir dir = getAppPackageDir();
    const QDir package = dir;
    // Without the plugin folder the result points at the package itself, such as .. for a program
    // in bin/.
    if (!dir.cd(QStringLiteral("lib/vesmira/plugins")))
        dir = package;
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).relativeFilePath(dir.absolutePath()));
}
