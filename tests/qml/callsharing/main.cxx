// Runs the Qt Quick tests of a folder (given with -input) under a started application object.
#include <QCoreApplication>

#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/AppQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    return AppQuickTestRun::run(argc, argv, "callsharing");
}
