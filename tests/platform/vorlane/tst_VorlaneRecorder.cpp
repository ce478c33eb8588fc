#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <vorlane/Clock.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>

#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

#include <chrono>

using namespace std::chrono_literals;

// The recorder of a core on a manual clock: real files, durations of the running time only.
class TestVorlaneRecorder : public QObject {
    Q_OBJECT
private slots:
    void durationCountsRunningTimeOnly();
    void refusals();
};

void TestVorlaneRecorder::durationCountsRunningTimeOnly() {
    auto clock = std::make_shared<vorlane::ManualClock>();
    VorlanePeer peer(QString(), {nullptr, clock});
    QVERIFY(peer.start());
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("memo.mkv")).toStdString();
    auto params = peer.core()->createRecorderParams();
    params->setFileFormat(vorlane::MediaFileFormat::Matroska);
    auto recorder = peer.core()->createRecorder(params);

    QCOMPARE(recorder->open(path), 0);
    QCOMPARE(recorder->getFile(), path);
    QVERIFY(QFileInfo::exists(QString::fromStdString(path)));
    QCOMPARE(recorder->start(), 0);
    clock->advance(1500ms);
    QCOMPARE(recorder->getDuration(), 1500);
    recorder->pause();
    QCOMPARE(recorder->getState(), vorlane::Recorder::State::Paused);
    clock->advance(1000ms);
    QCOMPARE(recorder->getDuration(), 1500);
    QCOMPARE(recorder->start(), 0);
    clock->advance(500ms);
    recorder->close();
    QCOMPARE(recorder->getState(), vorlane::Recorder::State::Closed);
    clock->advance(700ms);
    QCOMPARE(recorder->getDuration(), 2000);
    // Two seconds of 16-bit mono sound at 8 kHz, and the container around it.
    QVERIFY(QFileInfo(QString::fromStdString(path)).size() > 2 * 8000 * 2);
}

void TestVorlaneRecorder::refusals() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    QTemporaryDir folder;
    auto recorder = peer.core()->createRecorder(peer.core()->createRecorderParams());
    QVERIFY(recorder->start() < 0);
    QVERIFY(recorder->close() < 0);
    QVERIFY(recorder->open(folder.filePath(QStringLiteral("missing/memo.mkv")).toStdString()) < 0);
    QVERIFY(recorder->open(std::string()) < 0);
    QCOMPARE(recorder->open(folder.filePath(QStringLiteral("memo.mkv")).toStdString()), 0);
    // One file at a time.
    QVERIFY(recorder->open(folder.filePath(QStringLiteral("other.mkv")).toStdString()) < 0);
    QCOMPARE(recorder->getState(), vorlane::Recorder::State::Paused);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneRecorder)
#include "tst_VorlaneRecorder.moc"
