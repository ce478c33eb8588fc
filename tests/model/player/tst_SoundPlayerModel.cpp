/*
 * Checks which signals the sound player model emits, and in which order, while it drives a library
 * player on a virtual playback card. Each data row names one step that prepares the player and one
 * that is recorded; run() performs both, render() turns the recorded emissions into text, and the
 * text and the player's final state are compared with the row. init() builds a new core, card,
 * player and model before each row, and cleanup() releases them in the reverse order. Two more
 * tests cover the end of a file and the closing of the player on destruction.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "framework/utils/Utils.hpp"
#include "model/player/SoundPlayerModel.hpp"
#include "support/SignalRecorder.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/WavFile.hpp"
#include <vesmira/vsm.h>
#include <vorlane/Core.hpp>
#include <vorlane/Player.hpp>

namespace {

// Used both to register the card and to create the player, so that the player finds this very
// card.
constexpr const char *kCard = "test:out";

// What a scenario does before the recorded step, and the step itself.
enum class Step {
    None,
    Open,
    Play,
    PlayThenPause,
    PlayFromStart,
    PlayEmpty,
    PlayMissing,
    SeekHalf,
    Stop,
    Pause,
    OpenMissing
};

// Emissions as "name" or "name:first argument".
QStringList render(const QList<SignalRecorder::Emission> &emissions) {
    QStringList out;
    for (const auto &e : emissions) {
        QString line = QString::fromLatin1(e.name);
        // Only the signals named in these branches carry their argument. Any other, such as "open"
        // or "playing", is rendered by name alone, while playbackStateChanged with 2 becomes
        // "playbackStateChanged:2".
        if (e.name == "playbackStateChanged" || e.name == "durationChanged" || e.name == "positionChanged")
            line += QLatin1Char(':') + QString::number(e.first.toInt());
        else if (e.name == "stopped" || e.name == "videoAvailabilityChanged")
            line += QLatin1Char(':') + QLatin1String(e.first.toBool() ? "true" : "false");
        else if (e.name == "errorChanged")
            line += QLatin1Char(':') + e.first.toString();
        out << line;
    }
    return out;
}

} // namespace

// The model over a library player on a virtual card: what each operation emits, in order.
class TestSoundPlayerModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emissions_data();
    void emissions();
    void endOfFileOfAnotherPlayerIsIgnored();
    void destructionClosesThePlayer();

private:
    void run(Step step);
    QString source() const { return m_dir.filePath(QStringLiteral("tone.wav")); }
    QString missing() const { return m_dir.filePath(QStringLiteral("missing.wav")); }

    QTranslator m_translator;
    QTemporaryDir m_dir;
    std::unique_ptr<VorlanePeer> m_peer;
    std::shared_ptr<vorlane::Player> m_player;
    std::shared_ptr<SoundPlayerModel> m_model;
};

void TestSoundPlayerModel::initTestCase() {
    // The rows compare errorChanged texts word for word in English, so the English translation has
    // to be installed first.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // A tone of 2000 ms; the durationChanged:2000 in the rows and the seek positions below depend
    // on this length.
    QVERIFY(WavFile::writeSine(source(), 8000, 1, 2000, 0.5));
}

void TestSoundPlayerModel::init() {
    m_peer = std::make_unique<VorlanePeer>();
    QVERIFY(m_peer->start());
    vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(m_peer->core()->getVsmFactory()), kCard, kCard,
                                       VSM_SND_CARD_CAP_PLAYBACK, 8000, 1, 0.f);
    m_player = m_peer->core()->createLocalPlayer(kCard, "", nullptr);
    QVERIFY(m_player);
    m_model = Utils::makeQObject_ptr<SoundPlayerModel>(m_player);
    // The model can be given its own shared pointer only once that pointer exists, hence this
    // second step after construction.
    m_model->setSelf(m_model);
}

void TestSoundPlayerModel::cleanup() {
    // The model may be gone already: destructionClosesThePlayer() releases it itself.
    if (m_model)
        m_model->setListener(nullptr);
    m_model.reset();
    m_player.reset();
    // Runs deletions still queued through deleteLater now, while the core is alive; the peer that
    // owns the core goes last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_peer.reset();
}

void TestSoundPlayerModel::run(Step step) {
    switch (step) {
    case Step::None:
        break;
    case Step::Open:
        QVERIFY(m_model->openSource(source()));
        break;
    case Step::Play:
        QVERIFY(m_model->play(source(), false));
        break;
    case Step::PlayThenPause:
        QVERIFY(m_model->play(source(), false));
        m_model->pause();
        break;
    case Step::PlayFromStart:
        QVERIFY(m_model->play(source(), true));
        break;
    case Step::PlayEmpty:
        QVERIFY(!m_model->play(QString(), false));
        break;
    case Step::PlayMissing:
        // play() on a missing file logs two warnings, one from opening it and one of its own.
        // QTest fails the test if an announced message does not arrive, so both are required.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("[SoundPlayerModel] Unable to open `%1` (status -1)").arg(missing())));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[SoundPlayerModel\\] .*play.* Unable "
                                                                             "to open: `.*missing\\.wav`$")));
        QVERIFY(!m_model->play(missing(), false));
        break;
    case Step::SeekHalf:
        // Half of the 2000 ms tone.
        m_model->seek(source(), 1000);
        break;
    case Step::Stop:
        m_model->stop(true);
        break;
    case Step::Pause:
        m_model->pause();
        break;
    case Step::OpenMissing:
        // Opening without playing logs only the first of the two warnings expected for
        // PlayMissing.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("[SoundPlayerModel] Unable to open `%1` (status -1)").arg(missing())));
        QVERIFY(!m_model->openSource(missing()));
        break;
    }
}

void TestSoundPlayerModel::emissions_data() {
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<vorlane::Player::State>("state");
    using S = vorlane::Player::State;
    // The emissions of a successful opening, shared by several rows. It replaces %1 before the
    // text is split at the commas, so "%1,positionChanged:1000" becomes a list of four entries.
    const QString opened = QStringLiteral("durationChanged:2000,videoAvailabilityChanged:false,open");
    // Playing from the start closes the running file first: the stop is reported before the whole
    // opening sequence comes again.
    QTest::newRow("play from the start while playing")
        << Step::Play << Step::PlayFromStart
        << QStringLiteral("stopped:false,playbackStateChanged:2,%1,playing,playbackStateChanged:0")
               .arg(opened)
               .split(',')
        << S::Playing;
    // No durationChanged or open in the list: the paused file goes on instead of being opened
    // again.
    QTest::newRow("play after pause resumes without opening")
        << Step::PlayThenPause << Step::Play << QStringList{"playing", "playbackStateChanged:0"} << S::Playing;
    QTest::newRow("play of a closed file opens and starts")
        << Step::None << Step::Play << QStringLiteral("%1,playing,playbackStateChanged:0").arg(opened).split(',')
        << S::Playing;
    QTest::newRow("play of an empty source does nothing")
        << Step::Play << Step::PlayEmpty << QStringList() << S::Playing;
    QTest::newRow("play of an unreadable file reports the open error, no error state")
        << Step::None << Step::PlayMissing
        << QStringList{QStringLiteral("errorChanged:Unable to open: `%1`").arg(missing())} << S::Closed;
    QTest::newRow("seek on a closed player opens without starting")
        << Step::None << Step::SeekHalf << QStringLiteral("%1,positionChanged:1000").arg(opened).split(',')
        << S::Paused;
    // The argument of stop() comes back in the signal: stop(true) gives stopped:true, whereas the
    // restart above gives stopped:false.
    QTest::newRow("stop on a closed player still reports")
        << Step::None << Step::Stop << QStringList{"stopped:true", "playbackStateChanged:2"} << S::Closed;
    QTest::newRow("pause of a closed player fails")
        << Step::None << Step::Pause << QStringList{"errorChanged:Unable to pause", "playbackStateChanged:3"}
        << S::Closed;
    QTest::newRow("reopening the open file keeps it") << Step::Open << Step::Open << QStringList() << S::Paused;
    // The failed opening emits nothing, yet the file that was open before is closed.
    QTest::newRow("another file that cannot be opened leaves the player closed")
        << Step::Open << Step::OpenMissing << QStringList() << S::Closed;
}

void TestSoundPlayerModel::emissions() {
    QFETCH(Step, before);
    QFETCH(Step, step);
    QFETCH(QStringList, expected);
    QFETCH(vorlane::Player::State, state);
    // Runs before the recorder exists, so the emissions of the preparing step stay out of the
    // comparison.
    run(before);
    SignalRecorder recorder("SoundPlayerModel");
    run(step);
    QCOMPARE(render(recorder.emissions()), expected);
    QCOMPARE(m_player->getState(), state);
}

void TestSoundPlayerModel::endOfFileOfAnotherPlayerIsIgnored() {
    QSignalSpy eof(m_model.get(), &SoundPlayerModel::eofReached);
    // A player that is not the model's own: its end of file must not be passed on as the model's.
    m_model->onEofReached(std::make_shared<vorlane::Player>());
    QCOMPARE(eof.count(), 0);
    // The model's own player, at the end of a file played through.
    QVERIFY(m_model->play(source(), false));
    // Leaves 100 ms of the 2000 ms tone, so the end is reached by real playback but soon.
    m_model->seek(source(), 1900);
    QVERIFY(m_peer->iterateUntil([&] { return eof.count() > 0; }));
    QCOMPARE(eof.count(), 1);
    // After the end the position stays at the full length instead of going back to 0.
    QCOMPARE(m_model->getPosition(), 2000);
}

void TestSoundPlayerModel::destructionClosesThePlayer() {
    QVERIFY(m_model->play(source(), false));
    m_model->setListener(nullptr);
    m_model.reset();
    // A model released through deleteLater is destroyed here, before the check. The test still
    // holds the player, so its state can be read afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_player->getState(), vorlane::Player::State::Closed);
}

TOLVAR_TEST_GUILESS_MAIN(TestSoundPlayerModel)
#include "tst_SoundPlayerModel.moc"
