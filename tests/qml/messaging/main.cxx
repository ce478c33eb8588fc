// Runs the Qt Quick tests of the messaging page (folder given with -input): the business singleton talks to the
// in-process fake holding the rooms, teammates, SMS parties and sending numbers of MessagingPageSeed; the tests
// drive the fake's messaging host through the singleton MessagingTest.
#include <QCoreApplication>

#include "service/TolvarServiceConfig.hpp"
#include "support/business/MessagingPageSeed.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/MessagingTestBackend.hpp"

int main(int argc, char *argv[]) {
    // The application's own names: saved team messages go to its secure store.
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    BusinessQuickSetup setup(
        [](ServiceBench &bench) {
            MessagingPageSeed::seed(bench.fake());
            MessagingTestBackend::useFake(&bench.fake());
        },
        // A team send's confirming reads follow each other quickly; a test that lets a call time out shortens the
        // service's time-out itself.
        [](TolvarServiceConfig &config) { config.timing.teamReceiptStep = 100; });
    return IsolatedQuickTestRun::run(argc, argv, "messaging", &setup);
}
