/*
 * Exercises how a started Core handles sound devices, cameras, media switches and echo
 * calibration, using virtual sound cards added by hand to the media library's card manager. A
 * Fixture holds the core, its configuration file and a listener that records what is announced.
 * The pattern under test is that a setter shows in the getters at once, while the listener hears
 * of it during a later iterate(). Restarting the fixture opens a new core on the same file, which
 * shows what was persisted; the virtual cards have to be added again after that. Sound cards the
 * machine itself has are counted first, so that expectations can allow for them.
 */
#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include <vorlane/AudioDevice.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/MediaLibrary.h>

#include "support/TestRunner.hpp"

namespace {

using Caps = vorlane::AudioDevice::Capabilities;

// Records what the core announces so that a test can compare it afterwards. Every callback goes
// through note(), which counts those that arrive while the core is not dispatching; the tests that
// check this count expect 0.
class DeviceListener : public vorlane::CoreListener {
public:
    int listUpdated = 0;
    int outsideIterate = 0;
    QList<std::shared_ptr<vorlane::AudioDevice>> changed;
    // Holds status and delay in milliseconds. The status is kept as an int, the form in which the
    // test table also gives it.
    QList<QPair<int, int>> calibrations;

    void note(const std::shared_ptr<vorlane::Core> &core) {
        if (!vorlane::isDispatching(*core))
            ++outsideIterate;
    }
    void onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core) override {
        note(core);
        ++listUpdated;
    }
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                              const std::shared_ptr<vorlane::AudioDevice> &device) override {
        note(core);
        changed << device;
    }
    void onEcCalibrationResult(const std::shared_ptr<vorlane::Core> &core, vorlane::EcCalibratorStatus status,
                               int delayMs) override {
        note(core);
        calibrations << qMakePair(int(status), delayMs);
    }
};

// A started core over a configuration file in a temporary folder.
struct Fixture {
    // Declared ahead of the core so that it is destroyed after it: the folder with the
    // configuration file outlives the core that uses it.
    QTemporaryDir dir;
    std::shared_ptr<vorlane::Core> core;
    std::shared_ptr<DeviceListener> listener = std::make_shared<DeviceListener>();
    // Number of cards the media library found on the machine itself. Expected totals add the
    // virtual cards to it.
    int machineCards = 0;

    Fixture() { open(); }
    // Used for the first start and for each restart. The new listener makes its records start out
    // empty, and it is attached before start() so that nothing announced early is missed. The
    // cards are counted last, before a test can add its own.
    void open() {
        core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
        listener = std::make_shared<DeviceListener>();
        core->addListener(listener);
        core->start();
        core->iterate();
        core->iterate();
        machineCards = vsm_snd_card_manager_get_card_count(cards());
    }
    // The old core is stopped and released before the new one opens the same file. Virtual cards
    // and device pointers belong to the old core, so a test must add its cards and look up its
    // devices again.
    void restart() {
        core->stop();
        core.reset();
        open();
    }
    // Asked for anew on each call, because every core has its own media factory and restart()
    // replaces the core.
    [[nodiscard]] VsmSndCardManager *cards() const {
        return vsm_factory_get_snd_card_manager(vorlane_core_get_vsm_factory(core->cPtr()));
    }
    // Uses the id as the name too. In caps, 1 means the card can record, 2 that it can play, and 3
    // both.
    VsmSndCard *addCard(const char *id, unsigned int caps, float amplitude = 0.f) const {
        return vsm_snd_card_manager_add_test_card(cards(), id, id, caps, 16000, 1, amplitude);
    }
    // Looks the device up in the core's own list and returns that very object, so tests can
    // compare it by pointer with what the getters return. Gives null when no device has this id.
    [[nodiscard]] std::shared_ptr<vorlane::AudioDevice> device(const std::string &id) const {
        for (const auto &d : core->getExtendedAudioDevices())
            if (d->getId() == id)
                return d;
        return nullptr;
    }
};

} // namespace

class TestVorlaneAudio : public QObject {
    Q_OBJECT
private slots:
    void machineWithoutDevicesGivesEmptyAnswers();
    void virtualCardsBecomeDevicesWithStableIdentity();
    void listChangesAreAnnouncedInsideIterate();
    void selectionReflectsAtOnceAndIsAnnouncedLater();
    void defaultsAndRingerArePersisted();
    void refusedSelectionsChangeNothing();
    void videoDevicesIncludeTheTestPattern();
    void switchesArePersisted_data();
    void switchesArePersisted();
    void echoCalibrationResultComesLater_data();
    void echoCalibrationResultComesLater();
    void mediaNotificationsAreDeliveredInsideIterate();
    void mediaFactoryOfACore();
};

void TestVorlaneAudio::machineWithoutDevicesGivesEmptyAnswers() {
    Fixture f;
    const auto machine = QMediaDevices::audioInputs().size() + QMediaDevices::audioOutputs().size();
    // Devices of the machine cannot be taken away for the test, so it has nothing to check where
    // there are some.
    if (machine > 0)
        QSKIP("this machine has sound devices");
    QVERIFY(f.core->getExtendedAudioDevices().empty());
    QVERIFY(!f.core->getInputAudioDevice());
    QVERIFY(!f.core->getOutputAudioDevice());
    QVERIFY(!f.core->getDefaultInputAudioDevice());
    QVERIFY(!f.core->getDefaultOutputAudioDevice());
    // A reload that goes from no devices to no devices is no change, so the listener must stay
    // silent.
    f.core->reloadSoundDevices();
    f.core->iterate();
    f.core->iterate();
    QCOMPARE(f.listener->listUpdated, 0);
    QVERIFY(!vsm_snd_card_manager_get_card(f.cards(), "anything"));
}

void TestVorlaneAudio::virtualCardsBecomeDevicesWithStableIdentity() {
    Fixture f;
    f.addCard("mic", 1);
    f.addCard("speaker", 2);
    f.addCard("headset", 3);
    const auto devices = f.core->getExtendedAudioDevices();
    // Cards added after the start are listed without an explicit reload.
    QCOMPARE(int(devices.size()), f.machineCards + 3);
    auto mic = f.device("mic"), speaker = f.device("speaker"), headset = f.device("headset");
    QVERIFY(mic && speaker && headset);
    QVERIFY(mic->hasCapability(Caps::Record) && !mic->hasCapability(Caps::Play));
    QVERIFY(speaker->hasCapability(Caps::Play) && !speaker->hasCapability(Caps::Record));
    QVERIFY(headset->hasCapability(Caps::Record) && headset->hasCapability(Caps::Play));
    // All asks for both abilities together: the headset with 3 has them, the microphone with 1
    // does not.
    QVERIFY(headset->hasCapability(Caps::All) && !mic->hasCapability(Caps::All));
    QCOMPARE(mic->getDeviceName(), std::string("mic"));
    QCOMPARE(mic->getDriverName(), std::string("Virtual"));
    QCOMPARE(mic->getType(), vorlane::AudioDevice::Type::Virtual);
    // The device id is the media library's card id.
    QCOMPARE(std::string(vsm_snd_card_get_id(vsm_snd_card_manager_get_card(f.cards(), mic->getId().c_str()))),
             mic->getId());
    // Same objects, same order on every call.
    QVERIFY(f.core->getExtendedAudioDevices() == devices);
    f.addCard("late", 1);
    const auto grown = f.core->getExtendedAudioDevices();
    QCOMPARE(grown.size(), devices.size() + 1);
    // The new device goes to the end and the earlier ones keep their place and their objects. The
    // size check above ensures that the new list is long enough for this comparison.
    QVERIFY(std::equal(devices.begin(), devices.end(), grown.begin()));
}

void TestVorlaneAudio::listChangesAreAnnouncedInsideIterate() {
    Fixture f;
    f.addCard("mic", 1);
    // This first listing sets the state that later ones are compared with.
    QCOMPARE(int(f.core->getExtendedAudioDevices().size()), f.machineCards + 1);
    f.core->iterate();
    f.core->iterate();
    // The first listing is no change.
    QCOMPARE(f.listener->listUpdated, 0);
    f.addCard("plugged", 2);
    QCOMPARE(f.listener->listUpdated, 0);
    // The new card is noticed without a reload being asked for. The test expects the announcement
    // after two passes, exactly once, and the pass that follows must not repeat it.
    f.core->iterate();
    f.core->iterate();
    QCOMPARE(f.listener->listUpdated, 1);
    QVERIFY(f.device("plugged"));
    f.core->iterate();
    QCOMPARE(f.listener->listUpdated, 1);
    // A reload that finds the same devices announces nothing.
    f.core->reloadSoundDevices();
    f.core->iterate();
    f.core->iterate();
    QCOMPARE(f.listener->listUpdated, 1);
    QCOMPARE(f.listener->outsideIterate, 0);
}

void TestVorlaneAudio::selectionReflectsAtOnceAndIsAnnouncedLater() {
    Fixture f;
    f.addCard("mic1", 1);
    f.addCard("mic2", 1);
    f.addCard("spk1", 2);
    f.addCard("spk2", 2);
    // With no cards of the machine's own, the first device added that can do the job is in use:
    // mic1 for input and spk1 for output. Otherwise one of the machine's cards may come first, so
    // nothing is assumed.
    if (f.machineCards == 0) {
        QCOMPARE(f.core->getInputAudioDevice(), f.device("mic1"));
        QCOMPARE(f.core->getOutputAudioDevice(), f.device("spk1"));
    }
    f.core->setInputAudioDevice(f.device("mic2"));
    f.core->setOutputAudioDevice(f.device("spk2"));
    QCOMPARE(f.core->getInputAudioDevice(), f.device("mic2"));
    QCOMPARE(f.core->getOutputAudioDevice(), f.device("spk2"));
    // The getters already give the new devices, but the listener has heard nothing, since no
    // iterate() has run since the change.
    QVERIFY(f.listener->changed.isEmpty());
    f.core->iterate();
    // Both changes arrive in one pass, in the order in which they were made. The extra parentheses
    // keep the preprocessor from splitting the macro argument at the commas in its braces.
    QCOMPARE(f.listener->changed, (QList<std::shared_ptr<vorlane::AudioDevice>>{f.device("mic2"), f.device("spk2")}));
    // Selecting the device in use again announces nothing.
    f.core->setInputAudioDevice(f.device("mic2"));
    f.core->iterate();
    QCOMPARE(f.listener->changed.size(), 2);
    QCOMPARE(f.listener->outsideIterate, 0);
}

void TestVorlaneAudio::defaultsAndRingerArePersisted() {
    Fixture f;
    // Captures the fixture by reference, so after a restart the same call fills the new core. The
    // order matters, because the first device of each kind serves as the fallback.
    const auto addAll = [&] {
        f.addCard("mic1", 1);
        f.addCard("mic2", 1);
        f.addCard("spk1", 2);
        f.addCard("spk2", 2);
    };
    addAll();
    if (f.machineCards == 0) {
        // Until chosen, the first playback device rings.
        QVERIFY(f.device("spk1")->getUseForRinging());
        QVERIFY(!f.device("spk2")->getUseForRinging());
    }
    f.core->setDefaultInputAudioDevice(f.device("mic2"));
    f.core->setDefaultOutputAudioDevice(f.device("spk2"));
    QCOMPARE(f.core->getDefaultInputAudioDevice(), f.device("mic2"));
    QCOMPARE(f.core->getDefaultOutputAudioDevice(), f.device("spk2"));
    // In use follows the default until something else is chosen.
    QCOMPARE(f.core->getInputAudioDevice(), f.device("mic2"));
    // One device is cleared and another set, so both answers have to survive the restart: "no" for
    // spk1, which would otherwise ring as the first playback device, and "yes" for spk2.
    f.device("spk1")->setUseForRinging(false);
    f.device("spk2")->setUseForRinging(true);
    QVERIFY(f.device("spk2")->getUseForRinging());

    f.restart();
    // The stored choice can only resolve to a device once a card with the same id is present
    // again.
    addAll();
    QCOMPARE(f.core->getDefaultInputAudioDevice(), f.device("mic2"));
    QCOMPARE(f.core->getDefaultOutputAudioDevice(), f.device("spk2"));
    QVERIFY(!f.device("spk1")->getUseForRinging());
    QVERIFY(f.device("spk2")->getUseForRinging());

    // A stored default that is gone falls back to the first device; ringing cleared everywhere stays cleared.
    f.device("spk2")->setUseForRinging(false);
    f.restart();
    // mic2 and spk2 do not come back this time, so the stored defaults have nothing to match and
    // mic1 takes over for input. spk1 is now the first playback device, but it was cleared earlier
    // and must not start ringing.
    f.addCard("mic1", 1);
    f.addCard("spk1", 2);
    if (f.machineCards == 0)
        QCOMPARE(f.core->getDefaultInputAudioDevice(), f.device("mic1"));
    QVERIFY(!f.device("spk1")->getUseForRinging());
}

void TestVorlaneAudio::refusedSelectionsChangeNothing() {
    Fixture f;
    f.addCard("mic", 1);
    f.addCard("spk", 2);
    const auto input = f.core->getInputAudioDevice();
    const auto output = f.core->getOutputAudioDevice();
    // Carries the string "mic" and the ability to record, like the real card, so it is refused for
    // not being an object of this core and not for what it can do.
    const auto stranger =
        std::make_shared<vorlane::AudioDevice>("mic", "copy", "Virtual", 1u, vorlane::AudioDevice::Type::Virtual);
    f.core->setInputAudioDevice(f.device("spk"));  // cannot record
    f.core->setOutputAudioDevice(f.device("mic")); // cannot play
    f.core->setInputAudioDevice(nullptr);
    f.core->setInputAudioDevice(stranger); // not one of this core's devices
    f.core->setDefaultInputAudioDevice(f.device("spk"));
    QCOMPARE(f.core->getInputAudioDevice(), input);
    QCOMPARE(f.core->getOutputAudioDevice(), output);
    // A refused default must not reach the configuration either, or it would take effect at the
    // next start.
    QVERIFY(!f.core->getConfig()->hasEntry("sound", "capture_dev_id"));
    f.core->iterate();
    QVERIFY(f.listener->changed.isEmpty());
}

void TestVorlaneAudio::videoDevicesIncludeTheTestPattern() {
    Fixture f;
    const auto list = f.core->getVideoDevicesList();
    // The test pattern comes after the machine's cameras, so the list is never empty and front()
    // is valid even where there is no camera. In that case it is the first entry as well.
    QCOMPARE(int(list.size()), int(QMediaDevices::videoInputs().size()) + 1);
    QCOMPARE(list.back(), std::string("Synthetic: Test pattern"));
    QCOMPARE(f.core->getVideoDevice(), list.front());
    // An unknown name is refused with -1, and the camera in use stays as it was.
    QCOMPARE(f.core->setVideoDevice("no such camera"), -1);
    QCOMPARE(f.core->getVideoDevice(), list.front());
    QCOMPARE(f.core->setVideoDevice("Synthetic: Test pattern"), 0);
    QCOMPARE(f.core->getVideoDevice(), std::string("Synthetic: Test pattern"));
    f.restart();
    QCOMPARE(f.core->getVideoDevice(), std::string("Synthetic: Test pattern"));
    f.core->reloadVideoDevices();
    // A reload must give the same names in the same order, with the test pattern still last.
    QCOMPARE(f.core->getVideoDevicesList(), list);
}

// "name" selects the pair of Core methods in the test's two lambdas, and "initial" is the value
// expected from a fresh configuration. A name the lambdas do not know would end up at the video
// display switch.
void TestVorlaneAudio::switchesArePersisted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("initial");
    QTest::newRow("echo cancellation") << "ec" << true;
    QTest::newRow("noise suppression") << "ns" << false;
    QTest::newRow("video capture") << "capture" << true;
    QTest::newRow("video display") << "display" << true;
}

void TestVorlaneAudio::switchesArePersisted() {
    QFETCH(QString, name);
    QFETCH(bool, initial);
    Fixture f;
    // Reads f.core at each call and not once up front, so the lambda still works after restart()
    // has replaced the core.
    const auto get = [&] {
        auto &c = *f.core;
        return name == "ec"        ? c.echoCancellationEnabled()
               : name == "ns"      ? c.noiseSuppressionEnabled()
               : name == "capture" ? c.videoCaptureEnabled()
                                   : c.videoDisplayEnabled();
    };
    const auto set = [&](bool on) {
        auto &c = *f.core;
        name == "ec"        ? c.enableEchoCancellation(on)
        : name == "ns"      ? c.enableNoiseSuppression(on)
        : name == "capture" ? c.enableVideoCapture(on)
                            : c.enableVideoDisplay(on);
    };
    QCOMPARE(get(), initial);
    set(!initial);
    // The value stored is the opposite of the initial one. Storing the initial value would prove
    // nothing, since a core that had lost it would give the same answer after the restart.
    QCOMPARE(get(), !initial);
    f.restart();
    QCOMPARE(get(), !initial);
}

void TestVorlaneAudio::echoCalibrationResultComesLater_data() {
    QTest::addColumn<bool>("withCards");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("no devices fails") << false << int(vorlane::EcCalibratorStatus::Failed) << 0;
    QTest::newRow("virtual cards have no echo") << true << int(vorlane::EcCalibratorStatus::DoneNoEcho) << 0;
}

void TestVorlaneAudio::echoCalibrationResultComesLater() {
    QFETCH(bool, withCards);
    QFETCH(int, status);
    QFETCH(int, delayMs);
    Fixture f;
    // With real devices present neither row's expectation need hold: there would be devices where
    // none are expected, and possibly an echo to measure.
    if (f.machineCards > 0)
        QSKIP("this machine has sound devices");
    if (withCards) {
        f.addCard("mic", 1);
        f.addCard("spk", 2);
    }
    QCOMPARE(f.core->startEchoCancellerCalibration(), 0);
    // One calibration at a time: while the first result is outstanding, another start is refused
    // with -1 and adds no second result.
    QCOMPARE(f.core->startEchoCancellerCalibration(), -1);
    QVERIFY(f.listener->calibrations.isEmpty());
    f.core->iterate();
    QCOMPARE(f.listener->calibrations, (QList<QPair<int, int>>{{status, delayMs}}));
    // Once the result has been delivered, a new calibration is accepted, and its own result brings
    // the count to 2.
    QCOMPARE(f.core->startEchoCancellerCalibration(), 0);
    f.core->iterate();
    QCOMPARE(f.listener->calibrations.size(), 2);
    QCOMPARE(f.listener->outsideIterate, 0);
}

void TestVorlaneAudio::mediaNotificationsAreDeliveredInsideIterate() {
    Fixture f;
    auto *card = f.addCard("spk", 2);
    auto *writer = vsm_snd_card_create_writer(card);
    // The media library's callback is a plain function pointer, so the lambda captures nothing and
    // gets its state through the user pointer. The shared pointer to the core lets it ask whether
    // the core is dispatching.
    struct Seen {
        std::shared_ptr<vorlane::Core> core;
        int count = 0;
        int outsideIterate = 0;
    } seen{f.core};
    vsm_filter_add_notify_callback(
        writer,
        [](void *user, VsmFilter *, unsigned int id, void *) {
            auto *s = static_cast<Seen *>(user);
            QCOMPARE(id, 131072u);
            ++s->count;
            if (!vorlane::isDispatching(*s->core))
                ++s->outsideIterate;
        },
        &seen, false);
    // Changing the card's format makes the writer send a notification, but it is held back: the
    // count is still 0 here and becomes 1 in the next iterate().
    vsm_snd_card_set_format(card, 48000, 2, true);
    QCOMPARE(seen.count, 0);
    f.core->iterate();
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.outsideIterate, 0);
    // The writer holds a pointer to the local "seen", so it is destroyed before that goes out of
    // scope.
    vsm_filter_destroy(writer);
}

void TestVorlaneAudio::mediaFactoryOfACore() {
    Fixture f;
    // The C function accepts a null core and answers with null.
    QVERIFY(!vorlane_core_get_vsm_factory(nullptr));
    auto *factory = vorlane_core_get_vsm_factory(f.core->cPtr());
    QVERIFY(factory);
    // Repeated calls and the C++ getter give the same factory. Fixture::cards() depends on this,
    // since cards are added through one call and looked up through another.
    QCOMPARE(vorlane_core_get_vsm_factory(f.core->cPtr()), factory);
    QCOMPARE(f.core->getVsmFactory(), factory);
    auto other = vorlane::Factory::get()->createCore("", "", nullptr);
    // A second core has a media factory of its own, so cards added to one core do not turn up in
    // the other's card manager.
    QVERIFY(vorlane_core_get_vsm_factory(other->cPtr()) != factory);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneAudio)
#include "tst_VorlaneAudio.moc"
