/*
 * Records the sound of a test capture card through a core's recorder and checks the files it
 * leaves behind. Each test starts its own peer, adds a card and asks for a recorder, then takes it
 * through open, start, pause and close while reading state, duration and volume. The finished
 * files are judged from outside: by the media library's prober and, where it is installed, by
 * mkvinfo. A file counts as complete only after close() or after the recorder is destroyed, so the
 * probing comes after that.
 */
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>

#include "support/CallRecording.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/ToolLocale.hpp"
#include "support/VorlanePeer.hpp"

namespace {

using State = vorlane::Recorder::State;

// The empty video codec asks for sound alone. The result is null while the core has no card that
// can capture, so a card has to be added before this is called.
std::shared_ptr<vorlane::Recorder> newRecorder(vorlane::Core &core) {
    auto params = core.createRecorderParams();
    params->setFileFormat(vorlane::MediaFileFormat::Matroska);
    params->setVideoCodec(std::string());
    return core.createRecorder(params);
}

// What the media library's prober reads of a file: its duration, or -1 when it refuses the file.
int probedDuration(vorlane::Core &core, const QString &path) {
    // The prober is made from the core's own factory, so the core must outlive this call; it is
    // freed on the path of a refused file too.
    auto *prober = vsm_media_player_new(core.getVsmFactory(), nullptr, nullptr, nullptr);
    const int duration =
        vsm_media_player_open(prober, path.toUtf8().constData()) ? vsm_media_player_get_duration(prober) : -1;
    vsm_media_player_free(prober);
    return duration;
}

bool hasCaptureDevice(vorlane::Core &core) {
    for (const auto &device : core.getExtendedAudioDevices())
        if (device->hasCapability(vorlane::AudioDevice::Capabilities::Record))
            return true;
    return false;
}

} // namespace

// The recorder of a core: the sound of the core's capture card, written into a Matroska file as it comes.
class TestVorlaneRecorder : public QObject {
    Q_OBJECT
private slots:
    void noCaptureCardGivesNoRecorder();
    void recordsTheCaptureCardAsItComes();
    void destroyingARunningRecorderCompletesItsFile();
    void refusals();
    void mkvinfoAcceptsTheRecordings_data();
    void mkvinfoAcceptsTheRecordings();

private:
    // Shared by the tests and the rows of the table, which is why each recording has a file name
    // of its own; the directory goes with the test object.
    QTemporaryDir m_dir;
};

void TestVorlaneRecorder::noCaptureCardGivesNoRecorder() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    if (hasCaptureDevice(*peer.core()))
        QSKIP("this machine has a capture device");
    QVERIFY(!newRecorder(*peer.core()));
    // A card that only plays is no input either.
    vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(peer.core()->getVsmFactory()), "test:out", "",
                                       VSM_SND_CARD_CAP_PLAYBACK, 16000, 1, 0.f);
    // The card just added has the playback capability alone, so the answer must not change until a
    // card that captures joins it.
    QVERIFY(!newRecorder(*peer.core()));
    CaptureCard::add(*peer.core());
    QVERIFY(newRecorder(*peer.core()));
}

void TestVorlaneRecorder::recordsTheCaptureCardAsItComes() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    CaptureCard::add(*peer.core(), "test:mic", 0.5f, 48000);
    auto recorder = newRecorder(*peer.core());
    QVERIFY(recorder);
    const QString path = m_dir.filePath(QStringLiteral("memo.mka"));
    QCOMPARE(recorder->getState(), State::Closed);
    QCOMPARE(recorder->getCaptureVolume(), 0.f);

    QCOMPARE(recorder->open(path.toStdString()), 0);
    QCOMPARE(recorder->getFile(), path.toStdString());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(recorder->start(), 0);
    QCOMPARE(recorder->getState(), State::Running);
    QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= 300, 15000);
    // A sine of half the full scale: a root mean square of about 35 %.
    QTRY_VERIFY_WITH_TIMEOUT(recorder->getCaptureVolume() > 30.f, 15000);
    // Half scale gives 0.5 / sqrt(2) = 0.354, so the reading lies between 30 and 40; a meter that
    // showed the peak would read 50 and fail here.
    QVERIFY(recorder->getCaptureVolume() < 40.f);
    // The file grows while it records, and is not yet a finished recording.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 300 * 16 * 2, 15000);
    // The prober refuses the file as long as the recorder is running; the same call gives the
    // whole duration after close().
    QCOMPARE(probedDuration(*peer.core(), path), -1);

    recorder->pause();
    QCOMPARE(recorder->getState(), State::Paused);
    // Read after pause(), as the starting point for the next wait: the second start() has to go on
    // from this duration in the same file instead of counting from zero.
    const int paused = recorder->getDuration();
    QCOMPARE(recorder->getCaptureVolume(), 0.f);
    QCOMPARE(recorder->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= paused + 200, 15000);

    QCOMPARE(recorder->close(), 0);
    QCOMPARE(recorder->getState(), State::Closed);
    // Read after close(), since the duration may still grow until then; the prober must find
    // exactly this many milliseconds in the file.
    const int recorded = recorder->getDuration();
    QCOMPARE(probedDuration(*peer.core(), path), recorded);
    // Closed, the duration stays.
    QCOMPARE(recorder->getDuration(), recorded);
    // A second close() finds no open file and is refused with a negative value.
    QVERIFY(recorder->close() < 0);
}

void TestVorlaneRecorder::destroyingARunningRecorderCompletesItsFile() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    CaptureCard::add(*peer.core());
    const QString path = m_dir.filePath(QStringLiteral("dropped.mka"));
    // Declared outside the block, because it is compared after the recorder is gone.
    int recorded = 0;
    {
        auto recorder = newRecorder(*peer.core());
        QCOMPARE(recorder->open(path.toStdString()), 0);
        QCOMPARE(recorder->start(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= 200, 15000);
        recorded = recorder->getDuration();
    }
    // Sound may still be written between the last reading and the destruction, so the file may be
    // longer than the value read, but never shorter. A file left incomplete would read -1.
    QVERIFY(probedDuration(*peer.core(), path) >= recorded);
}

void TestVorlaneRecorder::refusals() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    CaptureCard::add(*peer.core());
    auto recorder = newRecorder(*peer.core());
    QVERIFY(recorder->start() < 0);
    QVERIFY(recorder->pause() < 0);
    QVERIFY(recorder->close() < 0);
    // The directory named here was never created. A failed open() leaves the recorder closed, so
    // the valid path further down is still accepted.
    QVERIFY(recorder->open(m_dir.filePath(QStringLiteral("missing/memo.mka")).toStdString()) < 0);
    QVERIFY(recorder->open(std::string()) < 0);
    QCOMPARE(recorder->getState(), State::Closed);
    QCOMPARE(recorder->open(m_dir.filePath(QStringLiteral("one.mka")).toStdString()), 0);
    // One file at a time.
    QVERIFY(recorder->open(m_dir.filePath(QStringLiteral("other.mka")).toStdString()) < 0);
    // Opening alone does not record: the recorder waits in Paused with a duration of 0 until
    // start(). The refused second open() has not disturbed the first file.
    QCOMPARE(recorder->getState(), State::Paused);
    QCOMPARE(recorder->getDuration(), 0);
}

void TestVorlaneRecorder::mkvinfoAcceptsTheRecordings_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("voice message") << QStringLiteral("voice");
    QTest::newRow("audio call recording") << QStringLiteral("audio call");
    QTest::newRow("video call recording") << QStringLiteral("video call");
}

void TestVorlaneRecorder::mkvinfoAcceptsTheRecordings() {
    QFETCH(QString, kind);
    const QString mkvinfo = QStandardPaths::findExecutable(QStringLiteral("mkvinfo"));
    if (mkvinfo.isEmpty())
        QSKIP("mkvinfo (mkvtoolnix) is not installed");
    // The kind becomes the file name, so the three rows write three files in the shared directory.
    const QString path = m_dir.filePath(kind + QStringLiteral(".mkv"));
    if (kind == QLatin1String("voice")) {
        VorlanePeer peer;
        QVERIFY(peer.start());
        CaptureCard::add(*peer.core());
        auto recorder = newRecorder(*peer.core());
        QCOMPARE(recorder->open(path.toStdString()), 0);
        QCOMPARE(recorder->start(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->getDuration() >= 300, 15000);
        QCOMPARE(recorder->close(), 0);
    } else {
        QVERIFY(CallRecording::record(path, 700, kind == QLatin1String("video call")));
    }
    QProcess process;
    // Has to come before start(), since a running process keeps the settings it was started with.
    ToolLocale::apply(process);
    process.start(mkvinfo, {path});
    QVERIFY(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // 0: no error and no warning.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(output));
    // The Matroska codec name of uncompressed little-endian integer samples, expected of voice
    // messages and call recordings alike.
    QVERIFY2(output.contains(QLatin1String("A_PCM/INT/LIT")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("Duration:")), qPrintable(output));
    // Checked both ways: the video call must have a video track, and the two sound recordings must
    // have none.
    QCOMPARE(output.contains(QLatin1String("V_UNCOMPRESSED")), kind == QLatin1String("video call"));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneRecorder)
#include "tst_VorlaneRecorder.moc"
