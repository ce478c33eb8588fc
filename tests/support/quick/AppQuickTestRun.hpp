#pragma once

#include <QSharedPointer>

class App;

// Runs the Qt Quick tests of a folder (given with -input) under a started application object: the
// core and the user-interface set-up run first, the application shuts down after the tests.
class AppQuickTestRun {
public:
    static int run(int argc, char *argv[], const char *name);
    // The application object with its core and user-interface set-up done; shut it down after use.
    static QSharedPointer<App> startApp(char *program);
};
