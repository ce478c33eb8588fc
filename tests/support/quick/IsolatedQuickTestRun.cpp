#include "support/quick/IsolatedQuickTestRun.hpp"

#include <QtQuickTest>

#include "support/CrashReport.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/model/LibraryTestClock.hpp"
#include "support/quick/AppQuickTestRun.hpp"
#include "support/quick/QmlTestSetup.hpp"

int IsolatedQuickTestRun::isolated(const std::function<int()> &body) {
    if (TestHome::isolate().isEmpty())
        return 1;
    CrashReport::install();
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    LibraryTestClock::install();
    // As in the C++ tests, a library core of the tests iterates every 5 ms instead of every 20 while it has work.
    if (qEnvironmentVariableIsEmpty("TOLVAR_ITERATION_MS"))
        qputenv("TOLVAR_ITERATION_MS", "5");
    return body();
}

int IsolatedQuickTestRun::run(int argc, char *argv[], const char *name, QObject *setup) {
    return isolated([&] {
        QmlTestSetup registrations;
        return quick_test_main_with_setup(argc, argv, name, nullptr, setup ? setup : &registrations);
    });
}

int IsolatedQuickTestRun::runUnderApp(int argc, char *argv[], const char *name) {
    return isolated([&] { return AppQuickTestRun::run(argc, argv, name); });
}
