// Qt Multimedia comes with the media module, loaded by the first question about a device: a signed-out service, the
// voice recorder and a voice session's objects not yet started map neither. (This test's executable does not link
// Qt Multimedia itself; the application's own start is checked in tests/app/tst_AppDesktop.)
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/TestRunner.hpp"

#include <desktop/AudioCapture.hpp>
#include <desktop/WaveFileRecorder.hpp>

namespace {
constexpr int kSoundReleaseMs = 30000;

// The media module's libraries that are mapped.
QStringList mappedMedia() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    const QByteArray mapped = maps.readAll();
    QStringList found;
    for (const char *library : {"libtolvar_desktop_media.so", "libQt6Multimedia.so"})
        if (mapped.contains(library))
            found << QString::fromLatin1(library);
    return found;
}
} // namespace

class TestMediaModuleOnFirstUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingMapsItBeforeADeviceIsAskedFor();
    void theFirstDeviceQuestionMapsIt();
    void cleanupTestCase();

private:
    QTemporaryDir m_settingsDir;
    PulseAudioServer m_pulse;
};

void TestMediaModuleOnFirstUse::initTestCase() {
    if (!PulseAudioServer::isInstalled())
        QSKIP("PulseAudio is not installed");
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.error()));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QCOMPARE(mappedMedia(), QStringList());
}

void TestMediaModuleOnFirstUse::nothingMapsItBeforeADeviceIsAskedFor() {
    TolvarService service(TolvarServiceConfig(), nullptr);
    QCOMPARE(service.property("signedIn").toBool(), false);
    desktop::WaveFileRecorder recorder;
    recorder.setDevice("tolvar_loop");
    ZarnithSupervisorVoice voice;
    desktop::AudioCapture capture(16000, 3200, 50);
    QCOMPARE(mappedMedia(), QStringList());
}

void TestMediaModuleOnFirstUse::theFirstDeviceQuestionMapsIt() {
    // The daemon's default input, without an echo canceller.
    QVERIFY(!desktop::AudioCapture::echoCancelledInput().isEmpty());
    QCOMPARE(mappedMedia(), QStringList({"libtolvar_desktop_media.so", "libQt6Multimedia.so"}));
}

void TestMediaModuleOnFirstUse::cleanupTestCase() {
    if (PulseAudioServer::isInstalled())
        QVERIFY2(m_pulse.stopReleasingQtSound(kSoundReleaseMs), "Qt's sound engine let go of the server");
}

TOLVAR_TEST_MAIN(TestMediaModuleOnFirstUse)
#include "tst_MediaModuleOnFirstUse.moc"
