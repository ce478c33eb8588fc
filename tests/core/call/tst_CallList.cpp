/*
 * Checks the application's call list and its proxy while peers call, are answered, get merged into
 * conferences and are steered by headset buttons. init() makes a new CallList the application's
 * list for each test, and cleanup() ends the calls and waits for its rows to go before dropping
 * it. answered() brings a peer's call up to running streams and returns the CallCore the list
 * holds for it; the tests then emit request signals and wait for the effect. Peers and library
 * core are shared by all tests, so a test that changes their settings puts them back itself.
 */
#include <QAbstractItemModelTester>
#include <QMutex>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/call/CallProxy.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Headset.hpp>
#include <vorlane/Switchboard.hpp>

using State = VorlaneEnums::CallState;

namespace {

constexpr const char *kDomain = "calllist.test";

// Gives the remote addresses in row order. data() hands over a handle that has to be deleted after
// reading, and a row without one gives an empty string so that positions still match the rows.
QStringList remoteAddresses(const QAbstractItemModel &model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto *gui = model.data(model.index(row, 0), 0).value<CallGui *>();
        out << (gui ? gui->getCore()->getRemoteAddress() : QString());
        delete gui;
    }
    return out;
}

} // namespace

class TestCallList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoCalls();
    void proxyFilter_data();
    void proxyFilter();
    void mergeAll_data();
    void mergeAll();
    void mergeIntoRunningConference();
    void mergeIntoRemoteGroupCall();
    void mergeWithoutDefaultAccount();
    void headsetOnTheCall();
    void headsetAnswerAndReject();

private:
    // Waits for the list's row of the remote party.
    QSharedPointer<CallCore> listed(const char *user);
    QSharedPointer<CallCore> answered(CallPeers::Peer &peer, const char *user);
    void pressHeadset(vorlane::HeadsetButton button);

    // Has to outlive its use by the application, which does not own it. The popup, subject and
    // encryption texts compared below are the English ones.
    QTranslator m_translator;
    std::unique_ptr<CallPeers> m_peers;
    // Also registered as the application's list between init() and cleanup(), so that code asking
    // for that list and the test see the same rows.
    QSharedPointer<CallList> m_list;
};

void TestCallList::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
}

void TestCallList::init() {
    m_list = CallList::create();
    CallList::setApplicationList(m_list);
}

// The order counts: the calls end first, the list then empties through its own reports, and only
// an empty list is taken from the application and released. The final flush runs down queued
// library work before the next init().
void TestCallList::cleanup() {
    QVERIFY(m_peers->endAllCalls());
    QTRY_COMPARE(m_list->rowCount(), 0);
    CallList::setApplicationList(nullptr);
    m_list.reset();
    m_peers->library().flush();
}

// Compares whole addresses, so the user has to belong to the test domain. The loop has no break:
// with two calls from the same party the later row wins. Gives null if no row appears within 5000
// ms.
QSharedPointer<CallCore> TestCallList::listed(const char *user) {
    const QString address = QString::fromStdString(m_peers->address(user));
    QSharedPointer<CallCore> found;
    const bool listedInTime = TestWait::until(
        [&] {
            for (const auto &call : m_list->getSharedList<CallCore>())
                if (call->getRemoteAddress() == address)
                    found = call;
            return found != nullptr;
        },
        5000);
    return listedInTime ? found : nullptr;
}

// Calls, waits for ringing, accepts without video and waits for running streams. Each wait has its
// own limit of 5000 ms, and a null result means one of them ran out, so callers verify it. The
// accept is sent once the call has reached IncomingReceived, not as soon as its row appears.
QSharedPointer<CallCore> TestCallList::answered(CallPeers::Peer &peer, const char *user) {
    m_peers->callApplication(peer);
    auto call = listed(user);
    if (!call || !TestWait::until([&] { return call->getState() == State::IncomingReceived; }, 5000))
        return nullptr;
    emit call->lAccept(false);
    return TestWait::until([&] { return call->getState() == State::StreamsRunning; }, 5000) ? call : nullptr;
}

// Starts the device detection before each press, within the same step on the library, so the tests
// need no headset setup of their own.
void TestCallList::pressHeadset(vorlane::HeadsetButton button) {
    m_peers->library().run([&] {
        m_peers->library().core()->startHidDevicesDetection();
        vorlane::pressHeadsetButton(m_peers->library().core(), button);
    });
}

void TestCallList::twoCalls() {
    QAbstractItemModelTester listTester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    CallProxy proxy;
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Set before the source model, so the setting already holds when the first row is evaluated.
    proxy.setShowCurrentCall(false);
    proxy.setSourceModel(m_list.get());
    // The spies below start from a list known to be without calls, which makes their counts exact.
    QTRY_VERIFY(!m_list->getHaveCall());
    QSignalSpy haveCall(m_list.get(), &CallList::haveCallChanged);
    QSignalSpy inserted(m_list.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy ringing(m_list.get(), &CallList::ringingCallChanged);

    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    auto first = answered(*alice, "alice");
    QVERIFY(first);
    QCOMPARE(m_list->getCurrentCallCore(), first);
    // One call means one row and one change of haveCall, however many states it went through on
    // the way.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(haveCall.count(), 1);
    QVERIFY(m_list->getHaveCall());
    // The list hands out a new handle on each read, the proxy the same one until the current call changes.
    std::unique_ptr<CallGui> one(m_list->getCurrentCall()), two(m_list->getCurrentCall());
    QVERIFY(one.get() != two.get() && one->getCore() == two->getCore());
    QTRY_VERIFY(proxy.getCurrentCall() && proxy.getCurrentCall()->getCore() == first.get());
    // Held as a plain pointer because the proxy keeps this handle, unlike the list's, which the
    // caller has to delete.
    CallGui *held = proxy.getCurrentCall();
    QCOMPARE(proxy.getCurrentCall(), held);
    QTRY_VERIFY(proxy.getHaveCall());

    // Alice's call rang and was answered: two announcements.
    QCOMPARE(ringing.count(), 2);
    // Counted anew from here: 1 when Carol rings, 2 when she is answered, and still 2 after both
    // calls have ended.
    ringing.clear();
    m_peers->callApplication(*carol);
    auto second = listed("carol");
    QVERIFY(second);
    QTRY_COMPARE(second->getState(), State::IncomingReceived);
    // A ringing call does not become current while another one runs; it is found as the first
    // incoming and as the next call.
    QCOMPARE(m_list->getCurrentCallCore(), first);
    QCOMPARE(m_list->getFirstIncomingCall(), second);
    // The ringing call is announced when it starts ringing, not on each state change of the calls.
    QCOMPARE(ringing.count(), 1);
    std::unique_ptr<CallGui> ringingCall(m_list->getRingingCall());
    QVERIFY(ringingCall && ringingCall->getCore() == second.get());
    QCOMPARE(m_list->getNextCall(), second);
    QCOMPARE(m_list->findCallById(second->getCallId()), second);
    QVERIFY(!m_list->findCallById(QStringLiteral("no such call")));
    // The current call was hidden when its row came.
    QCOMPARE(remoteAddresses(proxy), QStringList{"sip:carol@calllist.test"});

    // Answering the second holds the first and makes the second current.
    emit second->lAccept(false);
    QTRY_COMPARE(second->getState(), State::StreamsRunning);
    QTRY_COMPARE(first->getState(), State::Paused);
    QVERIFY(first->getPaused());
    QCOMPARE(m_list->getCurrentCallCore(), second);
    QVERIFY(!m_list->getFirstIncomingCall());
    QCOMPARE(ringing.count(), 2);
    QVERIFY(!std::unique_ptr<CallGui>(m_list->getRingingCall()));

    // Releasing the current call resumes the other, which becomes current.
    QSignalSpy removed(m_list.get(), &QAbstractItemModel::rowsRemoved);
    emit second->lTerminate();
    QTRY_COMPARE(m_list->rowCount(), 1);
    // Just Carol's row goes. Alice's CallCore stays in the list, so the comparison below is with
    // the same object as before.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m_list->getCurrentCallCore(), first);
    QTRY_COMPARE(first->getState(), State::StreamsRunning);
    QVERIFY(!first->getPaused());

    // The last call ends: no call, no current call.
    QSignalSpy current(m_list.get(), &CallList::currentCallChanged);
    emit first->lTerminate();
    QTRY_VERIFY(!m_list->getHaveCall());
    QTRY_VERIFY(!m_list->getCurrentCallCore());
    QTRY_COMPARE(m_list->rowCount(), 0);
    // The spy was created after Alice's call had become current again, so the one change counted
    // is the one to no call at all.
    QCOMPARE(current.count(), 1);
    QVERIFY(!m_list->getCurrentCall());
    QTRY_VERIFY(!proxy.getHaveCall());
    QCOMPARE(ringing.count(), 2);
}

void TestCallList::proxyFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    const QString alice = QStringLiteral("sip:alice@calllist.test");
    const QString carol = QStringLiteral("sip:carol@calllist.test");
    QTest::newRow("empty filter") << "" << QStringList{alice, carol};
    QTest::newRow("star") << "*" << QStringList{alice, carol};
    QTest::newRow("any letter case") << "ALICE" << QStringList{alice};
    // Read as a pattern, the dot would match the @ in "alice@calllist" and show Alice.
    QTest::newRow("taken literally") << "alice.calllist" << QStringList{};
    // The whole address is searched, not just the user part, so a domain in any letter case finds
    // both calls.
    QTest::newRow("domain") << "@CallList.test" << QStringList{alice, carol};
}

void TestCallList::proxyFilter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    m_peers->callApplication(*alice);
    // Waiting for Alice's row before Carol calls fixes the row order that the expected lists rely
    // on.
    QVERIFY(listed("alice"));
    m_peers->callApplication(*carol);
    QVERIFY(listed("carol"));
    CallProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    proxy.setSourceModel(m_list.get());
    proxy.setFilterText(filter);
    QCOMPARE(remoteAddresses(proxy), shown);

    // Hiding the current call applies once the rows are evaluated again.
    proxy.setShowCurrentCall(false);
    QCOMPARE(proxy.rowCount(), shown.size());
    // Changing the text and changing it back makes the proxy evaluate its rows again and ends with
    // the same filter as before.
    proxy.setFilterText(filter + QStringLiteral(" "));
    proxy.setFilterText(filter);
    QStringList withoutCurrent = shown;
    // The list is asked which call is current instead of assuming one of the two. If the filter
    // already hides that call, removeAll() finds nothing and the expectation stays as it was: the
    // row with no match expects an empty list both times.
    withoutCurrent.removeAll(m_list->getCurrentCallCore()->getRemoteAddress());
    QCOMPARE(remoteAddresses(proxy), withoutCurrent);
}

void TestCallList::mergeAll_data() {
    // Carried as a plain number because it serves twice: mergeAll() casts it to the library's enum
    // and also compares it with CallCore's own enum, so both have to number these two values
    // alike.
    QTest::addColumn<int>("encryption");
    QTest::addColumn<QString>("text");
    QTest::newRow("calls without media encryption claim none") << int(vorlane::MediaEncryption::None) << "None";
    QTest::newRow("SRTP calls read SRTP") << int(vorlane::MediaEncryption::SRTP) << "SRTP";
}

void TestCallList::mergeAll() {
    QFETCH(int, encryption);
    QFETCH(QString, text);
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    const auto media = vorlane::MediaEncryption(encryption);
    m_peers->library().run([&] { m_peers->library().core()->setMediaEncryption(media); });
    // QVERIFY leaves the function at once when it fails, so a scope guard does the restoring. It
    // covers the application's core and both peers, which the following tests use again.
    const auto restore = qScopeGuard([this] {
        m_peers->library().run([&] { m_peers->library().core()->setMediaEncryption(vorlane::MediaEncryption::None); });
        for (const char *user : {"alice", "carol"})
            m_peers->peer(user)->core.core()->setMediaEncryption(vorlane::MediaEncryption::None);
    });
    // The peers are set before they call, so that the calls start with the same encryption on both
    // ends.
    alice->core.core()->setMediaEncryption(media);
    carol->core.core()->setMediaEncryption(media);
    auto first = answered(*alice, "alice");
    auto second = answered(*carol, "carol");
    QVERIFY(first && second);
    CallProxy proxy;
    proxy.setSourceModel(m_list.get());
    // Asked through the proxy here, while the other merge tests ask the list itself; the request
    // has to reach the list the proxy shows.
    emit proxy.lMergeAll();
    QTRY_VERIFY_WITH_TIMEOUT(first->getIsConference() && second->getIsConference(), 5000);
    QVERIFY(first->getConferenceCore());
    QCOMPARE(first->getConferenceCore()->getSubject(), QStringLiteral("Local group call"));
    // The conference reads what its calls' media carry.
    QCOMPARE(int(first->getEncryption()), encryption);
    QCOMPARE(first->getEncryptionString(), text);
    // The local user hosts the conference and administers it.
    QVERIFY(!m_list->getHaveNonAdminMeeting());
}

// A call merged while the local user already hosts a conference joins that conference instead of starting one.
void TestCallList::mergeIntoRunningConference() {
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    auto dave = m_peers->peer("dave");
    QVERIFY(alice && carol && dave);
    auto first = answered(*alice, "alice");
    auto second = answered(*carol, "carol");
    QVERIFY(first && second);
    emit m_list->lMergeAll();
    QTRY_VERIFY_WITH_TIMEOUT(first->getIsConference() && second->getIsConference(), 5000);
    // Kept to prove further down that the third call joined this very conference and no new one
    // was started.
    const QString conference = first->getConferenceCore()->getUri();
    QVERIFY(!conference.isEmpty());

    // Answering another call, the host leaves its conference: its calls read as paused though they run on.
    auto third = answered(*dave, "dave");
    QVERIFY(third);
    // A newly answered call stays outside the conference until the next merge.
    QVERIFY(!third->getIsConference());
    QTRY_VERIFY_WITH_TIMEOUT(first->getPaused() && second->getPaused(), 5000);
    // For a conference call the paused flag and the state are separate: the flag tells that the
    // host is out, while the streams go on.
    QCOMPARE(first->getState(), VorlaneEnums::CallState::StreamsRunning);
    QVERIFY(!third->getPaused());
    // Merging brings the host back in, with the new call.
    emit m_list->lMergeAll();
    QTRY_VERIFY_WITH_TIMEOUT(third->getIsConference(), 5000);
    QCOMPARE(third->getConferenceCore()->getUri(), conference);
    QTRY_VERIFY_WITH_TIMEOUT(!first->getPaused() && !third->getPaused(), 5000);
    // The pause button of a conference call leaves it and enters it again.
    emit first->lSetPaused(true);
    QTRY_VERIFY_WITH_TIMEOUT(first->getPaused() && third->getPaused(), 5000);
    QCOMPARE(first->getState(), VorlaneEnums::CallState::StreamsRunning);
    emit first->lSetPaused(false);
    QTRY_VERIFY_WITH_TIMEOUT(!first->getPaused() && !third->getPaused(), 5000);
    // Counts calls that belong to a conference, not conferences: three calls in the same one give
    // 3. The participants are read at the first hit, and as the expected 3 are Alice, Carol and
    // Dave, the host is not among them.
    int conferences = 0;
    int participants = 0;
    m_peers->library().run([&] {
        for (const auto &call : m_peers->library().core()->getCalls())
            if (const auto hosted = call->getConference(); hosted && ++conferences == 1)
                participants = int(hosted->getParticipantList().size());
    });
    QCOMPARE(conferences, 3);
    QCOMPARE(participants, 3);
    QVERIFY(!m_list->getHaveNonAdminMeeting());
}

// An account with a conference server merges its calls into a conference on that server.
void TestCallList::mergeIntoRemoteGroupCall() {
    const std::string factory = std::string("sip:videoconference-factory@") + kDomain;
    QVERIFY(vorlane::Switchboard::instance().addAudioVideoConferenceFactory(factory));
    // Edits a clone of the account's parameters and sets it back on the account. An empty address
    // removes the conference server.
    const auto useFactory = [this](const std::string &address) {
        m_peers->library().run([&] {
            auto account = m_peers->library().core()->getDefaultAccount();
            auto params = account->getParams()->clone();
            params->setAudioVideoConferenceFactoryAddress(address.empty() ? nullptr : vorlane::Address::parse(address));
            account->setParams(params);
        });
    };
    useFactory(factory);
    // Takes the server off again however the test ends; otherwise later merges would go there
    // instead of being hosted locally.
    const auto restore = qScopeGuard([&] { useFactory({}); });
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    // The two calls are not kept, because their rows give way to the single call to the server.
    QVERIFY(answered(*alice, "alice") && answered(*carol, "carol"));
    emit m_list->lMergeAll();
    // The calls move to the server: the local user's call to the conference remains, with both peers in it.
    const auto onServer = [this] {
        const auto calls = m_list->getSharedList<CallCore>();
        // Each condition guards the next: the size is checked before first() is used, and the
        // conference object before its subject is read. The three devices are those of the local
        // user, Alice and Carol.
        return calls.size() == 1 && calls.first()->getIsConference() && calls.first()->getConferenceCore() &&
               calls.first()->getConferenceCore()->getSubject() == QLatin1String("Remote group call") &&
               calls.first()->getConferenceCore()->getParticipantDeviceCount() == 3;
    };
    // Allows three times the wait of a local merge, since a conference on the server has to be
    // created and both calls moved into it first.
    QTRY_VERIFY_WITH_TIMEOUT(onServer(), 15000);
    QVERIFY(!m_list->getHaveNonAdminMeeting());
}

void TestCallList::mergeWithoutDefaultAccount() {
    PopupWindowContext context;
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    QVERIFY(alice && carol);
    auto first = answered(*alice, "alice");
    auto second = answered(*carol, "carol");
    QVERIFY(first && second);
    std::shared_ptr<vorlane::Account> account;
    m_peers->library().run([&] {
        // Remembered so that the last step can make it the default again; the core is shared with
        // the tests that follow.
        account = m_peers->library().core()->getDefaultAccount();
        m_peers->library().core()->setDefaultAccount(nullptr);
    });
    emit m_list->lMergeAll();
    // The window is checked first because it may still be null when the waiting starts.
    QTRY_VERIFY(context.window() && !context.window()->popups.isEmpty());
    QCOMPARE(context.window()->popups, QStringList{"failure Error: Failed to merge calls !"});
    // A failed merge leaves both calls as they were, outside any conference.
    QVERIFY(!first->getIsConference() && !second->getIsConference());
    m_peers->library().run([&] { m_peers->library().core()->setDefaultAccount(account); });
}

void TestCallList::headsetOnTheCall() {
    PopupWindowContext context;
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto call = answered(*alice, "alice");
    QVERIFY(call);

    // The buttons act on the library's side. What is checked is that the CallCore follows, without
    // any request sent through it.
    pressHeadset(vorlane::HeadsetButton::MuteOn);
    QTRY_VERIFY(call->getMicrophoneMuted());
    pressHeadset(vorlane::HeadsetButton::MuteOff);
    QTRY_VERIFY(!call->getMicrophoneMuted());
    pressHeadset(vorlane::HeadsetButton::Hold);
    QTRY_COMPARE(call->getState(), State::Paused);
    pressHeadset(vorlane::HeadsetButton::Resume);
    QTRY_COMPARE(call->getState(), State::StreamsRunning);
    // Without an incoming call, answer and reject do nothing.
    pressHeadset(vorlane::HeadsetButton::Answer);
    pressHeadset(vorlane::HeadsetButton::Reject);
    // Nothing can be waited for when nothing should happen, so the library's queue is run down
    // before the state is compared.
    m_peers->library().flush();
    QCOMPARE(call->getState(), State::StreamsRunning);
    QCOMPARE(context.shown, 0);

    pressHeadset(vorlane::HeadsetButton::End);
    QTRY_COMPARE(call->getState(), State::Released);
    QVERIFY(context.window());
    // Ending the call from the headset counts as ended by the user and is noted as a property on
    // the window.
    QCOMPARE(context.window()->property("callTerminatedByUser").toBool(), true);
}

void TestCallList::headsetAnswerAndReject() {
    PopupWindowContext context;
    auto alice = m_peers->peer("alice");
    auto carol = m_peers->peer("carol");
    auto dave = m_peers->peer("dave");
    QVERIFY(alice && carol && dave);
    // Alice's running call supplies the headset that the buttons below are pressed on.
    auto call = answered(*alice, "alice");
    QVERIFY(call);

    // Answer on the running call's headset takes the incoming call and shows it.
    m_peers->callApplication(*carol);
    auto incoming = listed("carol");
    QVERIFY(incoming);
    // The button has to find a ringing call, because without one it does nothing, as
    // headsetOnTheCall() shows.
    QTRY_COMPARE(incoming->getState(), State::IncomingReceived);
    pressHeadset(vorlane::HeadsetButton::Answer);
    QTRY_COMPARE(incoming->getState(), State::StreamsRunning);
    QCOMPARE(context.shown, 1);
    QVERIFY(context.lastCall);
    // The window was shown for Carol's call, not for Alice's, which had been the current one until
    // then.
    QCOMPARE(context.lastCall->getCore(), incoming.get());

    // Reject declines the incoming call and shows nothing.
    m_peers->callApplication(*dave);
    auto rejected = listed("dave");
    QVERIFY(rejected);
    QTRY_COMPARE(rejected->getState(), State::IncomingReceived);
    pressHeadset(vorlane::HeadsetButton::Reject);
    // A negative row means the call is no longer in the list.
    QTRY_VERIFY(m_list->findItem(rejected.get()).second < 0);
    // Still the 1 from answering Carol.
    QCOMPARE(context.shown, 1);
}

TOLVAR_TEST_MAIN(TestCallList)
#include "tst_CallList.moc"
