// Runs the Qt Quick tests of the script library (folder given with -input) in a private home, with the
// helper "scriptsTestHelper": the emoji set, the catalogues and codecs served by a local server.
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/ScriptsTestSetup.hpp"

int main(int argc, char *argv[]) {
    ScriptsTestSetup setup;
    return IsolatedQuickTestRun::run(argc, argv, "scripts", &setup);
}
