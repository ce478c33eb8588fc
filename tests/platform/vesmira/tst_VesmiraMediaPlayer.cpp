/*
 * Plays short generated WAV files through a media player into a virtual card, then checks the
 * position, duration, playing state and frame count the library reports. The Playback struct holds
 * the factory, card and player for the tests that play, while the last test builds its own factory
 * to cover cards and players that must be refused. The player advances without help from the test,
 * but end-of-file reports arrive only when the test dispatches the factory's notifications. A test
 * must therefore keep dispatching while it waits for a report.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <vesmira/vsm.h>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/WavFile.hpp"

namespace {

// A factory with one virtual playback card, and a player on it.
struct Playback {
    // The member initialisers run before this body, so the factory already exists when the card
    // and player are made from it.
    explicit Playback(int rate = 48000, int channels = 1) {
        card = vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(factory), "test:out", "Out",
                                                  VSM_SND_CARD_CAP_PLAYBACK, rate, channels, 0.f);
        player = vsm_media_player_new(factory, card, nullptr, nullptr);
        // The lambda captures nothing, so it converts to a plain function pointer and the counter
        // travels as user data. The player keeps that address, so a Playback must not be copied or
        // moved.
        vsm_media_player_set_eof_callback(
            player, [](void *count, VsmMediaPlayer *) { ++*static_cast<int *>(count); }, &eofCount);
    }
    // The player goes before the factory it was made from. The card is not freed here.
    ~Playback() {
        vsm_media_player_free(player);
        vsm_factory_destroy(factory);
    }
    // The end of file is delivered where the owner dispatches the factory's notifications.
    bool waitForEof(int count = 1) {
        // The count is a total since construction, not the number of new reports: after a seek the
        // caller asks for 2, not 1. Dispatching inside the condition is what lets the counter
        // change while waiting.
        return TestWait::until(
            [&] {
                vsm_factory_dispatch_notifications(factory);
                return eofCount >= count;
            },
            5000);
    }

    VsmFactory *factory = vsm_factory_new();
    VsmSndCard *card = nullptr;
    VsmMediaPlayer *player = nullptr;
    int eofCount = 0;
};

} // namespace

// Files played in real time through a virtual card: what the card counts is the file's sound.
class TestVesmiraMediaPlayer : public QObject {
    Q_OBJECT
private slots:
    void playsEachSampleFormat_data();
    void playsEachSampleFormat();
    void pauseKeepsAndSeekMovesThePosition();
    void endOfFileIsReportedOnceAndAgainAfterASeek();
    void probeAndPlayerNeedWhatTheyAreFor();

private:
    // Shared by all tests of the class, so each test writes a file name of its own.
    QTemporaryDir m_dir;
};

void TestVesmiraMediaPlayer::playsEachSampleFormat_data() {
    // QFETCH finds these columns by name and type, so a change here must be matched in
    // playsEachSampleFormat.
    QTest::addColumn<WavFile::Format>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("16-bit mono at the card's rate") << WavFile::Format::Pcm16 << 48000 << 1;
    QTest::newRow("8-bit unsigned") << WavFile::Format::Pcm8 << 48000 << 1;
    QTest::newRow("24-bit stereo") << WavFile::Format::Pcm24 << 48000 << 2;
    // The card stays at 48000 Hz, so the 6400 frames of this file (16000 x 0.4 s) must come out as
    // about 19200.
    QTest::newRow("float, resampled from 16 kHz") << WavFile::Format::Float32 << 16000 << 1;
    QTest::newRow("extensible header") << WavFile::Format::Pcm16Extensible << 44100 << 2;
}

void TestVesmiraMediaPlayer::playsEachSampleFormat() {
    QFETCH(WavFile::Format, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    // The row's tag becomes the file name, so a tag must not contain a slash.
    const QString path = m_dir.filePath(QStringLiteral("%1.wav").arg(QTest::currentDataTag()));
    QVERIFY(WavFile::writeSine(path, rate, channels, 400, 0.5, format));
    // The card is 48 kHz mono for every row; rows with another rate or two channels therefore also
    // exercise conversion.
    Playback playback;
    QVERIFY(vsm_media_player_open(playback.player, path.toUtf8().constData()));
    QCOMPARE(vsm_media_player_get_duration(playback.player), 400);
    QVERIFY(!vsm_media_player_has_video_track(playback.player));
    QElapsedTimer elapsed;
    // Started before the player, so time spent in the start call can only lengthen the
    // measurement, never make playback look too fast.
    elapsed.start();
    QCOMPARE(vsm_media_player_start(playback.player), 0);
    QVERIFY(vsm_media_player_is_playing(playback.player));
    QVERIFY(playback.waitForEof());
    // Real time: never faster than the file (less the lead the card gets at the start).
    QVERIFY2(elapsed.elapsed() >= 300, qPrintable(QString::number(elapsed.elapsed())));
    // At the end the position rests on the duration; it does not fall back to zero.
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 400);
    // Frames are counted at the card's rate, whatever the file's: 48000 x 0.4 = 19200, with 960
    // frames (20 ms) of tolerance either way.
    const double frames = double(vsm_snd_card_get_played_frames(playback.card));
    QVERIFY2(std::abs(frames - 48000 * 0.4) < 48000 * 0.02, qPrintable(QString::number(frames)));
    // The peak is linear, so the 0.5 sine must read between 0.48 and 0.52. One step of an 8-bit
    // sample is about 0.008, well inside that margin.
    QVERIFY2(std::abs(vsm_snd_card_get_played_peak(playback.card) - 0.5f) < 0.02f,
             qPrintable(QString::number(vsm_snd_card_get_played_peak(playback.card))));
}

void TestVesmiraMediaPlayer::pauseKeepsAndSeekMovesThePosition() {
    const QString path = m_dir.filePath(QStringLiteral("long.wav"));
    // Five seconds of sound keep the end of the file well away from the 200 ms position at which
    // the test pauses.
    QVERIFY(WavFile::writeSine(path, 48000, 1, 5000, 0.5));
    Playback playback;
    QVERIFY(vsm_media_player_open(playback.player, path.toUtf8().constData()));
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 0);
    QCOMPARE(vsm_media_player_start(playback.player), 0);
    // Waiting for real progress first means the pause is checked against a position that had been
    // moving.
    QTRY_VERIFY(vsm_media_player_get_current_position(playback.player) >= 200);
    QCOMPARE(vsm_media_player_pause(playback.player), 0);
    QVERIFY(!vsm_media_player_is_playing(playback.player));
    const int paused = vsm_media_player_get_current_position(playback.player);
    const auto frames = vsm_snd_card_get_played_frames(playback.card);
    // The tick count shows that the player's clock still runs while paused. Without those five
    // further ticks, an unchanged position could merely mean that no time had passed.
    const auto ticks = vsm_media_player_get_tick_count(playback.player);
    QTRY_VERIFY(vsm_media_player_get_tick_count(playback.player) >= ticks + 5);
    QCOMPARE(vsm_media_player_get_current_position(playback.player), paused);
    QCOMPARE(vsm_snd_card_get_played_frames(playback.card), frames);

    // The player is still paused, so the position stays exactly where the seek put it and can be
    // compared without tolerance.
    QCOMPARE(vsm_media_player_seek(playback.player, 4000), 0);
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 4000);
    // Targets outside the file are clamped and still succeed: 60000 becomes the 5000 ms duration
    // and -5 becomes 0.
    QCOMPARE(vsm_media_player_seek(playback.player, 60000), 0);
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 5000);
    QCOMPARE(vsm_media_player_seek(playback.player, -5), 0);
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 0);
    // Closed, the position and duration are gone.
    vsm_media_player_close(playback.player);
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 0);
    // With no file open, start and seek return -1, though the player itself still exists until
    // Playback frees it.
    QCOMPARE(vsm_media_player_start(playback.player), -1);
    QCOMPARE(vsm_media_player_seek(playback.player, 10), -1);
}

void TestVesmiraMediaPlayer::endOfFileIsReportedOnceAndAgainAfterASeek() {
    const QString path = m_dir.filePath(QStringLiteral("short.wav"));
    QVERIFY(WavFile::writeSine(path, 8000, 1, 200, 0.5));
    Playback playback(8000);
    QVERIFY(vsm_media_player_open(playback.player, path.toUtf8().constData()));
    QCOMPARE(vsm_media_player_start(playback.player), 0);
    QVERIFY(playback.waitForEof());
    // Resting at the end: no second report while nothing moves.
    const auto ticks = vsm_media_player_get_tick_count(playback.player);
    // This wait does not dispatch, so a second report would stay queued until the explicit
    // dispatch below delivers and counts it.
    QTRY_VERIFY(vsm_media_player_get_tick_count(playback.player) >= ticks + 5);
    vsm_factory_dispatch_notifications(playback.factory);
    QCOMPARE(playback.eofCount, 1);
    // No new start is needed: the player was never paused, so it plays the remaining 100 ms and
    // reports the end again.
    QCOMPARE(vsm_media_player_seek(playback.player, 100), 0);
    QVERIFY(playback.waitForEof(2));
    QCOMPARE(vsm_media_player_get_current_position(playback.player), 200);
    // A report still queued when the file closes is dropped.
    QCOMPARE(vsm_media_player_seek(playback.player, 150), 0);
    // Waits on the position instead of using waitForEof, which would dispatch the report. It has
    // to be still queued when the file is closed.
    QTRY_COMPARE(vsm_media_player_get_current_position(playback.player), 200);
    vsm_media_player_close(playback.player);
    vsm_factory_dispatch_notifications(playback.factory);
    QCOMPARE(playback.eofCount, 2);
}

void TestVesmiraMediaPlayer::probeAndPlayerNeedWhatTheyAreFor() {
    const QString path = m_dir.filePath(QStringLiteral("probe.wav"));
    QVERIFY(WavFile::writeSine(path, 8000, 1, 250, 0.5));
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *microphone =
        vsm_snd_card_manager_add_test_card(cards, "test:mic", "Mic", VSM_SND_CARD_CAP_CAPTURE, 8000, 1, 0);
    // A capture-only card cannot play; made a playback card, it can.
    QVERIFY(!vsm_media_player_new(factory, microphone, nullptr, nullptr));
    // An empty capability set and a null card are both refused with -1.
    QCOMPARE(vsm_snd_card_set_capabilities(microphone, 0), -1);
    QCOMPARE(vsm_snd_card_set_capabilities(nullptr, VSM_SND_CARD_CAP_PLAYBACK), -1);
    QCOMPARE(vsm_snd_card_set_capabilities(microphone, VSM_SND_CARD_CAP_PLAYBACK), 0);
    // The same card object that was refused above is accepted once its capabilities are changed.
    auto *speaker = vsm_media_player_new(factory, microphone, nullptr, nullptr);
    QVERIFY(speaker);
    vsm_media_player_free(speaker);
    // A prober reads the file but does not play it.
    auto *prober = vsm_media_player_new(factory, nullptr, nullptr, nullptr);
    QVERIFY(vsm_media_player_open(prober, path.toUtf8().constData()));
    QCOMPARE(vsm_media_player_get_duration(prober), 250);
    // Without a card the file opens and its duration is known, but starting fails.
    QCOMPARE(vsm_media_player_start(prober), -1);
    vsm_media_player_free(prober);
    // On a null player, actions return -1 and queries return 0 or false. Setting a callback has no
    // result to compare, so that call only has to return.
    QCOMPARE(vsm_media_player_start(nullptr), -1);
    QCOMPARE(vsm_media_player_pause(nullptr), -1);
    QCOMPARE(vsm_media_player_seek(nullptr, 0), -1);
    QCOMPARE(vsm_media_player_get_current_position(nullptr), 0);
    QVERIFY(!vsm_media_player_is_playing(nullptr));
    vsm_media_player_set_eof_callback(nullptr, nullptr, nullptr);
    vsm_factory_destroy(factory);
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
TOLVAR_TEST_GUILESS_MAIN(TestVesmiraMediaPlayer)
#include "tst_VesmiraMediaPlayer.moc"
