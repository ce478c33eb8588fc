#pragma once

// Runs the Qt Quick tests of a folder (given with -input) under a started application object: the
// core and the user-interface set-up run first, the application shuts down after the tests.
class AppQuickTestRun {
public:
    static int run(int argc, char *argv[], const char *name);
};
