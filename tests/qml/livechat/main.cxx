// Runs the Qt Quick tests of the live-chat page (folder given with -input): the business singleton talks to the
// in-process fake, whose live-chat portal answers from its fixtures; the tests drive that portal through the
// singleton LiveChatTest.
#include <QCoreApplication>

#include "support/business/ServiceBench.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/LiveChatTestBackend.hpp"

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    BusinessQuickSetup setup([](ServiceBench &bench) { LiveChatTestBackend::useFake(&bench.fake()); });
    return IsolatedQuickTestRun::run(argc, argv, "livechat", &setup);
}
