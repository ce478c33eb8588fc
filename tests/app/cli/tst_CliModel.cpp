/*
 * Tests the command model against a running core whose account is registered at a test
 * switchboard, with two more registered peers, alice and bob, to call and be called by. The
 * parsing, address and log tests use static functions; the others pass texts to executeCommand and
 * look at signals, the queue and the calls on both sides. Fixture, peers and model are created
 * once and shared, so a test that changes the account, the core or its settings has to put them
 * back. init and cleanup reset only the queue, the recorded calls, the answer flags and the open
 * calls.
 */
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "app/cli/CliModel.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "model/core/CoreModel.hpp"
#include "support/RecordingUiContext.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/RegisteredPeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::CallState;

namespace {
// The rows below write this domain out in their texts, so both have to change together.
constexpr const char *kDomain = "cli.test";

// For the rows that check that an encoded text is run like the plain one.
QString base64(const char *text) {
    return QString::fromLatin1(QByteArray(text).toBase64());
}

// Gives each queued process as name and priority, such as "fetch-config:1", in the order of the
// queue, so that a test can compare order and content in one step.
QStringList queueOf(const CliModel &model) {
    QStringList out;
    for (const auto &process : model.getQueue())
        out << QStringLiteral("%1:%2").arg(process.command.functionName).arg(process.priority);
    return out;
}
} // namespace

class TestCliModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parsing_data();
    void parsing();
    void queueOrder_data();
    void queueOrder();
    void commandTexts_data();
    void commandTexts();
    void linksPlaceOneCall_data();
    void linksPlaceOneCall();
    void byeEndsCalls();
    void linkWaitsForTheAccount();
    void acceptAndDecline_data();
    void acceptAndDecline();
    void linkActionsAskFirst_data();
    void linkActionsAskFirst();
    void commandWaitsForTheCore();
    void configurationAddresses_data();
    void configurationAddresses();
    void logTextsLeaveOutUserInformation_data();
    void logTextsLeaveOutUserInformation();
    void randomTextsStayInTheTable();
    void commandsAndLinksTakeTheSettingsEncryption_data();
    void commandsAndLinksTakeTheSettingsEncryption();

private:
    std::shared_ptr<vorlane::Call> ringingFromBob();

    // Declared first and so destroyed last, after the account, the peers and the model reference
    // that were set up with it.
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_me;
    std::unique_ptr<RegisteredPeer> m_alice, m_bob;
    std::shared_ptr<CliModel> m_cli;
    QTranslator m_translator;
};

void TestCliModel::initTestCase() {
    // The notice texts are compared in English in linkWaitsForTheAccount, so the translation is
    // loaded before a test runs.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(500);
    // The users have to exist at the switchboard before an account or a peer registers as one of
    // them.
    for (const char *user : {"me", "alice", "bob"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_me = m_fixture->addAccount("me", kDomain, "secret");
    // Registration takes a moment, and a call placed before it is done would wait for the account
    // instead of starting.
    QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Ok);
    m_alice = std::make_unique<RegisteredPeer>();
    QVERIFY(m_alice->start("alice", kDomain));
    m_bob = std::make_unique<RegisteredPeer>();
    QVERIFY(m_bob->start("bob", kDomain));
    m_cli = CliModel::getInstance();
    // The tests call the model directly and read its queue and signals as soon as the call
    // returns, which needs the model on the core model's thread.
    QCOMPARE(m_cli->thread(), m_fixture->model()->thread());
}

// The peers keep a record of their calls after these have ended; without clearing it, the checks
// for exactly one call would count those of earlier tests. With answer off, a call to a peer just
// rings.
void TestCliModel::init() {
    m_alice->calls.clear();
    m_bob->calls.clear();
    m_alice->answer = m_bob->answer = false;
    m_cli->clearQueue();
}

void TestCliModel::cleanup() {
    for (const auto &core : {m_fixture->core(), m_alice->core.core(), m_bob->core.core()})
        core->terminateAllCalls();
    // Ending a call takes a moment on both sides. No count is negative, so a sum of 0 means that
    // none of the three cores has a call left to disturb the next test.
    QTRY_COMPARE(
        m_fixture->core()->getCallsNb() + m_alice->core.core()->getCallsNb() + m_bob->core.core()->getCallsNb(), 0);
}

// Bob calls the test account; the result is the incoming call as the core under test sees it, or
// null if it does not ring within 5 seconds. Callers check for null themselves, because QVERIFY
// cannot be used in a function that returns a value.
std::shared_ptr<vorlane::Call> TestCliModel::ringingFromBob() {
    auto params = m_bob->core.core()->createCallParams(nullptr);
    params->setAccount(m_bob->account);
    m_bob->core.core()->inviteAddressWithParams(vorlane::Address::parse("sip:me@cli.test"), params);
    std::shared_ptr<vorlane::Call> incoming;
    const bool rang = TestWait::until(
        [&] {
            // Looks at the state, not just for any call: in the rows with a running call to Alice,
            // that call is in the list too.
            for (const auto &call : m_fixture->core()->getCalls())
                if (call->getState() == CallState::IncomingReceived)
                    incoming = call;
            return incoming != nullptr;
        },
        5000);
    return rang ? incoming : nullptr;
}

// An empty name means that no known command was found. The arguments are read independently of
// that, as the row "unknown" shows: no name, but one pair.
void TestCliModel::parsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::newRow("word") << "show"
                          << "show" << QVariantMap{};
    QTest::newRow("upper case and blanks") << "  SHOW "
                                           << "show" << QVariantMap{};
    QTest::newRow("own prefix") << "tolvar-call"
                                << "call" << QVariantMap{};
    // The command name is itself the key of its value, so a command and its argument can be
    // written as one pair.
    QTest::newRow("value in one pair") << "fetch-config=x"
                                       << "fetch-config" << QVariantMap{{"fetch-config", "x"}};
    // "call" has no value of its own, so the whole next word becomes its value and is not split
    // again at its equals sign.
    QTest::newRow("first word takes the next as its value") << "call sip-address=sip:a"
                                                            << "call" << QVariantMap{{"call", "sip-address=sip:a"}};
    // A raw string, so the backslash is really in the text. The quote after it does not end the
    // value, and the backslash stays in the result.
    QTest::newRow("quoted value keeps its backslashes") << R"(fetch-config="a\"b c")"
                                                        << "fetch-config" << QVariantMap{{"fetch-config", R"(a\"b c)"}};
    QTest::newRow("later pair replaces the earlier") << "x=1 x=2" << QString() << QVariantMap{{"x", "2"}};
    QTest::newRow("uri") << "sip:alice" << QString() << QVariantMap{};
    QTest::newRow("unknown") << "dance now" << QString() << QVariantMap{{"dance", "now"}};
    QTest::newRow("no letters") << "123" << QString() << QVariantMap{};
}

void TestCliModel::parsing() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QVariantMap, arguments);
    QCOMPARE(CliModel::parseFunctionName(text, true), name);
    const auto parsed = CliModel::parseArguments(text);
    // Copied into a QVariantMap, the type of the expected column, so that the two can be compared
    // directly.
    QVariantMap got;
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it)
        got.insert(it.key(), it.value());
    QCOMPARE(got, arguments);
}

// Entries are written as name and priority, in the form queueOf returns. A higher number runs
// first; among equal ones, the last queued is ahead.
void TestCliModel::queueOrder_data() {
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("sub-command before its main command")
        << QStringList{"show:0", "fetch-config:1"} << QStringList{"fetch-config:1", "show:0"};
    // Step by step: accept:1 is alone, bye:0 goes behind it, and call:0 goes ahead of bye:0 but
    // stays behind accept:1.
    QTest::newRow("equal priorities: last queued first")
        << QStringList{"accept:1", "bye:0", "call:0"} << QStringList{"accept:1", "call:0", "bye:0"};
    QTest::newRow("configuration before everything")
        << QStringList{"show:0", "call:1", "fetch-config:5"} << QStringList{"fetch-config:5", "call:1", "show:0"};
}

void TestCliModel::queueOrder() {
    QFETCH(QStringList, queued);
    QFETCH(QStringList, order);
    for (const QString &entry : queued) {
        // Splits at the first colon: "fetch-config:5" gives the name "fetch-config" and the
        // priority 5.
        const QString name = entry.section(u':', 0, 0);
        m_cli->queueProcess({CliModel::commands().value(name), entry.section(u':', 1).toInt(), m_cli.get(), {}});
    }
    QCOMPARE(queueOf(*m_cli), order);
    // An expected message that does not come fails the test, so this checks that an empty queue is
    // reported. The queue is cleared before runNextProcess, so none of the entries above is
    // carried out.
    QTest::ignoreMessage(QtInfoMsg, "[CliModel]: Queue is empty. Nothing to do.");
    m_cli->clearQueue();
    m_cli->runNextProcess();
}

// Per text: how often the main window is asked for, how many confirmations are requested, which
// addresses are fetched, and what is still queued when executeCommand returns.
void TestCliModel::commandTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("fetched");
    QTest::addColumn<QStringList>("queue");
    QTest::newRow("show") << "show" << 1 << 0 << QStringList{} << QStringList{};
    QTest::newRow("upper case") << "SHOW" << 1 << 0 << QStringList{} << QStringList{};
    QTest::newRow("own prefix") << "tolvar-show" << 1 << 0 << QStringList{} << QStringList{};
    QTest::newRow("base64 of show") << base64("show") << 1 << 0 << QStringList{} << QStringList{};
    // An empty value fetches nothing and leaves nothing waiting, unlike the next row.
    QTest::newRow("fetch-config without address") << "fetch-config=" << 0 << 0 << QStringList{} << QStringList{};
    // The address is fetched first, as a sub-command; the main process, with priority 0, is still
    // in the queue afterwards.
    QTest::newRow("fetch-config leaves its main process")
        << "fetch-config=https://conf.test/p.xml" << 0 << 0 << QStringList{"https://conf.test/p.xml"}
        << QStringList{"fetch-config:0"};
    // The window is not shown yet, hence 0: "show" stays in the queue behind the configuration
    // that was requested.
    QTest::newRow("sub-command of show runs first") << "show fetch-config=https://conf.test/p.xml" << 0 << 0
                                                    << QStringList{"https://conf.test/p.xml"} << QStringList{"show:0"};
    // Refusing the address stops the fetch but does not take the main process out of the queue.
    QTest::newRow("plain http is refused")
        << "fetch-config=http://conf.test/p.xml" << 0 << 0 << QStringList{} << QStringList{"fetch-config:0"};
    QTest::newRow("unsupported scheme") << "mailto:x" << 0 << 0 << QStringList{} << QStringList{};
    // A configuration from a link is not fetched on its own: the count of fetches stays empty
    // because the test never answers the request.
    QTest::newRow("configuration scheme shows, then asks")
        << "tolvar-config://conf.test/p.xml" << 1 << 1 << QStringList{} << QStringList{};
    QTest::newRow("configuration scheme argument")
        << "tolvar-config:tolvarfetch-config=https://conf.test/q.xml" << 1 << 1 << QStringList{} << QStringList{};
    QTest::newRow("link parameter that is no https address")
        << "sip-tolvar:alice@cli.test?tolvar-fetch-config=ftp://conf.test/p" << 0 << 0 << QStringList{}
        << QStringList{"fetch-config:0"};
    QTest::newRow("unknown action") << "sip-tolvar:alice@cli.test?tolvar-action=dance" << 0 << 0 << QStringList{}
                                    << QStringList{};
    QTest::newRow("no method in an unparsable link") << "tel:a b" << 0 << 0 << QStringList{} << QStringList{};
    QTest::newRow("use-sips does nothing") << "use-sips" << 0 << 0 << QStringList{} << QStringList{};
}

void TestCliModel::commandTexts() {
    QFETCH(QString, text);
    QFETCH(int, shown);
    QFETCH(int, asked);
    QFETCH(QStringList, fetched);
    QFETCH(QStringList, queue);
    // New spies for each row, so the counts start at 0. They are compared without waiting, as the
    // signals come during executeCommand.
    QSignalSpy shows(m_cli.get(), &CliModel::showMainWindow);
    QSignalSpy asks(m_cli.get(), &CliModel::confirmationRequested);
    QSignalSpy fetches(m_fixture->model().get(), &CoreModel::requestFetchConfig);
    // Only for this row: in the others the message would not come, and an expected message that is
    // missing is a failure.
    if (text == QLatin1String("mailto:x"))
        QTest::ignoreMessage(QtWarningMsg, "Not a valid URI: `mailto:x` Unsupported scheme: `mailto`.");
    m_cli->executeCommand(text);
    QCOMPARE(shows.size(), shown);
    QCOMPARE(asks.size(), asked);
    QStringList paths;
    for (const auto &arguments : fetches) {
        paths << arguments.at(0).toString();
        QCOMPARE(arguments.at(1).toBool(), false);
    }
    QCOMPARE(paths, fetched);
    QCOMPARE(queueOf(*m_cli), queue);
    // A request is released after its answer, and these get none, so the test deletes them.
    for (const auto &arguments : asks)
        delete arguments.at(0).value<RequestDialog *>();
}

// "secure" stands for two things checked together: a sips address and TLS as its transport.
void TestCliModel::linksPlaceOneCall_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("secure");
    QTest::newRow("sip") << "sip:alice@cli.test" << false;
    // The address has no domain; the test expects cli.test all the same, which is the domain of
    // the account.
    QTest::newRow("sip with a bare name") << "sip:alice" << false;
    QTest::newRow("tel") << "tel:alice" << false;
    QTest::newRow("callto") << "callto:alice@cli.test" << false;
    QTest::newRow("own sip scheme") << "sip-tolvar:alice@cli.test" << false;
    // A plain sip link cannot carry an action: the row expects a call to Alice, not a "bye". Links
    // of the application's own scheme can, as linkActionsAskFirst shows.
    QTest::newRow("sip parameters are dropped") << "sip:alice@cli.test?tolvar-action=bye" << false;
    QTest::newRow("a bare user name is dialled") << "alice" << false;
    QTest::newRow("base64 of a link") << base64("sip:alice@cli.test") << false;
    QTest::newRow("command with its own argument") << "call sip-address=sip:alice@cli.test" << false;
    QTest::newRow("sips keeps TLS") << "sips:alice@cli.test" << true;
    QTest::newRow("own sips scheme keeps TLS") << "tolvar-sips:alice" << true;
}

void TestCliModel::linksPlaceOneCall() {
    QFETCH(QString, text);
    QFETCH(bool, secure);
    m_cli->executeCommand(text);
    QTRY_COMPARE(m_alice->calls.size(), size_t(1));
    // The peer does not answer here, so its call stays ringing and the state can be compared
    // reliably.
    QTRY_COMPARE(m_alice->last()->getState(), CallState::IncomingReceived);
    QCOMPARE(m_fixture->core()->getCallsNb(), 1);
    const auto call = m_fixture->core()->getCalls().front();
    const auto remote = call->getRemoteAddress();
    QCOMPARE(remote->getUsername(), std::string("alice"));
    QCOMPARE(remote->getDomain(), std::string(kDomain));
    QCOMPARE(remote->getSecure(), secure);
    QCOMPARE(remote->getTransport() == vorlane::TransportType::Tls, secure);
    // The process that placed the call must be gone, or the next text would find it ahead or
    // behind in the queue.
    QVERIFY(m_cli->getQueue().isEmpty());
}

// A link forwarded while the account is not signed in tells the user that the call waits for it, and the call is
// placed once the account is registered.
void TestCliModel::linkWaitsForTheAccount() {
    QQuickWindow mainWindow;
    // Supplies the main window that the notice must be addressed to.
    RecordingUiContext context;
    context.mainWindow = &mainWindow;
    UiContext *previous = UiContext::get();
    UiContext::set(&context);
    // The context is a local object, so the earlier one has to come back even when a check ends
    // the test early. The guard is declared after the context and so runs before the context is
    // destroyed.
    const auto restore = qScopeGuard([previous] { UiContext::set(previous); });
    QSignalSpy notices(Navigation::instance(), &Navigation::informationRequested);
    const auto setRegistered = [this](bool registered) {
        // Changes a copy of the parameters and sets it on the account as a whole; turning
        // registration off and on this way signs the account out and in again.
        auto params = m_me->getParams()->clone();
        params->enableRegister(registered);
        m_me->setParams(params);
    };
    setRegistered(false);
    QTRY_VERIFY(m_me->getState() != vorlane::RegistrationState::Ok);

    m_cli->executeCommand(QStringLiteral("sip:alice@cli.test"));
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).value<QQuickWindow *>(), &mainWindow);
    QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("Waiting for your account"));
    QCOMPARE(notices.at(0).at(2).toString(),
             QStringLiteral("The call to sip:alice@cli.test starts as soon as your account is connected."));
    QCOMPARE(notices.at(0).at(3).toBool(), true);
    // Until the account is back, the link must leave only the notice, no call.
    QCOMPARE(m_fixture->core()->getCallsNb(), 0);

    // Lets the waiting call start, and also gives the later tests their registered account back.
    setRegistered(true);
    QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Ok);
    QTRY_COMPARE(m_alice->calls.size(), size_t(1));
    QCOMPARE(m_fixture->core()->getCallsNb(), 1);
    // The start of the call must not bring a second notice.
    QCOMPARE(notices.size(), 1);
}

void TestCliModel::byeEndsCalls() {
    // Both peers answer here, because a "bye" without an address needs a call that is up.
    m_alice->answer = m_bob->answer = true;
    // Without a call.
    QTest::ignoreMessage(QtWarningMsg, "[CliModel]: Cannot find a call to bye.");
    m_cli->executeCommand(QStringLiteral("bye"));

    // "bye" alone ends the current call.
    m_cli->executeCommand(QStringLiteral("call sip-address=") + m_alice->uri());
    // Waits until the call is running, so that it is the current call when "bye" looks for one.
    QTRY_VERIFY(m_alice->last() && m_alice->last()->getState() == CallState::StreamsRunning);
    m_cli->executeCommand(QStringLiteral("bye"));
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);

    // "*" ends every call; an address ends that one only.
    m_cli->executeCommand(QStringLiteral("call sip-address=") + m_alice->uri());
    // The number of calls goes 1, 2, then 1 after the "bye" to Bob, 2 after calling him again, and
    // 0 after "*". Each step waits for its number before the next command is given.
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 1);
    m_cli->executeCommand(QStringLiteral("call sip-address=") + m_bob->uri());
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 2);
    QTRY_VERIFY(m_bob->last() && m_bob->last()->getState() == CallState::StreamsRunning);
    m_cli->executeCommand(QStringLiteral("bye sip-address=") + m_bob->uri());
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 1);
    // A count of 1 does not show which call is left; the user name proves that the address picked
    // Bob's.
    QCOMPARE(m_fixture->core()->getCalls().front()->getRemoteAddress()->getUsername(), std::string("alice"));
    m_cli->executeCommand(QStringLiteral("call sip-address=") + m_bob->uri());
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 2);
    m_cli->executeCommand(QStringLiteral("bye sip-address=*"));
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
    QVERIFY(m_cli->getQueue().isEmpty());
}

// Every row has a call from Bob ringing. "accepted" tells whether the text must connect it or end
// it.
void TestCliModel::acceptAndDecline_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("duringACall"); // a call with Alice runs while Bob's rings
    QTest::newRow("accept the ringing call") << "accept" << true << false;
    QTest::newRow("accept any call") << "accept sip-address=*" << true << false;
    QTest::newRow("accept by address") << "accept sip-address=sip:bob@cli.test" << true << false;
    QTest::newRow("decline the ringing call") << "decline" << false << false;
    QTest::newRow("decline by address") << "decline sip-address=sip:bob@cli.test" << false << false;
    // Without an address, the ringing call, not the running one.
    QTest::newRow("accept during a call") << "accept" << true << true;
    QTest::newRow("decline during a call") << "decline" << false << true;
}

void TestCliModel::acceptAndDecline() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, duringACall);
    std::shared_ptr<vorlane::Call> running;
    if (duringACall) {
        m_alice->answer = true;
        m_cli->executeCommand(QStringLiteral("call sip-address=") + m_alice->uri());
        // Bob calls only once this call is running, so that the core has one running and one
        // ringing call to choose from.
        QTRY_VERIFY(m_alice->last() && m_alice->last()->getState() == CallState::StreamsRunning);
        // Kept to check after a "decline" that the running call was left alone.
        running = m_fixture->core()->getCurrentCall();
        QVERIFY(running);
    }
    const auto call = ringingFromBob();
    QVERIFY(call);
    m_cli->executeCommand(text);
    if (accepted) {
        QTRY_COMPARE(call->getState(), CallState::StreamsRunning);
    } else {
        // Bob's side must lose its call; on this side the call to Alice, if there is one, must be
        // the only one left.
        QTRY_COMPARE(m_bob->core.core()->getCallsNb(), 0);
        QTRY_VERIFY(m_fixture->core()->getCallsNb() == (duringACall ? 1 : 0));
        if (running)
            QCOMPARE(running->getState(), CallState::StreamsRunning);
    }
}

// "action" selects what is checked after a yes, "answer" is what the user replies. With "decline
// refused" the user says no to declining, so the call goes on ringing.
void TestCliModel::linkActionsAskFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
    QTest::newRow("action accepted") << "sip-tolvar:bob@cli.test?tolvar-action=accept"
                                     << "accept" << true;
    QTest::newRow("action refused") << "sip-tolvar:bob@cli.test?tolvar-action=accept"
                                    << "accept" << false;
    // "method" is another spelling of the action parameter and must ask in the same way.
    QTest::newRow("method form") << "sip-tolvar:bob@cli.test?method=accept"
                                 << "accept" << true;
    QTest::newRow("decline refused") << "tolvar-sip:bob@cli.test?tolvar-action=decline"
                                     << "decline" << false;
    QTest::newRow("bye accepted") << "sip-tolvar:bob@cli.test?tolvar-action=bye"
                                  << "bye" << true;
}

void TestCliModel::linkActionsAskFirst() {
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(bool, answer);
    const auto call = ringingFromBob();
    QVERIFY(call);
    QSignalSpy asks(m_cli.get(), &CliModel::confirmationRequested);
    m_cli->executeCommand(text);
    // The request comes during executeCommand, so no wait is needed.
    QCOMPARE(asks.size(), 1);
    auto *request = asks.at(0).at(0).value<RequestDialog *>();
    QVERIFY(request);
    // The user sees the plain SIP address: neither the link's own scheme nor its parameters
    // appear.
    QCOMPARE(request->getDetails(), QStringLiteral("sip:bob@cli.test"));
    QVERIFY(!request->getMessage().isEmpty());
    // Nothing happens before the answer.
    QCoreApplication::processEvents();
    QCOMPARE(call->getState(), CallState::IncomingReceived);
    // Becomes null when the request is deleted, which may be after the signal has returned; hence
    // the wait below.
    QPointer<RequestDialog> guard(request);
    // Stands in for the user's click: 1 for yes, 0 for no.
    emit request->result(answer ? 1 : 0);
    QTRY_VERIFY(!guard); // the request is released after its answer
    if (!answer) {
        // Gives a wrongly queued action the chance to run before the state is compared, so that a
        // late accept or decline would be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(call->getState(), CallState::IncomingReceived);
        return;
    }
    if (action == QLatin1String("accept"))
        QTRY_COMPARE(call->getState(), CallState::StreamsRunning);
    else
        QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
}

// Commands given while the core is off must be kept and then run once each. Starting the core
// again here also leaves it running for the tests that follow.
void TestCliModel::commandWaitsForTheCore() {
    const auto core = m_fixture->core();
    core->stop();
    QTRY_COMPARE(core->getGlobalState(), vorlane::GlobalState::Off);
    m_cli->executeCommand(QStringLiteral("accept"));
    m_cli->executeCommand(QStringLiteral("call sip-address=") + m_alice->uri());
    QVERIFY(m_cli->getQueue().isEmpty()); // waiting commands keep no place in the queue
    QCOMPARE(m_alice->calls.size(), size_t(0));
    // Both wait through Startup and run once the core is On, once: no call rings yet for "accept".
    QTest::ignoreMessage(QtWarningMsg, "[CliModel]: Cannot find a call to accept.");
    QCOMPARE(core->start(), 0);
    QTRY_COMPARE(core->getGlobalState(), vorlane::GlobalState::On);
    // The call waits for the registration as well as for the core, so this is checked before
    // looking for Alice's call.
    QTRY_COMPARE(core->getDefaultAccount()->getState(), vorlane::RegistrationState::Ok);
    QTRY_VERIFY(m_alice->last() && m_alice->last()->getState() == CallState::IncomingReceived);
    // One call on each side shows that the waiting command did not run again with a later change
    // of state.
    QCOMPARE(m_alice->calls.size(), size_t(1));
    QCOMPARE(core->getCallsNb(), 1);
}

// The same address is judged twice: as typed on the command line and as found in a link. A link
// may name only https addresses, while the command line may also name local files.
void TestCliModel::configurationAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fromCommandLine");
    QTest::addColumn<bool>("fromLink");
    QTest::newRow("https") << "https://conf.test/p.xml" << true << true;
    QTest::newRow("https with a port and query") << "https://conf.test:8443/p?id=4" << true << true;
    QTest::newRow("http") << "http://conf.test/p.xml" << false << false;
    QTest::newRow("local file") << "/etc/tolvar/p.xml" << true << false;
    QTest::newRow("file url") << "file:///etc/tolvar/p.xml" << true << false;
    QTest::newRow("relative file") << "p.xml" << true << false;
    // Looks like an address with the scheme "C", but has to count as a local path.
    QTest::newRow("drive letter") << "C:/conf/p.xml" << true << false;
    QTest::newRow("no host") << "https:///p.xml" << false << false;
    // An https address is still refused, for both sources, when its query holds an action or a
    // command name.
    QTest::newRow("carries a command") << "https://conf.test/p?tolvar-action=bye" << false << false;
    QTest::newRow("carries a command name") << "https://conf.test/p?call=sip:x" << false << false;
    // Blanks separate the words of a command text, so an address with a blank or a line break
    // could bring another command along.
    QTest::newRow("blank inside") << "https://conf.test/p.xml call" << false << false;
    QTest::newRow("line break inside") << "https://conf.test/p.xml\nbye" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestCliModel::configurationAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, fromCommandLine);
    QFETCH(bool, fromLink);
    QCOMPARE(CliModel::isConfigurationAddress(address, true), fromCommandLine);
    QCOMPARE(CliModel::isConfigurationAddress(address, false), fromLink);
}

// The texts are compared before and after textForLog. Web addresses lose the whole part before the
// at sign; SIP addresses keep the user name and have only the password replaced.
void TestCliModel::logTextsLeaveOutUserInformation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::newRow("password in a url") << "fetch-config=https://me:pw@conf.test/p.xml"
                                       << "fetch-config=https://conf.test/p.xml";
    // Every address in the text has to be treated, also one that has a user name but no password.
    QTest::newRow("two urls") << "a=https://u@h.test b=ftp://u:p@g.test/x"
                              << "a=https://h.test b=ftp://g.test/x";
    QTest::newRow("sip address stays") << "sip:alice@cli.test"
                                       << "sip:alice@cli.test";
    // The at sign comes after the first slash of the path, so what stands before it is no user
    // information.
    QTest::newRow("at sign in a path stays") << "https://h.test/a@b"
                                             << "https://h.test/a@b";
    QTest::newRow("password of a sip address") << "call sip-address=sip:alice:s3cret@cli.test"
                                               << "call sip-address=sip:alice:***@cli.test";
    // The encoded at sign, %40, belongs to the password and goes with it; the port after the host
    // stays.
    QTest::newRow("password of a sips link with a port") << "sips:bob:p%40ss@cli.test:5061"
                                                         << "sips:bob:***@cli.test:5061";
    // A colon alone does not mark a password: without an at sign, the number after it is the port.
    QTest::newRow("a port without a user stays") << "sip:cli.test:5060"
                                                 << "sip:cli.test:5060";
}

void TestCliModel::logTextsLeaveOutUserInformation() {
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(CliModel::textForLog(text), logged);
}

void TestCliModel::commandsAndLinksTakeTheSettingsEncryption_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("call command") << "call sip-address=sip:alice@cli.test";
    QTest::newRow("sip link") << "sip:alice@cli.test";
}

// A call placed from the command line or a link is encrypted as the settings say, as one from the call views is.
void TestCliModel::commandsAndLinksTakeTheSettingsEncryption() {
    QFETCH(QString, text);
    const auto core = m_fixture->core();
    core->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    // With encryption mandatory, a call set up without it would not match the settings, so a
    // command that ignored them would show.
    core->setMediaEncryptionMandatory(true);
    // The core is shared with the other tests, so its encryption is reset even when a check ends
    // this one early.
    const auto restore = qScopeGuard([&] {
        core->setMediaEncryptionMandatory(false);
        core->setMediaEncryption(vorlane::MediaEncryption::None);
    });
    m_cli->executeCommand(text);
    QTRY_COMPARE(m_alice->calls.size(), size_t(1));
    QCOMPARE(core->getCallsNb(), 1);
    const auto call = core->getCalls().front();
    QCOMPARE(call->getParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    // Alice's view of the caller's parameters shows that SRTP was really offered, not merely set
    // on this side.
    QTRY_COMPARE(m_alice->last()->getRemoteParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
}

// Whatever a text is made of, the queue may hold only known commands that have a handler and
// belong to this model. The calls placed along the way are ended by cleanup.
void TestCliModel::randomTextsStayInTheTable() {
    // Generated texts: pieces of commands, schemes, parameters and noise, joined at random.
    const QStringList pieces = {"show",
                                "SHOW",
                                "tolvar-",
                                "call",
                                "bye",
                                "accept",
                                "decline",
                                "fetch-config",
                                "use-sips",
                                "dance",
                                "sip:",
                                "sips:",
                                "tel:",
                                "callto:",
                                "mailto:",
                                "sip-tolvar:",
                                "tolvar-sip:",
                                "tolvar-sips:",
                                "sips-tolvar:",
                                "tolvar-config:",
                                "alice",
                                "bob",
                                "@",
                                "cli.test",
                                "?",
                                "&",
                                "=",
                                " ",
                                "\"",
                                "\\",
                                "*",
                                "sip-address",
                                "tolvar-action",
                                "method",
                                "tolvar-fetch-config",
                                "tolvarfetch-config",
                                "https://",
                                "conf.test/p.xml",
                                "//",
                                ":",
                                ";",
                                "<",
                                ">",
                                "%",
                                "%40",
                                "c2hvdw==",
                                QStringLiteral("\u00e9"),
                                "\t",
                                "0",
                                "+33 1"};
    // The names a queued process may have. A command added to the model also has to be added here,
    // or the test reports it as unknown.
    const QStringList table = {"show", "fetch-config", "call", "bye", "accept", "decline", "use-sips"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    QSignalSpy asks(m_cli.get(), &CliModel::confirmationRequested);
    // Messages go to a handler of the test's own while the texts run: the only critical line allowed is
    // the call tool's report of an address it cannot interpret.
    static QStringList criticals;
    // A message handler is a plain function pointer, so the lambda cannot capture and counts
    // through static variables. These outlive the call and are therefore cleared before use.
    static int processed = 0;
    criticals.clear();
    processed = 0;
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            criticals << text;
        else if (text.endsWith(QLatin1String("Processing command from queue")))
            ++processed;
    });
    for (int round = 0; round < 1000; ++round) {
        QString text;
        // The upper bound is excluded: a text has 1 to 6 pieces.
        const int count = random.bounded(1, 7);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        // About one text in four is passed in Base64, to send the decoding the same mix.
        if (random.bounded(4) == 0)
            text = QString::fromLatin1(text.toUtf8().toBase64());
        m_cli->executeCommand(text);
        for (const auto &process : m_cli->getQueue()) {
            if (!table.contains(process.command.functionName) || !process.command.handler ||
                process.parent != m_cli.get()) {
                // QFAIL returns from the function, so the former handler is put back first;
                // otherwise it would stay replaced and the failure's own messages would go to the
                // lambda.
                qInstallMessageHandler(previous);
                QFAIL(qPrintable(QStringLiteral("Queued outside the table from `%1`").arg(text)));
            }
        }
        // Commands behind a configuration stay queued, as commandTexts shows, so the queue can
        // grow over the rounds. Clearing it at 17 entries keeps the check above short.
        if (m_cli->getQueue().size() > 16)
            m_cli->clearQueue();
        // Runs what the text left for the event loop before the next text comes.
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    // Checked only after the former handler is back, so that a failure is reported in the usual
    // way.
    for (const QString &line : std::as_const(criticals))
        QVERIFY2(line.startsWith(QLatin1String("[ToolModel] The calling address is not an interpretable SIP address")),
                 qPrintable(line));
    // Guards against an empty success: if the generated texts were no longer understood, nothing
    // would be queued and the checks above would pass without testing anything.
    QVERIFY2(processed > 100, qPrintable(QString::number(processed))); // most texts ran a command
    // Nobody answered the confirmations the texts brought up, so they are deleted here, as in
    // commandTexts.
    for (const auto &arguments : asks)
        delete arguments.at(0).value<RequestDialog *>();
    m_cli->clearQueue();
}

TOLVAR_TEST_MAIN(TestCliModel)
#include "tst_CliModel.moc"
