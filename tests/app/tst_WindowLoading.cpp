#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QResource>
#include <QTest>

#include <functional>

#include "app/App.hpp"
#include "support/AppProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/brokenwindow/BrokenWindowPaths.hpp"

namespace {
constexpr const char *kBrokenNotificationMode = "--start-with-broken-call-notification";
constexpr const char *kBrokenCallsWindowMode = "--open-broken-calls-window";
constexpr int kWaitMs = 60000;
} // namespace

// The notifier loads the notification windows when the interface starts, the application the calls window when a
// call shows: the real program loads the notification windows without a complaint, and a window that fails to load
// ends the program with its errors written.
class TestWindowLoading : public QObject {
    Q_OBJECT
private slots:
    void programStartLoadsTheNotificationWindows();
    void brokenWindowEndsTheProgram_data();
    void brokenWindowEndsTheProgram();
};

void TestWindowLoading::programStartLoadsTheNotificationWindows() {
    TestEnvironment env;
    AppProcess app(env);
    app.start({"--verbose"});
    QVERIFY2(app.waitForOutput("[Main] Running application", kWaitMs), app.output().constData());
    QCOMPARE(app.terminate(), 0);
    const QByteArray out = app.output();
    QVERIFY2(!out.contains("Errors found in `Notification` component"), out.constData());
    for (const char *window : {"Notification.qml", "NotificationReceivedCall.qml", "NotificationReceivedMessage.qml"})
        QVERIFY2(!out.contains(QByteArray("Popup/Notification/") + window + ':'), window);
}

void TestWindowLoading::brokenWindowEndsTheProgram_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("call notification") << QString::fromLatin1(kBrokenNotificationMode)
                                       << QByteArray("Errors found in `Notification` component 1:");
    QTest::newRow("calls window") << QString::fromLatin1(kBrokenCallsWindowMode)
                                  << QByteArray("Errors found in the calls window:");
}

void TestWindowLoading::brokenWindowEndsTheProgram() {
    QFETCH(QString, mode);
    QFETCH(QByteArray, error);
    TestEnvironment env;
    // The child ends by a crash, leaving its instance socket behind: its own home, and so its runtime folder, goes
    // in a short folder of this test's home, so that the socket lies there and not in the fallback folder in /tmp.
    const QString childTemporary = TestHome::isolate() + QStringLiteral("/c");
    QVERIFY(QDir().mkpath(childTemporary));
    QProcessEnvironment environment = env.processEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), childTemporary);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QVERIFY(child.waitForStarted(kWaitMs));
    QVERIFY2(child.waitForFinished(kWaitMs), "the program kept running");
    const QByteArray out = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::CrashExit, out.constData());
    QVERIFY2(out.contains(error), out.constData());
    QVERIFY2(out.contains("NoSuchType"), out.constData());
}

namespace {

// The application with the broken copy of a window in `rcc`, which its "custom" file selector prefers to the
// built-in one; `then` runs once the main window shows. Returns only when the program was not ended.
int startWithBrokenWindow(char *program, const char *rcc, const std::function<void(App &)> &then) {
    if (!QResource::registerResource(QString::fromLocal8Bit(rcc)))
        return 2;
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    int appArgc = 1;
    char *appArgv[] = {program, nullptr};
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    app->initCore();
    app->prepareConnections(app);
    const bool started = TestWait::until([&] { return app->getMainWindow() != nullptr; }, kWaitMs);
    if (started)
        then(*app);
    app->shutdownApplication();
    return started ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    if (argc > 1 && qstrcmp(argv[1], kBrokenNotificationMode) == 0)
        return startWithBrokenWindow(argv[0], TOLVAR_BROKEN_NOTIFICATION_RCC, [](App &) {});
    if (argc > 1 && qstrcmp(argv[1], kBrokenCallsWindowMode) == 0)
        return startWithBrokenWindow(argv[0], TOLVAR_BROKEN_CALLS_WINDOW_RCC,
                                     [](App &app) { app.getOrCreateCallsWindow(QVariant()); });
    QCoreApplication app(argc, argv);
    TestWindowLoading test;
    return TestRunner::exec(&test, argc, argv);
}

#include "tst_WindowLoading.moc"
