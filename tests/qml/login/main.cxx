// Runs the Qt Quick tests of the sign-in form and the password dialog (folder given with -input) under a started
// application object, against the switchboard's registrar.
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::runUnderApp(argc, argv, "login");
}
