#include "vorlane/Factory.hpp"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtMath>

#include <QFileInfo>
#include <QMimeDatabase>
#include <mutex>

#include "chat/PlainFiles.hpp"
#include "vorlane/Content.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreEnvironment.hpp"

namespace vorlane {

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

namespace {

// A short mono 16-bit PCM tone, enough for a player to read its duration.
bool writeTone(const QString &path, double frequency, int milliseconds) {
    constexpr int kRate = 8000;
    const int samples = kRate * milliseconds / 1000;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * qSin(2 * M_PI * frequency * i / kRate));
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    header << quint32(36 + pcm.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(pcm.size());
    wav += pcm;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.commit();
}

} // namespace

std::string Factory::getSoundResourcesDir() const {
    const QString base =
        m_dataDir.empty() ? QDir::tempPath() + QStringLiteral("/vorlane") : QString::fromStdString(m_dataDir);
    const QString dir = QDir(base).filePath(QStringLiteral("sounds"));
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (QDir().mkpath(dir)) {
        if (!QFile::exists(dir + QStringLiteral("/incoming_chat.wav")))
            writeTone(dir + QStringLiteral("/incoming_chat.wav"), 880, 200);
        if (!QFile::exists(dir + QStringLiteral("/ring.wav")))
            writeTone(dir + QStringLiteral("/ring.wav"), 440, 1000);
    }
    return dir.toStdString();
}

std::shared_ptr<Core> Factory::createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                          void *systemContext) {
    return createCore(configPath, factoryConfigPath, systemContext, CoreEnvironment{});
}

std::shared_ptr<Core> Factory::createCore(const std::string &configPath, const std::string &factoryConfigPath, void *,
                                          const CoreEnvironment &environment) {
    PlainFiles::removeStaleCopies();
    return std::make_shared<Core>(configPath, factoryConfigPath, environment);
}

std::shared_ptr<Content> Factory::createContentFromFile(const std::string &path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile())
        return nullptr;
    auto content = std::make_shared<Content>();
    const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
    const qsizetype slash = mime.indexOf(QLatin1Char('/'));
    content->setType(mime.left(slash).toStdString());
    content->setSubtype(mime.mid(slash + 1).toStdString());
    content->setName(info.fileName().toStdString());
    content->setFilePath(path);
    content->setSize(size_t(info.size()));
    return content;
}

} // namespace vorlane
