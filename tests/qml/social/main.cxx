// Runs the Qt Quick tests of the social page (folder given with -input): the business singleton talks to the
// in-process fake, whose social inbox answers from its test data set; the tests drive that inbox through the
// singleton SocialTest.
#include <QCoreApplication>

#include "support/business/ServiceBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/SocialTestBackend.hpp"

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    BusinessQuickSetup setup([](ServiceBench &bench) { SocialTestBackend::useFake(&bench.fake()); });
    return IsolatedQuickTestRun::run(argc, argv, "social", &setup);
}
