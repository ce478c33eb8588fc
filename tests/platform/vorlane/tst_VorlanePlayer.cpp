/*
 * Plays files and tones through a core onto test sound cards and checks states, positions,
 * durations and what reached the card. Each test starts a peer of its own, adds a card to that
 * peer's core and then creates the player on it by the card's id, so the card has to come first.
 * The tests wait with the peer's iterateUntil(), because the end of a file is reported from the
 * core's iterate(). The files come from a sine writer, the core's own recorder or a call recording
 * helper, and lie in one folder.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>

#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Clock.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Player.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>

#include "support/CallRecording.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/WavFile.hpp"

namespace {

constexpr const char *kCard = "test:out";

// Counts the end-of-file reports and notes whether they came from inside iterate(). It keeps a
// reference to the core, so it must not be called after the core is gone; the tests declare the
// peer first for that reason.
class EofCounter : public vorlane::PlayerListener {
public:
    explicit EofCounter(const vorlane::Core &core)
        : m_core(core) {}
    void onEofReached(const std::shared_ptr<vorlane::Player> &player) override {
        ++count;
        last = player;
        // Once false it stays false, so one report from outside iterate() is enough to fail the
        // check, whatever follows.
        insideIterate = insideIterate && vorlane::isDispatching(m_core);
    }
    int count = 0;
    bool insideIterate = true;
    std::shared_ptr<vorlane::Player> last;

private:
    const vorlane::Core &m_core;
};

// Adds the card to the given core's own factory, so another peer does not see it. The tests read
// the returned card for what was played on it and do not free it. The rate sets how many frames a
// millisecond of sound makes: 48 at the default, 8 at 8000.
VsmSndCard *addTestCard(const vorlane::Core &core, const char *id, unsigned int capabilities, int rate = 48000) {
    return vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(core.getVsmFactory()), id, id,
                                              capabilities, rate, 1, 0.f);
}

// Looks at each device's capabilities, so a machine with microphones alone still counts as having
// no playback.
bool hasPlaybackDevice(vorlane::Core &core) {
    for (const auto &device : core.getExtendedAudioDevices())
        if (device->hasCapability(vorlane::AudioDevice::Capabilities::Play))
            return true;
    return false;
}

} // namespace

// Players of a core: files played on the core's cards, the end of file reported from inside iterate().
class TestVorlanePlayer : public QObject {
    Q_OBJECT
private slots:
    void noPlaybackCardGivesNoPlayer();
    void playerStatesAndEndOfFile();
    void voiceMessagePlays();
    void dtmfToneIsHeard();
    void callRecordingSaysWhetherItHasVideo_data();
    void callRecordingSaysWhetherItHasVideo();

private:
    // Shared by all tests of the class, so each file in it needs a name of its own.
    QTemporaryDir m_dir;
};

void TestVorlanePlayer::noPlaybackCardGivesNoPlayer() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    // The refusals below hold only where there is nothing to play on; an empty card id could
    // otherwise find a real device.
    if (hasPlaybackDevice(*peer.core()))
        QSKIP("this machine has sound devices");
    QVERIFY(!peer.core()->createLocalPlayer("", "", nullptr));
    // Naming an existing card is not enough: one that only captures must be refused too.
    addTestCard(*peer.core(), "test:mic", VSM_SND_CARD_CAP_CAPTURE);
    QVERIFY(!peer.core()->createLocalPlayer("test:mic", "", nullptr));
    // A player made without a card opens nothing.
    vorlane::Player orphan;
    QCOMPARE(orphan.open(m_dir.filePath(QStringLiteral("x.wav")).toStdString()), -1);
    QCOMPARE(orphan.start(), -1);
}

void TestVorlanePlayer::playerStatesAndEndOfFile() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto *card = addTestCard(*peer.core(), kCard, VSM_SND_CARD_CAP_PLAYBACK);
    const auto player = peer.core()->createLocalPlayer(kCard, "", nullptr);
    QVERIFY(player);
    auto eof = std::make_shared<EofCounter>(*peer.core());
    player->addListener(eof);
    using State = vorlane::Player::State;
    QCOMPARE(player->getState(), State::Closed);
    // Nothing is open yet, so starting fails, and the failed open after it must leave the player
    // closed.
    QCOMPARE(player->start(), -1);
    QCOMPARE(player->open(m_dir.filePath(QStringLiteral("missing.wav")).toStdString()), -1);
    QCOMPARE(player->getState(), State::Closed);

    const QString path = m_dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(WavFile::writeSine(path, 48000, 1, 1200, 0.5));
    QCOMPARE(player->open(path.toStdString()), 0);
    QCOMPARE(player->getState(), State::Paused);
    QCOMPARE(player->getDuration(), 1200);
    QCOMPARE(player->getCurrentPosition(), 0);
    QVERIFY(!player->getIsVideoAvailable());
    QCOMPARE(player->start(), 0);
    QCOMPARE(player->getState(), State::Playing);
    // Waits for real progress, so that the pause comes in the middle of playing and not before the
    // first sound.
    QVERIFY(peer.iterateUntil([&] { return player->getCurrentPosition() > 100; }));
    QCOMPARE(player->pause(), 0);
    QCOMPARE(player->getState(), State::Paused);
    // A seek while paused moves the position at once. Of the 1200 ms, 300 are left, and the next
    // start has to go on from there to reach the end.
    QCOMPARE(player->seek(900), 0);
    QCOMPARE(player->getCurrentPosition(), 900);
    QCOMPARE(player->start(), 0);
    QVERIFY(peer.iterateUntil([&] { return eof->count > 0; }));
    QCOMPARE(eof->last, player);
    QVERIFY(eof->insideIterate);
    // At the end the player rests, open, at the end of the file; the end is reported once.
    QCOMPARE(player->getState(), State::Paused);
    QCOMPARE(player->getCurrentPosition(), 1200);
    // This wait is meant to run out: a second report would end it early with true.
    QVERIFY(!peer.iterateUntil([&] { return eof->count > 1; }, 100));
    QVERIFY(vsm_snd_card_get_played_frames(card) > 0);
    player->close();
    QCOMPARE(player->getState(), State::Closed);
    // Closing forgets the file: no duration is left, and a seek is refused.
    QCOMPARE(player->getDuration(), 0);
    QCOMPARE(player->seek(10), -1);
}

void TestVorlanePlayer::voiceMessagePlays() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    CaptureCard::add(*peer.core(), "test:mic", 0.5f);
    // At 8000 frames a second, one millisecond is 8 frames, which the comparison with the recorded
    // length below relies on.
    auto *card = addTestCard(*peer.core(), kCard, VSM_SND_CARD_CAP_PLAYBACK, 8000);
    const std::string path = m_dir.filePath(QStringLiteral("vocal.mka")).toStdString();
    auto params = peer.core()->createRecorderParams();
    params->setFileFormat(vorlane::MediaFileFormat::Matroska);
    auto recorder = peer.core()->createRecorder(params);
    QCOMPARE(recorder->open(path), 0);
    QCOMPARE(recorder->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= 600, 15000);
    recorder->close();
    // Read after close(), since the recorder went on past the 600 ms waited for; the file is as
    // long as this final value.
    const int recorded = recorder->getDuration();

    const auto player = peer.core()->createLocalPlayer(kCard, "", nullptr);
    QVERIFY(player);
    auto eof = std::make_shared<EofCounter>(*peer.core());
    player->addListener(eof);
    QCOMPARE(player->open(path), 0);
    // As long as the recorder says it recorded.
    QCOMPARE(player->getDuration(), recorded);
    QVERIFY(!player->getIsVideoAvailable());
    QCOMPARE(player->start(), 0);
    QVERIFY(peer.iterateUntil([&] { return eof->count > 0; }, 15000));
    // A recording of 600 ms should play as 4800 frames; up to 100 frames, or 12.5 ms, may be
    // missing or extra.
    QVERIFY(std::abs(double(vsm_snd_card_get_played_frames(card)) - recorded * 8.) < 100.);
    // The capture card's sine.
    QVERIFY(vsm_snd_card_get_played_peak(card) > 0.3f);
}

// A tone the core plays locally reaches its playback device; a character that is no tone plays nothing.
void TestVorlanePlayer::dtmfToneIsHeard() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    constexpr const char *kCard = "test:dtmf-speaker";
    auto *card = addTestCard(*peer.core(), kCard, VSM_SND_CARD_CAP_PLAYBACK, 8000);
    // The card was added behind the core's back; the device list is read anew so that the search
    // below finds it.
    peer.core()->reloadSoundDevices();
    std::shared_ptr<vorlane::AudioDevice> speaker;
    for (const auto &device : peer.core()->getExtendedAudioDevices())
        if (device->getId() == kCard)
            speaker = device;
    QVERIFY(speaker);
    peer.core()->setOutputAudioDevice(speaker);

    // The character without a tone goes first: the card's frame count must still be zero here, and
    // after a real tone it could no longer show that.
    peer.core()->playDtmf('x', 200);
    QVERIFY(!peer.iterateUntil([&] { return vsm_snd_card_get_played_frames(card) > 0; }, 200));
    peer.core()->playDtmf('#', 200);
    // 200 ms at 8000 frames a second are 1600 frames; 1500 leaves some slack at the end of the
    // tone.
    QVERIFY(peer.iterateUntil([&] { return vsm_snd_card_get_played_frames(card) >= 1500; }));
    QVERIFY(vsm_snd_card_get_played_peak(card) > 0.2f);
    QCOMPARE(vorlane::playedDtmfs(*peer.core()).back(), (std::pair<char, int>('#', 200)));
}

void TestVorlanePlayer::callRecordingSaysWhetherItHasVideo_data() {
    QTest::addColumn<bool>("video");
    QTest::newRow("audio call") << false;
    QTest::newRow("video call") << true;
}

void TestVorlanePlayer::callRecordingSaysWhetherItHasVideo() {
    QFETCH(bool, video);
    // The flag becomes 0 or 1 in the name, call-0.mkv or call-1.mkv, so the two rows do not share
    // a file.
    const QString path = m_dir.filePath(QStringLiteral("call-%1.mkv").arg(video));
    QVERIFY(CallRecording::record(path, 700, video));
    VorlanePeer peer;
    QVERIFY(peer.start());
    addTestCard(*peer.core(), kCard, VSM_SND_CARD_CAP_PLAYBACK);
    const auto player = peer.core()->createLocalPlayer(kCard, "", nullptr);
    QVERIFY(player);
    QCOMPARE(player->open(path.toStdString()), 0);
    QCOMPARE(player->getDuration(), 700);
    QCOMPARE(player->getIsVideoAvailable(), video);
    // The media library's prober reads it the same way.
    auto *prober = vsm_media_player_new(peer.core()->getVsmFactory(), nullptr, nullptr, nullptr);
    QVERIFY(vsm_media_player_open(prober, path.toUtf8().constData()));
    QCOMPARE(vsm_media_player_get_duration(prober), player->getDuration());
    QCOMPARE(vsm_media_player_has_video_track(prober), video);
    // Has to be freed by hand, and while the peer whose factory it was made with still lives.
    vsm_media_player_free(prober);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlanePlayer)
#include "tst_VorlanePlayer.moc"
