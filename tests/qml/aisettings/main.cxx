// Runs the Qt Quick tests of the AI-integration settings page: the business singleton's local AI runner checks
// stand-in tools in the run's private home; a stand-in terminal emulator records the windows it opens.
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char *argv[]) {
    BusinessQuickSetup setup;
    return IsolatedQuickTestRun::run(argc, argv, "aisettings", &setup);
}
