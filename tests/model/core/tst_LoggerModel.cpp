/*
 * Runs LoggerModel against the process-wide vorlane logging service and reads the outcome back
 * from the log file on disk. Each test builds its own model and calls init() before checking the
 * model's signals, the service's settings or the file's text. The service and the collection
 * settings are global and outlive the models, so a test that needs a certain starting state sets
 * it itself. Qt messages reach the file only once the event loop has run, while library lines
 * logged on the model's thread are signalled at once.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "app/logger/QtLogger.hpp"
#include "model/core/LoggerModel.hpp"
#include "model/core/Paths.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/LoggingService.hpp>

class TestLoggerModel : public QObject {
    Q_OBJECT
private slots:
    void initSetsUpServiceAndCollection();
    void libraryLineForwarding_data();
    void libraryLineForwarding();
    void flagsChangeOnlyOnRealChange();
    void qtMessagesReachLibraryLog_data();
    void qtMessagesReachLibraryLog();
    void linesFromWorkerThreadsAreQueuedToTheModel();
    void fullLogsSwitchLevel();
    void applyConfigMovesAndEnablesCollection();

private:
    // Asks for the collection path on each call, so it follows a change of folder. The file name
    // is the prefix "tolvar" that init() sets plus "1.log". A file that cannot be opened reads as
    // an empty log.
    static QString currentLog() {
        QFile file(QDir(QString::fromStdString(vorlane::Core::getLogCollectionPath())).filePath("tolvar1.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Shared by all tests, so lines of earlier tests can still be in the log; checks of the file
    // therefore look for text that belongs to their own test.
    TestEnvironment m_env;
};

void TestLoggerModel::initSetsUpServiceAndCollection() {
    auto service = vorlane::LoggingService::get();
    // Domain and collection start out different from what init() has to set, so the checks below
    // pass only if init() changed them.
    service->setDomain("");
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Disabled);
    {
        LoggerModel model;
        model.init();
        QCOMPARE(service->getDomain(), std::string("app"));
        QCOMPARE(service->getLogLevel(), vorlane::LogLevel::Debug);
        QVERIFY(service->stackTraceDumpsEnabled());
        QCOMPARE(QString::fromStdString(vorlane::Core::getLogCollectionPath()), Paths::getLogsDirPath());
        QVERIFY(Paths::getLogsDirPath().startsWith(m_env.dataDir()));
        QCOMPARE(vorlane::Core::getLogCollectionPrefix(), std::string("tolvar"));
        QCOMPARE(vorlane::Core::getLogCollectionMaxFileSize(), size_t(52428800));
        QCOMPARE(vorlane::Core::logCollectionEnabled(), vorlane::LogCollectionState::Enabled);
    }
    // The model detached its listener: later lines reach nothing that is gone.
    service->log("vorlane", vorlane::LogLevel::Warning, "after the model");
    QVERIFY(currentLog().contains(QLatin1String("[vorlane] WARNING after the model")));
}

// A line is forwarded when verbose is on, qt-only is off and its domain is not exactly "app". The
// "apps" row shows that the whole domain is compared: a test of its start would drop that line.
void TestLoggerModel::libraryLineForwarding_data() {
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("qtOnly");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("library line in verbose mode") << "vorlane" << true << false << true;
    QTest::newRow("empty domain in verbose mode") << "" << true << false << true;
    QTest::newRow("app line is never forwarded") << "app" << true << false << false;
    QTest::newRow("domain starting like app") << "apps" << true << false << true;
    QTest::newRow("without verbose") << "vorlane" << false << false << false;
    QTest::newRow("verbose and qt only") << "vorlane" << true << true << false;
}

void TestLoggerModel::libraryLineForwarding() {
    QFETCH(QString, domain);
    QFETCH(bool, verbose);
    QFETCH(bool, qtOnly);
    QFETCH(bool, forwarded);
    LoggerModel model;
    model.init();
    model.enableVerbose(verbose);
    model.enableQtOnly(qtOnly);
    QSignalSpy spy(&model, &LoggerModel::vorlaneLogReceived);
    vorlane::LoggingService::get()->log(domain.toStdString(), vorlane::LogLevel::Message, "a line");
    // No event loop runs between log() and this check, so on the model's own thread the signal has
    // to be emitted before log() returns.
    QCOMPARE(spy.size(), forwarded ? 1 : 0);
    if (forwarded) {
        QCOMPARE(spy.at(0).at(0).value<std::string>(), domain.toStdString());
        QCOMPARE(spy.at(0).at(1).value<vorlane::LogLevel>(), vorlane::LogLevel::Message);
        QCOMPARE(spy.at(0).at(2).value<std::string>(), std::string("a line"));
    }
}

void TestLoggerModel::flagsChangeOnlyOnRealChange() {
    LoggerModel model;
    model.init();
    QSignalSpy verbose(&model, &LoggerModel::verboseEnabledChanged);
    QSignalSpy qtOnly(&model, &LoggerModel::qtOnlyEnabledChanged);
    // Both flags start as false, so this call emits nothing. Of the next two only the first is a
    // change, which gives one signal in all.
    model.enableVerbose(false);
    model.enableVerbose(true);
    model.enableVerbose(true);
    QCOMPARE(verbose.size(), 1);
    model.enableQtOnly(true);
    model.enableQtOnly(true);
    QCOMPARE(qtOnly.size(), 1);
    QCOMPARE(vorlane::LoggingService::get()->getDomain(), std::string("app"));
    // Switching qt-only off keeps the program's domain, so its lines are not printed twice.
    model.enableQtOnly(false);
    QCOMPARE(qtOnly.size(), 2);
    QCOMPARE(vorlane::LoggingService::get()->getDomain(), std::string("app"));
}

void TestLoggerModel::qtMessagesReachLibraryLog_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("word");
    QTest::newRow("debug") << int(QtDebugMsg) << "DEBUG";
    QTest::newRow("info") << int(QtInfoMsg) << "MESSAGE";
    QTest::newRow("warning") << int(QtWarningMsg) << "WARNING";
    QTest::newRow("critical") << int(QtCriticalMsg) << "ERROR";
}

void TestLoggerModel::qtMessagesReachLibraryLog() {
    QFETCH(int, type);
    QFETCH(QString, word);
    LoggerModel model;
    model.init();
    // The row's tag makes the text unique, so a line left by an earlier row cannot satisfy the
    // check.
    const QString text = QStringLiteral("qt message %1").arg(QTest::currentDataTag());
    QtLogger::onQtMessage(QtMsgType(type), QMessageLogContext(), text);
    // Handed over queued, on the model's thread.
    QVERIFY(!currentLog().contains(text));
    // QTRY_VERIFY spins the event loop, which lets the queued line be written. For the info row
    // the file must then hold "[app] MESSAGE qt message info" and a line end.
    QTRY_VERIFY(currentLog().contains(QStringLiteral("[app] %1 %2\n").arg(word, text)));
}

void TestLoggerModel::linesFromWorkerThreadsAreQueuedToTheModel() {
    // Qt prints this warning and drops the call when a queued argument has a type it does not
    // know; failing on it shows the cause instead of a timeout further down.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot queue")));
    LoggerModel model;
    model.init();
    model.enableVerbose(true);
    QSignalSpy spy(&model, &LoggerModel::vorlaneLogReceived);
    QScopedPointer<QThread> worker(QThread::create([] {
        QtLogger::onQtMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("worker qt line"));
        vorlane::LoggingService::get()->log("vorlane", vorlane::LogLevel::Warning, "worker library line");
    }));
    worker->start();
    // wait() blocks this thread without handling its events, so nothing queued by the worker can
    // be delivered before the next check.
    QVERIFY(worker->wait(5000));
    QVERIFY(spy.isEmpty());
    // Just one signal comes, for the library line: the Qt line is logged under "app", which is not
    // forwarded.
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(2).value<std::string>(), std::string("worker library line"));
    QTRY_VERIFY(currentLog().contains(QLatin1String("[app] WARNING worker qt line\n")));
}

void TestLoggerModel::fullLogsSwitchLevel() {
    LoggerModel model;
    model.init();
    auto service = vorlane::LoggingService::get();
    model.enableFullLogs(false);
    QCOMPARE(service->getLogLevel(), vorlane::LogLevel::Message);
    service->debug("hidden debug line");
    model.enableFullLogs(true);
    QCOMPARE(service->getLogLevel(), vorlane::LogLevel::Debug);
    service->debug("shown debug line");
    QVERIFY(!currentLog().contains(QLatin1String("hidden debug line")));
    // Also shows that the log was written and readable, so the absence of the hidden line is a
    // real result.
    QVERIFY(currentLog().contains(QLatin1String("shown debug line")));
}

void TestLoggerModel::applyConfigMovesAndEnablesCollection() {
    LoggerModel model;
    model.init();
    const QString folder = QDir(m_env.dataDir()).filePath(QStringLiteral("chosen-logs"));
    auto config = vorlane::Config::newWithFactory(QDir(m_env.dataDir()).filePath("vorlanerc").toStdString(), "");
    config->setString("ui", "logs_folder", folder.toStdString());
    config->setBool("ui", "logs_enabled", false);
    config->setBool("ui", "full_logs_enabled", true);
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Disabled);
    vorlane::LoggingService::get()->setLogLevel(vorlane::LogLevel::Message);

    model.applyConfig(config);
    QCOMPARE(QString::fromStdString(vorlane::Core::getLogCollectionPath()), folder);
    // The stored logs_enabled value is false, yet collection ends up enabled; it takes the
    // explicit enable(false) below to turn it off.
    QCOMPARE(vorlane::Core::logCollectionEnabled(), vorlane::LogCollectionState::Enabled);
    QCOMPARE(vorlane::LoggingService::get()->getLogLevel(), vorlane::LogLevel::Debug);

    model.enable(false);
    QCOMPARE(vorlane::Core::logCollectionEnabled(), vorlane::LogCollectionState::Disabled);

    // Without stored values: the logs folder and level Message.
    model.applyConfig(vorlane::Config::newWithFactory("", ""));
    QCOMPARE(QString::fromStdString(vorlane::Core::getLogCollectionPath()), Paths::getLogsDirPath());
    QCOMPARE(vorlane::LoggingService::get()->getLogLevel(), vorlane::LogLevel::Message);
}

TOLVAR_TEST_GUILESS_MAIN(TestLoggerModel)
#include "tst_LoggerModel.moc"
