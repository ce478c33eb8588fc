#include <QCoreApplication>
#include <QProcess>
#include <QResource>
#include <QTest>

#include "app/App.hpp"
#include "support/AppProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include "support/notification/BrokenNotificationPaths.hpp"

namespace {
constexpr const char *kBrokenMode = "--start-with-broken-call-window";
constexpr int kWaitMs = 60000;
} // namespace

// The notifier loads the notification windows when the interface starts: the real program loads both without a
// complaint, and a window that fails to load ends the program with the notifier's error.
class TestNotifierComponents : public QObject {
    Q_OBJECT
private slots:
    void programStartLoadsTheNotificationWindows();
    void brokenNotificationWindowEndsTheProgram();
};

void TestNotifierComponents::programStartLoadsTheNotificationWindows() {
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

void TestNotifierComponents::brokenNotificationWindowEndsTheProgram() {
    TestEnvironment env;
    QProcess child;
    child.setProcessEnvironment(env.processEnvironment());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kBrokenMode)});
    QVERIFY(child.waitForStarted(kWaitMs));
    QVERIFY2(child.waitForFinished(kWaitMs), "the program kept running");
    const QByteArray out = child.readAll();
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(out.contains("Errors found in `Notification` component 1:"), out.constData());
    QVERIFY2(out.contains("NoSuchType"), out.constData());
}

namespace {

// The application with a broken copy of the call notification's window, which its "custom" file selector prefers to
// the built-in one; returns only when the program was not ended.
int startWithBrokenCallWindow(char *program) {
    if (!QResource::registerResource(QStringLiteral(TOLVAR_BROKEN_NOTIFICATION_RCC)))
        return 2;
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    int appArgc = 1;
    char *appArgv[] = {program, nullptr};
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    app->initCore();
    app->prepareConnections(app);
    const bool started = QTest::qWaitFor([&] { return app->getMainWindow() != nullptr; }, kWaitMs);
    app->shutdownApplication();
    return started ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    if (argc > 1 && qstrcmp(argv[1], kBrokenMode) == 0)
        return startWithBrokenCallWindow(argv[0]);
    QCoreApplication app(argc, argv);
    TestNotifierComponents test;
    return TestRunner::exec(&test, argc, argv);
}

#include "tst_NotifierComponents.moc"
