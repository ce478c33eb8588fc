#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/MediaLibrary.h>

#include "support/TestRunner.hpp"

namespace {

class ListUpdates : public vorlane::CoreListener {
public:
    int count = 0;
    void onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &) override { ++count; }
};

} // namespace

// Real sound devices: a private PulseAudio daemon with a null sink and a capture source that records what the sink
// plays. Skipped where PulseAudio is not installed or cannot start.
class TestVesmiraPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void machineDevicesBecomeCards();
    void realOutputAndInputCarryTheSignal();
    void hotPlugIsAnnouncedByTheCore();

private:
    bool pactl(const QStringList &arguments);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_socket;
};

void TestVesmiraPulse::initTestCase() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty())
        QSKIP("PulseAudio is not installed");
    QVERIFY(m_dir.isValid());
    m_socket = m_dir.filePath(QStringLiteral("pulse.sock"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
    m_daemon.setProcessEnvironment(env);
    m_daemon.setStandardErrorFile(m_dir.filePath(QStringLiteral("daemon.log")));
    m_daemon.start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=tolvar_null rate=48000 channels=2"), QStringLiteral("-L"),
         QStringLiteral("module-remap-source source_name=tolvar_loop master=tolvar_null.monitor")});
    if (!m_daemon.waitForStarted(5000))
        QSKIP("PulseAudio cannot start here");
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(m_socket) && m_daemon.state() == QProcess::Running && timer.elapsed() < 5000)
        QTest::qWait(50);
    if (!QFileInfo::exists(m_socket))
        QSKIP("PulseAudio did not open its socket");
    // Before anything touches Qt Multimedia: this process talks to the private daemon only.
    qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    qputenv("PULSE_RUNTIME_PATH", m_dir.filePath(QStringLiteral("run")).toUtf8());
}

void TestVesmiraPulse::cleanupTestCase() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
}

bool TestVesmiraPulse::pactl(const QStringList &arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                  QStringList{QStringLiteral("--server=unix:") + m_socket} + arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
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
    QCOMPARE(QString::fromUtf8(vsm_snd_card_get_driver(sink)), QStringLiteral("QtMultimedia"));
    vsm_factory_destroy(factory);
}

void TestVesmiraPulse::realOutputAndInputCarryTheSignal() {
    VsmFactory *factory = vsm_factory_new();
    auto *cards = vsm_factory_get_snd_card_manager(factory);
    auto *sine = vsm_snd_card_manager_add_test_card(cards, "sine", "", 3, 48000, 2, 0.5f);
    // Played into the null sink by a real writer...
    auto *sineReader = vsm_snd_card_create_reader(sine);
    auto *sinkWriter = vsm_snd_card_create_writer(vsm_snd_card_manager_get_card(cards, "tolvar_null"));
    // ...and recorded back from its monitor by a real reader.
    auto *loopReader = vsm_snd_card_create_reader(vsm_snd_card_manager_get_card(cards, "tolvar_loop"));
    auto *meter = vsm_factory_create_filter(factory, VSM_FILTER_VOLUME);
    auto *sineWriter = vsm_snd_card_create_writer(sine);
    QVERIFY(sineReader && sinkWriter && loopReader && meter && sineWriter);
    QCOMPARE(vsm_filter_link(sineReader, 0, sinkWriter, 0), 0);
    QCOMPARE(vsm_filter_link(loopReader, 0, meter, 0), 0);
    QCOMPARE(vsm_filter_link(meter, 0, sineWriter, 0), 0);
    auto *ticker = vsm_ticker_new();
    QCOMPARE(vsm_ticker_attach(ticker, sineReader), 0);
    QCOMPARE(vsm_ticker_attach(ticker, loopReader), 0);
    const float expected = float(20 * std::log10(0.5 / std::sqrt(2.)));
    const auto level = [&] {
        float db = 0.f;
        vsm_filter_call_method(meter, VSM_VOLUME_GET_DB, &db);
        return db;
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(level() - expected) < 1.5f, 5000);
    QVERIFY(vsm_snd_card_get_played_frames(sine) > 0);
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

void TestVesmiraPulse::hotPlugIsAnnouncedByTheCore() {
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
    auto listener = std::make_shared<ListUpdates>();
    core->addListener(listener);
    core->start();
    const auto before = core->getExtendedAudioDevices();
    QCOMPARE(int(before.size()), 2);
    QVERIFY(pactl({"load-module", "module-null-sink", "sink_name=tolvar_extra"}));
    QTRY_VERIFY_WITH_TIMEOUT((core->iterate(), listener->count > 0), 5000);
    const auto after = core->getExtendedAudioDevices();
    QCOMPARE(int(after.size()), 3);
    // Devices still present keep their objects.
    for (const auto &device : before)
        QVERIFY(std::find(after.begin(), after.end(), device) != after.end());
}

TOLVAR_TEST_GUILESS_MAIN(TestVesmiraPulse)
#include "tst_VesmiraPulse.moc"
