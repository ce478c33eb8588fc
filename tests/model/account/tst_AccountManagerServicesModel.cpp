/*
 * Drives an AccountManagerServicesModel and checks the signals it emits for token requests,
 * account creation, device listing and device removal. The vorlane Switchboard singleton plays
 * both the account service and the registrar, so a test can prepare users there and look up
 * registrations afterwards. One application core is started for the whole run, while the
 * switchboard is reset before each test. The usual path is a request on the model, a wait on a
 * QSignalSpy, then a look at the recorded arguments by position. Creating an account first needs a
 * creation token, which takes two requests with a validation in between.
 */
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "framework/utils/Utils.hpp"
#include "model/account/AccountManagerServicesModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountDevice.hpp>
#include <vorlane/AccountManagerServices.hpp>
#include <vorlane/AccountManagerServicesRequest.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Dictionary.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "accounts.example.org";
constexpr const char *kServiceHost = "subscribe.example.org";

using RequestPtr = std::shared_ptr<const vorlane::AccountManagerServicesRequest>;
using Type = vorlane::AccountManagerServicesRequest::Type;

std::shared_ptr<vorlane::Core> core() {
    return CoreModel::getInstance()->getCore();
}

// Reads the request from argument 0 of a recorded requestSuccessfull emission. A QVariant of
// another type would give a null pointer here, which is then dereferenced, so pass only emissions
// that start with a RequestPtr.
int typeOf(const QList<QVariant> &arguments) {
    return static_cast<int>(arguments.at(0).value<RequestPtr>()->getType());
}

} // namespace

// These let QVariant carry the signal arguments, which the spies record and the tests read back
// with value<T>(). The macro has to stand at global scope, hence its place after the anonymous
// namespace.
Q_DECLARE_METATYPE(RequestPtr)
Q_DECLARE_METATYPE(std::shared_ptr<const vorlane::Dictionary>)
Q_DECLARE_METATYPE(std::list<std::shared_ptr<vorlane::AccountDevice>>)
Q_DECLARE_METATYPE(std::string)

class TestAccountManagerServicesModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void onlyTheLastRequestReports();
    void worksAgainAfterAnError();
    void creationArgumentsReachTheService();
    void parameterErrorsKeepTheirOrder();
    void devicesListAndRemoval();
    void applicationCoreShowsItsUserAgent();

private:
    // The services object comes from the running core, so this works only once initTestCase() has
    // created the core model.
    std::shared_ptr<AccountManagerServicesModel> newModel() {
        return Utils::makeQObject_ptr<AccountManagerServicesModel>(core()->createAccountManagerServices());
    }
    // Runs the whole token dance and returns a creation token.
    std::string creationToken(AccountManagerServicesModel &model);

    // Declared before m_coreModel, so it is built first and outlives this class's reference to the
    // core model.
    TestEnvironment m_env;
    std::shared_ptr<CoreModel> m_coreModel;
};

void TestAccountManagerServicesModel::initTestCase() {
    qRegisterMetaType<RequestPtr>();
    qRegisterMetaType<std::shared_ptr<const vorlane::Dictionary>>();
    qRegisterMetaType<std::list<std::shared_ptr<vorlane::AccountDevice>>>();
    qRegisterMetaType<std::string>();
    m_coreModel = CoreModel::create(QString(), QThread::currentThread());
    m_coreModel->start();
    // The core is polled while the event loop runs; the configuration below is written once it
    // reports On.
    QTRY_COMPARE(core()->getGlobalState(), vorlane::GlobalState::On);
    // The host has to be the one init() registers on the switchboard, or the requests would not
    // find the simulated service.
    core()->getConfig()->setString("account_creator", "url", std::string("https://") + kServiceHost + "/api/");
}

// Runs before each test function. The service is added after the reset, and the exact request
// count in onlyTheLastRequestReports() relies on starting from a fresh switchboard.
void TestAccountManagerServicesModel::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addAccountService(kServiceHost, kDomain);
}

// Asks for a request token, validates it, then exchanges it for the creation token. Each wait is
// limited to two seconds and a timeout gives an empty string, so an empty result means that one of
// the two requests did not succeed.
std::string TestAccountManagerServicesModel::creationToken(AccountManagerServicesModel &model) {
    QSignalSpy success(&model, &AccountManagerServicesModel::requestSuccessfull);
    model.requestAccountCreationRequestToken();
    if (!success.wait(2000))
        return {};
    // Validated straight on the switchboard, with no page opened. It has to happen between the two
    // requests: worksAgainAfterAnError() shows the exchange being refused with 403 without it.
    vorlane::Switchboard::instance().validateAccountCreationRequestToken(
        vorlane::Switchboard::instance().getLastAccountCreationRequestToken());
    // Argument 1 is a page address whose last path segment is the token: from ".../validate/abc",
    // rfind finds the last slash and the substring after it is "abc". takeFirst() also empties the
    // spy, so the second takeFirst() returns the second answer.
    const auto page = success.takeFirst().at(1).value<std::string>();
    model.requestAccountCreationTokenFromRequestToken(page.substr(page.rfind('/') + 1));
    if (!success.wait(2000))
        return {};
    return success.takeFirst().at(1).value<std::string>();
}

void TestAccountManagerServicesModel::onlyTheLastRequestReports() {
    auto model = newModel();
    QSignalSpy success(model.get(), &AccountManagerServicesModel::requestSuccessfull);
    QSignalSpy errors(model.get(), &AccountManagerServicesModel::requestError);
    // The first would fail (unknown token); it is abandoned before the library answers.
    model->requestAccountCreationTokenFromRequestToken("unknown");
    model->requestAccountCreationRequestToken();
    QVERIFY(success.wait(2000));
    // Gives a late answer to the first request the chance to show up before the signals are
    // counted.
    QVERIFY(waitIterations(*core()));
    QCOMPARE(success.size(), 1);
    QCOMPARE(typeOf(success.at(0)), int(Type::AccountCreationRequestToken));
    QCOMPARE(errors.size(), 0);
    // Both reached the service: the first outcome was dropped on our side.
    QCOMPARE(vorlane::Switchboard::instance().getAccountServiceRequestCount(int(Type::AccountCreationRequestToken)), 1);
}

void TestAccountManagerServicesModel::worksAgainAfterAnError() {
    auto model = newModel();
    QSignalSpy success(model.get(), &AccountManagerServicesModel::requestSuccessfull);
    QSignalSpy errors(model.get(), &AccountManagerServicesModel::requestError);
    model->requestAccountCreationRequestToken();
    QVERIFY(success.wait(2000));
    const auto page = success.takeFirst().at(1).value<std::string>();
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    QVERIFY(page.rfind(std::string("https://") + kServiceHost + "/validate/", 0) == 0);

    // Not validated yet: an error without parameter errors.
    model->requestAccountCreationTokenFromRequestToken(page.substr(page.rfind('/') + 1));
    QVERIFY(errors.wait(2000));
    QCOMPARE(errors.at(0).at(1).toInt(), 403);
    // Argument 3 is a null dictionary for this refusal; the 422 in parameterErrorsKeepTheirOrder()
    // brings a filled one.
    QVERIFY(!errors.at(0).at(3).value<std::shared_ptr<const vorlane::Dictionary>>());

    vorlane::Switchboard::instance().validateAccountCreationRequestToken(page.substr(page.rfind('/') + 1));
    // The same token is sent again: the refused attempt must not have used it up, and the model
    // must still report after an error.
    model->requestAccountCreationTokenFromRequestToken(page.substr(page.rfind('/') + 1));
    QVERIFY(success.wait(2000));
    // Index 0 is the new answer, because takeFirst() removed the earlier one.
    QCOMPARE(typeOf(success.at(0)), int(Type::AccountCreationTokenFromAccountCreationRequestToken));
    QVERIFY(!success.at(0).at(1).value<std::string>().empty());
    QCOMPARE(errors.size(), 1);
}

void TestAccountManagerServicesModel::creationArgumentsReachTheService() {
    auto model = newModel();
    const auto token = creationToken(*model);
    QVERIFY(!token.empty());
    // Created after creationToken(), so index 0 is the answer to the account creation and not one
    // of the token answers.
    QSignalSpy success(model.get(), &AccountManagerServicesModel::requestSuccessfull);
    // (username, password, token, algorithm) here; the library takes the algorithm before the token.
    model->requestNewAccountUsingToken("carol", "secret-pass", token, "SHA-256");
    QVERIFY(success.wait(2000));
    QCOMPARE(success.at(0).at(1).value<std::string>(), std::string("sip:carol@") + kDomain);

    // The new account registers with that password.
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto account = peer.addAccount("carol", kDomain, "secret-pass");
    QVERIFY(peer.iterateUntil(
        [&] { return vorlane::Switchboard::instance().isRegistered("sip:carol@" + std::string(kDomain)); }));
}

void TestAccountManagerServicesModel::parameterErrorsKeepTheirOrder() {
    vorlane::Switchboard::instance().addUser(kDomain, "taken", "whatever-pass");
    auto model = newModel();
    const auto token = creationToken(*model);
    QSignalSpy errors(model.get(), &AccountManagerServicesModel::requestError);
    // Three fields are wrong at once: the name exists already, the password is too short and the
    // algorithm is not accepted.
    model->requestNewAccountUsingToken("taken", "short", token, "ROT13");
    QVERIFY(errors.wait(2000));
    QCOMPARE(errors.at(0).at(1).toInt(), 422);
    const auto dictionary = errors.at(0).at(3).value<std::shared_ptr<const vorlane::Dictionary>>();
    QVERIFY(dictionary);
    // List comparison depends on order. Sorted keys would read algorithm, password, username, so a
    // container that sorts them on the way would fail here.
    QCOMPARE(dictionary->getKeys(), (std::list<std::string>{"username", "password", "algorithm"}));
}

void TestAccountManagerServicesModel::devicesListAndRemoval() {
    vorlane::Switchboard::instance().addUser(kDomain, "dave", "dave-pass");
    VorlanePeer peer;
    QVERIFY(peer.start());
    // Set before the account is added, so that its first registration already carries this agent.
    peer.core()->setUserAgent("Peer", "1.0");
    auto account = peer.addAccount("dave", kDomain, "dave-pass");
    const std::string uri = std::string("sip:dave@") + kDomain;
    QVERIFY(peer.iterateUntil([&] { return vorlane::Switchboard::instance().isRegistered(uri); }));

    auto model = newModel();
    QSignalSpy devices(model.get(), &AccountManagerServicesModel::devicesListFetched);
    QSignalSpy success(model.get(), &AccountManagerServicesModel::requestSuccessfull);
    const auto address = vorlane::Factory::get()->createAddress(uri);
    model->requestDevicesList(address);
    QVERIFY(devices.wait(2000));
    // takeFirst() empties the spy, which makes index 0 the second listing further down.
    auto list = devices.takeFirst().at(1).value<std::list<std::shared_ptr<vorlane::AccountDevice>>>();
    QCOMPARE(list.size(), size_t(1));
    QCOMPARE(list.front()->getUserAgent(), std::string("Peer/1.0"));
    QVERIFY(list.front()->getLastUpdateTimestamp() > 0);

    model->requestDeleteDevice(address, list.front());
    QVERIFY(success.wait(2000));
    QCOMPARE(typeOf(success.at(0)), int(Type::DeleteDevice));
    // Deleting the device also ends its registration on the switchboard.
    QVERIFY(!vorlane::Switchboard::instance().isRegistered(uri));
    model->requestDevicesList(address);
    QVERIFY(devices.wait(2000));
    QVERIFY(devices.at(0).at(1).value<std::list<std::shared_ptr<vorlane::AccountDevice>>>().empty());
    // Still only the deletion: a listing answers through devicesListFetched and adds nothing to
    // requestSuccessfull.
    QCOMPARE(success.size(), 1);
}

void TestAccountManagerServicesModel::applicationCoreShowsItsUserAgent() {
    vorlane::Switchboard::instance().addUser(kDomain, "erin", "erin-pass");
    const std::string uri = std::string("sip:erin@") + kDomain;
    auto params = core()->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse(uri));
    params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
    params->enableRegister(true);
    auto account = core()->createAccount(params);
    core()->addAuthInfo(vorlane::Factory::get()->createAuthInfo("erin", "", "erin-pass", "", "", kDomain));
    // addAccount() returns 0 when the account was accepted.
    QCOMPARE(core()->addAccount(account), 0);
    QTRY_VERIFY(vorlane::Switchboard::instance().isRegistered(uri));

    auto model = newModel();
    QSignalSpy devices(model.get(), &AccountManagerServicesModel::devicesListFetched);
    model->requestDevicesList(vorlane::Factory::get()->createAddress(uri));
    QVERIFY(devices.wait(2000));
    const auto list = devices.at(0).at(1).value<std::list<std::shared_ptr<vorlane::AccountDevice>>>();
    QCOMPARE(list.size(), size_t(1));
    // The agent the application computed, followed by "/" and the library version.
    const QString agent = QString::fromStdString(list.front()->getUserAgent());
    const QString given = ToolModel::computeUserAgent(core()->getConfig()) + u'/';
    // The size check requires something after the slash; startsWith() alone would accept an agent
    // with no version.
    QVERIFY2(agent.startsWith(given) && agent.size() > given.size(), qPrintable(agent));
    QCOMPARE(agent, QString::fromStdString(core()->getUserAgent()));
    // The core is shared by the tests and init() resets only the switchboard, so the account is
    // taken out here.
    core()->removeAccount(account);
}

TOLVAR_TEST_GUILESS_MAIN(TestAccountManagerServicesModel)
#include "tst_AccountManagerServicesModel.moc"
