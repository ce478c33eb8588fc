// LDAP directories of the stand-in core: their values live in their parameters, and the core's list of them.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/RemoteContactDirectory.hpp>
#include <vorlane/Switchboard.hpp>

// Follows a directory from its parameters, through the core's list, to the files and back. The
// cores come from VorlanePeer, which takes a directory path when a later peer has to find the same
// files.
class TestVorlaneDirectories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void valuesLiveInTheParameters();
    void coreList();
    void persistedWithProtectedPassword();
};

// Runs once before the test functions, so the cores they create see the changed environment.
void TestVorlaneDirectories::initTestCase() {
    // No session bus: the protection key goes to a key file beside the configuration.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvar-no-bus");
}

void TestVorlaneDirectories::init() {
    // The switchboard is one object shared by the whole process, so it is reset before each test
    // to keep them independent.
    vorlane::Switchboard::instance().reset();
}

void TestVorlaneDirectories::valuesLiveInTheParameters() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto params = core->createLdapParams();
    // These three values are set on the parameters before the directory exists. The later ones are
    // set through the directory, and both groups must be found in the rebuilt one.
    params->setBindDn("uid=reader,ou=people,dc=tolvar,dc=test");
    params->setAuthMethod(vorlane::Ldap::AuthMethod::Anonymous);
    params->setServerCertificatesVerificationMode(vorlane::Ldap::CertVerificationMode::Enabled);
    auto directory = core->createLdapRemoteContactDirectory(params);
    QCOMPARE(directory->getType(), vorlane::RemoteContactDirectory::Type::Ldap);
    // The directory hands back the parameters it was given, which is what lets a second directory
    // be built from them.
    QCOMPARE(directory->getLdapRemoteContactDirectory(), params);
    directory->setServerUrl("ldaps://127.0.0.1:6360");
    // The numbers 7, 2, 100 and 3 all differ, so a value stored under another one's name would
    // show up in the checks below.
    directory->setLimit(7);
    directory->setTimeout(2);
    directory->setDelay(100);
    directory->setMinCharacters(3);
    directory->enable(false);

    // A directory rebuilt from the same parameters has every value.
    auto rebuilt = core->createLdapRemoteContactDirectory(directory->getLdapRemoteContactDirectory());
    QCOMPARE(rebuilt->getServerUrl(), std::string("ldaps://127.0.0.1:6360"));
    QCOMPARE(rebuilt->getLimit(), 7u);
    QCOMPARE(rebuilt->getTimeout(), 2u);
    QCOMPARE(rebuilt->getDelay(), 100);
    QCOMPARE(rebuilt->getMinCharacters(), 3u);
    QVERIFY(!rebuilt->enabled());
    QCOMPARE(rebuilt->getLdapRemoteContactDirectory()->getBindDn(),
             std::string("uid=reader,ou=people,dc=tolvar,dc=test"));
    // Compared as numbers: Anonymous is 0 and Enabled is 1.
    QCOMPARE(int(rebuilt->getLdapRemoteContactDirectory()->getAuthMethod()), 0);
    QCOMPARE(int(rebuilt->getLdapRemoteContactDirectory()->getServerCertificatesVerificationMode()), 1);
    // Without parameters there is no directory: the result is null.
    QVERIFY(!core->createLdapRemoteContactDirectory(nullptr));
}

void TestVorlaneDirectories::coreList() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto first = core->createLdapRemoteContactDirectory(core->createLdapParams());
    auto second = core->createLdapRemoteContactDirectory(core->createLdapParams());
    // Creating a directory does not register it. The list stays empty until
    // addRemoteContactDirectory() is called.
    QVERIFY(core->getRemoteContactDirectories().empty());
    core->removeRemoteContactDirectory(first); // never added: harmless
    core->addRemoteContactDirectory(first);
    core->addRemoteContactDirectory(second);
    // Adding a directory again neither duplicates it nor moves it to the end: the list stays
    // first, second.
    core->addRemoteContactDirectory(first);
    QCOMPARE(core->getRemoteContactDirectories(), (std::list{first, second}));
    core->removeRemoteContactDirectory(first);
    QCOMPARE(core->getRemoteContactDirectories(), std::list{second});
}

void TestVorlaneDirectories::persistedWithProtectedPassword() {
    QTemporaryDir dir;
    // An unusual string, so that finding it in a file can hardly be a coincidence.
    const std::string password = "bind-Secret-4711";
    {
        VorlanePeer peer(dir.path());
        QVERIFY(peer.start());
        auto core = peer.core();
        auto params = core->createLdapParams();
        // The address is set on the parameters here, while the restarted core is asked for it
        // through the directory's getServerUrl(): both are the same value.
        params->setServer("ldaps://127.0.0.1:6361");
        params->setBindDn("uid=reader,ou=people,dc=tolvar,dc=test");
        params->setPassword(password);
        params->setSipDomain("tolvar.test");
        auto directory = core->createLdapRemoteContactDirectory(params);
        directory->setMinCharacters(2);
        directory->setTimeout(3);
        // Registered after its values are set. The core is then stopped within this scope, so its
        // files are complete before they are searched and before a second peer opens them.
        core->addRemoteContactDirectory(directory);
        core->stop();
    }
    // The password is in no file in clear.
    QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Counts the files read, because the loop would also succeed in an empty directory and prove
    // nothing.
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(QByteArray::fromStdString(password)), qPrintable(file.fileName()));
        ++checked;
    }
    QVERIFY(checked > 0);

    // A new peer on the same directory has just the files to go by, including the key that
    // protects the password.
    VorlanePeer peer(dir.path());
    QVERIFY(peer.start());
    const auto directories = peer.core()->getRemoteContactDirectories();
    QCOMPARE(directories.size(), size_t(1));
    const auto directory = directories.front();
    QCOMPARE(directory->getServerUrl(), std::string("ldaps://127.0.0.1:6361"));
    QCOMPARE(directory->getMinCharacters(), 2u);
    QCOMPARE(directory->getTimeout(), 3u);
    // The password comes back in full, so it was stored in a form that can be reversed with the
    // key, not as a hash.
    QCOMPARE(directory->getLdapRemoteContactDirectory()->getPassword(), password);
    QCOMPARE(directory->getLdapRemoteContactDirectory()->getSipDomain(), std::string("tolvar.test"));
    // A directory restored from the files can be removed like one that was added in this run.
    peer.core()->removeRemoteContactDirectory(directory);
    QVERIFY(peer.core()->getRemoteContactDirectories().empty());
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneDirectories)
#include "tst_VorlaneDirectories.moc"
