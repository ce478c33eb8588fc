// Data protection with its key in the Secret Service: Debian's gnome-keyring daemon on a private session bus,
// its login keyring unlocked by the test.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include <desktop/DataProtection.hpp>

using desktop::DataProtection;

namespace {
// Names the test's own bus connection, so that cleanup can close the one that setup opened.
constexpr const char *kProbe = "tolvar-test-keyring-probe";
}

// Both tests use the one bus and the one keyring daemon that setup starts, and differ in the
// folders they pass to DataProtection.
class TestDataProtectionKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void keyInTheSecretService();
    void oneKeyPerDataFolder();

private:
    QTemporaryDir m_root;
    QProcess m_bus;
    QProcess m_keyring;
};

void TestDataProtectionKeyring::initTestCase() {
    QVERIFY(m_root.isValid());
    // Without forking, the daemon stays the child that QProcess can stop later. It prints its
    // address to standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(10000))
        QSKIP("dbus-daemon is not installed");
    // Waits for a complete line, so the address cannot be read half written.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 20000);
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Set for this process as well, since DataProtection runs here and has to reach the private
    // bus. The keyring daemon gets the same address through its own environment.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    const QString home = m_root.filePath(QStringLiteral("home"));
    const QString runtime = m_root.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Private home, data, config and runtime folders keep the daemon away from the keyrings of the
    // user running the test.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    env.remove(QStringLiteral("DISPLAY"));
    m_keyring.setProcessEnvironment(env);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                     QStringLiteral("--control-directory=") + runtime + QStringLiteral("/keyring")});
    if (!m_keyring.waitForStarted(10000))
        QSKIP("gnome-keyring-daemon is not installed");
    // The login keyring's password, read from standard input up to its end.
    m_keyring.write("tolvar-test-login");
    // Closing the channel gives the daemon the end of input it waits for; without it the password
    // would not count as complete.
    m_keyring.closeWriteChannel();

    QDBusConnection probe = QDBusConnection::connectToBus(QString::fromUtf8(address), QLatin1String(kProbe));
    QVERIFY(probe.isConnected());
    // A started process is not yet a ready service. Going on before the name is registered could
    // make DataProtection find no Secret Service.
    QTRY_VERIFY_WITH_TIMEOUT(probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(),
                             20000);
}

// The keyring daemon ends before the bus it is connected to. The state checks skip a daemon that
// did not start, as when setup was skipped.
void TestDataProtectionKeyring::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QLatin1String(kProbe));
    if (m_keyring.state() != QProcess::NotRunning) {
        m_keyring.terminate();
        m_keyring.waitForFinished(5000);
    }
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished();
    }
}

void TestDataProtectionKeyring::keyInTheSecretService() {
    const QString data = m_root.filePath(QStringLiteral("data"));
    const QString config = m_root.filePath(QStringLiteral("config"));
    QByteArray blob;
    {
        DataProtection protection(data, config);
        const DataProtection::Result sealed = protection.protect("bind-password", "ldap", QStringLiteral("LDAP"));
        QVERIFY2(sealed.ok(), qPrintable(sealed.error));
        QCOMPARE(protection.keyStore(), DataProtection::KeyStore::SecretService);
        QVERIFY(!QFile::exists(protection.keyFilePath()));
        blob = sealed.data;
        // The service's calls came from their module, loaded for this first key.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(maps.readAll().contains("libtolvar_desktop_secret.so"));
    }
    // A later start finds the key again in the Secret Service.
    DataProtection again(data, config);
    const DataProtection::Result opened = again.unprotect(blob, "ldap");
    QVERIFY2(opened.ok(), qPrintable(opened.error));
    QCOMPARE(opened.data, QByteArray("bind-password"));
    QCOMPARE(again.keyStore(), DataProtection::KeyStore::SecretService);
    QVERIFY(!again.unprotect(blob, "other").ok());
}

// Both objects share the config folder, so only the data folder can tell their keys apart.
void TestDataProtectionKeyring::oneKeyPerDataFolder() {
    const QString config = m_root.filePath(QStringLiteral("config"));
    DataProtection first(m_root.filePath(QStringLiteral("first")), config);
    DataProtection second(m_root.filePath(QStringLiteral("second")), config);
    const QByteArray blob = first.protect("secret").data;
    QVERIFY(!blob.isEmpty());
    QVERIFY(!second.unprotect(blob).ok());
    // The first key still works after the second object has looked for its own, so it was not
    // replaced.
    QCOMPARE(first.unprotect(blob).data, QByteArray("secret"));
}

TOLVAR_TEST_GUILESS_MAIN(TestDataProtectionKeyring)
#include "tst_DataProtectionKeyring.moc"
