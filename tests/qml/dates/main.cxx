// Runs the Qt Quick tests of the date and time pickers (folder given with -input) in a private home, with the
// helper "scriptsTestHelper" that switches catalogues and locales.
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/ScriptsTestSetup.hpp"

int main(int argc, char *argv[]) {
    ScriptsTestSetup setup;
    return IsolatedQuickTestRun::run(argc, argv, "dates", &setup);
}
