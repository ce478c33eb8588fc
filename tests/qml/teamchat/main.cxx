// Runs the Qt Quick tests of the team chat widgets (folder given with -input): the business singleton signs in
// to the in-process fake, whose room 301 holds the team conversation of TeamChatSeed.
#include <QCoreApplication>

#include "support/business/BusinessFakeReactions.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/TeamChatSeed.hpp"
#include "support/business/quick/BusinessQuickSetup.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

namespace {
void seed(ServiceBench &bench) {
    TeamChatSeed::seed(bench.fake(), QStringLiteral("https://files.zarnith.example/f/p1"));
    // The first reaction to r2 gets no confirmation: it stays saved until "Check reaction" sends it again.
    BusinessFakeReactions &reactions = bench.fake().chatApi().reactions();
    reactions.observe([&reactions, unanswered = true](const BusinessFakeReactions::Received &request) mutable {
        if (unanswered && request.method == "POST" && request.messageId == QLatin1String("r2")) {
            unanswered = false;
            reactions.answerNext(503);
        }
    });
}
} // namespace

int main(int argc, char *argv[]) {
    // The application's own names: saved reaction requests go to its settings.
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    BusinessQuickSetup setup(seed);
    return IsolatedQuickTestRun::run(argc, argv, "teamchat", &setup);
}
