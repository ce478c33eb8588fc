/*
 * Places direct, deferred and group calls through ToolModel and checks both ends: the
 * application's core, held by the fixture, and the two registered peers bob and carol. The users
 * are added to the switchboard before any core registers. All tests share these cores and the
 * account in m_me; a test that removes the account empties m_me, and the next init() registers a
 * new one. After each test the calls on all three cores are ended and awaited, so the next one
 * starts from zero.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/RegisteredPeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::CallState;

namespace {
constexpr const char *kDomain = "tools.test";

QString uri(const char *user) {
    return QStringLiteral("sip:%1@%2").arg(QLatin1String(user), QLatin1String(kDomain));
}

// Accepts a null call, so it can be polled before the peer has received anything.
bool streamsRunning(const std::shared_ptr<vorlane::Call> &call) {
    return call && call->getState() == CallState::StreamsRunning;
}
} // namespace

class TestToolModelCalls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waitingCallIsPlacedOnceAtRegistration();
    void waitingCallIsDropped_data();
    void waitingCallIsDropped();
    void callParameters();
    void uninterpretableAddress();
    void groupCall();
    void groupCallFailures_data();
    void groupCallFailures();
    void mergedCallHoldAndMicrophone();

private:
    // Searches the application's core only; the peers' own ends of a call are reached through
    // last(). Lookup is by remote address, so two calls to the same user at once would be
    // ambiguous.
    std::shared_ptr<vorlane::Call> appCall(const QString &remote) const;

    QTranslator m_translator;
    std::unique_ptr<CoreModelFixture> m_fixture;
    // Empty means that init() has to add and register the account again.
    std::shared_ptr<vorlane::Account> m_me;
    // Members are destroyed in reverse order, so the peers and the account go before the fixture.
    std::unique_ptr<RegisteredPeer> m_bob, m_carol;
};

void TestToolModelCalls::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    auto &board = vorlane::Switchboard::instance();
    // The switchboard is a process-wide instance, so it is emptied before the users are added.
    board.reset();
    board.setRequestTimeoutMs(500);
    for (const char *user : {"me", "bob", "carol"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_bob = std::make_unique<RegisteredPeer>();
    QVERIFY(m_bob->start("bob", kDomain));
    m_carol = std::make_unique<RegisteredPeer>();
    QVERIFY(m_carol->start("carol", kDomain));
}

void TestToolModelCalls::init() {
    // The peers live through the whole run, so their recorded calls are cleared; otherwise last()
    // could return a call from an earlier test.
    m_bob->calls.clear();
    m_carol->calls.clear();
    // Peers let calls ring unless a test opts in, which lets a test observe the incoming state.
    m_bob->answer = m_carol->answer = false;
    if (!m_me) {
        m_me = m_fixture->addAccount("me", kDomain, "secret");
        // Registration completes asynchronously. Tests that call right away need it finished,
        // because a call made before it is deferred.
        QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Ok);
    }
}

void TestToolModelCalls::cleanup() {
    for (const auto &core : {m_fixture->core(), m_bob->core.core(), m_carol->core.core()})
        core->terminateAllCalls();
    // Ending a call on one core reaches the other end later, so the sum over the three cores is
    // polled until it is 0.
    QTRY_COMPARE(
        m_fixture->core()->getCallsNb() + m_bob->core.core()->getCallsNb() + m_carol->core.core()->getCallsNb(), 0);
}

std::shared_ptr<vorlane::Call> TestToolModelCalls::appCall(const QString &remote) const {
    return m_fixture->core()->getCallByRemoteAddress2(vorlane::Address::parse(Utils::toCoreString(remote)));
}

void TestToolModelCalls::waitingCallIsPlacedOnceAtRegistration() {
    m_fixture->clearAccounts();
    // The last argument keeps the account from registering, which is what makes the calls below
    // wait.
    m_me = m_fixture->addAccount("me", kDomain, "secret", false);
    QVERIFY(m_me);
    // A marker value: it must survive, because a deferred call is not a failure and must leave the
    // error text alone.
    QString error = QStringLiteral("untouched");
    for (const QString &ticket : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        bool waiting = false;
        // A deferred request returns false just like a failed one; only the waiting flag tells
        // them apart.
        QVERIFY(!ToolModel::createCall(uri("bob"), {}, {}, {{QStringLiteral("X-Ticket"), ticket}},
                                       vorlane::MediaEncryption::None, &error, &waiting));
        QVERIFY(waiting);
    }
    QCOMPARE(error, QStringLiteral("untouched"));
    QVERIFY(ToolModel::hasDeferredCall());
    QCOMPARE(m_fixture->core()->getCallsNb(), 0);

    // The account's parameters are changed on a copy and take effect through setParams(). Turning
    // registration on is what releases the waiting call.
    auto params = m_me->getParams()->clone();
    params->enableRegister(true);
    m_me->setParams(params);
    QTRY_VERIFY(m_bob->last());
    QTRY_COMPARE(m_bob->last()->getState(), CallState::IncomingReceived);
    // Three requests were made but a single call arrives, so a newer request replaces the waiting
    // one rather than joining a queue.
    QCOMPARE(m_bob->calls.size(), size_t(1));
    QCOMPARE(m_fixture->core()->getCallsNb(), 1);
    QVERIFY(!ToolModel::hasDeferredCall());
    // The newest request is the one placed.
    QCOMPARE(m_bob->last()->getRemoteParams()->getCustomHeader("X-Ticket"), std::string("3"));
}

void TestToolModelCalls::waitingCallIsDropped_data() {
    QTest::addColumn<bool>("accountFails");
    // In both rows the account that was the default at the time of the request never registers
    // successfully, so the waiting call must be discarded, not placed.
    QTest::newRow("the default account fails to register") << true;
    QTest::newRow("another account becomes the default") << false;
}

void TestToolModelCalls::waitingCallIsDropped() {
    QFETCH(bool, accountFails);
    m_fixture->clearAccounts();
    m_me = m_fixture->addAccount("me", kDomain, accountFails ? "wrong password" : "secret", false);
    bool waiting = false;
    QVERIFY(!ToolModel::createCall(uri("bob"), {}, {}, {}, vorlane::MediaEncryption::None, nullptr, &waiting));
    QVERIFY(waiting);
    if (accountFails) {
        auto params = m_me->getParams()->clone();
        params->enableRegister(true);
        m_me->setParams(params);
        QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Failed);
    } else {
        // This account can register, so it would be able to place the call. The request was made
        // under the earlier default account and must not move over to the new one.
        auto other = m_fixture->addAccount("carol", kDomain, "secret");
        m_fixture->core()->setDefaultAccount(other);
        QTRY_VERIFY(!ToolModel::hasDeferredCall());
        // Waiting for the successful registration matters: that is the moment a call still waiting
        // would be placed, so the zero count below is checked after it.
        QTRY_COMPARE(other->getState(), vorlane::RegistrationState::Ok);
    }
    QVERIFY(!ToolModel::hasDeferredCall());
    QCOMPARE(m_fixture->core()->getCallsNb(), 0);
    // Neither account is fit for the following tests. Emptying m_me makes init() register "me"
    // afresh.
    m_fixture->clearAccounts();
    m_me.reset();
}

void TestToolModelCalls::callParameters() {
    vorlane::Switchboard::instance().addMeeting(Utils::toCoreString(uri("weekly")), "Weekly");
    // SRTP is requested, yet a call to a meeting address must end up with ZRTP. The plain call to
    // bob further down keeps the encryption it was given.
    QVERIFY(ToolModel::createCall(uri("weekly"), {}, {}, {}, vorlane::MediaEncryption::SRTP));
    auto meeting = appCall(uri("weekly"));
    QVERIFY(meeting);
    QCOMPARE(meeting->getParams()->getMediaEncryption(), vorlane::MediaEncryption::ZRTP);

    // A header keeps to one line, and credentials are no custom header.
    const QHash<QString, QString> headers{{QStringLiteral("X-Ticket"), QStringLiteral("42")},
                                          {QStringLiteral("X-Note"), QStringLiteral("a\r\nInjected: 1")},
                                          {QStringLiteral("Proxy-Authorization"), QStringLiteral("Digest x")}};
    QVERIFY(ToolModel::createCall(uri("bob"), {}, {}, headers, vorlane::MediaEncryption::None));
    auto call = appCall(uri("bob"));
    QVERIFY(call);
    const auto params = call->getParams();
    QCOMPARE(params->getMediaEncryption(), vorlane::MediaEncryption::None);
    QVERIFY(!params->videoEnabled());
    // Without options, video is off but its direction is set to receive only, and the microphone
    // is on.
    QCOMPARE(params->getVideoDirection(), vorlane::MediaDirection::RecvOnly);
    QVERIFY(params->micEnabled());
    const QString record = Utils::fromCoreString(params->getRecordFile());
    // The recording goes to the captures directory, and its name ends with the user part of the
    // remote address.
    QVERIFY2(record.startsWith(Paths::getCapturesDirPath()) && record.endsWith(QStringLiteral("_bob_.mkv")),
             qPrintable(record));
    QTRY_VERIFY(m_bob->last());
    const auto received = m_bob->last()->getRemoteParams();
    QCOMPARE(received->getCustomHeader("X-Ticket"), std::string("42"));
    // The carriage return and the line feed each become a space, hence the two spaces. The rest
    // stays part of the X-Note value, so no separate "Injected" header reaches bob.
    QCOMPARE(received->getCustomHeader("X-Note"), std::string("a  Injected: 1"));
    QVERIFY(received->getCustomHeader("Injected").empty());
    QVERIFY(received->getCustomHeader("Proxy-Authorization").empty());
    call->terminate();
    // The first call to bob has to be gone before the second, as appCall() finds calls by remote
    // address.
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);

    // The options reverse the defaults: local video turns the direction into send and receive, and
    // microEnabled set to false mutes the call from the start.
    QVERIFY(ToolModel::createCall(
        uri("bob"), {{QStringLiteral("localVideoEnabled"), true}, {QStringLiteral("microEnabled"), false}}));
    const auto video = appCall(uri("bob"))->getParams();
    QVERIFY(video->videoEnabled());
    QCOMPARE(video->getVideoDirection(), vorlane::MediaDirection::SendRecv);
    QVERIFY(!video->micEnabled());
}

void TestToolModelCalls::uninterpretableAddress() {
    QTest::ignoreMessage(QtCriticalMsg, "[ToolModel] The calling address is not an interpretable SIP address: bo b");
    QString error;
    // Starts as true so that the check below proves createCall() itself sets it to false. A bad
    // address is a definite failure, not a call to retry at registration.
    bool waiting = true;
    QVERIFY(
        !ToolModel::createCall(QStringLiteral("bo b"), {}, {}, {}, vorlane::MediaEncryption::None, &error, &waiting));
    QVERIFY(!waiting);
    QCOMPARE(error, QStringLiteral("The calling address is not an interpretable SIP address : bo b"));

    // The text goes to a rich-text notice: the address in it is escaped.
    const QString hostile = QStringLiteral("<img src=http://127.0.0.1:1/x> <a href=\"x\">y</a>");
    // The log line carries the address as typed; only the text returned to the caller is escaped.
    QTest::ignoreMessage(QtCriticalMsg,
                         qPrintable(QStringLiteral("[ToolModel] The calling address is not an interpretable SIP address: ") +
                                    hostile));
    QVERIFY(!ToolModel::createCall(hostile, {}, {}, {}, vorlane::MediaEncryption::None, &error, &waiting));
    QVERIFY(!error.contains(QLatin1Char('<')));
    QVERIFY(error.contains(QStringLiteral("&lt;img src=http://127.0.0.1:1/x&gt;")));
}

void TestToolModelCalls::groupCall() {
    // Attached before the conference is created, so the first state change is recorded too.
    QSignalSpy states(m_fixture->model().get(), &CoreModel::conferenceStateChanged);
    m_bob->answer = m_carol->answer = true;
    QString error;
    QVERIFY(ToolModel::createGroupCall(QStringLiteral("Weekly"), {uri("bob"), uri("carol")}, &error));
    QVERIFY(error.isEmpty());
    // Exactly two changes are expected, pending and then created. In each record argument 1 is the
    // conference and argument 2 its state.
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(states.at(0).at(2).value<vorlane::Conference::State>(), vorlane::Conference::State::CreationPending);
    QCOMPARE(states.at(1).at(2).value<vorlane::Conference::State>(), vorlane::Conference::State::Created);
    const auto conference = states.at(1).at(1).value<std::shared_ptr<vorlane::Conference>>();
    QVERIFY(conference);
    QCOMPARE(conference->getSubject(), std::string("Weekly"));
    QVERIFY(conference->getMe()->isAdmin());

    // Both rang, answered and joined.
    QTRY_VERIFY(streamsRunning(m_bob->last()) && streamsRunning(m_carol->last()));
    QTRY_COMPARE(conference->getParticipantList().size(), size_t(2));
    for (const char *user : {"bob", "carol"}) {
        auto call = appCall(uri(user));
        QVERIFY(call);
        // The call may be running before it is tied to the conference, so this is polled for each
        // participant.
        QTRY_COMPARE(call->getConference(), conference);
    }
    // Each peer sees the conference through its own call: same subject, but without the admin role
    // that the creator holds.
    for (const auto &peer : {m_bob.get(), m_carol.get()}) {
        const auto view = peer->last()->getConference();
        QVERIFY(view);
        QCOMPARE(view->getSubject(), std::string("Weekly"));
        QVERIFY(!view->getMe()->isAdmin());
    }
    QCOMPARE(m_fixture->core()->getCallsNb(), 2);

    // The conference ends with its last call; the logs remember it.
    auto bobCall = appCall(uri("bob"));
    // The bobCall pointer taken beforehand keeps the call, and with it the log, reachable after
    // the call has ended.
    m_fixture->core()->terminateAllCalls();
    QTRY_COMPARE(conference->getState(), vorlane::Conference::State::Terminated);
    QVERIFY(bobCall->getCallLog()->wasConference());
    QCOMPARE(bobCall->getCallLog()->getConferenceInfo()->getSubject(), std::string("Weekly"));
    QVERIFY(m_bob->last()->getCallLog()->wasConference());
}

void TestToolModelCalls::groupCallFailures_data() {
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no default account") << false << QStringList{uri("bob")}
                                        << "No default account found, can't create group call"
                                        << "[ToolModel]: No default account found, can't create group call";
    // An account exists here, so creation gets as far as the invitations. The only participant is
    // no valid address, so nobody can be invited.
    QTest::newRow("invitations refused") << true << QStringList{QStringLiteral("bo b")}
                                         << "Couldn't invite participants to group call"
                                         << "[ToolModel]: Failed to invite participants into group call";
}

void TestToolModelCalls::groupCallFailures() {
    QFETCH(bool, withAccount);
    QFETCH(QStringList, participants);
    QFETCH(QString, error);
    QFETCH(QString, warning);
    if (!withAccount) {
        m_fixture->clearAccounts();
        // Emptied along with the accounts, so that init() adds a new one for the next row.
        m_me.reset();
    }
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Without an account a second warning follows the first. It is announced for that row only,
    // because an expected message that does not appear fails the test.
    if (!withAccount)
        QTest::ignoreMessage(QtWarningMsg, "[ToolModel]: Could not create group call");
    QString text;
    QVERIFY(!ToolModel::createGroupCall(QStringLiteral("Weekly"), participants, &text));
    QCOMPARE(text, error);
    // A failed group call must leave no call behind on the core.
    QCOMPARE(m_fixture->core()->getCallsNb(), 0);
}

void TestToolModelCalls::mergedCallHoldAndMicrophone() {
    m_bob->answer = true;
    QVERIFY(ToolModel::createCall(uri("bob")));
    auto call = appCall(uri("bob"));
    QTRY_VERIFY(streamsRunning(call));
    // A held call is resumed by the move into the conference.
    QCOMPARE(call->pause(), 0);
    QTRY_COMPARE(call->getState(), CallState::Paused);
    auto conference = ToolModel::createConference(QStringLiteral("Merged"), nullptr);
    QVERIFY(conference);
    // The call is added while paused; it must come out in StreamsRunning without an explicit
    // resume.
    QCOMPARE(conference->addParticipants({call}), 0);
    QTRY_COMPARE(call->getConference(), conference);
    QCOMPARE(call->getState(), CallState::StreamsRunning);
    QTRY_VERIFY(m_bob->last()->getConference());
    QCOMPARE(conference->getParticipantList().size(), size_t(1));

    auto model = Utils::makeQObject_ptr<CallModel>(call);
    model->setSelf(model);
    QSignalSpy muted(model.get(), &CallModel::microphoneMutedChanged);
    // For a call in a conference, pausing means leaving it locally: isIn() turns false at once,
    // while the call itself stays in or returns to StreamsRunning. Unpausing enters the conference
    // again.
    model->setPaused(true);
    QVERIFY(!conference->isIn());
    QTRY_COMPARE(call->getState(), CallState::StreamsRunning);
    model->setPaused(false);
    QVERIFY(conference->isIn());
    QCOMPARE(call->getState(), CallState::StreamsRunning);

    // Muting must reach both the conference and the call, yet be announced only once.
    model->setMicrophoneMuted(true);
    QCOMPARE(muted.size(), 1);
    QCOMPARE(muted.at(0).at(0).toBool(), true);
    QVERIFY(conference->getMicrophoneMuted());
    QVERIFY(call->getMicrophoneMuted());
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelCalls)
#include "tst_ToolModelCalls.moc"
