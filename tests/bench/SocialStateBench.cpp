// One rebuild of the social state map over a large inbox with an open thread, as every operation and
// reply of the social service ends; run by hand, not by ctest.
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <limits>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
constexpr int kThreads = 1000;
constexpr int kMessages = 500;
} // namespace

class SocialStateBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rebuild();

private:
    std::unique_ptr<TolvarSocialService> m_service;
};

void SocialStateBench::initTestCase() {
    m_service = std::make_unique<TolvarSocialService>();
    m_service->setContext(QStringLiteral("b").repeated(64), QString(), [](auto &&...) {});
    static const char *const platforms[] = {"facebook", "instagram", "tiktok"};
    QJsonArray threads;
    // The server's order is not the published one.
    for (int i = 0; i < kThreads; ++i)
        threads.append(QJsonObject{{"id", QStringLiteral("thread-%1").arg(i)},
                                   {"platform", platforms[i % 3]},
                                   {"accountId", QStringLiteral("account-%1").arg(i % 3)},
                                   {"name", i % 7 == 0 ? QStringLiteral(" ") : QStringLiteral("Customer %1").arg(i)},
                                   {"participantHandle", QStringLiteral("customer.%1").arg(i)},
                                   {"activityAt", timeOf((i * 7919) % kThreads)},
                                   {"unreadCount", i % 5},
                                   {"lastMessage", QStringLiteral("The last words of conversation %1").arg(i)},
                                   {"deleted", false},
                                   {"connectionCurrent", true},
                                   {"canReply", true}});
    QJsonArray messages;
    for (int i = 0; i < kMessages; ++i)
        messages.append(QJsonObject{{"id", QStringLiteral("message-%1").arg(i)},
                                    {"direction", i % 2 ? "inbound" : "outbound"},
                                    {"text", QStringLiteral("Message %1 of the open conversation").arg(i)},
                                    {"createdAt", timeOf(i)},
                                    {"attachments", QJsonArray()},
                                    {"deleted", false}});
    SocialServiceTestHook::load(*m_service, threads, threads.at(3).toObject(), messages);
}

void SocialStateBench::rebuild() {
    QBENCHMARK {
        m_service->updateState();
    }
    const QVariantMap state = m_service->getState();
    QCOMPARE(state.value("threads").toList().size(), kThreads);
    QCOMPARE(state.value("messages").toList().size(), kMessages);

    // The budget of one rebuild in this thread's processor time, so other work on a busy machine does not
    // count; the best of a few runs.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        const qint64 start = threadNanoseconds();
        m_service->updateState();
        best = std::min(best, threadNanoseconds() - start);
    }
    qInfo("best of 5: %.2f ms", double(best) / 1e6);
    benchFigure("social_state", "state rebuild, best of 5", double(best) / 1e6, "ms", "<=", 15);
    QVERIFY2(best <= 15'000'000, qPrintable(QStringLiteral("%1 ms").arg(double(best) / 1e6)));
}

TOLVAR_TEST_MAIN(SocialStateBench)
#include "SocialStateBench.moc"
