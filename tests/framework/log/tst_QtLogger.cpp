#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "framework/log/QtLogger.hpp"
#include "model/core/LoggerModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/LoggingService.hpp>

// The console lines and the fatal stops are checked in child runs of this executable, whose output is real.
namespace {

const QString kTime = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}");

QtMsgType typeNamed(const QByteArray &name) {
    if (name == "debug")
        return QtDebugMsg;
    if (name == "info")
        return QtInfoMsg;
    if (name == "warning")
        return QtWarningMsg;
    if (name == "critical")
        return QtCriticalMsg;
    return QtMsgType(9);
}

// Logs one message of the named type from a worker thread.
int childPrint(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QtMsgType type = typeNamed(argv[2]);
    const QString text = argc > 3 ? QString::fromUtf8(argv[3]) : QStringLiteral("text from worker");
    QScopedPointer<QThread> worker(QThread::create([type, text] {
        if (type > QtInfoMsg)
            QtLogger::onQtMessage(type, QMessageLogContext(), text);
        else
            qt_message_output(type, QMessageLogContext(), text);
    }));
    worker->start();
    worker->wait();
    return 0;
}

int childLevel(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QString output;
    QtLogger::printLog(&output, QStringLiteral("vorlane%4"), vorlane::LogLevel(QByteArray(argv[2]).toInt()),
                       QByteArrayLiteral("level line %1"));
    return output == QLatin1String("level line %1") ? 0 : 3;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The start sequence of the application in small: a message before the logger model, the model, the options.
int childSwitches(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qInfo("before model");
    LoggerModel model;
    model.init();
    if (qstrcmp(argv[2], "1") == 0)
        QtLogger::enableVerbose(true);
    if (qstrcmp(argv[3], "1") == 0)
        QtLogger::enableQtOnly(true);
    settle();
    qInfo("after model");
    vorlane::LoggingService::get()->log("vorlane", vorlane::LogLevel::Warning, "library line");
    vorlane::LoggingService::get()->message("app line of the service");
    settle();
    return 0;
}

int childFatalQt(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    LoggerModel model;
    model.init();
    settle();
    qFatal("fatal from qt");
    return 0;
}

int childFatalLibrary(int argc, char **argv) {
    QApplication app(argc, argv);
    LoggerModel model;
    model.init();
    QtLogger::enableVerbose(true);
    settle();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("box: %s | %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            std::fflush(stdout);
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);
    vorlane::LoggingService::get()->log("vorlane", vorlane::LogLevel::Fatal, "library boom");
    app.exec();
    return 0;
}

struct ChildRun {
    QString out;
    QString err;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
};

ChildRun runChild(const TestEnvironment &env, const QStringList &arguments) {
    QProcess process;
    process.setProcessEnvironment(env.processEnvironment());
    process.start(QCoreApplication::applicationFilePath(), arguments);
    ChildRun run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    return run;
}

bool hasLine(const QString &text, const QString &pattern) {
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"), QRegularExpression::MultilineOption)
        .match(text)
        .hasMatch();
}

QString collected(const TestEnvironment &env) {
    QFile file(QDir(env.dataDir()).filePath(QStringLiteral("data/logs/tolvar1.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestQtLogger : public QObject {
    Q_OBJECT
private slots:
    void consoleLine_data();
    void consoleLine();
    void levelWithoutWord();
    void passwordsAndBidiControlsAreMasked();
    void outsideTextStaysOneLine();
    void switches_data();
    void switches();
    void fatalQtMessageIsShownAndCollected();
    void fatalLibraryLineStopsAfterMessageBox();
    void verboseRequestReachesLoggerModel();

private:
    TestEnvironment m_env;
};

void TestQtLogger::consoleLine_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("shown");
    QTest::newRow("debug stays off the terminal") << "debug"
                                                  << "DEBUG" << false;
    QTest::newRow("info stays off the terminal") << "info"
                                                 << "MESSAGE" << false;
    QTest::newRow("warning goes to standard error") << "warning"
                                                    << "WARNING" << true;
    QTest::newRow("critical goes to standard error") << "critical"
                                                     << "ERROR" << true;
    QTest::newRow("unknown type stays off as trace") << "unknown"
                                                     << "TRACE" << false;
}

// Without --verbose the terminal shows warnings and worse, on standard error; standard output gets no log line.
void TestQtLogger::consoleLine() {
    QFETCH(QString, type);
    QFETCH(QString, word);
    QFETCH(bool, shown);
    const ChildRun run = runChild(m_env, {QStringLiteral("--child-print"), type});
    QCOMPARE(run.status, QProcess::NormalExit);
    const QString line = QStringLiteral(" %1 \\[app\\] %2 text from worker").arg(kTime, word);
    QCOMPARE(hasLine(run.err, line), shown);
    QVERIFY2(!run.out.contains(QLatin1String("text from worker")), qPrintable(run.out));
}

// A message carrying line ends and a terminal escape is printed as one line that shows them.
void TestQtLogger::outsideTextStaysOneLine() {
    const ChildRun run =
        runChild(m_env, {QStringLiteral("--child-print"), QStringLiteral("warning"),
                         QStringLiteral("first\n 2026-01-01 00:00:00:000 [app] MESSAGE forged\x1b[2J")});
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(hasLine(run.err, QStringLiteral(" %1 \\[app\\] WARNING first\\\\n 2026-01-01 00:00:00:000 \\[app\\] "
                                             "MESSAGE forged\\\\x1b\\[2J")
                                  .arg(kTime)),
             qPrintable(run.err));
    QVERIFY(!run.err.contains(QLatin1Char('\x1b')));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
}

// The password of a URI and bidirectional controls never reach the console as they came.
void TestQtLogger::passwordsAndBidiControlsAreMasked() {
    const ChildRun run = runChild(m_env, {QStringLiteral("--child-print"), QStringLiteral("warning"),
                                          QString::fromUtf16(u"call sip:bob:hunter2@example.org \u202egnp.exe")});
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(!run.err.contains(QLatin1String("hunter2")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("sip:bob:***@example.org \\u202egnp.exe")), qPrintable(run.err));
    QVERIFY(!run.err.contains(QChar(0x202e)));
}

void TestQtLogger::levelWithoutWord() {
    const ChildRun run = runChild(m_env, {QStringLiteral("--child-level"), QStringLiteral("64")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(hasLine(run.err, u' ' + kTime + QStringLiteral(" \\[vorlane%4\\]  level line %1")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

void TestQtLogger::switches_data() {
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("qtOnly");
    QTest::newRow("no option") << false << false;
    QTest::newRow("verbose") << true << false;
    QTest::newRow("qt logs only") << false << true;
    QTest::newRow("verbose and qt logs only") << true << true;
}

void TestQtLogger::switches() {
    QFETCH(bool, verbose);
    QFETCH(bool, qtOnly);
    TestEnvironment env;
    const ChildRun run = runChild(env, {QStringLiteral("--child-switches"), verbose ? "1" : "0", qtOnly ? "1" : "0"});
    QCOMPARE(run.exitCode, 0);
    const QString console = run.out + run.err;
    // Information lines reach the terminal, on standard error, with --verbose only: this one came before the switch.
    QVERIFY(!console.contains(QLatin1String("before model")));
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    QCOMPARE(console.contains(QLatin1String("after model")), verbose);
    QCOMPARE(hasLine(run.err, QStringLiteral(" %1 \\[vorlane\\] WARNING library line").arg(kTime)), verbose && !qtOnly);
    QVERIFY(!console.contains(QLatin1String("app line of the service")));

    // The log files hold both kinds of lines whatever the console shows.
    const QString logs = collected(env);
    QVERIFY2(logs.contains(QLatin1String("[app] MESSAGE after model\n")), qPrintable(logs));
    QVERIFY(logs.contains(QLatin1String("[vorlane] WARNING library line\n")));
    // A line logged before the model listened reaches the files too.
    QVERIFY(logs.contains(QLatin1String("[app] MESSAGE before model\n")));
}

void TestQtLogger::fatalQtMessageIsShownAndCollected() {
    TestEnvironment env;
    const ChildRun run = runChild(env, {QStringLiteral("--child-fatal-qt")});
    QCOMPARE(run.status, QProcess::CrashExit);
    QVERIFY2(hasLine(run.err, QStringLiteral(" %1 \\[app\\] FATAL fatal from qt").arg(kTime)), qPrintable(run.err));
    QVERIFY(collected(env).contains(QLatin1String("[app] FATAL fatal from qt\n")));
}

void TestQtLogger::fatalLibraryLineStopsAfterMessageBox() {
    TestEnvironment env;
    const ChildRun run = runChild(env, {QStringLiteral("--child-fatal-library")});
    QCOMPARE(run.status, QProcess::CrashExit);
    QVERIFY2(hasLine(run.err, QStringLiteral(" %1 \\[vorlane\\] FATAL library boom").arg(kTime)), qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("box: tolvar will crash | library boom\n")), qPrintable(run.out));
}

void TestQtLogger::verboseRequestReachesLoggerModel() {
    LoggerModel model;
    QSignalSpy verbose(&model, &LoggerModel::verboseEnabledChanged);
    QSignalSpy qtOnly(&model, &LoggerModel::qtOnlyEnabledChanged);
    QtLogger::enableVerbose(true);
    QtLogger::enableQtOnly(true);
    QVERIFY(verbose.isEmpty());
    QTRY_COMPARE(verbose.size(), 1);
    QTRY_COMPARE(qtOnly.size(), 1);
    QVERIFY(model.isVerbose());
    QVERIFY(model.isQtOnly());
}

int main(int argc, char **argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--child-print" && argc > 2)
        return childPrint(argc, argv);
    if (mode == "--child-level" && argc > 2)
        return childLevel(argc, argv);
    if (mode == "--child-switches" && argc > 3)
        return childSwitches(argc, argv);
    if (mode == "--child-fatal-qt")
        return childFatalQt(argc, argv);
    if (mode == "--child-fatal-library")
        return childFatalLibrary(argc, argv);
    if (TestHome::isolate().isEmpty())
        return 1;
    QCoreApplication app(argc, argv);
    TestQtLogger test;
    return TestRunner::exec(&test, argc, argv);
}

#include "tst_QtLogger.moc"
