// Runs the Qt Quick tests of the AI supervisor (folder given with -input): the business singleton signs in
// against the in-process fake of the maker's servers as the client's owner.
#include "support/business/SupervisorBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    BusinessQuickSetup setup([](ServiceBench &bench) { SupervisorBench::answerSignIn(bench); });
    return IsolatedQuickTestRun::run(argc, argv, "supervisor", &setup);
}
