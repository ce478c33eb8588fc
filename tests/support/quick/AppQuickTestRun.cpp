#include "support/quick/AppQuickTestRun.hpp"

#include <QQmlApplicationEngine>
#include <QSharedPointer>
#include <QtQuickTest>
#include <private/qv4engine_p.h>
#include <private/qv4mm_p.h>

#include "app/App.hpp"
#include "support/CrashReport.hpp"
#include "support/TestHome.hpp"
#include "support/quick/QmlTestSetup.hpp"

QSharedPointer<App> AppQuickTestRun::startApp(char *program, const std::function<bool(App &)> &prepare) {
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    // Before the main window's effects compile their shaders: they find those of the earlier test processes.
    TestHome::shareEffectShaders();
    // The application keeps references to its argument count and vector.
    static int appArgc = 1;
    static char *appArgv[] = {program, nullptr};
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    if (prepare && !prepare(*app))
        return {};
    app->initCore();
    app->prepareConnections(app);
    // The user-interface set-up (with the QML registrations) runs from the event loop.
    while (!app->getEngine())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return app;
}

int AppQuickTestRun::run(int argc, char *argv[], const char *name, const std::function<bool(App &)> &prepare) {
    // As in the C++ tests, the application's core iterates every 5 ms instead of every 20 while it has work: a call
    // between the application and a peer takes a few steps, each of which waited for the next iteration.
    if (qEnvironmentVariableIsEmpty("TOLVAR_ITERATION_MS"))
        qputenv("TOLVAR_ITERATION_MS", "5");
    CrashReport::install();
    auto app = startApp(argv[0], prepare);
    if (!app)
        return 1;
    // The tests run in an engine of their own. Once that engine has wrapped an object of the application, Qt 6.4's
    // next collection in the application's engine drops the object's script storage: its functions and declared
    // properties read undefined and writes are lost. The application alone has one engine and is not affected, so
    // its engine does not collect while the tests drive it.
    app->getEngine()->handle()->memoryManager->gcBlocked = true;
    QmlTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, name, nullptr, &setup);
    // Nothing of the tests waits on deferred work past their end.
    app->setShutdownGraceMs(0);
    app->shutdownApplication();
    return result;
}
