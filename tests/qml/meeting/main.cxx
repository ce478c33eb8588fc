// Runs the meeting views' Qt Quick tests under a started application object: the form's participant rows draw
// avatars, which read the application's state.
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::runUnderApp(argc, argv, "meeting");
}
