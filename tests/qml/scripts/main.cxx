// Runs the Qt Quick tests of the script library (folder given with -input) in a private home, with the
// helper "scriptsTestHelper": the emoji set, the catalogues and codecs served by a local server.
#include <QtQuickTest>

#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/ScriptsTestSetup.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    ScriptsTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "scripts", nullptr, &setup);
}
