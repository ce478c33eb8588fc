// Runs the Qt Quick tests of the business service singleton (folder given with -input) in a private
// home and data folder.
#include <QtQuickTest>

#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/QmlTestSetup.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "service", nullptr, &setup);
}
