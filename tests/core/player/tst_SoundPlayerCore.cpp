/*
 * Sends requests to the sound player as signals and checks the states, errors and library players
 * that result. The library's objects are reached through m_library->run, while the handle and its
 * core are used from the test's own thread and learn of changes through the event loop. Most tests
 * start from newPlayer, which adds the virtual cards, picks one and waits for the first model.
 * Where order matters, the recorded signals are compared as one list, so an extra signal fails the
 * test as surely as a missing one.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <atomic>

#include "core/player/SoundPlayerCore.hpp"
#include "core/player/SoundPlayerGui.hpp"
#include "model/core/CoreModel.hpp"
#include "model/player/SoundPlayerModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/SignalRecorder.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/WavFile.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Player.hpp>

using PlaybackState = VorlaneEnums::PlaybackState;

namespace {

constexpr const char *kCardA = "test:a";
constexpr const char *kCardB = "test:b";
// The reported error is compared with this text word for word, after initTestCase has installed
// the English translation.
constexpr const char *kNoOutput = "No audio output is available. Check your speakers.";

// Signals of the core as "name" or "name:first argument", without the position polls.
QStringList render(const QList<SignalRecorder::Emission> &emissions) {
    QStringList out;
    for (const auto &e : emissions) {
        // The waiting loops below send one poll per attempt, so their number depends on timing and
        // would make the expected lists vary.
        if (e.name == "lRefreshPosition")
            continue;
        // States appear as the number of their enumerator. In the lists below 2 is the stopped
        // state and 0 the playing one, so a restart reads "playbackStateChanged:2",
        // "playbackStateChanged:0".
        QString line = QString::fromLatin1(e.name);
        if (e.name == "playbackStateChanged")
            line += QLatin1Char(':') + QString::number(e.first.toInt());
        else if (e.name == "lStop")
            line += QLatin1Char(':') + QLatin1String(e.first.toBool() ? "true" : "false");
        out << line;
    }
    return out;
}

} // namespace

// The sound player object and its handle over a library thread of their own, playing on virtual cards.
class TestSoundPlayerCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Has to run before the tests that call addCards, since the cards stay in the core once added.
    // Qt Test runs the slots in the order of their declaration.
    void noOutputReportsAndDoesNothing();
    void newSourceWhilePlaying();
    void requestsBeforeTheBuildWait();
    void endOfFileStopsAndKeepsThePosition();
    void seekWhileStoppedThenPlay();
    void unreadableFileReportsWithoutErrorState();
    void stopRequests();
    void ringerRefresh();
    void handleEndClosesThePlayer();
    void failedRebuildIsTriedAgain();
    void fileNames_data();
    void fileNames();

private:
    // A handle whose first model is built, playing on card A.
    std::unique_ptr<SoundPlayerGui> newPlayer();
    bool playing(SoundPlayerCore *core, const QString &source);
    void addCards();
    void usePlayback(const char *card);
    [[nodiscard]] std::shared_ptr<vorlane::Player> libraryPlayer(SoundPlayerCore *core) const;
    [[nodiscard]] VsmSndCard *card(const char *id) const;
    // A playback device of the machine, besides the virtual cards of the tests.
    [[nodiscard]] bool machineHasPlayback() const;

    // The application keeps only a pointer to an installed translator, so it must live longer than
    // initTestCase.
    QTranslator m_translator;
    // Declared before m_library and so destroyed after it: the library thread has ended by the
    // time the folder with the sound files is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<LibraryThreadFixture> m_library;
    QString m_long, m_short;
};

void TestSoundPlayerCore::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    m_library = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_library->isReady());
    m_long = m_dir.filePath(QStringLiteral("long.wav"));
    m_short = m_dir.filePath(QStringLiteral("short.wav"));
    // Lengths are in milliseconds and are read back through getDuration. The 20 s file keeps
    // playing through the 5 s waits of the tests, while the 1 s file reaches its end within one of
    // them.
    QVERIFY(WavFile::writeSine(m_long, 48000, 1, 20000, 0.5));
    QVERIFY(WavFile::writeSine(m_short, 48000, 1, 1000, 0.5));
}

// Adds whichever of the two cards is still missing. Further calls find both, add nothing and
// therefore do not wait for an announcement.
void TestSoundPlayerCore::addCards() {
    // New cards reach the core's device list on a later iteration, and the settings then announce the devices again,
    // which rebuilds players whose card changed: that happens before a test makes its player.
    std::atomic<bool> listed = false;
    QObject context;
    // A direct connection runs the lambda on the thread that emits the signal, hence the atomic
    // flag. The connection ends with context, which is declared after the flag and so destroyed
    // before it.
    QObject::connect(CoreModel::getInstance().get(), &CoreModel::audioDevicesListUpdated, &context,
                     [&listed] { listed = true; }, Qt::DirectConnection);
    bool added = false;
    m_library->run([&added] {
        const auto core = CoreModel::getInstance()->getCore();
        auto *cards = vsm_factory_get_snd_card_manager(core->getVsmFactory());
        // Listed once before, the core announces the new list.
        static_cast<void>(core->getExtendedAudioDevices());
        for (const char *id : {kCardA, kCardB})
            if (!vsm_snd_card_manager_get_card(cards, id)) {
                vsm_snd_card_manager_add_test_card(cards, id, id, VSM_SND_CARD_CAP_PLAYBACK, 48000, 1, 0.f);
                added = true;
            }
    });
    // Without a new card no announcement is due, and waiting for one would run into the timeout
    // and fail the test.
    if (added)
        QVERIFY(TestWait::until([&listed] { return listed.load(); }));
    m_library->flush();
}

// Sets the choice for players built later. A test that wants an existing player to follow it also
// calls updateCallSettings.
void TestSoundPlayerCore::usePlayback(const char *card) {
    m_library->run([card] {
        SettingsModel::getInstance()->setPlaybackDevice({{QStringLiteral("id"), QString::fromLatin1(card)}});
    });
}

VsmSndCard *TestSoundPlayerCore::card(const char *id) const {
    // run returns after its function has finished, so a local captured by reference can be filled
    // on the library thread and read here. The helpers below work the same way.
    VsmSndCard *found = nullptr;
    m_library->run([&] {
        found = vsm_snd_card_manager_get_card(
            vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory()), id);
    });
    return found;
}

bool TestSoundPlayerCore::machineHasPlayback() const {
    bool found = false;
    m_library->run([&] {
        // The test cards count as virtual and are left out, so the answer stays the same whether
        // or not addCards has run.
        for (const auto &device : CoreModel::getInstance()->getCore()->getExtendedAudioDevices())
            found = found || (device->hasCapability(vorlane::AudioDevice::Capabilities::Play) &&
                              device->getType() != vorlane::AudioDevice::Type::Virtual);
    });
    return found;
}

// Null when the core has no model. The caller shares ownership: while it holds an old player, a
// new one cannot be created at the same address, so comparing the two pointers reliably shows
// whether a rebuild took place.
std::shared_ptr<vorlane::Player> TestSoundPlayerCore::libraryPlayer(SoundPlayerCore *core) const {
    std::shared_ptr<vorlane::Player> player;
    m_library->run([&] {
        if (const auto model = core->getModel())
            player = model->getLibraryObject();
    });
    return player;
}

// The order matters: the card must exist and be chosen before the handle is made, because the
// first model is built for the card set at that time.
std::unique_ptr<SoundPlayerGui> TestSoundPlayerCore::newPlayer() {
    addCards();
    usePlayback(kCardA);
    auto gui = std::make_unique<SoundPlayerGui>();
    // Connecting after the construction is early enough, as the signal reaches this thread only
    // when wait() runs its event loop. If none comes in time the result is null, which callers
    // check.
    QSignalSpy rebuilt(gui->getCore(), &SoundPlayerCore::modelRebuilt);
    if (!rebuilt.wait())
        return nullptr;
    return gui;
}

// Play is requested right after the source, when the rebuild that a new source causes may still be
// under way. It works because such requests are kept for the next player, as
// requestsBeforeTheBuildWait checks. False means that playback did not begin within 5 seconds.
bool TestSoundPlayerCore::playing(SoundPlayerCore *core, const QString &source) {
    core->setSource(source);
    emit core->lPlay();
    return TestWait::until([core] { return core->getPlaybackState() == PlaybackState::PlayingState; }, 5000);
}

void TestSoundPlayerCore::noOutputReportsAndDoesNothing() {
    if (machineHasPlayback())
        QSKIP("this machine has sound devices");
    // Swallows one such warning, and fails the test if it never comes. The inner quotes are those
    // QDebug puts around a QString.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SoundPlayerCore]: \"%1\"").arg(kNoOutput)));
    SoundPlayerGui gui;
    QSignalSpy errors(&gui, &SoundPlayerGui::errorChanged);
    QSignalSpy rebuilt(gui.getCore(), &SoundPlayerCore::modelRebuilt);
    QVERIFY(errors.wait());
    QCOMPARE(errors.first().first().toString(), QString::fromLatin1(kNoOutput));
    gui.setSource(m_short);
    emit gui.getCore()->lPlay();
    // The play request must have been handled on the library thread before its lack of effect can
    // be checked; otherwise the checks below could pass simply by being early.
    m_library->flush();
    QCOMPARE(rebuilt.count(), 0);
    QVERIFY(!gui.getCore()->getModel());
    QCOMPARE(gui.getCore()->getPlaybackState(), PlaybackState::StoppedState);
    QCOMPARE(gui.getCore()->getDuration(), 0);
    // Once an output appears, the next refresh of the devices builds the player.
    addCards();
    usePlayback(kCardA);
    m_library->run([] { SettingsModel::getInstance()->updateCallSettings(); });
    // The core's own announcement of the new cards may already have built it.
    QVERIFY(rebuilt.count() > 0 || rebuilt.wait());
    QVERIFY(gui.getCore()->getModel());
}

void TestSoundPlayerCore::newSourceWhilePlaying() {
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    QVERIFY(playing(core, m_long));
    QCOMPARE(core->getDuration(), 20000);
    // The position follows from polls, so each attempt sends one and then reads the latest value.
    // The inner parentheses keep the comma from splitting the macro's argument.
    QTRY_VERIFY((emit core->lRefreshPosition(), core->getPosition() > 0));
    // Answers to earlier polls arrive before anything is recorded.
    m_library->flush();
    // Kept so that the replaced player can still be asked for its state after the core has let go
    // of it.
    const auto first = libraryPlayer(core);

    SignalRecorder recorder("SoundPlayerCore");
    QSignalSpy rebuilt(core, &SoundPlayerCore::modelRebuilt);
    QSignalSpy handleSource(gui.get(), &SoundPlayerGui::sourceChanged);
    core->setSource(m_short);
    // At once: the forced stop asked for, the resets, the new source.
    QCOMPARE(render(recorder.emissions()),
             (QStringList{"lStop:true", "durationChanged", "positionChanged", "sourceChanged"}));
    QCOMPARE(handleSource.count(), 1);
    QCOMPARE(gui->getSource(), m_short);
    QVERIFY(rebuilt.wait());
    // The stopped state is announced before modelRebuilt, so a listener sees the old playback end
    // before it hears of the new player.
    QCOMPARE(render(recorder.emissions()), (QStringList{"lStop:true", "durationChanged", "positionChanged",
                                                        "sourceChanged", "playbackStateChanged:2", "modelRebuilt"}));
    QVERIFY(libraryPlayer(core) != first);
    QCOMPARE(first->getState(), vorlane::Player::State::Closed);
    // The same source again changes nothing.
    recorder.clear();
    core->setSource(m_short);
    m_library->flush();
    QCOMPARE(render(recorder.emissions()), QStringList());
}

// A request made before the first player is built, or right after a new source (which rebuilds it), is carried
// out on the player built next, never dropped with the one it replaced.
void TestSoundPlayerCore::requestsBeforeTheBuildWait() {
    addCards();
    usePlayback(kCardA);
    // Made without newPlayer on purpose: that would wait for the first model, and the play request
    // would no longer come before it.
    SoundPlayerGui fresh;
    QVERIFY(playing(fresh.getCore(), m_long));

    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    QVERIFY(playing(core, m_long));
    core->setSource(m_short);
    emit core->lRestart();
    // The duration tells the players apart: 1000 belongs to the short file, whereas a restart of
    // the replaced player would show 20000.
    QTRY_COMPARE_WITH_TIMEOUT(core->getDuration(), 1000, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(core->getPlaybackState(), PlaybackState::PlayingState, 5000);
}

void TestSoundPlayerCore::endOfFileStopsAndKeepsThePosition() {
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    QVERIFY(playing(core, m_short));
    // The position must be well above 0, or keeping it at the end of the file could not be told
    // from resetting it.
    QTRY_VERIFY((emit core->lRefreshPosition(), core->getPosition() > 200));
    // Lets answers to the polls above arrive before the position is read. No poll follows, so a
    // different value later could only come from the handling of the end of the file.
    m_library->flush();
    const int position = core->getPosition();
    SignalRecorder recorder("SoundPlayerCore");
    QSignalSpy eof(gui.get(), &SoundPlayerGui::eofReached);
    QTRY_COMPARE(core->getPlaybackState(), PlaybackState::StoppedState);
    QCOMPARE(eof.count(), 1);
    // The test sends no stop here: the core itself asks for an unforced one when the file ends,
    // before it passes eofReached on.
    QCOMPARE(render(recorder.emissions()), (QStringList{"lStop:false", "eofReached", "playbackStateChanged:2"}));
    QCOMPARE(core->getPosition(), position);
    QCOMPARE(core->getDuration(), 1000);
}

// Seeking a stopped player opens the file without starting it; play starts at the sought position.
void TestSoundPlayerCore::seekWhileStoppedThenPlay() {
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    core->setSource(m_long);
    emit core->lSeek(15000);
    QTRY_COMPARE(core->getPosition(), 15000);
    QCOMPARE(core->getDuration(), 20000);
    QCOMPARE(core->getPlaybackState(), PlaybackState::StoppedState);
    // The two states differ here: the library's player holds the opened file as paused, while the
    // core goes on reporting it as stopped.
    QCOMPARE(libraryPlayer(core)->getState(), vorlane::Player::State::Paused);
    emit core->lPlay();
    QTRY_COMPARE(core->getPlaybackState(), PlaybackState::PlayingState);
    QTRY_VERIFY((emit core->lRefreshPosition(), core->getPosition() > 15000));
    emit core->lPause();
    QTRY_COMPARE(core->getPlaybackState(), PlaybackState::PausedState);
    // Restart: stopped, then playing again from the beginning.
    SignalRecorder recorder("SoundPlayerCore");
    emit core->lRestart();
    QTRY_COMPARE(core->getPlaybackState(), PlaybackState::PlayingState);
    QCOMPARE(render(recorder.emissions()),
             (QStringList{"lRestart", "playbackStateChanged:2", "playbackStateChanged:0"}));
    // One poll is enough. The position was beyond 15000 before the restart, so a smaller value
    // shows that playback began anew instead of resuming.
    emit core->lRefreshPosition();
    QTRY_VERIFY(core->getPosition() < 15000);
}

void TestSoundPlayerCore::unreadableFileReportsWithoutErrorState() {
    auto gui = newPlayer();
    QVERIFY(gui);
    const QString missing = m_dir.filePath(QStringLiteral("missing.wav"));
    gui->setSource(missing);
    QSignalSpy errors(gui.get(), &SoundPlayerGui::errorChanged);
    QSignalSpy states(gui->getCore(), &SoundPlayerCore::playbackStateChanged);
    // Each call swallows one warning and fails the test if it does not come. The two loose
    // patterns would match the core's own line as well, so they are registered before the anchored
    // one and take the two earlier messages.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to open")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to open")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[SoundPlayerCore\\]: \"Unable to open")));
    emit gui->getCore()->lPlay();
    QVERIFY(errors.wait());
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Unable to open: `%1`").arg(missing));
    m_library->flush();
    // A file that cannot be opened is reported through errorChanged alone; the player never leaves
    // the stopped state.
    QCOMPARE(states.count(), 0);
}

void TestSoundPlayerCore::stopRequests() {
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    const auto player = libraryPlayer(core);
    QSignalSpy rebuilt(core, &SoundPlayerCore::modelRebuilt);
    // Without force, a stopped player is left alone.
    emit core->lStop();
    m_library->flush();
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(libraryPlayer(core), player);
    // With force it is stopped all the same, and rebuilt.
    emit core->lStop(true);
    QVERIFY(rebuilt.wait());
    QVERIFY(libraryPlayer(core) != player);
}

// A refresh of the devices naming the same card keeps the file playing; another card stops and rebuilds.
void TestSoundPlayerCore::ringerRefresh() {
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    QVERIFY(playing(core, m_long));
    QSignalSpy rebuilt(core, &SoundPlayerCore::modelRebuilt);
    QSignalSpy states(core, &SoundPlayerCore::playbackStateChanged);
    m_library->run([] { SettingsModel::getInstance()->updateCallSettings(); });
    m_library->flush();
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(states.count(), 0);
    QCOMPARE(core->getPlaybackState(), PlaybackState::PlayingState);

    usePlayback(kCardB);
    m_library->run([] { SettingsModel::getInstance()->updateCallSettings(); });
    QVERIFY(rebuilt.wait());
    // Exactly one change, from playing to stopped: the rebuilt player does not resume by itself.
    QCOMPARE(states.count(), 1);
    QCOMPARE(core->getPlaybackState(), PlaybackState::StoppedState);
    // The new player plays on the new card.
    const auto before = vsm_snd_card_get_played_frames(card(kCardB));
    emit core->lPlay();
    QTRY_VERIFY(vsm_snd_card_get_played_frames(card(kCardB)) > before);
}

void TestSoundPlayerCore::handleEndClosesThePlayer() {
    auto gui = newPlayer();
    QVERIFY(gui);
    QVERIFY(playing(gui->getCore(), m_long));
    // The shared pointer returned by libraryPlayer ends with this statement. Holding on to it
    // would keep the player alive and the last check could never succeed.
    std::weak_ptr<vorlane::Player> player = libraryPlayer(gui->getCore());
    QVERIFY(!player.expired());
    gui.reset();
    // Core, model and library player all go.
    QTRY_VERIFY((m_library->flush(), player.expired()));
}

// A rebuild that finds no output leaves the object without a working player until the next refresh of the devices,
// which builds it again.
void TestSoundPlayerCore::failedRebuildIsTriedAgain() {
    if (machineHasPlayback())
        QSKIP("this machine has sound devices");
    auto gui = newPlayer();
    QVERIFY(gui);
    auto *core = gui->getCore();
    // Instead of removing the cards, this turns them into capture cards, which leaves the core
    // without an output. Setting the capabilities returns 0 on success.
    const auto setPlayable = [this](bool playable) {
        for (const char *id : {kCardA, kCardB})
            QCOMPARE(vsm_snd_card_set_capabilities(card(id),
                                                   playable ? VSM_SND_CARD_CAP_PLAYBACK : VSM_SND_CARD_CAP_CAPTURE),
                     0);
    };
    setPlayable(false);
    QSignalSpy errors(core, &SoundPlayerCore::errorChanged);
    QSignalSpy rebuilt(core, &SoundPlayerCore::modelRebuilt);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SoundPlayerCore]: \"%1\"").arg(kNoOutput)));
    // A forced stop asks for a rebuild even though nothing plays, which makes it the shortest way
    // to a build that fails.
    emit core->lStop(true);
    QVERIFY(errors.wait());
    QCOMPARE(rebuilt.count(), 0);
    // The core still gives access to the model it had before the failure, so a player is found
    // here although it no longer reacts to requests.
    const auto previous = libraryPlayer(core);
    QVERIFY(previous);
    // Cut from the core, the previous model hears no request.
    core->setSource(m_long);
    emit core->lPlay();
    m_library->flush();
    QCOMPARE(core->getPlaybackState(), PlaybackState::StoppedState);

    // Needed for the retry, and also for the tests that follow, which use the same two cards.
    setPlayable(true);
    m_library->run([] { SettingsModel::getInstance()->updateCallSettings(); });
    QVERIFY(rebuilt.wait());
    QVERIFY(libraryPlayer(core) != previous);
    QVERIFY(playing(core, m_short));
}

void TestSoundPlayerCore::fileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<bool>("exists");
    // The base name ends at the first dot, so "voice.2024.mka" gives "voice" and not "voice.2024".
    QTest::newRow("dots in the name") << "voice.2024.mka"
                                      << "voice" << true;
    QTest::newRow("plain") << "vocal_2025-03-04_15-06-07-089.mka"
                           << "vocal_2025-03-04_15-06-07-089" << true;
    QTest::newRow("no file") << "gone.wav"
                             << "gone" << false;
}

void TestSoundPlayerCore::fileNames() {
    QFETCH(QString, name);
    QFETCH(QString, baseName);
    QFETCH(bool, exists);
    const QString path = m_dir.filePath(name);
    // Only the existence of the file matters here, so 10 ms of sound will do. Without a file the
    // name is still read from the path, but the creation time is invalid.
    if (exists)
        QVERIFY(WavFile::writeSine(path, 8000, 1, 10, 0.1));
    auto core = SoundPlayerCore::create();
    core->setSource(path);
    QCOMPARE(core->getBaseName(), baseName);
    QCOMPARE(core->getCreationDateTime().isValid(), exists);
}

TOLVAR_TEST_MAIN(TestSoundPlayerCore)
#include "tst_SoundPlayerCore.moc"
