// Runs the Qt Quick tests of the AI supervisor and its page (folder given with -input): the business singleton
// signs in against the in-process fake of the maker's servers as the client's owner; the tests drive the fake's
// assistant through the singleton AssistantTest.
#include "support/business/SupervisorBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/AssistantTestBackend.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    BusinessQuickSetup setup([](ServiceBench &bench) {
        SupervisorBench::answerSignIn(bench);
        AssistantTestBackend::useFake(&bench.fake());
    });
    return IsolatedQuickTestRun::run(argc, argv, "supervisor", &setup);
}
