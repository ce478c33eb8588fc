#include "support/quick/IsolatedQuickTestRun.hpp"

#include <QtQuickTest>

#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"

int IsolatedQuickTestRun::run(int argc, char *argv[], const char *name, QObject *setup) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    return quick_test_main_with_setup(argc, argv, name, nullptr, setup);
}
