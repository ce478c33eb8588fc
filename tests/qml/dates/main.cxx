// Runs the Qt Quick tests of the date and time pickers (folder given with -input) in a private home, with the
// helper "scriptsTestHelper" that switches catalogues and locales.
#include <QtQuickTest>

#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/quick/ScriptsTestSetup.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    ScriptsTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "dates", nullptr, &setup);
}
