#include "support/quick/AppQuickTestRun.hpp"

#include <QSharedPointer>
#include <QtQuickTest>

#include "app/App.hpp"
#include "support/quick/QmlTestSetup.hpp"

QSharedPointer<App> AppQuickTestRun::startApp(char *program, const std::function<bool(App &)> &prepare) {
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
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
    auto app = startApp(argv[0], prepare);
    if (!app)
        return 1;
    QmlTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, name, nullptr, &setup);
    app->shutdownApplication();
    return result;
}
