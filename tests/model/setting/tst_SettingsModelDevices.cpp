/*
 * Exercises the device half of SettingsModel: gains, the reference-counted capture graph, device
 * selection and the ringtone. One started core and one settings model serve all the tests, with a
 * test microphone and a test speaker registered before the model is created. The "sound"
 * configuration section is emptied before each test, but the graph's reference count lives in the
 * shared model, so a test that takes a reference has to give it back. At the end the model is
 * released before the core stops.
 */
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/MediaLibrary.h>

// The device side of the settings model over the media library's test sound cards.
class TestSettingsModelDevices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void gainsWithoutEntryOrTest();
    void storedGainIsClamped_data();
    void storedGainIsClamped();
    void gainDuringTheTest();
    void testReferences();
    void testGivesWayToCalls();
    void refusedCaptureDevice();
    void ringerDeviceMarks();
    void ringtoneNeedsAFile();

private:
    [[nodiscard]] std::shared_ptr<vorlane::Core> core() const { return m_coreModel->getCore(); }

    // Declared first, so it is constructed before the models and destroyed after them.
    TestEnvironment m_env;
    // Qt keeps just a pointer to an installed translator, so it has to live as long as the tests
    // that use it.
    QTranslator m_english;
    std::shared_ptr<CoreModel> m_coreModel;
    std::shared_ptr<SettingsModel> m_settings;
};

void TestSettingsModelDevices::initTestCase() {
    QVERIFY(m_english.load(QStringLiteral("en"), QStringLiteral(":/data/languages/")));
    QCoreApplication::installTranslator(&m_english);
    m_coreModel = CoreModel::create(QString(), QThread::currentThread());
    m_coreModel->start();
    // The core gets to On by being iterated. The limit of ten rounds keeps a core that stays in
    // another state from blocking the run.
    for (int i = 0; i < 10 && core()->getGlobalState() != vorlane::GlobalState::On; ++i)
        core()->iterate();
    auto *cards = vsm_factory_get_snd_card_manager(vorlane_core_get_vsm_factory(core()->cPtr()));
    vsm_snd_card_manager_add_test_card(cards, "devices-mic", "devices-mic", 1, 16000, 1, 0.f);
    vsm_snd_card_manager_add_test_card(cards, "devices-speaker", "devices-speaker", 2, 16000, 1, 0.f);
    // The core has to rebuild its device list after the cards are added, otherwise the two
    // selections by id below would not find them.
    core()->reloadSoundDevices();
    m_settings = SettingsModel::create();
    m_settings->setCaptureDevice({{QStringLiteral("id"), QStringLiteral("devices-mic")}});
    m_settings->setPlaybackDevice({{QStringLiteral("id"), QStringLiteral("devices-speaker")}});
}

void TestSettingsModelDevices::init() {
    // Both gain entries are kept in this section, so a value written by one test or data row does
    // not reach the next.
    core()->getConfig()->cleanSection("sound");
}

void TestSettingsModelDevices::cleanupTestCase() {
    m_settings.reset();
    core()->stop();
}

void TestSettingsModelDevices::gainsWithoutEntryOrTest() {
    // With no stored entry and no capture graph, both gains read as 0.
    QCOMPARE(m_settings->getCaptureGain(), 0.f);
    QCOMPARE(m_settings->getPlaybackGain(), 0.f);
    // Without a running graph the setter stores nothing, so the entry must still be absent
    // afterwards.
    m_settings->setCaptureGain(0.5f);
    QVERIFY(!core()->getConfig()->hasEntry("sound", "tolvar_capture_volume"));
}

void TestSettingsModelDevices::storedGainIsClamped_data() {
    QTest::addColumn<float>("stored");
    QTest::addColumn<float>("read");
    // Readings are limited to the range 0 to 1: 3.2 reads as 1, -0.5 as 0, and 0.25 comes back
    // unchanged.
    QTest::newRow("above one") << 3.2f << 1.f;
    QTest::newRow("below zero") << -0.5f << 0.f;
    QTest::newRow("inside") << 0.25f << 0.25f;
}

void TestSettingsModelDevices::storedGainIsClamped() {
    QFETCH(float, stored);
    QFETCH(float, read);
    // Written straight to the configuration, past the setter, so it is the getter that has to do
    // the clamping.
    core()->getConfig()->setFloat("sound", "tolvar_playback_volume", stored);
    QCOMPARE(m_settings->getPlaybackGain(), read);
}

void TestSettingsModelDevices::gainDuringTheTest() {
    m_settings->accessCallSettings();
    QVERIFY(m_settings->getCaptureGraphRunning());
    // Set before the spy exists, so the gain has a known value of 0.5 and this change is not
    // counted.
    m_settings->setCaptureGain(0.5f);
    QSignalSpy gain(m_settings.get(), &SettingsModel::captureGainChanged);
    // The setter clamps as well: 1.7 must be stored and announced as 1.
    m_settings->setCaptureGain(1.7f);
    // The fallback of -1 lies outside the valid range, so a missing entry cannot pass for a stored
    // gain.
    QCOMPARE(core()->getConfig()->getFloat("sound", "tolvar_capture_volume", -1.f), 1.f);
    QCOMPARE(gain.count(), 1);
    QCOMPARE(gain.first().first().toFloat(), 1.f);
    // A change below the thousandths is not announced.
    m_settings->setCaptureGain(0.9991f);
    // Going from 1 to 0.9991 changes the thousandths to 0.999 and is announced; 0.9994 still has
    // 0.999 and is not. The count therefore rises from 1 to 2, not 3.
    m_settings->setCaptureGain(0.9994f);
    QCOMPARE(gain.count(), 2);
    // NaN compares unequal to every number, so a plain "has it changed" check would announce it.
    // The setter must emit nothing.
    m_settings->setCaptureGain(std::numeric_limits<float>::quiet_NaN());
    QCOMPARE(gain.count(), 2);
    m_settings->closeCallSettings();
    QVERIFY(!m_settings->getCaptureGraphRunning());
}

void TestSettingsModelDevices::testReferences() {
    QSignalSpy running(m_settings.get(), &SettingsModel::captureGraphRunningChanged);
    // Two users take the test and one leaves, so the count goes 2, then 1, and the graph keeps
    // running. It stops when the second one leaves.
    m_settings->accessCallSettings();
    m_settings->accessCallSettings();
    m_settings->closeCallSettings();
    QVERIFY(m_settings->getCaptureGraphRunning());
    m_settings->closeCallSettings();
    QVERIFY(!m_settings->getCaptureGraphRunning());
    QCOMPARE(running.last().first().toBool(), false);
    // One release too many is reported and changes nothing else.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("Removing too much capture graph reference")));
    // The message is registered first because ignoreMessage has to be in place before the call
    // that logs it, and the test fails if it never appears.
    m_settings->stopCaptureGraph();
    QVERIFY(!m_settings->getCaptureGraphRunning());
    // Taking a reference again balances the count; the test runs while the graph exists.
    m_settings->startCaptureGraph();
    QVERIFY(m_settings->getCaptureGraphRunning());
    // The start above only made up for the surplus stop, so no reference is left to release and
    // the graph is deleted directly. The next test relies on a count of zero here.
    m_settings->deleteCaptureGraph();
}

void TestSettingsModelDevices::testGivesWayToCalls() {
    m_settings->accessCallSettings();
    QVERIFY(m_settings->getCaptureGraphRunning());
    // The core model's signals are emitted by hand, so no real call is needed. The checks follow
    // at once, which requires the connected handlers to run synchronously.
    emit m_coreModel->firstCallStarted();
    QVERIFY(!m_settings->getCaptureGraphRunning());
    // The reference taken at the start outlasts the call, so the graph comes back without another
    // accessCallSettings().
    emit m_coreModel->lastCallEnded();
    QVERIFY(m_settings->getCaptureGraphRunning());
    m_settings->closeCallSettings();
    QVERIFY(!m_settings->getCaptureGraphRunning());
    // Without a user of the test, the end of the last call builds nothing.
    emit m_coreModel->lastCallEnded();
    QVERIFY(!m_settings->getCaptureGraphRunning());
}

void TestSettingsModelDevices::refusedCaptureDevice() {
    // Kept for comparison, because a refused device must leave the earlier selection in place.
    const QVariantMap before = m_settings->getCaptureDevice();
    QSignalSpy failed(m_settings.get(), &SettingsModel::setCaptureDeviceFailed);
    QSignalSpy changed(m_settings.get(), &SettingsModel::captureDeviceChanged);
    m_settings->setCaptureDevice({{QStringLiteral("id"), QStringLiteral("gone-mic")}});
    QCOMPARE(failed.count(), 1);
    // The failure signal carries a text that names the refused id.
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("gone-mic")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_settings->getCaptureDevice(), before);
    // An unknown speaker is only logged.
    QSignalSpy playback(m_settings.get(), &SettingsModel::playbackDeviceChanged);
    m_settings->setPlaybackDevice({{QStringLiteral("id"), QStringLiteral("gone-speaker")}});
    QCOMPARE(playback.count(), 0);
}

void TestSettingsModelDevices::ringerDeviceMarks() {
    QSignalSpy ringer(m_settings.get(), &SettingsModel::ringerDeviceChanged);
    m_settings->setRingerDevice({{QStringLiteral("id"), QStringLiteral("devices-speaker")}});
    QCOMPARE(m_settings->getRingerDevice().value(QStringLiteral("id")).toString(), QStringLiteral("devices-speaker"));
    // Unlike the capture device, an unknown ringer id is accepted as a change: it signals again
    // and leaves an empty id with a display name that is still filled.
    m_settings->setRingerDevice({{QStringLiteral("id"), QStringLiteral("nothing")}});
    QCOMPARE(ringer.count(), 2);
    QCOMPARE(m_settings->getRingerDevice().value(QStringLiteral("id")).toString(), QString());
    QVERIFY(!m_settings->getRingerDevice().value(QStringLiteral("display_name")).toString().isEmpty());
}

void TestSettingsModelDevices::ringtoneNeedsAFile() {
    const QString before = m_settings->getRingtone();
    QSignalSpy ringtone(m_settings.get(), &SettingsModel::ringtoneChanged);
    // An empty path and a path to a missing file are both ignored, so neither signals nor replaces
    // the current ringtone.
    m_settings->setRingtone(QString());
    m_settings->setRingtone(m_env.dataDir() + QStringLiteral("/missing.wav"));
    QCOMPARE(ringtone.count(), 0);
    QCOMPARE(m_settings->getRingtone(), before);
    QFile file(m_env.dataDir() + QStringLiteral("/ring.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given because the text contains zero bytes; measured as a C string it would
    // end after "RIFF". The 12 bytes are 4 for the tag, 4 zeros and 4 for "WAVE".
    file.write("RIFF\0\0\0\0WAVE", 12);
    // Closing flushes the buffered bytes, so the file is complete on disk before the model is
    // given its path.
    file.close();
    m_settings->setRingtone(file.fileName());
    QCOMPARE(ringtone.count(), 1);
    QCOMPARE(m_settings->getRingtone(), file.fileName());
}

TOLVAR_TEST_MAIN(TestSettingsModelDevices)
#include "tst_SettingsModelDevices.moc"
