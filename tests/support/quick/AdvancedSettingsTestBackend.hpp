#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;
class HttpTestServer;
class TestCodecServer;
class TlsTestServer;

// What the settings and help views' Qt Quick tests reach under the application object: the stored auto start, a
// local https server that serves a provisioning file, codecs served for installation, the log collection's files,
// a served version file, and what the library core holds of encryption, codecs and configuration. The QML singleton AdvancedSettingsTest (module "SettingsTest").
class AdvancedSettingsTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AdvancedSettingsTest)
    QML_SINGLETON
public:
    static AdvancedSettingsTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~AdvancedSettingsTestBackend() override;

    // The auto start the settings model holds.
    Q_INVOKABLE [[nodiscard]] bool storedAutoStart() const;
    // Serves `body` at an https address that the library core trusts; empty when TLS is not at hand.
    Q_INVOKABLE QString serveProvisioning(const QString &body);
    Q_INVOKABLE [[nodiscard]] int provisioningRequests() const;
    // A value of the library core's configuration, empty when absent.
    Q_INVOKABLE [[nodiscard]] QString coreConfigValue(const QString &section, const QString &key) const;
    Q_INVOKABLE [[nodiscard]] int coreMediaEncryption() const;
    Q_INVOKABLE [[nodiscard]] bool coreMediaEncryptionMandatory() const;
    // Whether the core's audio codec of that MIME type is enabled.
    Q_INVOKABLE [[nodiscard]] bool coreAudioCodecEnabled(const QString &mimeType) const;
    // A file of the library's log collection, put there as the collection writes them; the number of them.
    Q_INVOKABLE bool plantLogFile();
    Q_INVOKABLE [[nodiscard]] int logFileCount() const;
    // Serves the version file of the library's version check with `body`, and turns the check on.
    Q_INVOKABLE bool serveVersionCheck(const QString &body);
    Q_INVOKABLE [[nodiscard]] int versionCheckRequests() const;
    // A downloadable codec served as `kind` (see TestCodecServer), and the requests for its archive.
    Q_INVOKABLE QObject *createCodec(const QString &kind);
    Q_INVOKABLE [[nodiscard]] int codecArchiveRequests() const;

private:
    AdvancedSettingsTestBackend();

    std::unique_ptr<TlsTestServer> m_provisioning;
    std::unique_ptr<TestCodecServer> m_codecs;
    std::unique_ptr<HttpTestServer> m_versions;
};
