/*
 * Records from a capture card through the recorder model and checks the outcome: the folder, name
 * and size of the file and the signals sent on the way. makeModel() writes the target folder into
 * the core's config before it creates the recorder, and the tests read the resulting path back
 * from the model after start(). They cover a normal recording, a folder that cannot be created and
 * a file name that is already taken. Each test has a core fixture of its own, made in init() and
 * dropped in cleanup().
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "model/recorder/RecorderModel.hpp"
#include "support/CaptureCard.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>

// The voice recorder's model over a library recorder of the core: the file it records into, and how a refused file
// is reported.
class TestRecorderModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsIntoTheSavedCallsFolder();
    void refusedFileIsReportedByItsNameOnly();
    void startInTheSameMillisecondIsNumbered();

private:
    std::shared_ptr<RecorderModel> makeModel(const QString &folder);

    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestRecorderModel::init() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestRecorderModel::cleanup() {
    m_fixture.reset();
}

std::shared_ptr<RecorderModel> TestRecorderModel::makeModel(const QString &folder) {
    auto core = m_fixture->core();
    // The model is not given the folder directly: it takes it from this config entry, so the entry
    // has to be set before start().
    core->getConfig()->setString("ui", "saved_calls_folder", folder.toStdString());
    CaptureCard::add(*core);
    auto params = core->createRecorderParams();
    // The tests expect this format to show as the ".mka" extension.
    params->setFileFormat(vorlane::MediaFileFormat::Matroska);
    return std::make_shared<RecorderModel>(core->createRecorder(params));
}

void TestRecorderModel::recordsIntoTheSavedCallsFolder() {
    // Nothing in this test creates the folder, so the recording also shows that a nested path is
    // made when needed.
    const QString folder = m_fixture->environment().dataDir() + QStringLiteral("/voice/messages");
    auto model = makeModel(folder);
    QSignalSpy states(model.get(), &RecorderModel::stateChanged);
    QSignalSpy errors(model.get(), &RecorderModel::errorChanged);

    model->start();
    QCOMPARE(model->getState(), vorlane::RecorderState::Running);
    const QFileInfo file(model->getFile());
    QCOMPARE(file.absolutePath(), QDir(folder).absolutePath());
    QVERIFY2(file.fileName().startsWith(QLatin1String("vocal_")) && file.fileName().endsWith(QLatin1String(".mka")),
             qPrintable(file.fileName()));
    // Waits until something has been recorded; stopping at once could leave nothing to measure in
    // the size check below.
    QTRY_VERIFY(model->getDuration() > 0);
    model->stop();
    QCOMPARE(model->getState(), vorlane::RecorderState::Closed);
    QVERIFY(QFileInfo(model->getFile()).size() > 0);
    // One change to Running and one to Closed.
    QCOMPARE(states.count(), 2);
    QCOMPARE(errors.count(), 0);
}

void TestRecorderModel::refusedFileIsReportedByItsNameOnly() {
    // A file where the folder should be: nothing can be created below it.
    const QString blocker = m_fixture->environment().dataDir() + QStringLiteral("/blocked");
    QFile file(blocker);
    // Opening for writing creates the empty file that then blocks the path.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto model = makeModel(blocker + QStringLiteral("/voice"));
    // One list for three signals, because their order relative to each other is checked; separate
    // spies would only count them.
    QStringList order;
    connect(model.get(), &RecorderModel::errorChanged, this, [&order](const QString &error) { order << error; });
    connect(model.get(), &RecorderModel::stateChanged, this, [&order] { order << QStringLiteral("state"); });
    connect(model.get(), &RecorderModel::fileChanged, this, [&order] { order << QStringLiteral("file"); });

    model->start();
    QCOMPARE(order.size(), 3);
    QVERIFY2(order[0].startsWith(QLatin1String("Unable to open safe file path for : vocal_")), qPrintable(order[0]));
    QVERIFY2(!order[0].contains(QLatin1String("blocked")), qPrintable(order[0]));
    QVERIFY(order[0].endsWith(QLatin1String(".mka.")));
    // A refused start still announces state and file after the error, although the state is
    // Closed.
    QCOMPARE(order.mid(1), (QStringList{QStringLiteral("state"), QStringLiteral("file")}));
    QCOMPARE(model->getState(), vorlane::RecorderState::Closed);
}

void TestRecorderModel::startInTheSameMillisecondIsNumbered() {
    const QString folder = m_fixture->environment().dataDir() + QStringLiteral("/voice/busy");
    QVERIFY(QDir().mkpath(folder));
    // The first recordings of every millisecond of the next seconds: the start below meets one of them.
    const QDateTime now = QDateTime::currentDateTime();
    // Takes 5000 names, one for each millisecond from now on. The start below has to happen within
    // these five seconds, and creating the files uses up part of them.
    for (int ms = 0; ms < 5000; ++ms) {
        QFile taken(
            folder +
            QStringLiteral("/vocal_%1.mka").arg(now.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz"))));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    auto model = makeModel(folder);
    QSignalSpy errors(model.get(), &RecorderModel::errorChanged);
    model->start();
    QCOMPARE(errors.count(), 0);
    const QString name = QFileInfo(model->getFile()).fileName();
    QVERIFY2(name.endsWith(QLatin1String(" (1).mka")), qPrintable(name));
    // The suffix " (1).mka" has 8 characters. Cutting it off and adding ".mka" gives the plain
    // name, which must exist: the number was added because that name was taken.
    QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + name.chopped(8) + QStringLiteral(".mka")));
    model->stop();
}

TOLVAR_TEST_GUILESS_MAIN(TestRecorderModel)
#include "tst_RecorderModel.moc"
