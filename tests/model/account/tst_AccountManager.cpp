/*
 * Tests sign-in, account creation and code linking through AccountManager, with a real core and
 * the Switchboard singleton playing the SIP domain and the account service. One core is started
 * for the whole run; before each test the board is reset and filled again, and after it the
 * accounts and credentials are removed. Outcomes arrive later as signals, so the tests attach
 * their spies before making a request and then wait with the event loop running. Refusals that
 * login() can decide by itself come back at once through its return value and error text.
 */
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include "model/account/AccountManager.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/LogCapture.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/core/CoreIterations.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "example.org";
constexpr const char *kServiceHost = "subscribe.example.org";

std::shared_ptr<vorlane::Core> core() {
    return CoreModel::getInstance()->getCore();
}

using ConfigMap = QMap<QString, QString>;

// Every entry of the writable configuration, "section/key" to value.
ConfigMap configEntries() {
    // The sorted map makes two snapshots comparable with one QCOMPARE, whatever order the sections
    // and keys come in. An added, removed or changed entry makes them differ.
    ConfigMap entries;
    auto config = core()->getConfig();
    for (const auto &section : config->getSectionsNamesList())
        for (const auto &key : config->getKeysNamesList(section))
            entries.insert(QString::fromStdString(section + "/" + key),
                           QString::fromStdString(config->getString(section, key, "")));
    return entries;
}

} // namespace

// Lets these enums travel in a QVariant, which is how QSignalSpy keeps signal arguments and how
// value<>() reads them back.
Q_DECLARE_METATYPE(vorlane::RegistrationState)
Q_DECLARE_METATYPE(vorlane::Reason)

class TestAccountManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templatesFillNewAccounts_data();
    void templatesFillNewAccounts();
    void emptyDomainUsesTheBuiltInService();
    void signInRegistersAndBecomesDefault();
    void wrongPasswordRemovesEverything();
    void refusedBeforeAdding_data();
    void refusedBeforeAdding();
    void secondSignInOnTheSameManager();

    void creationPollsUntilValidated();
    void secondRapidRequestReplacesTheFirst();
    void releasedManagerStopsPolling();
    void creationWithAnEarlierToken();
    void creationErrors_data();
    void creationErrors();
    void linkWithCode();

private:
    // The 50 ms interval keeps the polling tests short, and links are recorded in m_opened instead
    // of reaching a browser. The opener captures this, so a manager must not outlive the test
    // object; the tests hold theirs in local variables.
    std::unique_ptr<AccountManager> newManager() {
        auto manager = std::make_unique<AccountManager>();
        manager->setTokenPollInterval(50);
        manager->setUrlOpener([this](const QUrl &url) { m_opened << url; });
        return manager;
    }
    void removeAllAccounts();

    // Declared before the core model so that it is constructed earlier and destroyed later.
    TestEnvironment m_env;
    std::shared_ptr<CoreModel> m_coreModel;
    QTranslator m_translator;
    QList<QUrl> m_opened;
};

void TestAccountManager::initTestCase() {
    qRegisterMetaType<vorlane::RegistrationState>();
    qRegisterMetaType<vorlane::Reason>();
    // The tests compare error messages with their English texts, so the translation is installed
    // before the core starts.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // The core is given the test's own thread, from which the tests also call it directly.
    // QTRY_COMPARE keeps the event loop running until the core reports On; the settings model is
    // created only then.
    m_coreModel = CoreModel::create(QString(), QThread::currentThread());
    m_coreModel->start();
    QTRY_COMPARE(core()->getGlobalState(), vorlane::GlobalState::On);
    QVERIFY(SettingsModel::create());
}

void TestAccountManager::init() {
    auto &board = vorlane::Switchboard::instance();
    // The reset comes first, or it would take away the domain, user and service added after it.
    board.reset();
    board.addDomain(kDomain);
    board.addUser(kDomain, "alice", "alice-pass");
    board.addAccountService(kServiceHost, kDomain);
    // Set before the test body runs, so the snapshots that compare the configuration before and
    // after a sign-in both contain it.
    core()->getConfig()->setString("account_creator", "url", std::string("https://") + kServiceHost + "/api/");
    m_opened.clear();
}

// Qt Test also calls this after a failed test, so accounts left by an early return do not reach
// the next one.
void TestAccountManager::cleanup() {
    removeAllAccounts();
}

void TestAccountManager::removeAllAccounts() {
    for (const auto &account : core()->getAccountList())
        core()->removeAccountWithData(account);
    // Credentials are cleared separately because a created account leaves them in the core without
    // an entry in the account list. The flush then lets the core work off the removals before the
    // next test starts.
    core()->clearAllAuthInfo();
    QVERIFY(flushIterations(*core()));
}

// The two templates differ in each column. The last one tells whether the template brings a server
// address of its own.
void TestAccountManager::templatesFillNewAccounts_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<int>("expires");
    QTest::addColumn<bool>("publish");
    QTest::addColumn<bool>("avpf");
    QTest::addColumn<bool>("server");
    QTest::newRow("built-in service") << "use-app-sip-account.rc"
                                      << "SHA-256" << 600 << true << true << true;
    QTest::newRow("other provider") << "use-other-sip-account.rc"
                                    << "MD5" << 3600 << false << false << false;
}

void TestAccountManager::templatesFillNewAccounts() {
    QFETCH(QString, file);
    QFETCH(QString, algorithm);
    QFETCH(int, expires);
    QFETCH(bool, publish);
    QFETCH(bool, avpf);
    QFETCH(bool, server);
    AccountManager manager;
    auto account = manager.createAccount(file);
    QVERIFY(account);
    auto config = core()->getConfig();
    // Loading a template also writes into the core's configuration. The fallbacks passed here,
    // empty text and 0, differ from the expected values, so an entry that was not written fails
    // the comparison.
    QCOMPARE(QString::fromStdString(config->getString("assistant", "algorithm", "")), algorithm);
    QCOMPARE(config->getInt("sip", "sip_tcp_port", 0), -2);
    QCOMPARE(config->getString("video", "displaytype", ""), std::string("VSMQOGL"));
    const auto params = account->getParams();
    QCOMPARE(params->getExpires(), expires);
    QCOMPARE(params->publishEnabled(), publish);
    QCOMPARE(params->getAvpfMode() == vorlane::AVPFMode::Enabled, avpf);
    QCOMPARE(params->getServerAddress() != nullptr, server);
    // createAccount() only builds the account; adding it to the core is a separate step that
    // login() takes.
    QVERIFY(core()->getAccountList().empty());
}

void TestAccountManager::emptyDomainUsesTheBuiltInService() {
    const std::string service = AccountManager::getServiceDomain().toStdString();
    auto manager = newManager();
    QString error;
    // A true result means only that the sign-in was started. The test looks at the account's
    // parameters and does not wait for a registration.
    QVERIFY(manager->login("zoe", "pw", "", "", vorlane::TransportType::Tls, error));
    auto account = core()->getAccountList().front();
    QCOMPARE(account->getParams()->getIdentityAddress()->asStringUriOnly(), "sip:zoe@" + service);
    // No account before: the template's server stays, with its TLS transport.
    QCOMPARE(account->getParams()->getServerAddress()->getDomain(), service);
    QVERIFY(!account->getParams()->getQuorinServerUrl().empty());

    // With an account in the core the domain becomes the service's, compared as such.
    auto second = newManager();
    // The user name is compared without regard to case, so ZOE is taken for the zoe already
    // present, although the transport differs.
    QVERIFY(!second->login("ZOE", "pw", "", "", vorlane::TransportType::Udp, error));
    QCOMPARE(error, QStringLiteral("The account is already connected"));
    // A refusal as duplicate leaves the manager free: the same one accepts another user right
    // after.
    QVERIFY(second->login("yann", "pw", "", "", vorlane::TransportType::Udp, error));
    auto yann = core()->getAccountList().back();
    QCOMPARE(yann->getParams()->getServerAddress()->getDomain(), service);
    QCOMPARE(yann->getParams()->getTransport(), vorlane::TransportType::Udp);
    QVERIFY(yann->getParams()->getQuorinServerUrl().empty());
}

void TestAccountManager::signInRegistersAndBecomesDefault() {
    auto manager = newManager();
    // Attached before login(), so that the first state, Progress, is recorded as well.
    QSignalSpy states(manager.get(), &AccountManager::registrationStateChanged);
    QString error;
    QVERIFY(
        manager->login("sip:alice@example.org", "alice-pass", "Alice", kDomain, vorlane::TransportType::Tcp, error));
    QVERIFY(error.isEmpty());
    QTRY_VERIFY(!states.isEmpty() &&
                states.last().at(0).value<vorlane::RegistrationState>() == vorlane::RegistrationState::Ok);
    QCOMPARE(states.first().at(0).value<vorlane::RegistrationState>(), vorlane::RegistrationState::Progress);

    auto account = core()->getDefaultAccount();
    QVERIFY(account);
    const auto params = account->getParams();
    // The full address typed as the user name is reduced to its user part.
    QCOMPARE(params->getIdentityAddress()->getUsername(), std::string("alice"));
    QCOMPARE(params->getIdentityAddress()->getDisplayName(), std::string("Alice"));
    // Another provider: server "sip:<domain>" with the chosen transport.
    QCOMPARE(params->getServerAddress()->getDomain(), std::string(kDomain));
    QCOMPARE(params->getTransport(), vorlane::TransportType::Tcp);
    // MD5 is the algorithm of the template for other providers, so this shows which of the two was
    // applied.
    QCOMPARE(core()->getConfig()->getString("assistant", "algorithm", ""), std::string("MD5"));

    // The same user, typed differently, on the same domain.
    auto second = newManager();
    // Both user and domain match regardless of case. The password plays no part, because the
    // duplicate is refused before anything is sent.
    QVERIFY(!second->login("ALICE", "x", "", "Example.org", vorlane::TransportType::Udp, error));
    QCOMPARE(error, QStringLiteral("The account is already connected"));
    QCOMPARE(core()->getAccountList().size(), size_t(1));
}

void TestAccountManager::wrongPasswordRemovesEverything() {
    const LogCapture log;
    // Taken before the sign-in, while no template value has been written, to be compared once the
    // failed account is gone.
    const ConfigMap before = configEntries();
    auto manager = newManager();
    QSignalSpy states(manager.get(), &AccountManager::registrationStateChanged);
    QString error;
    QVERIFY(manager->login("alice", "wrong", "", kDomain, vorlane::TransportType::Udp, error));
    // The credentials are in the core as soon as login() returns, so finding none after the
    // failure means they were removed.
    QVERIFY(!core()->getAuthInfoList().empty());
    // Finds the first Failed state by its position. Looking at the last state would not do, since
    // the removal adds further states behind it and Failed may already have been passed.
    const auto failedAt = [&] {
        for (int i = 0; i < states.size(); ++i)
            if (states.at(i).at(0).value<vorlane::RegistrationState>() == vorlane::RegistrationState::Failed)
                return i;
        return -1;
    };
    QTRY_VERIFY(failedAt() >= 0);
    const auto failed = states.at(failedAt());
    QCOMPARE(failed.at(1).value<vorlane::Reason>(), vorlane::Reason::Forbidden);
    QCOMPARE(failed.at(2).toString(), QStringLiteral("Username and password do not match"));

    QVERIFY(core()->getAccountList().empty());
    QVERIFY(core()->getAuthInfoList().empty());
    // The removal completes with Cleared; the manager then accepts a new sign-in.
    QTRY_VERIFY(states.last().at(0).value<vorlane::RegistrationState>() == vorlane::RegistrationState::Cleared);
    QCOMPARE(configEntries(), before);
    // The same manager signs in again, now with the right password, which works because the failed
    // attempt has been cleared completely.
    QVERIFY(manager->login("alice", "alice-pass", "", kDomain, vorlane::TransportType::Udp, error));
    QTRY_VERIFY(states.last().at(0).value<vorlane::RegistrationState>() == vorlane::RegistrationState::Ok);
    // The capture spans both sign-ins. The rejected password is an ordinary word, so any log
    // message with "wrong" in it fails this check as well.
    QVERIFY(!log.all().contains("wrong"));
}

// One row for each input that can be refused: the registrar, the outbound proxy and the domain.
// The other inputs of a row are valid or empty, so the message can be traced to the one at fault.
void TestAccountManager::refusedBeforeAdding_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("registrar");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("error");
    QTest::newRow("invalid registrar") << "bob" << kDomain << "sip:<bad"
                                       << ""
                                       << "Registrar uri is invalid. Please make sure it matches the following format "
                                          ": sip:host>:<port>;transport=<transport> (:<port> is optional)";
    // The port 99999 is above the highest possible one, 65535.
    QTest::newRow("invalid outbound proxy")
        << "bob" << kDomain << ""
        << "sip:host:99999"
        << "Outbound proxy uri is invalid. Please make sure it matches the following format : "
           "sip:host>:<port>;transport=<transport> (:<port> is optional)";
    // With no registrar given, the server address has to be made from the domain, and the space in
    // it prevents that.
    QTest::newRow("domain that makes no server address")
        << "bob"
        << "bad domain"
        << ""
        << ""
        << "Unable to create proxy address. Please check the domain name.";
}

void TestAccountManager::refusedBeforeAdding() {
    QFETCH(QString, username);
    QFETCH(QString, domain);
    QFETCH(QString, registrar);
    QFETCH(QString, proxy);
    QFETCH(QString, error);
    const ConfigMap before = configEntries();
    auto manager = newManager();
    QString text;
    // The refusal is immediate: no signal is awaited, and the core must hold neither account nor
    // credentials when the call returns.
    QVERIFY(!manager->login(username, "pw", "", domain, vorlane::TransportType::Udp, text, registrar, proxy));
    QCOMPARE(text, error);
    QVERIFY(core()->getAccountList().empty());
    QVERIFY(core()->getAuthInfoList().empty());
    // No value of the template stays behind.
    QCOMPARE(configEntries(), before);
}

void TestAccountManager::secondSignInOnTheSameManager() {
    auto manager = newManager();
    QString error;
    QVERIFY(manager->login("alice", "alice-pass", "", kDomain, vorlane::TransportType::Udp, error,
                           "sip:example.org;transport=tcp", "sip:proxy.example.org"));
    const auto params = core()->getAccountList().front()->getParams();
    // An explicit registrar address is kept as typed: its transport=tcp stands although UDP was
    // passed as the transport. The outbound proxy becomes the only route.
    QCOMPARE(params->getServerAddress()->asStringUriOnly(), std::string("sip:example.org;transport=tcp"));
    QCOMPARE(params->getRoutesAddresses().size(), size_t(1));
    QCOMPARE(params->getRoutesAddresses().front()->getDomain(), std::string("proxy.example.org"));
    // The first sign-in has had no time to finish, so the manager is busy and refuses the second.
    // The marker text shows that it does so without writing to the error argument.
    error = QStringLiteral("untouched");
    QVERIFY(!manager->login("bob", "pw", "", kDomain, vorlane::TransportType::Udp, error));
    QCOMPARE(error, QStringLiteral("untouched"));
}

void TestAccountManager::creationPollsUntilValidated() {
    const LogCapture log;
    // The service accepts the token on the third conversion attempt, so the first two must be
    // answered by further polling.
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(3);
    auto manager = newManager();
    QSignalSpy converted(manager.get(), &AccountManager::tokenConversionSucceed);
    QSignalSpy created(manager.get(), &AccountManager::newAccountCreationSucceed);
    QSignalSpy failed(manager.get(), &AccountManager::registerNewAccountFailed);
    QElapsedTimer clock;
    clock.start();
    manager->registerNewAccount("erin", "erin-secret", AccountManager::Email, "erin@example.com", QString());
    QVERIFY(created.wait(3000));
    // Three conversion attempts, one per interval.
    QCOMPARE(vorlane::Switchboard::instance().getAccountServiceRequestCount(2), 3);
    // Only a lower bound is checked: three intervals of 50 ms make 150 ms, and a slow machine can
    // only lengthen that. The clock starts before the request so that no interval is missed.
    QVERIFY(clock.elapsed() >= 3 * 50);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(converted.size(), 1);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(created.at(0).at(0).toString(), QStringLiteral("sip:erin@example.org"));
    QCOMPARE(created.at(0).at(1).value<AccountManager::RegisterType>(), AccountManager::Email);
    QCOMPARE(created.at(0).at(2).toString(), QStringLiteral("erin@example.com"));
    // The new account's credentials are in the core, not in the account list.
    QVERIFY(core()->getAccountList().empty());
    QCOMPARE(core()->getAuthInfoList().size(), size_t(1));
    QCOMPARE(core()->getAuthInfoList().front()->getDomain(), std::string(kDomain));

    // Secrets never reach the log.
    const QString text = log.all();
    const QString token = converted.at(0).at(0).toString();
    // The request token is the last segment of the opened link's path.
    const QString requestToken = m_opened.at(0).path().section('/', -1);
    // This expected line proves that the log was captured, without which the absence checks below
    // would mean nothing. Those checks also fail for an empty token or code, because every text
    // contains the empty string.
    QVERIFY(text.contains("[AccountManager] creation succeed, email verification"));
    QVERIFY(!text.contains("erin-secret"));
    QVERIFY(!text.contains(token));
    QVERIFY(!text.contains(requestToken));
    QVERIFY(!text.contains(QString::fromStdString(vorlane::Switchboard::instance().getLastLinkingCode())));
}

void TestAccountManager::secondRapidRequestReplacesTheFirst() {
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(1);
    auto manager = newManager();
    QSignalSpy created(manager.get(), &AccountManager::newAccountCreationSucceed);
    manager->registerNewAccount("first", "first-pass", AccountManager::Email, "first@example.com", QString());
    // The event loop does not run between the two calls, so the second arrives before the first
    // has had any answer.
    manager->registerNewAccount("second", "second-pass", AccountManager::Phone, "+33612345678", QString());
    QVERIFY(created.wait(3000));
    // Further iterations give a late result of the first request the chance to appear before the
    // signals are counted.
    QVERIFY(waitIterations(*core(), 4));
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0).at(0).toString(), QStringLiteral("sip:second@example.org"));
    QCOMPARE(created.at(0).at(1).value<AccountManager::RegisterType>(), AccountManager::Phone);
    QCOMPARE(created.at(0).at(2).toString(), QStringLiteral("+33612345678"));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(vorlane::Switchboard::instance().getAccountServiceRequestCount(3), 1);
}

// A creation abandoned by releasing its manager asks the service nothing more; another manager's polls are the clock.
void TestAccountManager::releasedManagerStopsPolling() {
    constexpr int kConversion = 2;
    auto &board = vorlane::Switchboard::instance();
    // Validation is set so far off that neither creation finishes here; both would go on polling
    // until released.
    board.setAccountCreationAutoValidation(1000);
    auto abandoned = newManager();
    abandoned->registerNewAccount("gone", "gone-pass", AccountManager::Email, "gone@example.com", QString());
    // Waits for a second conversion request, so that polling is known to be under way when the
    // manager is released.
    QTRY_VERIFY(board.getAccountServiceRequestCount(kConversion) >= 2);
    abandoned.reset();
    const int atRelease = board.getAccountServiceRequestCount(kConversion);

    auto clock = newManager();
    clock->registerNewAccount("clock", "clock-pass", AccountManager::Email, "clock@example.com", QString());
    // Both managers use the same interval. With 2 requests at the release, the clock brings the
    // count to 7 and up to 8 is accepted, whereas an abandoned creation still polling would have
    // taken it to about 12.
    QTRY_VERIFY(board.getAccountServiceRequestCount(kConversion) >= atRelease + 5);
    clock.reset();
    // One request of the abandoned creation may still have been on its way; polling on would have made five more.
    QVERIFY(board.getAccountServiceRequestCount(kConversion) <= atRelease + 6);
}

void TestAccountManager::creationWithAnEarlierToken() {
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(1);
    // The name is already in use, so the first creation fails after its token was converted. That
    // leaves a token which the next manager can be given.
    vorlane::Switchboard::instance().addUser(kDomain, "taken", "taken-pass");
    auto manager = newManager();
    QSignalSpy converted(manager.get(), &AccountManager::tokenConversionSucceed);
    QSignalSpy fields(manager.get(), &AccountManager::errorInField);
    manager->registerNewAccount("taken", "taken-pass", AccountManager::Email, "t@example.com", QString());
    QVERIFY(fields.wait(3000));
    const QString token = converted.at(0).at(0).toString();
    // Forgets the link of the first creation, so that the final check speaks only of the second,
    // which must not open one.
    m_opened.clear();

    auto next = newManager();
    QSignalSpy convertedAgain(next.get(), &AccountManager::tokenConversionSucceed);
    QSignalSpy created(next.get(), &AccountManager::newAccountCreationSucceed);
    next->registerNewAccount("frank", "frank-pass", AccountManager::Email, "f@example.com", token);
    // Announced at once, before the creation request is answered.
    QCOMPARE(convertedAgain.size(), 1);
    QCOMPARE(convertedAgain.at(0).at(0).toString(), token);
    QVERIFY(created.wait(3000));
    QVERIFY(m_opened.isEmpty());
}

void TestAccountManager::creationErrors_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    // The type travels as a plain int and is cast back to RegisterType for the call.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("smsEnabled");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("smsUnavailable");
    // Two parameters are wrong at once, and both must be reported, in this order. The other rows
    // expect a single outcome.
    QTest::newRow("each parameter in error") << "Bad Name"
                                             << "x" << int(AccountManager::Email) << "a@example.com" << true
                                             << QStringList{"username", "password"} << 0 << 0;
    QTest::newRow("malformed e-mail address")
        << "gina"
        << "gina-pass" << int(AccountManager::Email) << "not-an-address" << true << QStringList{"email"} << 0 << 0;
    QTest::newRow("malformed phone number")
        << "hank"
        << "hank-pass" << int(AccountManager::Phone) << "12ab" << true << QStringList{"phone"} << 0 << 0;
    QTest::newRow("SMS validation not available")
        << "ivan"
        << "ivan-pass" << int(AccountManager::Phone) << "+33612345678" << false << QStringList() << 0 << 1;
}

void TestAccountManager::creationErrors() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(int, type);
    QFETCH(QString, address);
    QFETCH(bool, smsEnabled);
    QFETCH(QStringList, fields);
    QFETCH(int, failures);
    QFETCH(int, smsUnavailable);
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(1);
    vorlane::Switchboard::instance().setSmsValidationEnabled(smsEnabled);
    auto manager = newManager();
    QSignalSpy fieldErrors(manager.get(), &AccountManager::errorInField);
    QSignalSpy failed(manager.get(), &AccountManager::registerNewAccountFailed);
    QSignalSpy unavailable(manager.get(), &AccountManager::phoneNumberValidationNotAvailable);
    QSignalSpy created(manager.get(), &AccountManager::newAccountCreationSucceed);
    manager->registerNewAccount(username, password, AccountManager::RegisterType(type), address, QString());
    // Any of the three outcomes ends the wait. The flush after it lets further signals arrive,
    // such as the second field error of the first row, before they are counted.
    QTRY_VERIFY(!fieldErrors.isEmpty() || !failed.isEmpty() || !unavailable.isEmpty());
    QVERIFY(flushIterations(*core()));
    QStringList reported;
    for (const auto &arguments : fieldErrors) {
        reported << arguments.at(0).toString();
        // When several fields are in error, each signal carries the same message as the first.
        QCOMPARE(arguments.at(1).toString(), fieldErrors.at(0).at(1).toString());
    }
    QCOMPARE(reported, fields);
    QCOMPARE(failed.size(), failures);
    QCOMPARE(unavailable.size(), smsUnavailable);
    QCOMPARE(created.size(), 0);
}

void TestAccountManager::linkWithCode() {
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(1);
    auto manager = newManager();
    QSignalSpy created(manager.get(), &AccountManager::newAccountCreationSucceed);
    manager->registerNewAccount("judy", "judy-pass", AccountManager::Phone, "+33612345678", QString());
    QVERIFY(created.wait(3000));
    const QString sipAddress = created.at(0).at(0).toString();
    // The code is taken from the board, in place of the text message a user would receive.
    const QString code = QString::fromStdString(vorlane::Switchboard::instance().getLastLinkingCode());

    auto link = newManager();
    QSignalSpy linked(link.get(), &AccountManager::linkingNewAccountWithCodeSucceed);
    QSignalSpy refused(link.get(), &AccountManager::linkingNewAccountWithCodeFailed);
    // The wrong code must differ from the real one, so "1111" is used in case the real code
    // happens to be "0000".
    link->linkNewAccountUsingCode(code == "0000" ? "1111" : "0000", AccountManager::Phone, sipAddress);
    QVERIFY(refused.wait(2000));
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Invalid code"));
    // An e-mail code does not confirm the phone number.
    link->linkNewAccountUsingCode(code, AccountManager::Email, sipAddress);
    QVERIFY(refused.wait(2000));
    // The third try on the same manager succeeds, so neither refusal uses up the code or blocks
    // the manager. The final count of 2 shows that this try brought no refusal of its own.
    link->linkNewAccountUsingCode(code, AccountManager::Phone, sipAddress);
    QVERIFY(linked.wait(2000));
    QCOMPARE(refused.size(), 2);
}

TOLVAR_TEST_MAIN(TestAccountManager)
#include "tst_AccountManager.moc"
