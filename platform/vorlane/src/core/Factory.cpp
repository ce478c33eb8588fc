/*
 * Offers the process-wide factory, which keeps the directory settings and creates cores and file
 * contents. The settings are plain strings read at the time of use: CorePrivate::storageFolder()
 * falls back on the data directory, so that should be set before a core looks for its storage. The
 * setters take no lock.
 */
#include "vorlane/Factory.hpp"

#include "media/ToneFile.hpp"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtMath>

#include <QFileInfo>
#include <QMimeDatabase>
#include <mutex>

#include "chat/PlainFiles.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreEnvironment.hpp"

namespace vorlane {

// The instance is built on the first call; C++ guarantees that simultaneous first calls still
// produce just one.
std::shared_ptr<Factory> Factory::get() {
    static std::shared_ptr<Factory> instance(new Factory());
    return instance;
}

void Factory::setMspluginsDir(const std::string &path) {
    m_mspluginsDir = path;
}
void Factory::setTopResourcesDir(const std::string &path) {
    m_topResourcesDir = path;
}
void Factory::setDataDir(const std::string &path) {
    m_dataDir = path;
}
void Factory::setDownloadDir(const std::string &path) {
    m_downloadDir = path;
}
void Factory::setConfigDir(const std::string &path) {
    m_configDir = path;
}
std::string Factory::getMspluginsDir() const {
    return m_mspluginsDir;
}
std::string Factory::getTopResourcesDir() const {
    return m_topResourcesDir;
}
std::string Factory::getDataDir() const {
    return m_dataDir;
}
std::string Factory::getDownloadDir() const {
    return m_downloadDir;
}
std::string Factory::getConfigDir() const {
    return m_configDir;
}

// Without a data directory the sounds go under the system's temporary folder; with "/data" they go
// to "/data/sounds". The path is returned even when the folder cannot be made.
std::string Factory::getSoundResourcesDir() const {
    const QString base =
        m_dataDir.empty() ? QDir::tempPath() + QStringLiteral("/vorlane") : QString::fromStdString(m_dataDir);
    const QString dir = QDir(base).filePath(QStringLiteral("sounds"));
    static std::mutex mutex;
    // Keeps two threads from both finding a tone missing and writing the same file at once.
    // Existing files are left alone, so replaced sounds survive.
    std::lock_guard lock(mutex);
    if (QDir().mkpath(dir)) {
        if (!QFile::exists(dir + QStringLiteral("/incoming_chat.wav")))
            writeToneFile(dir + QStringLiteral("/incoming_chat.wav"), 880, 0, 200);
        if (!QFile::exists(dir + QStringLiteral("/ring.wav")))
            writeToneFile(dir + QStringLiteral("/ring.wav"), 440, 0, 1000);
    }
    return dir.toStdString();
}

std::shared_ptr<Core> Factory::createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                          void *systemContext) {
    // An empty environment lets CorePrivate choose the network from the configuration and use the
    // steady clock.
    return createCore(configPath, factoryConfigPath, systemContext, CoreEnvironment{});
}

std::shared_ptr<Core> Factory::createCore(const std::string &configPath, const std::string &factoryConfigPath, void *,
                                          const CoreEnvironment &environment) {
    // Runs at each creation, so also while earlier cores of the process may be alive.
    PlainFiles::removeStaleCopies();
    return std::make_shared<Core>(configPath, factoryConfigPath, environment);
}

std::shared_ptr<Content> Factory::createContentFromFile(const std::string &path) {
    const QFileInfo info(QString::fromStdString(path));
    // Rejects missing paths and directories alike with null.
    if (!info.isFile())
        return nullptr;
    auto content = std::make_shared<Content>();
    const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
    // For "image/png" the slash is at 5, giving type "image" and subtype "png". Qt names unknown
    // data "application/octet-stream", so there is a slash to find.
    const qsizetype slash = mime.indexOf(QLatin1Char('/'));
    content->setType(mime.left(slash).toStdString());
    content->setSubtype(mime.mid(slash + 1).toStdString());
    content->setName(info.fileName().toStdString());
    content->setFilePath(path);
    content->setSize(size_t(info.size()));
    return content;
}

} // namespace vorlane
