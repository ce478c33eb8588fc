// Runs the Qt Quick tests of a folder (given with -input) under a started application object.
#include <QSharedPointer>
#include <QtQuickTest>

#include "app/App.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/QmlTestSetup.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    auto app = QSharedPointer<App>::create(appArgc, appArgv);
    app->initCore();
    app->prepareConnections(app);
    // The user-interface set-up (with the QML registrations) runs from the event loop.
    while (!app->getEngine())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QmlTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "contacts", nullptr, &setup);
    app->shutdownApplication();
    return result;
}
