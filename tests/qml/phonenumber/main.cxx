// Runs the Qt Quick tests of the calling-code controls (folder given with -input) under a started application
// object, whose library core lists the dial plans.
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::runUnderApp(argc, argv, "phonenumber");
}
