#include "support/quick/AppQuickTestRun.hpp"

#include <QSharedPointer>
#include <QtQuickTest>

#include "app/App.hpp"
#include "support/quick/QmlTestSetup.hpp"

int AppQuickTestRun::run(int argc, char *argv[], const char *name, const std::function<bool(App &)> &prepare) {
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    if (prepare && !prepare(*app))
        return 1;
    app->initCore();
    app->prepareConnections(app);
    // The user-interface set-up (with the QML registrations) runs from the event loop.
    while (!app->getEngine())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QmlTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, name, nullptr, &setup);
    app->shutdownApplication();
    return result;
}
