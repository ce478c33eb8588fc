/*
 * Checks what CoreModel does with its configuration: migrating the file at start, resolving and
 * applying provisioning addresses, and looking for a newer version. One model and one data folder,
 * made in initTestCase(), serve every test, so what a test leaves in the core or its file is there
 * for the next one. Most tests go through restartWith(), which swaps the file while the core is
 * stopped and waits for On. Model and test share a thread, so the core moves on only while a wait
 * runs the event loop, and signals emitted inside a call are already in the spies when it returns.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/HttpTestServer.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/TlsTestServer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {

// False as well while the model has no core, so it can be polled at any moment around a start.
bool isOn(const std::shared_ptr<CoreModel> &model) {
    return model->getCore() && model->getCore()->getGlobalState() == vorlane::GlobalState::On;
}

// QVERIFY leaves only this helper when the file cannot be opened: the test is marked as failed,
// but the caller runs on. The content is flushed when file goes out of scope.
void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// The core model runs on the test's own thread here: every library-thread function is called directly.
class TestCoreModelAuth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void migration_data();
    void migration();
    void resolveProvisioningAddress_data();
    void resolveProvisioningAddress();
    void provisioningWaitsForTheCore();
    void refusedProvisioningAddresses_data();
    void refusedProvisioningAddresses();
    void acceptedProvisioningRestartsWithNewConfiguration_data();
    void acceptedProvisioningRestartsWithNewConfiguration();
    void failedProvisioningStillReachesOn();
    void httpsProvisioning_data();
    void httpsProvisioning();
    void versionCheck_data();
    void versionCheck();

private:
    // Stops the core, replaces its configuration file, starts it again and waits for On.
    bool restartWith(const QByteArray &configuration);
    // The file restartWith() replaces. It depends on m_env, so it may be used only once
    // initTestCase() has run.
    [[nodiscard]] QString configPath() const { return m_env->dataDir() + QStringLiteral("/config/vorlanerc"); }

    // Declared before m_model, so it is destroyed after it and the data folder outlasts this
    // reference to the model.
    std::unique_ptr<TestEnvironment> m_env;
    std::shared_ptr<CoreModel> m_model;
};

// Runs before any _data() function, which is why those may already use m_env. The environment
// comes first because the model's configuration lies in its data folder.
void TestCoreModelAuth::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    m_model = CoreModel::create(QString(), QThread::currentThread());
    m_model->start();
    QTRY_VERIFY_WITH_TIMEOUT(isOn(m_model), 5000);
    SettingsModel::create();
}

void TestCoreModelAuth::cleanupTestCase() {
    m_model->getCore()->stop();
}

// A null array, QByteArray(), keeps the file as it is, so that a start can pick up what the
// previous run stored; an array that is empty but not null would truncate it. Returns false if the
// file cannot be opened, leaving the core stopped, or if On does not come within 5 seconds.
bool TestCoreModelAuth::restartWith(const QByteArray &configuration) {
    m_model->getCore()->stop();
    QFile file(configPath());
    if (!configuration.isNull()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(configuration);
        // Closed before start() so that the core reads the complete content and not what is still
        // buffered.
        file.close();
    }
    m_model->start();
    return TestWait::until([this] { return isOn(m_model); }, 5000);
}

// The four numbers are the values expected after the start, with -1 for a video entry that must be
// absent. Versions below 7 get the missing accept and initiate entries, a direction of 2 and
// version 7: the row with version 3 and direction 1 ends as 1, 0, 2, 7. From version 7 on nothing
// is written, so direction 5 stays and the two missing entries stay missing.
void TestCoreModelAuth::migration_data() {
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<int>("accept");
    QTest::addColumn<int>("initiate");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("version");

    QTest::newRow("no version: missing video policy filled in") << QByteArray("[ui]\nlang=en\n") << 1 << 0 << 2 << 7;
    QTest::newRow("no version: present values kept, direction forced")
        << QByteArray("[video]\nautomatically_accept=0\nautomatically_initiate=1\nautomatically_accept_direction=5\n")
        << 0 << 1 << 2 << 7;
    QTest::newRow("older version migrated")
        << QByteArray("[ui]\nrc_version=3\n[video]\nautomatically_accept_direction=1\n") << 1 << 0 << 2 << 7;
    QTest::newRow("current version untouched")
        << QByteArray("[ui]\nrc_version=7\n[video]\nautomatically_accept_direction=5\n") << -1 << -1 << 5 << 7;
    QTest::newRow("newer version untouched")
        << QByteArray("[ui]\nrc_version=8\n[video]\nautomatically_accept_direction=5\n") << -1 << -1 << 5 << 8;
}

void TestCoreModelAuth::migration() {
    QFETCH(QByteArray, configuration);
    QFETCH(int, accept);
    QFETCH(int, initiate);
    QFETCH(int, direction);
    QFETCH(int, version);
    if (version > 7)
        QTest::ignoreMessage(QtWarningMsg,
                             "[CoreModel]: RC file version (8) is more recent than app rc file version (7)!!!");
    QVERIFY(restartWith(configuration));
    auto config = m_model->getCore()->getConfig();
    // The default of -1 tells a missing entry from one stored as 0.
    QCOMPARE(config->getInt("video", "automatically_accept", -1), accept);
    QCOMPARE(config->getInt("video", "automatically_initiate", -1), initiate);
    QCOMPARE(config->getInt("video", "automatically_accept_direction", -1), direction);
    QCOMPARE(config->getInt("ui", "rc_version", 0), version);
}

void TestCoreModelAuth::resolveProvisioningAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: the failure signal

    const QString local = QDir(m_env->dataDir() + QStringLiteral("/config")).absoluteFilePath("remote.xml");
    writeFile(local, "<config/>");
    QTest::newRow("https address unchanged") << "https://provisioning.example.test/tolvar.xml?id=1"
                                             << "https://provisioning.example.test/tolvar.xml?id=1";
    QTest::newRow("file address unchanged") << "file://" + local << "file://" + local;
    QTest::newRow("bare name found in the configuration folder") << "remote.xml"
                                                                 << "file://" + local;
    QTest::newRow("windows path unchanged") << "C:\\Users\\me\\tolvar.xml"
                                            << "C:\\Users\\me\\tolvar.xml";
    QTest::newRow("bare name found nowhere") << "nowhere.xml" << QString();
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("plain http refused") << "http://provisioning.example.test/tolvar.xml" << QString();
    QTest::newRow("other scheme refused") << "ftp://provisioning.example.test/tolvar.xml" << QString();
}

// Needs a core that is already on: useFetchConfig() then answers before it returns, with exactly
// one of the two signals, so the counts are read without waiting. The flag passed in comes back as
// the signal's second argument.
void TestCoreModelAuth::resolveProvisioningAddress() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QSignalSpy requested(m_model.get(), &CoreModel::requestFetchConfig);
    QSignalSpy failed(m_model.get(), &CoreModel::fetchConfigFailed);
    m_model->useFetchConfig(text, false);
    if (expected.isEmpty()) {
        QCOMPARE(requested.count(), 0);
        QCOMPARE(failed.count(), 1);
        // The failure signal has to carry a text, whatever its wording.
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    } else {
        QCOMPARE(failed.count(), 0);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), expected);
        QCOMPARE(requested.at(0).at(1).toBool(), false);
    }
}

// Covers the deferred path of useFetchConfig(). Called before On it emits nothing at first, and
// once the core is on it emits the address with the flag true, although false was passed.
void TestCoreModelAuth::provisioningWaitsForTheCore() {
    m_model->getCore()->stop();
    // Not followed by a wait for On, unlike in restartWith(): the call below has to meet a core
    // that is still starting.
    m_model->start();
    QSignalSpy requested(m_model.get(), &CoreModel::requestFetchConfig);
    const QString address = QStringLiteral("https://provisioning.example.test/a.xml");
    m_model->useFetchConfig(address, false);
    QCOMPARE(requested.count(), 0);
    // Startup is not On: the wait is renewed until the core is on, then the user is asked.
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), address);
    QCOMPARE(requested.at(0).at(1).toBool(), true);
    // Further iterations would bring out a second request if the renewed wait were not over after
    // the first.
    QVERIFY(waitIterations(*m_model->getCore()));
    QCOMPARE(requested.count(), 1);
}

void TestCoreModelAuth::refusedProvisioningAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain http") << "http://provisioning.example.test/tolvar.xml";
    QTest::newRow("missing local file") << "file://" + m_env->dataDir() + "/missing.xml";
}

// A refusal leaves no trace: no restart is requested and no address is stored. The last check
// relies on earlier tests having left the provisioning address empty.
void TestCoreModelAuth::refusedProvisioningAddresses() {
    QFETCH(QString, text);
    QSignalSpy restart(m_model.get(), &CoreModel::requestRestart);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Remote provisionning cannot be retrieved"));
    QVERIFY(!m_model->setFetchConfig(text));
    QCOMPARE(restart.count(), 0);
    QVERIFY(m_model->getCore()->getProvisioningUri().empty());
}

void TestCoreModelAuth::acceptedProvisioningRestartsWithNewConfiguration_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("document");
    // The space in the name makes the encoding visible: the stored address must end in
    // prov%20file.xml. The ini row sends the same settings in the other format, and the test tells
    // the two apart by the file suffix.
    QTest::newRow("xml document") << "prov file.xml"
                                  << QByteArray("<config><section name=\"ui\"><entry name=\"provisioned\" "
                                                "overwrite=\"true\">xml</entry></section>"
                                                "<section name=\"proxy_0\"><entry name=\"reg_identity\">"
                                                "sip:carol@prov.test</entry><entry name=\"reg_sendregister\">0"
                                                "</entry></section></config>");
    QTest::newRow("ini document") << "prov.ini"
                                  << QByteArray("[ui]\nprovisioned=ini\n[proxy_0]\nreg_identity=sip:carol@prov.test\n"
                                                "reg_sendregister=0\n");
}

// Follows an address through two restarts. setFetchConfig() only stores it and asks for a restart;
// the first restart fetches and applies the document and clears the address, and the second must
// find the values in the configuration without fetching again.
void TestCoreModelAuth::acceptedProvisioningRestartsWithNewConfiguration() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, document);
    // Starts from a file without accounts or a "provisioned" entry, so both can come only from the
    // document.
    QVERIFY(restartWith(QByteArray("[ui]\nrc_version=7\n")));
    // Must live until the first restart is over, because the document is read during that start
    // and not by setFetchConfig().
    QTemporaryDir dir;
    writeFile(dir.filePath(fileName), document);

    // A Windows-style separator is turned into a slash, and the address handed over fully encoded.
    QSignalSpy restart(m_model.get(), &CoreModel::requestRestart);
    QVERIFY(m_model->setFetchConfig("file://" + dir.path() + "\\" + fileName));
    QCOMPARE(restart.count(), 1);
    QCOMPARE(QString::fromStdString(m_model->getCore()->getProvisioningUri()),
             QString::fromLatin1(QUrl::fromLocalFile(dir.filePath(fileName)).toEncoded()));

    // Both spies are set up before the restart, since Configuring passes while restartWith() is
    // still waiting for On.
    QSignalSpy configuring(m_model.get(), &CoreModel::configuringStatus);
    QSignalSpy states(m_model.get(), &CoreModel::globalStateChanged);
    // The null array keeps the file that now holds the provisioning address; writing a new one
    // would lose it.
    QVERIFY(restartWith(QByteArray()));
    QCOMPARE(configuring.count(), 1);
    QCOMPARE(configuring.at(0).at(1).value<vorlane::ConfiguringState>(), vorlane::ConfiguringState::Successful);
    QList<vorlane::GlobalState> seen;
    for (const auto &args : states)
        seen << args.at(1).value<vorlane::GlobalState>();
    QVERIFY(seen.contains(vorlane::GlobalState::Configuring));
    auto core = m_model->getCore();
    QCOMPARE(core->getConfig()->getString("ui", "provisioned", ""),
             std::string(fileName.endsWith(".xml") ? "xml" : "ini"));
    const auto accounts = core->getAccountList();
    QCOMPARE(accounts.size(), size_t(1));
    QCOMPARE(accounts.front()->getParams()->getIdentityAddress()->asStringUriOnly(),
             std::string("sip:carol@prov.test"));
    QVERIFY(core->getProvisioningUri().empty());

    // Applied once: the next start does not configure again.
    states.clear();
    QVERIFY(restartWith(QByteArray()));
    for (const auto &args : states)
        QVERIFY(args.at(1).value<vorlane::GlobalState>() != vorlane::GlobalState::Configuring);
    QCOMPARE(m_model->getCore()->getConfig()->getString("ui", "provisioned", ""),
             std::string(fileName.endsWith(".xml") ? "xml" : "ini"));
}

void TestCoreModelAuth::failedProvisioningStillReachesOn() {
    QVERIFY(restartWith(QByteArray("[ui]\nrc_version=7\n")));
    // Nothing listens on port 1: the fetch fails.
    QCOMPARE(m_model->getCore()->setProvisioningUri("https://127.0.0.1:1/tolvar.xml"), 0);
    QSignalSpy configuring(m_model.get(), &CoreModel::configuringStatus);
    QVERIFY(restartWith(QByteArray()));
    QCOMPARE(configuring.count(), 1);
    QCOMPARE(configuring.at(0).at(1).value<vorlane::ConfiguringState>(), vorlane::ConfiguringState::Failed);
    QVERIFY(!configuring.at(0).at(2).value<std::string>().empty());
    // Kept for the next start: only a successful application clears it.
    QCOMPARE(m_model->getCore()->getProvisioningUri(), std::string("https://127.0.0.1:1/tolvar.xml"));
    // Removes the kept address, which the next start would otherwise try to fetch again.
    m_model->getCore()->getConfig()->cleanEntry("misc", "config-uri");
}

void TestCoreModelAuth::httpsProvisioning_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("server certified by the configured root CA") << true;
    QTest::newRow("server of an unknown CA") << false;
}

// The same server and document are used in both rows; only the root CA differs. Both the CA and
// the address are set before the restart, so the new start has to take over both.
void TestCoreModelAuth::httpsProvisioning() {
    QFETCH(bool, trusted);
    TlsTestServer server;
    // Skipped before the core is touched, so a machine without TLS support leaves the shared state
    // alone.
    if (!server.listen())
        QSKIP("openssl or TLS support is missing");
    server.setBody(QStringLiteral("/tolvar.xml"),
                   "<config><section name=\"ui\"><entry name=\"provisioned\" overwrite=\"true\">https</entry>"
                   "</section></config>");
    QVERIFY(restartWith(QByteArray("[ui]\nrc_version=7\n")));
    if (trusted)
        m_model->getCore()->setRootCa(server.caFilePath().toStdString());

    QVERIFY(m_model->setFetchConfig(server.url(QStringLiteral("/tolvar.xml")).toString()));
    QSignalSpy configuring(m_model.get(), &CoreModel::configuringStatus);
    QVERIFY(restartWith(QByteArray()));
    QCOMPARE(configuring.count(), 1);
    QCOMPARE(configuring.at(0).at(1).value<vorlane::ConfiguringState>(),
             trusted ? vorlane::ConfiguringState::Successful : vorlane::ConfiguringState::Failed);
    QCOMPARE(m_model->getCore()->getConfig()->getString("ui", "provisioned", ""), std::string(trusted ? "https" : ""));
    // A rejected certificate ends the connection before a request is counted. The single request
    // of the trusted row also shows that setFetchConfig() fetched nothing itself.
    QCOMPARE(server.requestCount(), trusted ? 1 : 0);
    // Needed for the untrusted row, where the failed fetch leaves the address in place.
    m_model->getCore()->getConfig()->cleanEntry("misc", "config-uri");
}

// Each row is checked against a running version of 6.0.2, so 6.1.0 counts as newer and 6.0.2 as up
// to date. The row with the setting off serves 9.0.0, so a check made by mistake would give a
// result.
void TestCoreModelAuth::versionCheck_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result"); // -1: no result
    QTest::addColumn<QString>("version");

    QTest::newRow("newer version") << true << 200 << QByteArray("6.1.0 https://downloads.example.test/t.deb\n")
                                   << int(vorlane::VersionUpdateCheckResult::NewVersionAvailable) << "6.1.0";
    QTest::newRow("same version") << true << 200 << QByteArray("6.0.2 https://downloads.example.test/t.deb")
                                  << int(vorlane::VersionUpdateCheckResult::UpToDate) << "6.0.2";
    QTest::newRow("missing document") << true << 404 << QByteArray("nothing")
                                      << int(vorlane::VersionUpdateCheckResult::Error) << QString();
    QTest::newRow("setting off") << false << 200 << QByteArray("9.0.0 x") << -1 << QString();
}

void TestCoreModelAuth::versionCheck() {
    QFETCH(bool, enabled);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, result);
    QFETCH(QString, version);

    HttpTestServer server;
    QVERIFY(server.listen());
    server.setResponse(QStringLiteral("/versions/linux.txt"), {status, body, {}});
    auto config = m_model->getCore()->getConfig();
    config->setInt("ui", "check_for_update_enabled", enabled ? 1 : 0);
    // Only the folder is configured, with its closing slash; the core adds linux.txt, which is the
    // path the server answers.
    config->setString("misc", "version_check_url_root", server.url("/versions/").toString().toStdString());

    QSignalSpy results(m_model.get(), &CoreModel::versionUpdateCheckResultReceived);
    m_model->checkForUpdate("6.0.2", true);
    // The flag follows the argument of the latest call, even when the setting is off and no check
    // is made; the second call in the branch below shows it going back to false.
    QVERIFY(m_model->isCheckForUpdateRequestedByUser());
    if (result < 0) {
        // An absent result can be seen only after the core has had some iterations to send a
        // request.
        QVERIFY(waitIterations(*m_model->getCore()));
        QCOMPARE(results.count(), 0);
        QCOMPARE(server.requestCount(QStringLiteral("/versions/linux.txt")), 0);
        m_model->checkForUpdate("6.0.2", false);
        QVERIFY(!m_model->isCheckForUpdateRequestedByUser());
        return;
    }
    QVERIFY(results.wait(5000));
    QCOMPARE(int(results.at(0).at(1).value<vorlane::VersionUpdateCheckResult>()), result);
    QCOMPARE(QString::fromStdString(results.at(0).at(2).value<std::string>()), version);
    // The last argument tells the receiver whether the user asked for the check, and here it must
    // be the true passed above.
    QCOMPARE(results.at(0).at(4).toBool(), true);
}

TOLVAR_TEST_GUILESS_MAIN(TestCoreModelAuth)
#include "tst_CoreModelAuth.moc"
