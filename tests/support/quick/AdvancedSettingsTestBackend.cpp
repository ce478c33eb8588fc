/*
 * Gives the advanced settings tests a view of what really reached the library core, and local
 * servers for the core to fetch from. Core and settings values are read on the library thread into
 * locals, which works because the calls return after the lambda has run. The provisioning and
 * version servers start on first use and are then kept, so their request counts run on over later
 * calls. Codec objects and their download count come from a TestCodecServer held for the object's
 * lifetime.
 */
#include "support/quick/AdvancedSettingsTestBackend.hpp"

#include <QDir>
#include <QFile>
#include <QQmlEngine>

#include "model/setting/SettingsModel.hpp"
#include "support/HttpTestServer.hpp"
#include "support/TlsTestServer.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/TestCodecServer.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/PayloadType.hpp>

// Each call makes a new object and leaves its ownership at the default, so the QML engine that
// asked for the singleton deletes it.
AdvancedSettingsTestBackend *AdvancedSettingsTestBackend::create(QQmlEngine *, QJSEngine *) {
    return new AdvancedSettingsTestBackend();
}

AdvancedSettingsTestBackend::AdvancedSettingsTestBackend()
    : m_codecs(std::make_unique<TestCodecServer>()) {}

AdvancedSettingsTestBackend::~AdvancedSettingsTestBackend() = default;

bool AdvancedSettingsTestBackend::storedAutoStart() const {
    bool stored = false;
    LibraryThreadCalls::run([&] { stored = SettingsModel::getInstance()->getAutoStart(); });
    return stored;
}

// Returns the address to fetch, or an empty string if the server cannot listen. Calling again
// replaces the body at the same address.
QString AdvancedSettingsTestBackend::serveProvisioning(const QString &body) {
    if (!m_provisioning) {
        auto server = std::make_unique<TlsTestServer>();
        if (!server->listen())
            return {};
        // The member is set only after listening succeeded, so a failed start leaves it null and
        // the next call tries afresh.
        m_provisioning = std::move(server);
    }
    m_provisioning->setBody(QStringLiteral("/provisioning.xml"), body.toUtf8());
    // The core must accept the test server's certificate authority before it fetches the address,
    // or the TLS handshake would fail.
    LibraryThreadCalls::trustCertificateAuthority(m_provisioning->caFilePath().toStdString());
    return m_provisioning->url(QStringLiteral("/provisioning.xml")).toString();
}

int AdvancedSettingsTestBackend::provisioningRequests() const {
    return m_provisioning ? m_provisioning->requestCount() : 0;
}

// A missing key reads as an empty string, the same as a key stored empty.
QString AdvancedSettingsTestBackend::coreConfigValue(const QString &section, const QString &key) const {
    std::string value;
    LibraryThreadCalls::withCore([&](const auto &core) {
        value = core->getConfig()->getString(section.toStdString(), key.toStdString(), "");
    });
    return QString::fromStdString(value);
}

int AdvancedSettingsTestBackend::coreMediaEncryption() const {
    int encryption = -1;
    LibraryThreadCalls::withCore([&](const auto &core) { encryption = int(core->getMediaEncryption()); });
    return encryption;
}

bool AdvancedSettingsTestBackend::coreMediaEncryptionMandatory() const {
    bool mandatory = false;
    LibraryThreadCalls::withCore([&](const auto &core) { mandatory = core->isMediaEncryptionMandatory(); });
    return mandatory;
}

bool AdvancedSettingsTestBackend::coreAudioCodecEnabled(const QString &mimeType) const {
    bool enabled = false;
    LibraryThreadCalls::withCore([&](const auto &core) {
        // The loop runs to the end, so if several payload types share a MIME type, the last one
        // decides: enabled then disabled gives false. A type the core does not list also gives
        // false.
        for (const auto &codec : core->getAudioPayloadTypes())
            if (QString::fromStdString(codec->getMimeType()) == mimeType)
                enabled = codec->enabled();
    });
    return enabled;
}

// Creates the log folder if needed and writes a file that logFileCount() will match: with the
// prefix "app" it is "app9.log", which fits "app*.log".
bool AdvancedSettingsTestBackend::plantLogFile() {
    const QString folder = QString::fromStdString(vorlane::Core::getLogCollectionPath());
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QFile file(folder + QStringLiteral("/") + QString::fromStdString(vorlane::Core::getLogCollectionPrefix()) +
               QStringLiteral("9.log"));
    return file.open(QIODevice::WriteOnly) && file.write("planted\n") > 0;
}

int AdvancedSettingsTestBackend::logFileCount() const {
    const QString folder = QString::fromStdString(vorlane::Core::getLogCollectionPath());
    const QString prefix = QString::fromStdString(vorlane::Core::getLogCollectionPrefix());
    return int(QDir(folder).entryList({prefix + QStringLiteral("*.log")}, QDir::Files).size());
}

// Serves the body as the version file and points the core at its folder, keeping the server only
// if it could listen.
bool AdvancedSettingsTestBackend::serveVersionCheck(const QString &body) {
    if (!m_versions) {
        auto server = std::make_unique<HttpTestServer>();
        if (!server->listen())
            return false;
        m_versions = std::move(server);
    }
    m_versions->setResponse(QStringLiteral("/versions/linux.txt"), {200, body.toUtf8(), {}});
    // The stored root ends in a slash and leaves out the file name; versionCheckRequests() counts
    // requests for linux.txt beneath it.
    const std::string root = m_versions->url(QStringLiteral("/versions/")).toString().toStdString();
    LibraryThreadCalls::withCore([&root](const auto &core) {
        core->getConfig()->setInt("ui", "check_for_update_enabled", 1);
        core->getConfig()->setString("misc", "version_check_url_root", root);
    });
    return true;
}

int AdvancedSettingsTestBackend::versionCheckRequests() const {
    return m_versions ? m_versions->requestCount(QStringLiteral("/versions/linux.txt")) : 0;
}

QObject *AdvancedSettingsTestBackend::createCodec(const QString &kind) {
    // Codec objects are made on the library thread, as the application makes them.
    QObject *codec = nullptr;
    LibraryThreadCalls::run([&] { codec = m_codecs->createCodec(kind); });
    // The object is returned to QML without a parent set here; CppOwnership keeps the JavaScript
    // garbage collector from deleting it.
    QQmlEngine::setObjectOwnership(codec, QQmlEngine::CppOwnership);
    return codec;
}

int AdvancedSettingsTestBackend::codecArchiveRequests() const {
    return m_codecs->archiveRequests();
}
