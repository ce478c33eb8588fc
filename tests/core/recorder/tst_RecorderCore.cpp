/*
 * Records from a virtual capture card through the recorder's handle, and in one test plays the
 * file back on a virtual speaker to compare its length and level. Requests are signals of the core
 * that are carried out on the library thread, so a test waits for ready before it asks for
 * anything and flushes before it checks that nothing happened. init gives each test a new folder
 * and the usual microphone; a test that needs something else changes it before making its
 * recorder.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/player/SoundPlayerCore.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "core/recorder/RecorderCore.hpp"
#include "core/recorder/RecorderGui.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

using RecorderState = VorlaneEnums::RecorderState;

namespace {

constexpr const char *kSpeaker = "test:speaker";

} // namespace

// The voice recorder object and its handle over a library thread of their own, recording a virtual capture card.
class TestRecorderCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void requestsBeforeReadyDoNothing();
    void recordsAVoiceMessageThatPlays();
    void fractionalCaptureVolumeIsSignalledOnEveryRefresh();
    void unwritableFolderIsReportedByName();

private:
    // A handle whose recorder is built.
    std::unique_ptr<RecorderGui> newRecorder();
    void useFolder(const QString &folder);
    void useCaptureCard(const char *id, float amplitude);

    std::unique_ptr<LibraryThreadFixture> m_library;
    QTemporaryDir m_dir;
    QString m_folder;
    // Numbers the folders, so that each test gets a name not used before.
    int m_folders = 0;
};

void TestRecorderCore::initTestCase() {
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
    m_library->run([] {
        auto *cards = vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory());
        // The rate of 16000 frames per second is what the playback check later uses to turn frames
        // into milliseconds.
        vsm_snd_card_manager_add_test_card(cards, kSpeaker, kSpeaker, VSM_SND_CARD_CAP_PLAYBACK, 16000, 1, 0.f);
        SettingsModel::getInstance()->setPlaybackDevice({{QStringLiteral("id"), QString::fromLatin1(kSpeaker)}});
    });
}

// Qt Test calls this before each test function. It also undoes the changes of the previous one,
// such as the quiet card or a folder that cannot be created.
void TestRecorderCore::init() {
    m_folder = m_dir.filePath(QStringLiteral("voice-%1").arg(++m_folders));
    QVERIFY(QDir().mkpath(m_folder));
    useFolder(m_folder);
    useCaptureCard("test:mic", 0.5f);
}

// The recorder takes its folder from the entry for saved calls, so voice messages end up in the
// folder set here.
void TestRecorderCore::useFolder(const QString &folder) {
    m_library->run([folder] {
        CoreModel::getInstance()->getCore()->getConfig()->setString("ui", "saved_calls_folder", folder.toStdString());
    });
}

void TestRecorderCore::useCaptureCard(const char *id, float amplitude) {
    m_library->run([id, amplitude] {
        auto core = CoreModel::getInstance()->getCore();
        CaptureCard::add(*core, id, amplitude);
        // The card is known to the sound card manager first; the core has to reload its devices
        // before one with this id shows up in its list. If none matches, the input device stays as
        // it was.
        core->reloadSoundDevices();
        for (const auto &device : core->getExtendedAudioDevices())
            if (device->getId() == id)
                core->setInputAudioDevice(device);
    });
}

// Null if the recorder is not ready within 15 seconds; the callers check for it.
std::unique_ptr<RecorderGui> TestRecorderCore::newRecorder() {
    auto gui = std::make_unique<RecorderGui>();
    QSignalSpy ready(gui.get(), &RecorderGui::ready);
    if (!ready.wait(15000))
        return nullptr;
    return gui;
}

// The recorder drops a request that comes too early, whereas the sound player keeps it for later:
// no state change, no file name and nothing in the folder.
void TestRecorderCore::requestsBeforeReadyDoNothing() {
    RecorderGui gui;
    QSignalSpy ready(&gui, &RecorderGui::ready);
    QSignalSpy states(&gui, &RecorderGui::stateChanged);
    // The recorder is built on the library thread; its ready cannot have come back yet.
    emit gui.getCore()->lStart();
    QVERIFY(ready.wait(15000));
    m_library->flush();
    QCOMPARE(states.count(), 0);
    QCOMPARE(gui.getCore()->getState(), RecorderState::Closed);
    QVERIFY(gui.getCore()->getFile().isEmpty());
    QVERIFY(QDir(m_folder).isEmpty());
}

void TestRecorderCore::recordsAVoiceMessageThatPlays() {
    auto gui = newRecorder();
    QVERIFY(gui);
    auto *core = gui->getCore();
    QVERIFY(core->getModel());
    QSignalSpy states(gui.get(), &RecorderGui::stateChanged);
    QSignalSpy errors(gui.get(), &RecorderGui::errorChanged);

    emit core->lStart();
    QTRY_COMPARE_WITH_TIMEOUT(core->getState(), RecorderState::Running, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!core->getFile().isEmpty(), 15000);
    const QFileInfo file(core->getFile());
    QCOMPARE(file.absolutePath(), QDir(m_folder).absolutePath());
    // Matches for example vocal_2025-03-04_15-06-07-089.mka, whose last group is the milliseconds.
    static const QRegularExpression name(
        QStringLiteral("^vocal_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{3}\\.mka$"));
    QVERIFY2(name.match(file.fileName()).hasMatch(), qPrintable(file.fileName()));

    QSignalSpy durations(core, &RecorderCore::durationChanged);
    // The duration is brought up to date by lRefresh, hence one request per attempt. At least 800
    // ms are recorded so that the tolerances of the comparisons below stay small beside the
    // length.
    QTRY_VERIFY_WITH_TIMEOUT((emit core->lRefresh(), core->getDuration() >= 800), 15000);
    QVERIFY(durations.count() > 0);
    QTRY_VERIFY_WITH_TIMEOUT((emit core->lRefresh(), core->getCaptureVolume() > 0), 15000);

    emit core->lStop();
    QTRY_COMPARE_WITH_TIMEOUT(core->getState(), RecorderState::Closed, 15000);
    emit core->lRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(core->getDuration() >= 800, 15000);
    // The condition above may already hold with the value read before the stop. The flush lets the
    // last refresh answer first, so that recorded is the final length.
    m_library->flush();
    const int recorded = core->getDuration();
    // Running and Closed, with no state in between.
    QCOMPARE(states.count(), 2);
    QCOMPARE(errors.count(), 0);

    // The sound player plays it for the time recorded, with the card's sine.
    VsmSndCard *speaker = nullptr;
    m_library->run([&] {
        speaker = vsm_snd_card_manager_get_card(
            vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory()), kSpeaker);
    });
    // Starting value for the frames played, so that earlier output of the speaker does not count.
    const auto framesBefore = vsm_snd_card_get_played_frames(speaker);
    SoundPlayerGui player;
    QSignalSpy rebuilt(player.getCore(), &SoundPlayerCore::modelRebuilt);
    QVERIFY(rebuilt.wait(15000));
    // A new source stops the player for good, and the player it then builds afresh takes the play.
    rebuilt.clear();
    player.getCore()->setSource(file.absoluteFilePath());
    QTRY_VERIFY_WITH_TIMEOUT(rebuilt.count() > 0, 15000);
    // Every state is seen, even when a loaded machine hands the start and the end over in one round of events.
    QSignalSpy playback(player.getCore(), &SoundPlayerCore::playbackStateChanged);
    const auto playbackStates = [&playback] {
        QList<VorlaneEnums::PlaybackState> states;
        for (const QList<QVariant> &arguments : std::as_const(playback))
            states.append(arguments.at(0).value<VorlaneEnums::PlaybackState>());
        return states;
    };
    emit player.getCore()->lPlay();
    QTRY_VERIFY_WITH_TIMEOUT(playbackStates().contains(VorlaneEnums::PlaybackState::PlayingState), 15000);
    QVERIFY(std::abs(player.getCore()->getDuration() - recorded) < 20);
    QTRY_COMPARE_WITH_TIMEOUT(playbackStates().last(), VorlaneEnums::PlaybackState::StoppedState, 30000);
    // 16000 frames per second make 16 per millisecond: 12800 frames are 800 ms.
    const double played = double(vsm_snd_card_get_played_frames(speaker) - framesBefore) / 16.;
    QVERIFY2(std::abs(played - recorded) < 100, qPrintable(QStringLiteral("%1 ms of %2").arg(played).arg(recorded)));
    // The microphone's sine has an amplitude of 0.5. A peak above 0.3 shows that it came through
    // recording and playback, where silence would give 0.
    QVERIFY(vsm_snd_card_get_played_peak(speaker) > 0.3f);
}

void TestRecorderCore::fractionalCaptureVolumeIsSignalledOnEveryRefresh() {
    // A root mean square of 0.7 % of the full scale.
    useCaptureCard("test:quiet", float(0.007 * std::sqrt(2.)));
    auto gui = newRecorder();
    QVERIFY(gui);
    auto *core = gui->getCore();
    emit core->lStart();
    QTRY_COMPARE_WITH_TIMEOUT(core->getState(), RecorderState::Running, 15000);
    QSignalSpy volumes(core, &RecorderCore::captureVolumeChanged);
    // The signal must keep coming although the whole number read below stays 0. The level of 0.7
    // is cut off, not rounded up to 1.
    QTRY_VERIFY_WITH_TIMEOUT((emit core->lRefresh(), volumes.count() >= 3), 15000);
    QCOMPARE(core->getCaptureVolume(), 0);
    emit core->lStop();
    QTRY_COMPARE_WITH_TIMEOUT(core->getState(), RecorderState::Closed, 15000);
}

void TestRecorderCore::unwritableFolderIsReportedByName() {
    // A plain file stands where a parent folder is needed, so the folder below it cannot be
    // created. Unlike missing write permission, this also holds for root.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useFolder(blocker.fileName() + QStringLiteral("/voice"));
    auto gui = newRecorder();
    // The recorder becomes ready even with an unusable folder; the error comes when recording
    // starts.
    QVERIFY(gui);
    QSignalSpy errors(gui.get(), &RecorderGui::errorChanged);
    emit gui->getCore()->lStart();
    QVERIFY(errors.wait(15000));
    const QString error = errors.first().first().toString();
    // The message holds the bare file name without its folder, followed by a full stop.
    static const QRegularExpression text(QStringLiteral(
        "^Unable to open safe file path for : vocal_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{3}\\.mka\\.$"));
    QVERIFY2(text.match(error).hasMatch(), qPrintable(error));
    m_library->flush();
    QCOMPARE(gui->getCore()->getState(), RecorderState::Closed);
}

TOLVAR_TEST_MAIN(TestRecorderCore)
#include "tst_RecorderCore.moc"
