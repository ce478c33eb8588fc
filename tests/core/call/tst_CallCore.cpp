/*
 * Runs calls from test peers to the application's core and checks what CallCore reports of them:
 * state, names, microphone, statistics texts, ZRTP tokens and recording. A peer calls, the
 * CallCore created for that call is fetched, and the test steers it by emitting its request
 * signals. The effects arrive later, so they are awaited with the QTRY macros, and statistics are
 * awaited after passSecond() has moved the library's clock. Two tests need no call and check the
 * static text functions on hand-made statistics. All tests share one core, which cleanup() frees
 * of calls and sets back to no encryption.
 */
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/call/CallCore.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/core/CreatedCallCores.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/LibraryTestClock.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/PayloadType.hpp>

using State = VorlaneEnums::CallState;

namespace {

constexpr const char *kDomain = "callcore.test";

// A rate of 0 stands for "no codec" and gives a null pointer, which the text functions have to
// accept.
std::shared_ptr<const vorlane::PayloadType> payload(const char *mime, int rate) {
    return rate ? std::make_shared<vorlane::PayloadType>(nullptr, "audio", mime, rate, "") : nullptr;
}

// Builds statistics by hand so that the texts can be checked without a call. The units are those
// the texts print: kbits/s, percent and ms. The sender's loss is printed first, the receiver's
// second: 2 and 0 read "2% 0%". The stream type stays Audio even where the video texts are made
// from the result.
std::shared_ptr<const vorlane::CallStats> stats(float up, float down, float senderLoss, float receiverLoss,
                                                float jitter) {
    auto s = std::make_shared<vorlane::CallStats>(vorlane::StreamType::Audio);
    s->setBandwidths(up, down);
    s->setLossRates(senderLoss, receiverLoss);
    s->setJitterBufferSizeMs(jitter);
    return s;
}

} // namespace

class TestCallCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void incomingCall();
    void remoteNameFromContact();
    void audioStatsTexts_data();
    void audioStatsTexts();
    void videoStatsTextsWithoutVideo();
    void videoCallStatsTexts();
    void zrtp_data();
    void zrtp();
    void recordingNotice();

private:
    // The result may be null, so callers verify it before they use it.
    QSharedPointer<CallCore> nextCall() { return m_calls->next(); }
    // A second passes on the application's core: its running calls count as started and report their statistics.
    void passSecond() {
        LibraryTestClock::instance()->advance(std::chrono::seconds(1));
        m_peers->library().flush();
    }
    QSharedPointer<CallCore> answeredCall(CallPeers::Peer &peer) { return m_calls->answered(peer); }

    // installTranslator() does not take ownership, so the translator lives as long as the test
    // object.
    QTranslator m_translator;
    std::unique_ptr<CallPeers> m_peers;
    // Constructed with *m_peers and declared after it, so it is destroyed first.
    std::unique_ptr<CreatedCallCores> m_calls;
};

void TestCallCore::initTestCase() {
    // The expected texts are the English ones, so a missing language file stops the run here
    // instead of failing each text comparison.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // A running call's duration is read every 50 ms instead of every second: a call counts as started once its first
    // second is read.
    CallModel::setDurationInterval(50);
    // The application's core runs on a clock the tests move on by a second where they waited for a running call's
    // first second and statistics report.
    LibraryTestClock::install();
    // Created once the duration interval and the test clock are set, so the calls of these peers
    // find both in place.
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_calls = std::make_unique<CreatedCallCores>(*m_peers);
}

// Runs after failed tests too, so a test that stopped at a QVERIFY leaves no call to the next one.
// The encryption settings are put back because zrtp() changes them on the shared core.
void TestCallCore::cleanup() {
    QVERIFY(m_peers->endAllCalls());
    m_peers->library().run([this] {
        auto core = m_peers->library().core();
        core->setMediaEncryption(vorlane::MediaEncryption::None);
        core->getConfig()->setString("sip", "zrtp_key_agreements_suites", "");
    });
    m_calls->reset();
}

void TestCallCore::incomingCall() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    m_peers->callApplication(*alice);
    auto call = nextCall();
    QVERIFY(call);
    QCOMPARE(call->getDir(), VorlaneEnums::CallDir::Incoming);
    QTRY_COMPARE(call->getState(), State::IncomingReceived);
    QCOMPARE(call->getRemoteAddress(), QStringLiteral("sip:alice@callcore.test"));
    QCOMPARE(call->getLocalAddress(), QStringLiteral("sip:bob@callcore.test"));
    // No contact has this address, so the name falls back to the user part.
    // remoteNameFromContact() covers the other case.
    QCOMPARE(call->getRemoteName(), QStringLiteral("alice"));
    QVERIFY(!call->getIsStarted());
    QVERIFY(!call->getRecordable());
    QVERIFY(!call->getMicrophoneMuted());

    // Muted on the library call behind the object's back: the Connected report brings it before the state.
    QStringList events;
    // Both signals write into one list, which makes their order comparable; a muted microphone
    // reads "mic 1".
    connect(call.get(), &CallCore::microphoneMutedChanged, this,
            [&] { events << QStringLiteral("mic %1").arg(call->getMicrophoneMuted()); });
    connect(call.get(), &CallCore::stateChanged, this,
            [&](State state) { events << QStringLiteral("state %1").arg(int(state)); });
    m_peers->library().run([&] { call->getModel()->getLibraryObject()->setMicrophoneMuted(true); });
    emit call->lAccept(false);
    QTRY_COMPARE(call->getState(), State::StreamsRunning);
    // indexOf() gives -1 for a missing entry. Without the first condition a missing "mic 1" would
    // pass as the earlier one; a missing "state 7" fails the second, since no index is below -1.
    QVERIFY2(events.indexOf("mic 1") >= 0 && events.indexOf("mic 1") < events.indexOf("state 7"),
             qPrintable(events.join(", ")));
    QVERIFY(call->getRecordable());
    QVERIFY(!call->getPaused());

    // A write asks the model; the value changes when the model reports it, once.
    QSignalSpy muted(call.get(), &CallCore::microphoneMutedChanged);
    // setProperty() returning true tells that the property exists and can be written, not that the
    // value has changed yet.
    QVERIFY(call->setProperty("microphoneMuted", false));
    QVERIFY(call->getMicrophoneMuted());
    QTRY_VERIFY(!call->getMicrophoneMuted());
    // A second report, if there were one, gets the chance to arrive before the count is taken.
    m_peers->library().flush();
    QCOMPARE(muted.count(), 1);

    passSecond();
    QTRY_VERIFY_WITH_TIMEOUT(call->getIsStarted(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(call->getAudioStats().bandwidth, QStringLiteral("Bandwidth : ↑ 32 kbits/s ↓ 32 kbits/s"),
                              5000);
    const AudioStats audio = call->getAudioStats();
    QCOMPARE(audio.codec, QStringLiteral("Codec: opus / 48 kHz"));
    QCOMPARE(audio.lossRate, QStringLiteral("Loss rate: 0% 0%"));
    QCOMPARE(audio.jitterBufferSize, QStringLiteral("Jitter buffer : 60 ms"));
    QCOMPARE(call->getEncryptionString(), QStringLiteral("None"));

    // Nothing is connected to the video request.
    emit call->lSetVideoEnabled(true);
    emit call->lTerminate();
    QTRY_COMPARE(call->getState(), State::Released);
    // Recordable follows the call: false while it rings, true once the streams run, false again
    // after release.
    QVERIFY(!call->getRecordable());
}

void TestCallCore::remoteNameFromContact() {
    // The lists have to exist before the contact is added to the application's friend list below.
    QVERIFY(m_peers->library().createFriendLists());
    m_peers->library().run([this] {
        auto contact = m_peers->library().core()->createFriend();
        contact->createVcard("Carol Kingsley");
        contact->setAddress(vorlane::Address::parse(m_peers->address("carol")));
        ToolModel::getAppFriendList()->addFriend(contact);
    });
    auto carol = m_peers->peer("carol");
    QVERIFY(carol);
    // The call comes after the contact is stored, since the name is compared without a wait as
    // soon as the CallCore is there.
    m_peers->callApplication(*carol);
    auto call = nextCall();
    QVERIFY(call);
    QCOMPARE(call->getRemoteName(), QStringLiteral("Carol Kingsley"));
}

void TestCallCore::audioStatsTexts_data() {
    QTest::addColumn<int>("clockRate");
    QTest::addColumn<bool>("withStats");
    QTest::addColumn<float>("up");
    QTest::addColumn<float>("receiverLoss");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("opus with statistics")
        << 48000 << true << 36.f << 1.5f
        << QStringList{"Codec: opus / 48 kHz", "Bandwidth : ↑ 36 kbits/s ↓ 40 kbits/s", "Loss rate: 0% 1.5%",
                       "Jitter buffer : 60 ms"};
    // 8000 Hz reads 8 kHz and 36.6 becomes 37, but loss keeps its decimals. 0.1f is not exactly
    // 0.1 and must still read "0.1%", not the longer digits it has when widened to double.
    QTest::newRow("8000 Hz, bandwidth rounded")
        << 8000 << true << 36.6f << 0.1f
        << QStringList{"Codec: opus / 8 kHz", "Bandwidth : ↑ 37 kbits/s ↓ 40 kbits/s", "Loss rate: 0% 0.1%",
                       "Jitter buffer : 60 ms"};
    // 44100 / 1000 is shown as 44, without decimals. With no statistics just the codec text is
    // filled and the other three stay empty.
    QTest::newRow("44100 Hz, no statistics")
        << 44100 << false << 0.f << 0.f << QStringList{"Codec: opus / 44 kHz", "", "", ""};
    // Rate 0 makes payload() return null: the codec name is empty, which leaves two blanks before
    // the slash.
    QTest::newRow("no codec, no statistics") << 0 << false << 0.f << 0.f << QStringList{"Codec:  / 0 kHz", "", "", ""};
}

void TestCallCore::audioStatsTexts() {
    QFETCH(int, clockRate);
    QFETCH(bool, withStats);
    QFETCH(float, up);
    QFETCH(float, receiverLoss);
    QFETCH(QStringList, texts);
    // The download rate of 40, the sender's loss of 0 and the jitter buffer of 60 ms are the same
    // for all rows; a row varies the upload rate and the receiver's loss.
    const AudioStats audio = CallCore::audioStatsTexts(payload("opus", clockRate),
                                                       withStats ? stats(up, 40.f, 0.f, receiverLoss, 60.f) : nullptr);
    QCOMPARE((QStringList{audio.codec, audio.bandwidth, audio.lossRate, audio.jitterBufferSize}), texts);
}

void TestCallCore::videoStatsTextsWithoutVideo() {
    // With no video but with statistics, bandwidth and loss are still filled from the statistics,
    // while codec, resolution and frame rate fall back to blanks and zeros.
    const VideoStats video = CallCore::videoStatsTexts(nullptr, stats(512.f, 0.f, 2.f, 0.f, 80.f));
    QCOMPARE(video.codec, QStringLiteral("Codec:  / 0 kHz"));
    QCOMPARE(video.bandwidth, QStringLiteral("Bandwidth : ↑ 512 kbits/s ↓ 0 kbits/s"));
    QCOMPARE(video.lossRate, QStringLiteral("Loss rate: 2% 0%"));
    QCOMPARE(video.resolution, QStringLiteral("Video resolution: ↑  ↓ "));
    QCOMPARE(video.fps, QStringLiteral("FPS : ↑ 0 ↓ 0"));
    const VideoStats withoutStats = CallCore::videoStatsTexts(nullptr, nullptr);
    QVERIFY(withoutStats.bandwidth.isEmpty() && withoutStats.lossRate.isEmpty());
}

void TestCallCore::videoCallStatsTexts() {
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    m_peers->callApplication(*alice);
    auto call = nextCall();
    QVERIFY(call);
    QTRY_COMPARE(call->getState(), State::IncomingReceived);
    // True accepts with video; the audio tests pass false.
    emit call->lAccept(true);
    QTRY_COMPARE(call->getState(), State::StreamsRunning);
    passSecond();
    // The codec text is empty until a report has come in. Waiting for it before taking the copy
    // lets the comparisons below work on filled texts without further waits.
    QTRY_VERIFY_WITH_TIMEOUT(!call->getVideoStats().codec.isEmpty(), 5000);
    const VideoStats video = call->getVideoStats();
    QCOMPARE(video.codec, QStringLiteral("Codec: VP8 / 90 kHz"));
    QCOMPARE(video.resolution, QStringLiteral("Video resolution: ↑ vga ↓ vga"));
    QCOMPARE(video.fps, QStringLiteral("FPS : ↑ 30 ↓ 30"));
    QCOMPARE(video.bandwidth, QStringLiteral("Bandwidth : ↑ 512 kbits/s ↓ 512 kbits/s"));
    QCOMPARE(video.lossRate, QStringLiteral("Loss rate: 0% 0%"));
}

void TestCallCore::zrtp_data() {
    QTest::addColumn<QString>("suite");
    QTest::addColumn<bool>("postQuantum");
    QTest::addColumn<QString>("encryption");
    // The suite name is set in the configuration and expected back as the agreed algorithm. It
    // decides both the post-quantum flag and the text shown for the encryption.
    QTest::newRow("post-quantum key agreement") << "MLK1" << true << "Post quantum ZRTP";
    QTest::newRow("classic key agreement") << "X255" << false << "ZRTP";
}

void TestCallCore::zrtp() {
    QFETCH(QString, suite);
    QFETCH(bool, postQuantum);
    QFETCH(QString, encryption);
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    // Both ends are set to ZRTP before the call is made. The peer's core is set directly, the
    // application's core inside library().run().
    alice->core.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    m_peers->library().run([&] {
        auto core = m_peers->library().core();
        core->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
        // The suite is set on the application's side alone, and the call still has to agree on it.
        core->getConfig()->setString("sip", "zrtp_key_agreements_suites", suite.toStdString());
    });
    auto call = answeredCall(*alice);
    QVERIFY(call);
    QTRY_COMPARE(call->getEncryption(), VorlaneEnums::MediaEncryption::Zrtp);
    passSecond();
    QTRY_COMPARE_WITH_TIMEOUT(call->getZrtpStats().keyAgreementAlgo, suite, 5000);
    QCOMPARE(call->getZrtpStats().isPostQuantum, postQuantum);
    QCOMPARE(call->getEncryptionString(), encryption);
    QCOMPARE(call->getZrtpStats().cipherAlgo, QStringLiteral("AES-256"));

    // The token Alice's side holds as her own is the one the application's user has to pick from
    // the four choices offered.
    const QString aliceToken = QString::fromStdString(alice->lastCall()->getLocalAuthenticationToken());
    QVERIFY(!call->getLocalToken().isEmpty());
    QCOMPARE(call->getRemoteTokens().size(), 4);
    QVERIFY(call->getRemoteTokens().contains(aliceToken));
    QVERIFY(!call->getIsMismatch());

    QSignalSpy checked(call.get(), &CallCore::tokenVerified);
    const QStringList tokens = call->getRemoteTokens();
    // Picks a wrong token on purpose: if Alice's is at index 0 the one at 1 is taken, otherwise
    // the one at 0, which then cannot be hers.
    emit call->lCheckAuthenticationTokenSelected(tokens.at(tokens.indexOf(aliceToken) == 0 ? 1 : 0));
    QTRY_COMPARE(checked.count(), 1);
    QVERIFY(call->getIsMismatch());
    QVERIFY(!call->getTokenVerified());
    // cleanup() puts back the application's core alone, so the peer's setting is undone here.
    alice->core.core()->setMediaEncryption(vorlane::MediaEncryption::None);
}

void TestCallCore::recordingNotice() {
    PopupWindowContext context;
    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    auto call = answeredCall(*alice);
    QVERIFY(call);

    // Stopping what never started is no saved recording.
    emit call->lStopRecording();
    // The window may still be null during the first tries, which then count as 0 popups instead of
    // crashing.
    QTRY_COMPARE(context.window() ? context.window()->popups.size() : 0, 1);
    QCOMPARE(context.window()->popups.last(), QStringLiteral("failure Error: The call could not be recorded"));

    emit call->lStartRecording();
    QTRY_VERIFY(call->getRecording());
    emit call->lStopRecording();
    QTRY_VERIFY(!call->getRecording());
    // One popup came from the failed stop above, the second comes from this recording.
    QTRY_COMPARE(context.window()->popups.size(), 2);
    const QString notice = context.window()->popups.last();
    // The file path differs between runs, so the fixed beginning is compared and the rest is taken
    // as the path.
    const QString prefix = QStringLiteral("success Recording ended: Recording has been saved in file : ");
    QVERIFY2(notice.startsWith(prefix), qPrintable(notice));
    const QString file = notice.mid(prefix.size());
    QVERIFY(QFileInfo::exists(file));
    // The recording is a real file, removed so that test runs do not pile them up.
    QVERIFY(QFile::remove(file));
}

TOLVAR_TEST_MAIN(TestCallCore)
#include "tst_CallCore.moc"
