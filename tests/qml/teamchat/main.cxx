// Runs the Qt Quick tests of the team chat widgets (folder given with -input): the business singleton signs in
// to the in-process fake, whose room 301 holds messages with reactions and attachment links.
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

#include "service/TolvarService.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/business/BusinessFakeReactions.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/quick/QmlTestSetup.hpp"

namespace {
const QJsonObject kTeamCaps{{"supported", true}, {"scope", "conversation"}};

QJsonObject row(const QString &id, const QJsonValue &from, const QString &text, const QJsonObject &extra = {}) {
    QJsonObject message{{"id", id},
                        {"room", 301},
                        {"from", from},
                        {"msg", text},
                        {"files", QJsonArray()},
                        {"status", 2},
                        {"unread", false},
                        {"time", "2026-12-01T09:00:00.000Z"},
                        {"reactionCapabilities", kTeamCaps}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        message.insert(it.key(), it.value());
    return message;
}
} // namespace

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
        const QJsonObject thumbs{{QStringLiteral("👍"), QJsonArray{21, 17}}};
        const QJsonObject party{{QStringLiteral("🎉"), QJsonArray{22}}};
        const QJsonArray files{"https://files.zarnith.example/f/p1?ffName=Harbour.jpg",
                               "https://files.zarnith.example/f/v1?ffName=Walkthrough.mp4",
                               "https://files.zarnith.example/f/d1?ffName=Quote.pdf"};
        m_bench->fake().messaging().history().setHistory(
            QStringLiteral("team"), QStringLiteral("301"),
            {row("r3", "22", QString(), {{"files", files}}),
             row("r2", 17, QStringLiteral("On my way"), {{"status", 3}, {"reactions", party}, {"reactionVersion", 1}}),
             row("r1", 21, QStringLiteral("<b>x</b><img src=\"https://evil.example/x.png\"> 👋"),
                 {{"reactions", thumbs}, {"reactionVersion", 3}})});
        auto &reactions = m_bench->fake().chatApi().reactions();
        reactions.setMessage(QStringLiteral("team"), QStringLiteral("r1"), thumbs, 3, kTeamCaps);
        reactions.setMessage(QStringLiteral("team"), QStringLiteral("r2"), party, 1, kTeamCaps);
        reactions.setMessage(QStringLiteral("team"), QStringLiteral("r3"), {}, 0, kTeamCaps);
        // The first reaction to r2 gets no confirmation: it stays saved until "Check reaction" sends it again.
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
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    // The application's own names: saved reaction requests go to its settings.
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    TeamChatQuickSetup setup;
    return quick_test_main_with_setup(argc, argv, "teamchat", nullptr, &setup);
}

#include "main.moc"
