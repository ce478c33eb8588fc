#pragma once

#include <functional>

class QObject;

// The main() of a Qt Quick test runner. Every run has a private home (TestHome), data folder (TestEnvironment) and
// runtime folder; the folder of tests is given with -input, `name` labels the results. A runner is one line, e.g.
//     int main(int argc, char *argv[]) { return IsolatedQuickTestRun::runUnderApp(argc, argv, "history"); }
class IsolatedQuickTestRun {
public:
    // The tests with `setup` (its applicationAvailable, qmlEngineAvailable and cleanupTestCase slots); null: a
    // QmlTestSetup, the QML registrations every test needs.
    static int run(int argc, char *argv[], const char *name, QObject *setup = nullptr);
    // The tests under a started application object (AppQuickTestRun).
    static int runUnderApp(int argc, char *argv[], const char *name);
    // Calls `body` in the private folders and returns its result; for runners that start more around their tests.
    static int isolated(const std::function<int()> &body);
};
