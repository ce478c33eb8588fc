// Runs the Qt Quick tests of the AI supervisor and its page (folder given with -input): the business singleton
// signs in against the in-process fake of the maker's servers as the client's owner; the tests drive the fake's
// assistant through the singleton AssistantTest.
#include "support/business/SupervisorBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/AssistantTestBackend.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    // GStreamer's libav H.264 decoder with Debian 12's FFmpeg 5.1.9 corrupts the heap when these pages draw the
    // attached clip in software; the pages are tested here, not the decoder, so it is left out.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "avdec_h264:NONE");
    BusinessQuickSetup setup([](ServiceBench &bench) {
        SupervisorBench::answerSignIn(bench);
        AssistantTestBackend::useFake(&bench.fake());
    });
    return IsolatedQuickTestRun::run(argc, argv, "supervisor", &setup);
}
