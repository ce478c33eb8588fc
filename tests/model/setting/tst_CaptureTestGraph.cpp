/*
 * Builds the capture test graph on virtual sound cards and checks its filters, running state,
 * gains, measured level and reaction to format changes. The graph belongs to the library thread of
 * a started core model: lib() runs a function there and waits for it, while the test thread only
 * reads results and polls counters. The cards are added once, after the core has started, and each
 * test makes its own graph with make(), which cleanup() destroys on the library thread. Frames
 * played on the speaker card and ticks of a clock serve as evidence that processing goes on or has
 * stopped.
 */
#include <QTest>
#include <QThread>
#include <cmath>
#include <memory>

#include "model/core/CoreModel.hpp"
#include "model/setting/CaptureTestGraph.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/MediaLibrary.h>

namespace {

// Runs f on the thread of the context object and returns when it is done, so f may capture local
// variables by reference. It must not be called from that same thread, as the blocking call would
// then wait for itself; calls are therefore not nested.
template <class F> void runOn(QObject *context, F f) {
    QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
}

// Lets a clock tick `count` more times.
void waitTicks(const VsmTicker *ticker, unsigned long long count) {
    // The target is relative to the count on entry: from 100 with a count of 5 it waits for 105.
    const auto start = vsm_ticker_get_tick_count(ticker);
    QTRY_VERIFY(vsm_ticker_get_tick_count(ticker) >= start + count);
}

} // namespace

// Drives the graph on the library thread of a started core model, with virtual cards in the core's media factory.
class TestCaptureTestGraph : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void missingCardBuildsNothing_data();
    void missingCardBuildsNothing();
    void builtStoppedThenRunning();
    void levelOfTheCapturedSignal_data();
    void levelOfTheCapturedSignal();
    void gainsClampAndReadBack_data();
    void gainsClampAndReadBack();
    void formatChangeReconfiguresFromBothCards();
    void destroyingARunningGraphStopsIt();

private:
    template <class F> void lib(F f) { runOn(m_model.get(), f); }
    void make(const std::string &capture, const std::string &playback) {
        // Built on the library thread, where it is also started, stopped and destroyed.
        lib([&] { m_graph = std::make_unique<CaptureTestGraph>(capture, playback); });
    }
    // Returns rate and channels of the capture side, then rate and channels of the playback side,
    // for example {16000, 1, 48000, 2} for "mic" and "speaker".
    [[nodiscard]] QList<int> resamplerFormats() {
        int a = 0, b = 0, c = 0, d = 0;
        lib([&] { vsm_filter_get_formats(m_graph->m_resampler, &a, &b, &c, &d); });
        return {a, b, c, d};
    }
    // True as soon as a single filter or the ticker is left, so a false result means that nothing
    // at all was built or kept.
    [[nodiscard]] bool hasFilters() const {
        return m_graph->m_soundReader || m_graph->m_soundWriter || m_graph->m_inputVolumeFilter ||
               m_graph->m_outputVolumeFilter || m_graph->m_resampler || m_graph->m_ticker;
    }
    [[nodiscard]] float level() {
        float db = 0.f;
        lib([&] { db = m_graph->getCaptureVolume(); });
        return db;
    }

    std::unique_ptr<TestEnvironment> m_env;
    QThread m_library;
    std::shared_ptr<CoreModel> m_model;
    VsmSndCardManager *m_cards = nullptr;
    std::unique_ptr<CaptureTestGraph> m_graph;
};

void TestCaptureTestGraph::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    m_library.start();
    m_model = CoreModel::create(QString(), &m_library);
    lib([&] {
        // The core has to be started before its media factory is used for the cards.
        m_model->start();
        m_cards = vsm_factory_get_snd_card_manager(vorlane_core_get_vsm_factory(m_model->getCore()->cPtr()));
        // The two sides differ in rate and channels, so a mixed-up value shows in
        // resamplerFormats(). The last argument is the amplitude: half scale for this microphone,
        // 0 for the quiet one.
        vsm_snd_card_manager_add_test_card(m_cards, "mic", "Microphone", 1, 16000, 1, 0.5f);
        vsm_snd_card_manager_add_test_card(m_cards, "quiet mic", "Silent microphone", 1, 16000, 1, 0.f);
        vsm_snd_card_manager_add_test_card(m_cards, "speaker", "Speaker", 2, 48000, 2, 0.f);
    });
    QVERIFY(m_cards);
}

void TestCaptureTestGraph::cleanup() {
    if (m_graph)
        lib([&] { m_graph.reset(); });
}

void TestCaptureTestGraph::cleanupTestCase() {
    // The model is released while its thread still runs; only then is the thread stopped and
    // waited for.
    m_model.reset();
    m_library.quit();
    m_library.wait();
}

void TestCaptureTestGraph::missingCardBuildsNothing_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("playback");
    QTest::addColumn<QStringList>("warnings");
    const QString playbackWarning = "[CaptureTestGraph]: Cannot get playback card from VSMFactory with : %1";
    const QString captureWarning = "[CaptureTestGraph]: Cannot get capture card from VSMFactory with : %1";
    QTest::newRow("playback id names no card") << "mic"
                                               << "gone" << QStringList{playbackWarning.arg("gone")};
    QTest::newRow("capture id names no card") << "unplugged"
                                              << "speaker" << QStringList{captureWarning.arg("unplugged")};
    // The card exists but cannot capture. No warning is expected here, so the check for absent
    // filters is skipped, while the checks on gains, level and running state still apply.
    QTest::newRow("capture id is a playback card") << "speaker"
                                                   << "speaker" << QStringList{};
    QTest::newRow("no devices: empty ids") << ""
                                           << "" << QStringList{playbackWarning.arg(""), captureWarning.arg("")};
}

void TestCaptureTestGraph::missingCardBuildsNothing() {
    QFETCH(QString, capture);
    QFETCH(QString, playback);
    QFETCH(QStringList, warnings);
    // Has to come before make(), because the warnings are logged during construction.
    for (const auto &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
    make(capture.toStdString(), playback.toStdString());
    if (!warnings.isEmpty())
        QVERIFY(!hasFilters());
    // The starting values differ from the expected ones, so a value that was never assigned cannot
    // pass for a result.
    float gain = -1.f, volume = 0.f, playbackGain = -1.f;
    lib([&] {
        // On an incomplete graph start() and the setter have no effect: the gains read 0 despite
        // the 0.5, and the level reads its floor of -120.
        m_graph->start();
        m_graph->setCaptureGain(0.5f);
        gain = m_graph->getCaptureGain();
        playbackGain = m_graph->getPlaybackGain();
        volume = m_graph->getCaptureVolume();
        m_graph->stop();
    });
    QVERIFY(!m_graph->m_running);
    QCOMPARE(gain, 0.f);
    QCOMPARE(playbackGain, 0.f);
    QCOMPARE(volume, -120.f);
}

void TestCaptureTestGraph::builtStoppedThenRunning() {
    make("mic", "speaker");
    QVERIFY(m_graph->m_soundReader && m_graph->m_soundWriter && m_graph->m_inputVolumeFilter &&
            m_graph->m_outputVolumeFilter && m_graph->m_resampler && m_graph->m_ticker);
    QVERIFY(!m_graph->m_running);
    QCOMPARE(resamplerFormats(), (QList<int>{16000, 1, 48000, 2}));
    float gain = -1.f;
    lib([&] { gain = m_graph->getCaptureGain(); });
    // A stopped graph reports a gain of 0; the same getter gives 1 once it runs.
    QCOMPARE(gain, 0.f);

    auto *speaker = vsm_snd_card_manager_get_card(m_cards, "speaker");
    const auto before = vsm_snd_card_get_played_frames(speaker);
    lib([&] {
        // Started twice on purpose: the second call must not attach the filters again.
        m_graph->start();
        m_graph->start();
        gain = m_graph->getCaptureGain();
    });
    QVERIFY(m_graph->m_running);
    QCOMPARE(gain, 1.f);
    QTRY_VERIFY(vsm_snd_card_get_played_frames(speaker) > before);
    // Attached once: one stop halts the processing.
    lib([&] { m_graph->stop(); });
    QVERIFY(!m_graph->m_running);
    const auto stopped = vsm_snd_card_get_played_frames(speaker);
    // The clock goes on after stop(). Five more ticks without a newly played frame show that the
    // filters are detached from it.
    waitTicks(m_graph->m_ticker, 5);
    QCOMPARE(vsm_snd_card_get_played_frames(speaker), stopped);
    lib([&] { m_graph->stop(); });
    QVERIFY(!m_graph->m_running);
}

void TestCaptureTestGraph::levelOfTheCapturedSignal_data() {
    QTest::addColumn<QString>("capture");
    QTest::addColumn<float>("expectedDb");
    // A sine of amplitude 0.5 has an effective value of 0.5 / √2, about 0.354, which is about
    // -9.03 dB.
    QTest::newRow("sine at half scale") << "mic" << float(20 * std::log10(0.5 / std::sqrt(2.)));
    QTest::newRow("silent card") << "quiet mic" << -120.f;
}

void TestCaptureTestGraph::levelOfTheCapturedSignal() {
    QFETCH(QString, capture);
    QFETCH(float, expectedDb);
    make(capture.toStdString(), "speaker");
    // Nothing is measured before the start, so the level is at its floor.
    QCOMPARE(level(), -120.f);
    lib([&] { m_graph->start(); });
    // The tolerance of 0.5 dB accepts about -9.53 to -8.53.
    if (expectedDb > -120.f) {
        // The first measures may cover the start of the signal: wait until the level settles.
        QTRY_VERIFY2(std::abs(level() - expectedDb) < 0.5f, qPrintable(QString::number(level())));
    } else {
        waitTicks(m_graph->m_ticker, 30); // a silent card has nothing to wait for: it must stay at the floor meanwhile
        QCOMPARE(level(), -120.f);
    }
    // The microphone is not played back.
    QCOMPARE(vsm_snd_card_get_played_peak(vsm_snd_card_manager_get_card(m_cards, "speaker")), 0.f);
}

void TestCaptureTestGraph::gainsClampAndReadBack_data() {
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("readBack");
    QTest::newRow("in range") << 0.3f << 0.3f;
    // Gains are limited to the range 0 to 1: 1.7 reads back as 1 and -0.5 as 0.
    QTest::newRow("above one") << 1.7f << 1.f;
    QTest::newRow("negative") << -0.5f << 0.f;
}

void TestCaptureTestGraph::gainsClampAndReadBack() {
    QFETCH(float, gain);
    QFETCH(float, readBack);
    make("mic", "speaker");
    float capture = -1.f, playback = -1.f;
    lib([&] {
        m_graph->start();
        m_graph->setCaptureGain(gain);
        m_graph->setPlaybackGain(gain);
        capture = m_graph->getCaptureGain();
        playback = m_graph->getPlaybackGain();
    });
    QCOMPARE(capture, readBack);
    QCOMPARE(playback, readBack);
    // Stopped, the setters do nothing and the getters give 0.
    lib([&] {
        m_graph->stop();
        // Set while stopped, so it must be dropped; after the restart the getter gives the earlier
        // gain again, 0.3 in the first row.
        m_graph->setCaptureGain(0.9f);
        capture = m_graph->getCaptureGain();
        m_graph->start();
        // Holds the capture gain after the restart, not the playback gain.
        playback = m_graph->getCaptureGain();
    });
    QCOMPARE(capture, 0.f);
    QCOMPARE(playback, readBack);
}

void TestCaptureTestGraph::formatChangeReconfiguresFromBothCards() {
    // Cards of its own, because their formats are changed below and the shared ones must keep
    // theirs for the other tests.
    auto *mic = vsm_snd_card_manager_add_test_card(m_cards, "mic2", "", 1, 16000, 1, 0.5f);
    auto *speaker = vsm_snd_card_manager_add_test_card(m_cards, "speaker2", "", 2, 16000, 1, 0.f);
    make("mic2", "speaker2");
    lib([&] { m_graph->start(); });
    QCOMPARE(resamplerFormats(), (QList<int>{16000, 1, 16000, 1}));
    // The capture card changes without its own event; the writer's event must still bring both cards' values.
    lib([&] {
        // The last argument tells whether the card sends its event: the microphone changes
        // silently, the speaker does not.
        vsm_snd_card_set_format(mic, 8000, 2, false);
        vsm_snd_card_set_format(speaker, 44100, 2, true);
    });
    // Had only the writer's side been read again, the result would be {16000, 1, 44100, 2}.
    QTRY_COMPARE(resamplerFormats(), (QList<int>{8000, 2, 44100, 2}));
    // Other events are ignored.
    lib([&] { CaptureTestGraph::onFilterEvent(m_graph.get(), nullptr, 12345, nullptr); });
    QCOMPARE(resamplerFormats(), (QList<int>{8000, 2, 44100, 2}));
    // Sound still gets through after the reconfiguration: -20 lies well between the floor and the
    // roughly -9 dB of a half-scale sine.
    QTRY_VERIFY(level() > -20.f);
}

void TestCaptureTestGraph::destroyingARunningGraphStopsIt() {
    make("mic", "speaker");
    auto *speaker = vsm_snd_card_manager_get_card(m_cards, "speaker");
    lib([&] { m_graph->start(); });
    const auto before = vsm_snd_card_get_played_frames(speaker);
    // Makes sure that frames are really being played, so that the filters are destroyed in the
    // middle of processing.
    QTRY_VERIFY(vsm_snd_card_get_played_frames(speaker) > before);
    lib([&] {
        // Has to stop the graph before it releases the filters. Afterwards the object can still be
        // called: the level gives its floor and start() does nothing.
        m_graph->destroyFilters();
        QVERIFY(!m_graph->m_running);
        QVERIFY(!hasFilters());
        QCOMPARE(m_graph->getCaptureVolume(), -120.f);
        m_graph->start();
        QVERIFY(!m_graph->m_running);
    });
    const auto stopped = vsm_snd_card_get_played_frames(speaker);
    // The graph's clock is gone: a clock of the same period shows that time passed.
    auto *witness = vsm_ticker_new();
    waitTicks(witness, 5);
    vsm_ticker_destroy(witness);
    QCOMPARE(vsm_snd_card_get_played_frames(speaker), stopped);
}

TOLVAR_TEST_GUILESS_MAIN(TestCaptureTestGraph)
#include "tst_CaptureTestGraph.moc"
