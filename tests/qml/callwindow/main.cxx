// Runs the Qt Quick tests of a folder (given with -input) under a started application object.
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::runUnderApp(argc, argv, "callwindow");
}
