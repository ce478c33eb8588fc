#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>
#include <numbers>

#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/MediaLibrary.h>

#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"
#include "support/WavFile.hpp"

namespace {

// Counts announcements only; the test reads the device list from the core itself.
class ListUpdates : public vorlane::CoreListener {
public:
    int count = 0;
    void onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &) override { ++count; }
};

} // namespace

// Real sound devices: a private PulseAudio daemon with a null sink and a capture source that records what the sink
// plays.
class TestVesmiraPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void machineDevicesBecomeCards();
    void realOutputAndInputCarryTheSignal_data();
    void realOutputAndInputCarryTheSignal();
    void drivenStreamsCarryTheSignal();
    void hotPlugIsAnnouncedByTheCore();
    void playedFileReachesTheMonitor();
    // Last: it leaves a sink of its own.
    void cardsAreTheServersDevices();

private:
    PulseAudioServer m_pulse;
};

// Qt runs this before the other tests, and a skip or failure here keeps all of them from running.
void TestVesmiraPulse::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    // What a stream plays reaches the monitor within 20 ms instead of with the sink's next two-second block.
    QVERIFY(m_pulse.holdSinkLatency(20));
}

void TestVesmiraPulse::machineDevicesBecomeCards() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *sink = vsm_snd_card_manager_get_card(cards, "tolvar_null");
    auto *source = vsm_snd_card_manager_get_card(cards, "tolvar_loop");
    QVERIFY(sink && source);
    QCOMPARE(vsm_snd_card_get_capabilities(sink), VSM_SND_CARD_CAP_PLAYBACK);
    QCOMPARE(vsm_snd_card_get_capabilities(source), VSM_SND_CARD_CAP_CAPTURE);
    QCOMPARE(vsm_snd_card_get_rate(sink), 48000);
    QCOMPARE(vsm_snd_card_get_channels(sink), 2);
    QCOMPARE(QString::fromUtf8(vsm_snd_card_get_driver(sink)), QStringLiteral("PulseAudio"));
    // A sink's monitor is no card: only the sources of their own.
    QVERIFY(!vsm_snd_card_manager_get_card(cards, "tolvar_null.monitor"));
    vsm_factory_destroy(factory);
}

// The cards are the devices the desktop's sound server offers, as other programs see them: with their descriptions
// and each with its own format.
void TestVesmiraPulse::cardsAreTheServersDevices() {
    QVERIFY(m_pulse.pactl({"load-module", "module-null-sink", "sink_name=tolvar_mono", "rate=16000", "channels=1",
                           "sink_properties=device.description=Mono"}));
    const auto listed = [] {
        const auto outputs = QMediaDevices::audioOutputs();
        return std::any_of(outputs.begin(), outputs.end(),
                           [](const QAudioDevice &d) { return d.id() == "tolvar_mono"; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(), 5000);
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    const auto devices = QMediaDevices::audioInputs() + QMediaDevices::audioOutputs();
    QCOMPARE(vsm_snd_card_manager_get_card_count(cards), int(devices.size()));
    for (const QAudioDevice &device : devices) {
        auto *card = vsm_snd_card_manager_get_card(cards, device.id().constData());
        QVERIFY2(card, device.id().constData());
        QCOMPARE(QString::fromUtf8(vsm_snd_card_get_name(card)), device.description());
        QCOMPARE(vsm_snd_card_get_rate(card), device.preferredFormat().sampleRate());
        QCOMPARE(vsm_snd_card_get_channels(card), device.preferredFormat().channelCount());
    }
    auto *mono = vsm_snd_card_manager_get_card(cards, "tolvar_mono");
    QVERIFY(mono);
    QCOMPARE(QString::fromUtf8(vsm_snd_card_get_name(mono)), QStringLiteral("Mono"));
    QCOMPARE(vsm_snd_card_get_rate(mono), 16000);
    QCOMPARE(vsm_snd_card_get_channels(mono), 1);
    vsm_factory_destroy(factory);
}

void TestVesmiraPulse::realOutputAndInputCarryTheSignal_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    // Zero means that no format is set on the filters; the sine card then takes 48000 Hz and 2
    // channels.
    QTest::newRow("the devices' format") << 0 << 0;
    // The sound server converts a format set on the reader and writer to the devices' (48 kHz stereo).
    QTest::newRow("16 kHz mono") << 16000 << 1;
}

void TestVesmiraPulse::realOutputAndInputCarryTheSignal() {
    QFETCH(int, rate);
    QFETCH(int, channels);
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    // This virtual card serves both ends: its reader supplies the tone and its writer finishes the
    // return path.
    auto *sine =
        vsm_snd_card_manager_add_test_card(cards, "sine", "", 3, rate ? rate : 48000, channels ? channels : 2, 0.5f);
    // Played into the null sink by a real writer...
    auto *sineReader = vsm_snd_card_create_reader(sine);
    auto *sinkWriter = vsm_snd_card_create_writer(vsm_snd_card_manager_get_card(cards, "tolvar_null"));
    // ...and recorded back from its monitor by a real reader.
    auto *loopReader = vsm_snd_card_create_reader(vsm_snd_card_manager_get_card(cards, "tolvar_loop"));
    // Placed in the return path, so it measures only what came back through the sound server.
    auto *meter = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    auto *sineWriter = vsm_snd_card_create_writer(sine);
    QVERIFY(sineReader && sinkWriter && loopReader && meter && sineWriter);
    // The format is set on the two device filters before linking. The sine card needs no such
    // call, as it was created with the same rate and channels.
    if (rate) {
        for (auto *filter : {sinkWriter, loopReader}) {
            QCOMPARE(vsm_filter_call_method(filter, VSM_FILTER_SET_SAMPLE_RATE, &rate), 0);
            QCOMPARE(vsm_filter_call_method(filter, VSM_FILTER_SET_NCHANNELS, &channels), 0);
        }
        int inRate = 0, inChannels = 0, outRate = 0, outChannels = 0;
        QCOMPARE(vsm_filter_get_formats(loopReader, &inRate, &inChannels, &outRate, &outChannels), 0);
        QCOMPARE(outRate, rate);
        QCOMPARE(outChannels, channels);
        // A channel count of 9 must be refused with a negative result.
        int tooMany = 9;
        QVERIFY(vsm_filter_call_method(loopReader, VSM_FILTER_SET_NCHANNELS, &tooMany) < 0);
    }
    // These links form two separate graphs: sine to sink, and monitor to meter to sine card. Only
    // the sound server joins them, so a level at the meter proves the sound went through the
    // devices.
    QCOMPARE(vsm_filter_link(sineReader, 0, sinkWriter, 0), 0);
    QCOMPARE(vsm_filter_link(loopReader, 0, meter, 0), 0);
    QCOMPARE(vsm_filter_link(meter, 0, sineWriter, 0), 0);
    auto *ticker = vsm_ticker_new();
    // Each graph is attached by its source filter, and one ticker runs both.
    QCOMPARE(vsm_ticker_attach(ticker, sineReader), 0);
    QCOMPARE(vsm_ticker_attach(ticker, loopReader), 0);
    // The RMS of a sine is its peak over the square root of two: 0.5 gives 0.354, or about -9.03
    // dB.
    const float expected = float(20 * std::log10(0.5 / std::sqrt(2.)));
    const auto level = [&] {
        // Starting from 0 dB keeps a failed read from passing, since 0 lies 9 dB from the expected
        // level and only 1.5 dB is allowed.
        float db = 0.f;
        vsm_filter_call_method(meter, VSM_VOLUME_GET_DB, &db);
        return db;
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(level() - expected) < 1.5f, 5000);
    QVERIFY(vsm_snd_card_get_played_frames(sine) > 0);
    // Teardown reverses the setup: detach from the ticker, unlink, destroy the filters, then the
    // ticker, and last the factory that made them.
    vsm_ticker_detach(ticker, loopReader);
    vsm_ticker_detach(ticker, sineReader);
    vsm_filter_unlink(meter, 0, sineWriter, 0);
    vsm_filter_unlink(loopReader, 0, meter, 0);
    vsm_filter_unlink(sineReader, 0, sinkWriter, 0);
    for (auto *f : {sineWriter, meter, loopReader, sinkWriter, sineReader})
        vsm_filter_destroy(f);
    vsm_ticker_destroy(ticker);
    vsm_factory_destroy(factory);
}

// Streams paced by the devices: a sine played into the null sink at 16 kHz mono comes back from its monitor at that
// format; closed, a stream's function is not called again.
void TestVesmiraPulse::drivenStreamsCarryTheSignal() {
    // Written by the stream functions while the test reads it, hence the atomics; phase is plain
    // because only the play function touches it. The streams keep a pointer to it, so it must
    // outlive them.
    struct Ends {
        double phase = 0;
        std::atomic<long long> played{0}, captured{0};
        std::atomic<float> level{-120.f};
    } ends;
    const auto play = [](void *data, float *samples, int frames, int rate, int channels) {
        auto *self = static_cast<Ends *>(data);
        for (int i = 0; i < frames * channels; ++i) {
            samples[i] = float(0.5 * std::sin(self->phase));
            // At 16 kHz each sample advances the phase by 2π x 1000 / 16000, or 16 samples a
            // cycle. Keeping the phase between calls joins the blocks without a jump, and the wrap
            // keeps it small and precise.
            self->phase = std::fmod(self->phase + 2 * std::numbers::pi * 1000 / rate, 2 * std::numbers::pi);
        }
        self->played += frames;
    };
    const auto hear = [](void *data, const float *samples, int frames, int rate, int channels) {
        auto *self = static_cast<Ends *>(data);
        // Blocks in another format are not counted, so the captured total also proves that the
        // requested format was delivered. The frame check prevents a division by zero below.
        if (rate != 16000 || channels != 1 || frames <= 0)
            return;
        double energy = 0;
        for (int i = 0; i < frames; ++i)
            energy += double(samples[i]) * samples[i];
        // The mean square is already a power, so 10 x log10 gives the same dB as 20 x log10 of the
        // RMS: 0.125 gives -9.03. The floor of 1e-12 makes silence read -120 instead of minus
        // infinity.
        self->level = float(10 * std::log10(std::max(energy / frames, 1e-12)));
        self->captured += frames;
    };
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *sink = vsm_snd_card_manager_get_card(cards, "tolvar_null");
    auto *monitor = vsm_snd_card_manager_get_card(cards, "tolvar_loop");
    auto *virtualCard = vsm_snd_card_manager_add_test_card(cards, "virtual", "", 3, 48000, 1, 0.5f);
    // Only a real device's side streams.
    QVERIFY(!vsm_snd_card_open_capture_stream(sink, 16000, 1, 10, hear, &ends));
    // A monitor cannot be played into, a virtual card has no stream, and a zero rate or a zero
    // fourth argument is refused; each attempt returns null.
    QVERIFY(!vsm_snd_card_open_playback_stream(monitor, 16000, 1, 10, play, &ends));
    QVERIFY(!vsm_snd_card_open_capture_stream(virtualCard, 16000, 1, 10, hear, &ends));
    QVERIFY(!vsm_snd_card_open_playback_stream(sink, 0, 1, 10, play, &ends));
    QVERIFY(!vsm_snd_card_open_playback_stream(sink, 16000, 1, 0, play, &ends));

    // Opening is enough to run a stream; neither a ticker nor a start call is involved.
    auto *output = vsm_snd_card_open_playback_stream(sink, 16000, 1, 10, play, &ends);
    auto *input = vsm_snd_card_open_capture_stream(monitor, 16000, 1, 10, hear, &ends);
    Ends witness; // a stream left open, to see the devices run on after the others closed
    auto *witnessInput = vsm_snd_card_open_capture_stream(monitor, 16000, 1, 10, hear, &witness);
    QVERIFY(output && input && witnessInput);
    const float expected = float(20 * std::log10(0.5 / std::sqrt(2.)));
    // More than 16000 frames is over one second of sound at 16 kHz, and the level is that of the
    // latest block alone.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(ends.level - expected) < 1.5f && ends.captured > 16000, 5000);
    vsm_sound_stream_close(output);
    vsm_sound_stream_close(input);
    // Read only after both closes have returned, so a later change can only come from a call made
    // after closing.
    const long long played = ends.played, captured = ends.captured, witnessed = witness.captured;
    // Another 3200 frames at the witness are 200 ms in which the closed streams could still have
    // been called; the comparisons below mean little without that time.
    QTRY_VERIFY_WITH_TIMEOUT(witness.captured > witnessed + 3200, 5000);
    QCOMPARE(ends.played.load(), played);
    QCOMPARE(ends.captured.load(), captured);
    // Closed before the factory goes and before witness leaves scope, as its function writes
    // there.
    vsm_sound_stream_close(witnessInput);
    vsm_factory_destroy(factory);
}

void TestVesmiraPulse::hotPlugIsAnnouncedByTheCore() {
    // Declared before the core, so the directory outlives it.
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
    auto listener = std::make_shared<ListUpdates>();
    core->addListener(listener);
    core->start();
    const auto before = core->getExtendedAudioDevices();
    // The exact count needs a daemon with just its sink and capture source, so no earlier test may
    // add a device.
    QCOMPARE(int(before.size()), 2);
    QVERIFY(m_pulse.pactl({"load-module", "module-null-sink", "sink_name=tolvar_extra"}));
    // The comma expression iterates the core before each look at the count, so the wait itself
    // drives the core.
    QTRY_VERIFY_WITH_TIMEOUT((core->iterate(), listener->count > 0), 5000);
    const auto after = core->getExtendedAudioDevices();
    // The new sink adds one entry; its monitor, which PulseAudio creates with it, is not listed.
    // The search below compares shared pointers, so it demands the same objects and not merely
    // equal devices.
    QCOMPARE(int(after.size()), 3);
    // Devices still present keep their objects.
    for (const auto &device : before)
        QVERIFY(std::find(after.begin(), after.end(), device) != after.end());
}

// A file played by a media player on the real sink comes back, not silent, from the sink's monitor.
void TestVesmiraPulse::playedFileReachesTheMonitor() {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    // The file is 44.1 kHz mono and the sink 48 kHz stereo, so the sound is converted on the way.
    // Three seconds leave time for it to reach the monitor.
    QVERIFY(WavFile::writeSine(wav, 44100, 1, 3000, 0.5));
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *player = vsm_media_player_new(factory, vsm_snd_card_manager_get_card(cards, "tolvar_null"), nullptr, nullptr);
    QVERIFY(player);
    QVERIFY(vsm_media_player_open(player, wav.toUtf8().constData()));
    QCOMPARE(vsm_media_player_get_duration(player), 3000);

    // Set up before playback starts, so the beginning of the tone is not missed.
    PulseMonitorMeter monitor(factory);
    QVERIFY(monitor.isValid());
    QCOMPARE(vsm_media_player_start(player), 0);
    // A 0.5 sine is about -9 dB RMS; silence reads -120.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level() > -20.f, 5000);
    // Holds even if the file has already ended, because the position then rests at the duration.
    QVERIFY(vsm_media_player_get_current_position(player) > 0);

    vsm_media_player_free(player);
    vsm_factory_destroy(factory);
}

TOLVAR_TEST_GUILESS_MAIN(TestVesmiraPulse)
#include "tst_VesmiraPulse.moc"
