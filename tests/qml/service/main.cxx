// Runs the Qt Quick tests of the business service singleton (folder given with -input) in a private
// home and data folder.
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    return IsolatedQuickTestRun::run(argc, argv, "service");
}
