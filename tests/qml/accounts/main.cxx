// Runs the Qt Quick tests of the account objects (folder given with -input) under a started application
// object, beside a second library core on the switchboard (AccountsTestPeer).
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::runUnderApp(argc, argv, "accounts");
}
