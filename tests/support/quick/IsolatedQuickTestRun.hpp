#pragma once

class QObject;

// Runs the Qt Quick tests of a folder (given with -input) in a private home, data folder and runtime folder,
// with the given set-up object (its qmlEngineAvailable and cleanupTestCase slots).
class IsolatedQuickTestRun {
public:
    static int run(int argc, char *argv[], const char *name, QObject *setup);
};
