#pragma once

#include <QSharedPointer>
#include <functional>

class App;

// Runs the Qt Quick tests of a folder (given with -input) under a started application object: the
// core and the user-interface set-up run first, the application shuts down after the tests.
class AppQuickTestRun {
public:
    // `prepare` runs once the application object exists, before its core starts; false stops the run.
    static int run(int argc, char *argv[], const char *name, const std::function<bool(App &)> &prepare = {});
    // The application object with its core and user-interface set-up done, or null when `prepare` refused; shut it
    // down after use.
    static QSharedPointer<App> startApp(char *program, const std::function<bool(App &)> &prepare = {});
};
