/*
 * Exercises the vesmira audio library: sound cards, filters linked into chains, the ticker that
 * runs them, notifications and the media player's probing of WAV files. Most signal tests build a
 * Graph, in which blocks pass from a virtual capture card through volume1, the resampler and
 * volume2 to a virtual playback card. Nothing flows until the chain's source is attached to the
 * ticker. The results are then read from the meter in volume1 or from the playback card's count
 * and peak of played frames. The ticker works on a thread of its own, so the tests wait for tick
 * or frame counts instead of fixed times.
 */
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include <vesmira/vsm.h>

#include "AudioBlock.hpp"
#include "FactoryState.hpp"
#include "VolumeFilter.hpp"
#include "support/TestRunner.hpp"

namespace {

// A factory with the graph of the microphone test on virtual cards.
struct Graph {
    // Stays ahead of cards, which is initialised from it: members are initialised in the order of
    // their declaration.
    VsmFactory *factory = vsm_factory_new();
    VsmSndCardManager *cards = vsm_factory_get_snd_card_manager(factory);
    VsmFilter *reader = nullptr, *volume1 = nullptr, *resampler = nullptr, *volume2 = nullptr, *writer = nullptr;
    VsmTicker *ticker = nullptr;
    VsmSndCard *capture = nullptr, *playback = nullptr;

    // The defaults keep 16 kHz mono from end to end, so the resampler has nothing to convert. The
    // ticker is created but not attached, which lets a test set gains and callbacks before any
    // audio runs.
    Graph(float amplitude, int captureRate = 16000, int captureChannels = 1, int playbackRate = 16000,
          int playbackChannels = 1) {
        capture = vsm_snd_card_manager_add_test_card(cards, "test:mic", "Mic", VSM_SND_CARD_CAP_CAPTURE, captureRate,
                                                     captureChannels, amplitude);
        playback = vsm_snd_card_manager_add_test_card(cards, "test:spk", "Speaker", VSM_SND_CARD_CAP_PLAYBACK,
                                                      playbackRate, playbackChannels, 0.f);
        reader = vsm_snd_card_create_reader(capture);
        writer = vsm_snd_card_create_writer(playback);
        volume1 = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
        volume2 = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
        resampler = vsm_factory_create_filter(factory, VSM_FILTER_RESAMPLE);
        // The setters take a pointer to the value. v is reused for the next setting, which relies
        // on each call having read it by the time it returns.
        int v = captureRate;
        vsm_filter_call_method(resampler, VSM_FILTER_SET_SAMPLE_RATE, &v);
        v = playbackRate;
        vsm_filter_call_method(resampler, VSM_FILTER_SET_OUTPUT_SAMPLE_RATE, &v);
        v = captureChannels;
        vsm_filter_call_method(resampler, VSM_FILTER_SET_NCHANNELS, &v);
        v = playbackChannels;
        vsm_filter_call_method(resampler, VSM_FILTER_SET_OUTPUT_NCHANNELS, &v);
        // volume1 sits ahead of the resampler and volume2 behind it. The level is therefore
        // measured in the capture format, and a gain set on volume2 changes what is played but not
        // what is measured.
        vsm_filter_link(reader, 0, volume1, 0);
        vsm_filter_link(volume1, 0, resampler, 0);
        vsm_filter_link(resampler, 0, volume2, 0);
        vsm_filter_link(volume2, 0, writer, 0);
        ticker = vsm_ticker_new();
    }
    // The teardown order the application follows.
    ~Graph() {
        // Detached first, so that the ticker no longer runs the chain while it is taken apart. A
        // test that destroys a filter early sets its member to null, so the calls here get null
        // and not a pointer to a freed filter.
        vsm_ticker_detach(ticker, reader);
        vsm_filter_unlink(volume2, 0, writer, 0);
        vsm_filter_unlink(volume1, 0, resampler, 0);
        vsm_filter_unlink(resampler, 0, volume2, 0);
        vsm_filter_unlink(reader, 0, volume1, 0);
        for (auto *f : {volume2, volume1, resampler, writer, reader})
            vsm_filter_destroy(f);
        vsm_ticker_destroy(ticker);
        // The factory goes last, since the cards and filters above came from it.
        vsm_factory_destroy(factory);
    }
    [[nodiscard]] float level() const {
        float db = 0.f;
        vsm_filter_call_method(volume1, VSM_VOLUME_GET_DB, &db);
        return db;
    }
};

// Waits 30 ticks for the meter's window to fill, and up to `silentTicks` while it has measured no signal yet.
float settledLevel(const Graph &g, unsigned long long silentTicks = 200) {
    // The ticker's count also advances while nothing is attached, so ticks are measured from this
    // call and not from zero.
    const auto start = vsm_ticker_get_tick_count(g.ticker);
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // A signal at -9 dB ends the wait at tick 30. A level still at the -120 dB floor is
            // watched until silentTicks, which gives a late signal time to show. If 20 s pass
            // first, the result of the wait is dropped and the caller judges whatever level was
            // reached.
            const auto ticks = vsm_ticker_get_tick_count(g.ticker) - start;
            return ticks >= 30 && (g.level() > -119.f || ticks >= silentTicks);
        },
        20000));
    return g.level();
}

// Builds an 8 kHz mono 16-bit WAV file whose header may disagree with its content: dataBytes is
// what is really appended, riffSize and declaredData are only what the header claims. In a
// consistent file riffSize is 36 + dataBytes: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for
// the data chunk's header.
QByteArray wav(quint32 dataBytes, quint32 riffSize, quint32 declaredData, quint16 tag = 1) {
    QByteArray out;
    // RIFF numbers are little-endian whatever the machine's own order is, hence the conversion
    // before the bytes are appended.
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out += "RIFF";
    u32(riffSize);
    out += "WAVEfmt ";
    // Size of the fmt chunk's body: the six fields from the tag to the bits, 2 + 2 + 4 + 4 + 2 + 2
    // bytes.
    u32(16);
    u16(tag);
    u16(1);     // channels
    u32(8000);  // rate
    u32(16000); // byte rate
    u16(2);     // block align
    u16(16);    // bits
    out += "data";
    u32(declaredData);
    out.append(QByteArray(int(dataBytes), '\0'));
    return out;
}

} // namespace

class TestVesmira : public QObject {
    Q_OBJECT
private slots:
    void cardsFollowTheMachine();
    void virtualCardsAreListedAndFoundById();
    void invalidTestCardsAreRefused_data();
    void invalidTestCardsAreRefused();
    void readersAndWritersNeedTheirCapability();
    void gainsClampAndReadBack_data();
    void gainsClampAndReadBack();
    void unknownMethodsAndNullArguments();
    void linksUsePinZeroOnceWithoutLoops();
    void meterReportsTheSignalLevel_data();
    void meterReportsTheSignalLevel();
    void mutedMonitorPlaysSilence();
    void meterKeepsItsLevelThroughShortBlocks();
    void resamplerConvertsRateAndChannels();
    void formatChangeIsQueuedUntilDispatch();
    void detachStopsProcessing();
    void destroyingALinkedRunningFilterIsSafe();
    void mediaPlayerProbesCompleteWavFiles_data();
    void mediaPlayerProbesCompleteWavFiles();
    void nullHandlesAreHarmless();
};

void TestVesmira::cardsFollowTheMachine() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    QVERIFY(cards);
    // Still 0 because nothing has asked for a card yet; the count below raises it, even where the
    // machine has no devices.
    QCOMPARE(vsm_snd_card_manager_get_revision(cards), 0u);
    QStringList ids;
    // A device whose id appears both as input and as output is expected once, as a single card.
    for (const auto &d : QMediaDevices::audioInputs() + QMediaDevices::audioOutputs())
        if (!ids.contains(QString::fromUtf8(d.id())))
            ids << QString::fromUtf8(d.id());
    // On a machine without sound devices everything is empty and every lookup gives null.
    QCOMPARE(vsm_snd_card_manager_get_card_count(cards), int(ids.size()));
    QVERIFY(vsm_snd_card_manager_get_revision(cards) > 0);
    for (int i = 0; i < ids.size(); ++i) {
        auto *card = vsm_snd_card_manager_get_card_at(cards, i);
        QVERIFY(ids.contains(QString::fromUtf8(vsm_snd_card_get_id(card))));
        QCOMPARE(vsm_snd_card_manager_get_card(cards, vsm_snd_card_get_id(card)), card);
    }
    QVERIFY(!vsm_snd_card_manager_get_card(cards, ""));
    QVERIFY(!vsm_snd_card_manager_get_card(cards, nullptr));
    QVERIFY(!vsm_snd_card_manager_get_card(cards, "no such card"));
    // The index one past the end; valid ones run from 0 to the count - 1.
    QVERIFY(!vsm_snd_card_manager_get_card_at(cards, ids.size()));
    QCOMPARE(vsm_snd_card_manager_reload(cards), 0);
    vsm_factory_destroy(factory);
}

void TestVesmira::virtualCardsAreListedAndFoundById() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    // Asked before the revision is read: the first count raises the revision by itself, which
    // would spoil the comparison with revision + 1 below.
    const int machine = vsm_snd_card_manager_get_card_count(cards);
    const unsigned int revision = vsm_snd_card_manager_get_revision(cards);
    auto *card = vsm_snd_card_manager_add_test_card(
        cards, "virtual: héllo", "Virtual mic", VSM_SND_CARD_CAP_CAPTURE | VSM_SND_CARD_CAP_PLAYBACK, 44100, 2, 0.5f);
    QVERIFY(card);
    QCOMPARE(vsm_snd_card_manager_get_card_count(cards), machine + 1);
    // A virtual card is put behind the machine's own: with two real cards it has index 2.
    QCOMPARE(vsm_snd_card_manager_get_card_at(cards, machine), card);
    // The id is not plain ASCII, so this also checks that its UTF-8 bytes come through unchanged.
    QCOMPARE(vsm_snd_card_manager_get_card(cards, "virtual: héllo"), card);
    QCOMPARE(vsm_snd_card_manager_get_revision(cards), revision + 1);
    QCOMPARE(QString::fromUtf8(vsm_snd_card_get_name(card)), QStringLiteral("Virtual mic"));
    QCOMPARE(QString::fromUtf8(vsm_snd_card_get_driver(card)), QStringLiteral("Virtual"));
    QCOMPARE(vsm_snd_card_get_capabilities(card), 3u);
    QCOMPARE(vsm_snd_card_get_rate(card), 44100);
    QCOMPARE(vsm_snd_card_get_channels(card), 2);
    // A reload of the machine's devices keeps virtual cards where they are.
    vsm_snd_card_manager_reload(cards);
    QCOMPARE(vsm_snd_card_manager_get_card(cards, "virtual: héllo"), card);
    // The reload found the same devices, so whoever compares revisions sees no change.
    QCOMPARE(vsm_snd_card_manager_get_revision(cards), revision + 1);
    vsm_factory_destroy(factory);
}

void TestVesmira::invalidTestCardsAreRefused_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<uint>("caps");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<float>("amplitude");
    // Each row breaks one argument and keeps the others valid, so a refusal has one possible
    // cause. A null QByteArray still gives a pointer to an empty string, so this row passes "" and
    // not a null pointer.
    QTest::newRow("empty id") << QByteArray() << 1u << 8000 << 1 << 0.5f;
    QTest::newRow("id taken") << QByteArray("taken") << 1u << 8000 << 1 << 0.5f;
    QTest::newRow("no capability") << QByteArray("a") << 0u << 8000 << 1 << 0.5f;
    QTest::newRow("zero rate") << QByteArray("a") << 1u << 0 << 1 << 0.5f;
    QTest::newRow("negative channels") << QByteArray("a") << 1u << 8000 << -1 << 0.5f;
    QTest::newRow("amplitude not a number")
        << QByteArray("a") << 1u << 8000 << 1 << std::numeric_limits<float>::quiet_NaN();
}

void TestVesmira::invalidTestCardsAreRefused() {
    QFETCH(QByteArray, id);
    QFETCH(uint, caps);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(float, amplitude);
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    // Takes the id that the second row asks for. It is accepted with an empty name and amplitude
    // 0, so neither of these is a reason for refusal.
    QVERIFY(vsm_snd_card_manager_add_test_card(cards, "taken", "", 1, 8000, 1, 0.f));
    const int count = vsm_snd_card_manager_get_card_count(cards);
    QVERIFY(!vsm_snd_card_manager_add_test_card(cards, id.constData(), "x", caps, rate, channels, amplitude));
    // A refused card leaves no entry behind.
    QCOMPARE(vsm_snd_card_manager_get_card_count(cards), count);
    vsm_factory_destroy(factory);
}

void TestVesmira::readersAndWritersNeedTheirCapability() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *mic = vsm_snd_card_manager_add_test_card(cards, "mic", "", VSM_SND_CARD_CAP_CAPTURE, 8000, 1, 0.f);
    auto *spk = vsm_snd_card_manager_add_test_card(cards, "spk", "", VSM_SND_CARD_CAP_PLAYBACK, 8000, 1, 0.f);
    // A missing capability gives a null filter at creation, not a filter that fails later when it
    // runs.
    QVERIFY(!vsm_snd_card_create_writer(mic));
    QVERIFY(!vsm_snd_card_create_reader(spk));
    QVERIFY(!vsm_factory_create_filter(factory, 42));
    auto *reader = vsm_snd_card_create_reader(mic);
    auto *writer = vsm_snd_card_create_writer(spk);
    QVERIFY(reader && writer);
    vsm_filter_destroy(reader);
    vsm_filter_destroy(writer);
    vsm_factory_destroy(factory);
}

void TestVesmira::gainsClampAndReadBack_data() {
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("result");
    QTest::addColumn<float>("readBack");
    QTest::newRow("in range") << 0.25f << 0 << 0.25f;
    QTest::newRow("above one") << 1.7f << 0 << 1.f;
    QTest::newRow("negative") << -0.5f << 0 << 0.f;
    // Not clamped but refused: infinity returns -1 and leaves the initial gain of 1, while 1.7
    // returns 0 and becomes 1. Both rows read back 1, so only the result tells them apart.
    QTest::newRow("not a number keeps the gain") << std::numeric_limits<float>::quiet_NaN() << -1 << 1.f;
    QTest::newRow("infinite keeps the gain") << std::numeric_limits<float>::infinity() << -1 << 1.f;
}

void TestVesmira::gainsClampAndReadBack() {
    QFETCH(float, gain);
    QFETCH(int, result);
    QFETCH(float, readBack);
    Graph g(0.f);
    // Starts outside the range of gains, so a getter that returned 0 without writing would be
    // noticed.
    float out = -1.f;
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN, &out), 0);
    QCOMPARE(out, 1.f);
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_AUDIO_CAPTURE_SET_VOLUME_GAIN, &gain), result);
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN, &out), 0);
    QCOMPARE(out, readBack);
    QCOMPARE(vsm_filter_call_method(g.writer, VSM_AUDIO_PLAYBACK_SET_VOLUME_GAIN, &gain), result);
    QCOMPARE(vsm_filter_call_method(g.writer, VSM_AUDIO_PLAYBACK_GET_VOLUME_GAIN, &out), 0);
    QCOMPARE(out, readBack);
}

void TestVesmira::unknownMethodsAndNullArguments() {
    Graph g(0.f);
    float f = 0.f;
    int i = 0;
    // Each filter knows only its own methods.
    QCOMPARE(vsm_filter_call_method(g.writer, VSM_AUDIO_CAPTURE_GET_VOLUME_GAIN, &f), -1);
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_AUDIO_PLAYBACK_GET_VOLUME_GAIN, &f), -1);
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_VOLUME_GET_DB, &f), -1);
    // The volume filter has no rate of its own to set, unlike the resampler.
    QCOMPARE(vsm_filter_call_method(g.volume1, VSM_FILTER_SET_SAMPLE_RATE, &i), -1);
    QCOMPARE(vsm_filter_call_method(g.reader, 0x12345678u, &i), -1);
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_FILTER_GET_SAMPLE_RATE, nullptr), -1);
    // Relies on i still being 0, so the refused calls above must not have written to it.
    QCOMPARE(vsm_filter_call_method(g.resampler, VSM_FILTER_SET_SAMPLE_RATE, &i), -1); // zero rate
    // The reader and the writer report the format of their cards, here the Graph's default of 16
    // kHz mono.
    QCOMPARE(vsm_filter_call_method(g.reader, VSM_FILTER_GET_SAMPLE_RATE, &i), 0);
    QCOMPARE(i, 16000);
    QCOMPARE(vsm_filter_call_method(g.writer, VSM_FILTER_GET_NCHANNELS, &i), 0);
    QCOMPARE(i, 1);
    // Before anything ran, the meter reports silence.
    QCOMPARE(vsm_filter_call_method(g.volume1, VSM_VOLUME_GET_DB, &f), 0);
    QCOMPARE(f, -120.f);
}

void TestVesmira::linksUsePinZeroOnceWithoutLoops() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    // Capabilities 3 are capture and playback together, so one card can give both the reader and
    // the writer.
    auto *card = vsm_snd_card_manager_add_test_card(cards, "c", "", 3, 8000, 1, 0.f);
    auto *reader = vsm_snd_card_create_reader(card);
    auto *writer = vsm_snd_card_create_writer(card);
    auto *a = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    auto *b = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    QCOMPARE(vsm_filter_link(a, 1, b, 0), -1);
    QCOMPARE(vsm_filter_link(a, 0, b, 1), -1);
    QCOMPARE(vsm_filter_link(a, 0, a, 0), -1);
    QCOMPARE(vsm_filter_link(writer, 0, a, 0), -1); // a writer has no output
    QCOMPARE(vsm_filter_link(a, 0, reader, 0), -1); // a reader has no input
    QCOMPARE(vsm_filter_link(a, 0, b, 0), 0);
    QCOMPARE(vsm_filter_link(a, 0, writer, 0), -1); // output already linked
    QCOMPARE(vsm_filter_link(reader, 0, b, 0), -1); // input already linked
    // The output of b and the input of a are both free here, so the loop is the only ground for
    // refusing this link.
    QCOMPARE(vsm_filter_link(b, 0, a, 0), -1);      // loop
    // Unlinking needs the pair in the direction it was linked: a to b exists, b to a does not.
    QCOMPARE(vsm_filter_unlink(b, 0, a, 0), -1);
    QCOMPARE(vsm_filter_unlink(a, 0, b, 0), 0);
    QCOMPARE(vsm_filter_unlink(a, 0, b, 0), -1);
    // The same link was refused while a held the input of b; that it works now shows that
    // unlinking freed the pin.
    QCOMPARE(vsm_filter_link(reader, 0, b, 0), 0);
    // Only a filter without input can be a ticker's source.
    auto *ticker = vsm_ticker_new();
    // Nothing is linked to a at this point, so what counts is that it has an input pin, not
    // whether the pin is in use.
    QCOMPARE(vsm_ticker_attach(ticker, a), -1);
    QCOMPARE(vsm_ticker_attach(ticker, reader), 0);
    QCOMPARE(vsm_ticker_attach(ticker, reader), -1);
    QCOMPARE(vsm_ticker_detach(ticker, reader), 0);
    QCOMPARE(vsm_ticker_detach(ticker, reader), -1);
    vsm_ticker_destroy(ticker);
    // The ticker is gone by now, so the chain can be taken apart without a thread running it.
    vsm_filter_unlink(reader, 0, b, 0);
    for (auto *f : {a, b, reader, writer})
        vsm_filter_destroy(f);
    vsm_factory_destroy(factory);
}

void TestVesmira::meterReportsTheSignalLevel_data() {
    QTest::addColumn<float>("amplitude");
    QTest::addColumn<float>("captureGain");
    QTest::addColumn<float>("expectedDb");
    // A sine's RMS is its peak / sqrt(2).
    QTest::newRow("half scale") << 0.5f << 1.f << float(20 * std::log10(0.5 / std::sqrt(2.)));
    QTest::newRow("quiet") << 0.05f << 1.f << float(20 * std::log10(0.05 / std::sqrt(2.)));
    QTest::newRow("capture gain halves it") << 0.5f << 0.5f << float(20 * std::log10(0.25 / std::sqrt(2.)));
    QTest::newRow("silent card") << 0.f << 1.f << -120.f;
    QTest::newRow("capture gain zero") << 0.5f << 0.f << -120.f;
}

void TestVesmira::meterReportsTheSignalLevel() {
    QFETCH(float, amplitude);
    QFETCH(float, captureGain);
    QFETCH(float, expectedDb);
    // The playback side differs in rate and channels on purpose: the meter sits before the
    // conversion, so the expected level does not depend on it.
    Graph g(amplitude, 16000, 1, 48000, 2);
    // Set before the ticker is attached, so the meter's window holds no samples taken at the old
    // gain.
    vsm_filter_call_method(g.reader, VSM_AUDIO_CAPTURE_SET_VOLUME_GAIN, &captureGain);
    QCOMPARE(vsm_ticker_attach(g.ticker, g.reader), 0);
    // Silence is watched for twice the window a signal fills: what leaks through shows within it.
    const float level = settledLevel(g, expectedDb <= -120.f ? 60 : 200);
    QVERIFY2(std::abs(level - expectedDb) < 0.5f, qPrintable(QStringLiteral("level %1 dB").arg(level)));
    QCOMPARE(vsm_ticker_detach(g.ticker, g.reader), 0);
    // Detaching puts the meter back to its floor instead of leaving the last level standing.
    QCOMPARE(g.level(), -120.f);
}

void TestVesmira::mutedMonitorPlaysSilence() {
    Graph g(0.5f);
    // An int zero has the same bits as 0.f, the type in which the gain is read; other values need
    // a float, as one does below.
    int zero = 0;
    // The mute comes before the attach: the played peak must be exactly 0, and a single block let
    // through at the initial gain would raise it.
    QCOMPARE(vsm_filter_call_method(g.volume2, VSM_VOLUME_SET_GAIN, &zero), 0);
    vsm_ticker_attach(g.ticker, g.reader);
    // 1600 frames are 100 ms at 16 kHz, enough for several blocks to have reached the card.
    QTRY_VERIFY(vsm_snd_card_get_played_frames(g.playback) > 1600);
    QCOMPARE(vsm_snd_card_get_played_peak(g.playback), 0.f);
    // The meter is ahead of the mute and still sees the half-scale sine at about -9 dB.
    QVERIFY(settledLevel(g) > -10.f);
    // The same chain without the mute plays the signal.
    float one = 1.f;
    vsm_filter_call_method(g.volume2, VSM_VOLUME_SET_GAIN, &one);
    QTRY_VERIFY(vsm_snd_card_get_played_peak(g.playback) > 0.45f);
    // At gain 1 the chain must not amplify: the card's sine peaks at 0.5.
    QVERIFY(vsm_snd_card_get_played_peak(g.playback) <= 0.5f);
}

// A tick the ticker's thread met late is followed by one a moment later, whose block holds a few samples: the level
// read after it is still the signal's, not that of a sliver of a sine. The blocks are given to the meter as a ticker
// hands them on, in sizes chosen here: which sizes a real ticker makes depends on how the machine schedules it.
void TestVesmira::meterKeepsItsLevelThroughShortBlocks() {
    constexpr int kRate = 16000;
    // 10 ms, then slivers after late ticks (1, 3 and 16 frames), a late tick's long block, and 10 ms again.
    const QList<int> sizes{160, 3, 160, 1, 16, 304, 2, 160, 15, 160};
    // The filter is used directly, without a factory handle or a ticker, so each block is
    // processed in this thread before the next one is made.
    vesmira::VolumeFilter meter(std::make_shared<vesmira::FactoryState>());
    double phase = 0.;
    // At 16 kHz a 440 Hz period is about 36 frames. A block of 160 covers more than four periods,
    // but one of 3 covers less than a tenth, and its own RMS would depend on where in the sine it
    // falls. The level must therefore also draw on earlier blocks.
    for (const int frames : sizes) {
        vesmira::AudioBlock block;
        block.rate = kRate;
        block.channels = 1;
        block.samples.resize(std::size_t(frames));
        for (auto &sample : block.samples) {
            sample = float(0.5 * std::sin(phase));
            // The phase runs on from block to block, so the meter sees one unbroken sine however
            // it is cut up. Wrapping at 2 pi keeps the value small.
            phase = std::fmod(phase + 2. * std::numbers::pi * 440. / kRate, 2. * std::numbers::pi);
        }
        meter.process(block);
        float db = 0.f;
        QCOMPARE(meter.callMethod(VSM_VOLUME_GET_DB, &db), 0);
        // Half scale of a sine: -9.03 dB.
        QVERIFY2(std::abs(db + 9.03f) < 0.5f,
                 qPrintable(QStringLiteral("level %1 dB after a block of %2 frames").arg(db).arg(frames)));
    }
}

void TestVesmira::resamplerConvertsRateAndChannels() {
    // 16 kHz mono resampled to 48 kHz stereo: the frames played are counted against the frames the source fed in,
    // so the ratio holds however the ticker's turns fall.
    Graph g(0.5f, 16000, 1, 48000, 2);
    int in = 0, inCh = 0, out = 0, outCh = 0;
    QCOMPARE(vsm_filter_get_formats(g.resampler, &in, &inCh, &out, &outCh), 0);
    QCOMPARE(QList<int>({in, inCh, out, outCh}), QList<int>({16000, 1, 48000, 2}));
    // Written by fill while the ticker runs the source, and read here only after the detach, so
    // the counter needs no lock.
    struct Sine {
        std::uint64_t frames = 0;
        double phase = 0.;
    } sine;
    // It captures nothing, so it can be passed as a plain C function pointer; its state comes in
    // through userData. Samples are interleaved, and the phase moves once per frame, so all
    // channels of a frame carry the same value.
    const auto fill = [](void *userData, float *samples, int frames, int rate, int channels) {
        auto *s = static_cast<Sine *>(userData);
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < channels; ++c)
                samples[f * channels + c] = float(0.5 * std::sin(s->phase));
            s->phase = std::fmod(s->phase + 2. * std::numbers::pi * 440. / rate, 2. * std::numbers::pi);
        }
        s->frames += std::uint64_t(frames);
    };
    // The source keeps using the address of sine, so it is destroyed below before sine goes out of
    // scope.
    auto *source = vsm_factory_create_sample_source(g.factory, 16000, 1, fill, &sine);
    QVERIFY(source);
    // The resampler takes the counted source in place of the capture chain's first half.
    QCOMPARE(vsm_filter_unlink(g.volume1, 0, g.resampler, 0), 0);
    QCOMPARE(vsm_filter_link(source, 0, g.resampler, 0), 0);
    QCOMPARE(vsm_ticker_attach(g.ticker, source), 0);
    // 18000 frames at 48 kHz are 375 ms and stem from at least 6000 input frames, the bound
    // checked for fed below.
    QTRY_VERIFY(vsm_snd_card_get_played_frames(g.playback) > 18000);
    QCOMPARE(vsm_ticker_detach(g.ticker, source), 0);
    // Detaching runs between turns: every frame fed in has passed the whole chain.
    const double fed = double(sine.frames);
    const double converted = double(vsm_snd_card_get_played_frames(g.playback));
    QVERIFY(fed > 6000);
    // Linear interpolation holds back one input frame, three output frames.
    QVERIFY2(std::abs(converted - 3. * fed) <= 4., qPrintable(QStringLiteral("%1 of %2").arg(converted).arg(fed)));
    // Interpolation keeps the amplitude.
    QVERIFY(vsm_snd_card_get_played_peak(g.playback) > 0.45f);
    vsm_filter_unlink(source, 0, g.resampler, 0);
    vsm_filter_destroy(source);
    // Restores the link that the Graph's destructor is going to undo.
    QCOMPARE(vsm_filter_link(g.volume1, 0, g.resampler, 0), 0);
}

void TestVesmira::formatChangeIsQueuedUntilDispatch() {
    Graph g(0.f);
    struct Seen {
        QList<QPair<VsmFilter *, unsigned int>> queued, synchronous;
    } seen;
    const auto queued = [](void *user, VsmFilter *f, unsigned int id, void *arg) {
        QVERIFY(!arg);
        static_cast<Seen *>(user)->queued.append({f, id});
    };
    const auto synchronous = [](void *user, VsmFilter *f, unsigned int id, void *) {
        static_cast<Seen *>(user)->synchronous.append({f, id});
    };
    // The last argument chooses the delivery: false keeps the notification until
    // vsm_factory_dispatch_notifications, true calls back at once. The reader is registered too,
    // so a notification raised for the wrong filter would show up in the list.
    vsm_filter_add_notify_callback(g.reader, queued, &seen, false);
    vsm_filter_add_notify_callback(g.writer, queued, &seen, false);
    vsm_filter_add_notify_callback(g.writer, synchronous, &seen, true);

    QCOMPARE(vsm_snd_card_set_format(g.playback, 48000, 2, true), 0);
    // The synchronous callback has already run when vsm_snd_card_set_format returns, while the
    // queued one has not.
    QCOMPARE(seen.synchronous.size(), 1);
    QVERIFY(seen.queued.isEmpty());
    int rate = 0;
    // The new format is in force before the dispatch; only the news of it waits.
    vsm_filter_call_method(g.writer, VSM_FILTER_GET_SAMPLE_RATE, &rate);
    QCOMPARE(rate, 48000);
    vsm_factory_dispatch_notifications(g.factory);
    QCOMPARE(seen.queued, (QList<QPair<VsmFilter *, unsigned int>>{{g.writer, 131072u}}));
    // The first dispatch emptied the queue, so a second one delivers nothing again.
    vsm_factory_dispatch_notifications(g.factory);
    QCOMPARE(seen.queued.size(), 1);

    // A silent change raises nothing; a refused format changes nothing.
    QCOMPARE(vsm_snd_card_set_format(g.capture, 8000, 1, false), 0);
    QCOMPARE(vsm_snd_card_set_format(g.capture, 0, 1, true), -1);
    vsm_factory_dispatch_notifications(g.factory);
    QCOMPARE(seen.queued.size(), 1);
    // The silent change did take effect, and the refused rate of 0 did not overwrite it.
    QCOMPARE(vsm_snd_card_get_rate(g.capture), 8000);

    // The pending notifications of a destroyed filter are dropped.
    vsm_snd_card_set_format(g.capture, 16000, 1, true);
    vsm_filter_unlink(g.reader, 0, g.volume1, 0);
    vsm_filter_destroy(g.reader);
    // Null keeps the Graph's destructor from using the destroyed reader.
    g.reader = nullptr;
    vsm_factory_dispatch_notifications(g.factory);
    QCOMPARE(seen.queued.size(), 1);
}

void TestVesmira::detachStopsProcessing() {
    Graph g(0.5f);
    vsm_ticker_attach(g.ticker, g.reader);
    QTRY_VERIFY(vsm_snd_card_get_played_frames(g.playback) > 0);
    QCOMPARE(vsm_ticker_detach(g.ticker, g.reader), 0);
    // No turn is still under way once the detach has returned, so this count is final and can be
    // compared exactly.
    const auto frames = vsm_snd_card_get_played_frames(g.playback);
    const auto ticks = vsm_ticker_get_tick_count(g.ticker);
    // The ticker goes on counting without a source. Five more ticks give a chain that was still
    // running the time to play further frames.
    QTRY_VERIFY(vsm_ticker_get_tick_count(g.ticker) >= ticks + 5);
    QCOMPARE(vsm_snd_card_get_played_frames(g.playback), frames);
    // Attached again, the chain resumes.
    QCOMPARE(vsm_ticker_attach(g.ticker, g.reader), 0);
    QTRY_VERIFY(vsm_snd_card_get_played_frames(g.playback) > frames);
}

void TestVesmira::destroyingALinkedRunningFilterIsSafe() {
    Graph g(0.5f);
    vsm_ticker_attach(g.ticker, g.reader);
    QTRY_VERIFY(vsm_snd_card_get_played_frames(g.playback) > 0);
    // Out of order: the filters are taken out of the running graph rather than left dangling.
    vsm_filter_destroy(g.resampler);
    g.resampler = nullptr;
    const auto ticks = vsm_ticker_get_tick_count(g.ticker);
    // These ticks run over the graph with the resampler missing, which is where a pointer left to
    // it would be followed.
    QTRY_VERIFY(vsm_ticker_get_tick_count(g.ticker) >= ticks + 3);
    // The reader is the source the ticker is attached to, so this also takes it away from the
    // ticker.
    vsm_filter_destroy(g.reader);
    g.reader = nullptr;
    vsm_ticker_destroy(g.ticker);
    // The Graph's destructor detaches from and destroys its ticker, so it is given a new one in
    // place of the destroyed one.
    g.ticker = vsm_ticker_new();
    int rate = 0;
    // The writer, now without the filters ahead of it, still answers.
    QCOMPARE(vsm_filter_call_method(g.writer, VSM_FILTER_GET_SAMPLE_RATE, &rate), 0);
}

void TestVesmira::mediaPlayerProbesCompleteWavFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("durationMs");
    // 16000 bytes at 2 bytes per sample and 8000 samples per second last 1000 ms.
    QTest::newRow("one second of 8 kHz mono") << wav(16000, 36 + 16000, 16000) << true << 1000;
    // A valid file without samples opens with duration 0, which differs from the -1 of a file that
    // did not open.
    QTest::newRow("empty data") << wav(0, 36, 0) << true << 0;
    // Both sizes are still 0 although 3200 bytes of samples follow, as in a file whose header is
    // filled in at the end.
    QTest::newRow("still being written") << wav(3200, 0, 0) << false << -1;
    QTest::newRow("data size past the end") << wav(3200, 36 + 16000, 16000) << false << -1;
    QTest::newRow("compressed format") << wav(1600, 36 + 1600, 1600, 0x55) << false << -1;
    QTest::newRow("not a wav") << QByteArray("just some text that is long enough") << false << -1;
    QTest::newRow("empty file") << QByteArray() << false << -1;
}

void TestVesmira::mediaPlayerProbesCompleteWavFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    QFETCH(int, durationMs);
    QTemporaryDir dir;
    QFile file(dir.filePath("probe.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what is buffered, so the player finds the whole file.
    file.close();
    VsmFactory *factory = vsm_factory_new();
    auto *player = vsm_media_player_new(factory, nullptr, nullptr, nullptr);
    QVERIFY(player);
    QCOMPARE(vsm_media_player_open(player, file.fileName().toUtf8().constData()), opens);
    QCOMPARE(vsm_media_player_get_duration(player), durationMs);
    QVERIFY(!vsm_media_player_has_video_track(player));
    vsm_media_player_close(player);
    // After closing, the duration is -1 again, even for a file that had opened. The same player
    // can then be asked to open another file.
    QCOMPARE(vsm_media_player_get_duration(player), -1);
    QVERIFY(!vsm_media_player_open(player, dir.filePath("missing.wav").toUtf8().constData()));
    vsm_media_player_free(player);
    vsm_factory_destroy(factory);
}

// With null handles, calls that return a pointer give null, those that return a status give -1,
// and those that return nothing just return. Teardown code can therefore pass on members that were
// never set or were already cleared.
void TestVesmira::nullHandlesAreHarmless() {
    QVERIFY(!vsm_factory_get_snd_card_manager(nullptr));
    QVERIFY(!vsm_snd_card_manager_get_card(nullptr, "x"));
    QVERIFY(!vsm_snd_card_create_reader(nullptr));
    QVERIFY(!vsm_snd_card_create_writer(nullptr));
    QVERIFY(!vsm_factory_create_filter(nullptr, VSM_FILTER_VOLUME));
    QCOMPARE(vsm_filter_call_method(nullptr, VSM_VOLUME_GET_DB, nullptr), -1);
    QCOMPARE(vsm_filter_link(nullptr, 0, nullptr, 0), -1);
    QCOMPARE(vsm_filter_unlink(nullptr, 0, nullptr, 0), -1);
    QCOMPARE(vsm_ticker_attach(nullptr, nullptr), -1);
    QCOMPARE(vsm_ticker_detach(nullptr, nullptr), -1);
    QVERIFY(!vsm_media_player_new(nullptr, nullptr, nullptr, nullptr));
    QVERIFY(!vsm_media_player_open(nullptr, "x"));
    vsm_filter_add_notify_callback(nullptr, nullptr, nullptr, false);
    vsm_filter_destroy(nullptr);
    vsm_ticker_destroy(nullptr);
    vsm_factory_dispatch_notifications(nullptr);
    vsm_media_player_close(nullptr);
    vsm_media_player_free(nullptr);
}

TOLVAR_TEST_GUILESS_MAIN(TestVesmira)
#include "tst_Vesmira.moc"
