// Poster frames of videos: decoded on a pool thread, scaled into 1280 × 720, and a null image for a
// file without pictures. The clips are made by ffmpeg when the test starts.
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#include "service/ZarnithMediaFacts.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

// Makes small synthetic clips once, then has grabPoster() decode each on a pool thread while the
// test's own thread keeps its event loop running. The tests check the scaled size, the null image
// for input without pictures, the time taken and that the event loop went on turning.
class TestZarnithPosterFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void posters_data();
    void posters();
    void missingFile();

private:
    // Holds the clips for all tests and removes them from disk when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Runs once before the other tests. If a clip can't be made, Qt Test skips the rest, so no test
// meets a missing input.
void TestZarnithPosterFrames::initTestCase() {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is needed to make the test clips");
    // The input comes from an ffmpeg filter (lavfi), so no media files are needed. A failed start,
    // a run over two minutes and a non-zero exit code all give false.
    const auto make = [&](const QString &name, const QStringList &input, const QStringList &codec) {
        QProcess process;
        process.start(ffmpeg, QStringList{"-v", "error", "-y", "-f", "lavfi", "-i"} + input + codec +
                                  QStringList{m_dir.filePath(name)});
        return process.waitForFinished(120000) && process.exitCode() == 0;
    };
    const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    QVERIFY(make("wide.mp4", {"testsrc2=size=3840x2160:rate=5:duration=0.4"}, h264));
    QVERIFY(make("portrait.mp4", {"testsrc2=size=720x1280:rate=5:duration=0.4"}, h264));
    QVERIFY(make("small.mp4", {"testsrc2=size=320x240:rate=5:duration=0.4"}, h264));
    QVERIFY(make("sound.m4a", {"sine=frequency=440:duration=1"}, {"-c:a", "aac"}));
}

void TestZarnithPosterFrames::posters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("3840 × 2160") << "wide.mp4" << QSize(1280, 720);
    // The height limits the scale here: 720 / 1280 = 0.5625, and 720 * 0.5625 gives a width of
    // 405.
    QTest::newRow("720 × 1280 portrait") << "portrait.mp4" << QSize(405, 720);
    // Frames that already fit are not enlarged.
    QTest::newRow("small kept") << "small.mp4" << QSize(320, 240);
    QTest::newRow("audio only") << "sound.m4a" << QSize(0, 0);
}

void TestZarnithPosterFrames::posters() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    std::atomic<bool> done = false;
    QImage poster;
    qint64 tookMs = 0;
    const QString path = m_dir.filePath(name);
    // The job writes to locals of this function by reference. It sets the atomic flag last, so
    // poster and tookMs are complete once done reads true.
    QThreadPool::globalInstance()->start([&] {
        QElapsedTimer clock;
        clock.start();
        poster = grabPoster(path);
        tookMs = clock.elapsed();
        done = true;
    });
    // The UI thread keeps turning while the pool thread decodes.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start(50);
    // The waiting macro processes events, which is what lets the tick timer fire.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QCOMPARE(poster.size(), size);
    QCOMPARE(poster.isNull(), size.isEmpty());
    // A short decode may end before the first 50 ms tick, so the ticks are checked only for runs
    // over 500 ms.
    if (tookMs > 500)
        QVERIFY2(ticks > 0, "the UI thread was blocked");
    // Allows ten seconds for the grab and two more as slack.
    QVERIFY2(tookMs <= 10000 + 2000, qPrintable(QString::number(tookMs)));
}

void TestZarnithPosterFrames::missingFile() {
    QVERIFY(grabPoster(m_dir.filePath("none.mp4")).isNull());
    // A folder is no readable video either and gives a null image like the missing file.
    QVERIFY(grabPoster(m_dir.path()).isNull());
}

TOLVAR_TEST_MAIN(TestZarnithPosterFrames)
#include "tst_ZarnithPosterFrames.moc"
