// Runs the Qt Quick tests of the team chat widgets (folder given with -input): the business singleton signs in
// to the in-process fake, whose room 301 holds the team conversation of TeamChatSeed.
#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>
#include <memory>

#include "service/TolvarService.hpp"
#include "support/business/BusinessFakeReactions.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/TeamChatSeed.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/QmlTestSetup.hpp"

class TeamChatQuickSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        m_base.qmlEngineAvailable(engine);
        if (!m_bench) {
            m_bench = std::make_unique<ServiceBench>();
            seed();
            TolvarService::setQmlConfig(m_bench->fake().config());
        }
    }
    void cleanupTestCase() { m_bench.reset(); }

private:
    void seed() {
        TeamChatSeed::seed(m_bench->fake(), QStringLiteral("https://files.zarnith.example/f/p1"));
        // The first reaction to r2 gets no confirmation: it stays saved until "Check reaction" sends it again.
        BusinessFakeReactions &reactions = m_bench->fake().chatApi().reactions();
        reactions.observe([&reactions, unanswered = true](const BusinessFakeReactions::Received &request) mutable {
            if (unanswered && request.method == "POST" && request.messageId == QLatin1String("r2")) {
                unanswered = false;
                reactions.answerNext(503);
            }
        });
    }

    QmlTestSetup m_base;
    std::unique_ptr<ServiceBench> m_bench;
};

int main(int argc, char *argv[]) {
    // The application's own names: saved reaction requests go to its settings.
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    TeamChatQuickSetup setup;
    return IsolatedQuickTestRun::run(argc, argv, "teamchat", &setup);
}

#include "main.moc"
